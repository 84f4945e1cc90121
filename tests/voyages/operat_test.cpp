// The voyage list on the offscreen platform: the current voyage against the highlighted row,
// the per-user memory, the year, the parent time charter, and the dependent windows it
// refreshes and releases, recorded by stand-in windows in their slots.
#include "voyages/operat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../ui/ui_fixture.h"
#include "app/keltrav.h"
#include "app/main_kv.h"
#include "app/settings.h"
#include "app/window_call.h"
#include "platform/memvars/memvars.h"
#include "ui/double_label.h"
#include "ui/list_grid.h"
#include "voyages/operat_but.h"

namespace kelt::testing {

// What the dependent windows were asked, in order.
std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

// A window of the current voyage as the voyage list sees it: every method it may call.
class dependent : public QWidget {
  Q_OBJECT
 public:
  explicit dependent(std::string name) : name_(std::move(name)) {
    if (name_ == "expens") {
      auto* pages = new QTabWidget(this);
      pages->setObjectName(QStringLiteral("pageframe1"));
      for (const char* page : {"PORT", "SHELT", "OTHER", "VOYAGE ACCOUNTS"}) {
        pages->addTab(new QWidget, QString::fromLatin1(page));
      }
    }
  }
  // Q_INVOKABLE enters these methods in the meta-object, so they can be called by name on a window
  // held as a plain QWidget. A renamed method or changed argument list here breaks such a call at
  // run time, not at compile time.
  Q_INVOKABLE void init_route() { note("init_route"); }
  Q_INVOKABLE void init_frei() { note("init_frei"); }
  Q_INVOKABLE void init_expens() { note("init_expens"); }
  // This overload logs its arguments while the one without arguments logs just its name, so the
  // log shows which of the two was called: "payves.init_expens(BRAVO,2005,OWN3)" against
  // "shelt.init_expens".
  Q_INVOKABLE void init_expens(const QString& vessel, const QString& year, const QString& owner) {
    note("init_expens(" + utf8(vessel) + "," + utf8(year) + "," + utf8(owner) + ")");
  }
  Q_INVOKABLE void init_pic() { note("init_pic"); }
  Q_INVOKABLE void init() { note("init"); }
  Q_INVOKABLE void pagevoy_activate() {
    note("pagevoy_activate(" + std::to_string(property("opr_kod").toInt()) + "," +
         utf8(property("mr_kod").toString()) + "," +
         std::to_string(findChild<QTabWidget*>(QStringLiteral("pageframe1"))->currentIndex()) +
         ")");
  }
  Q_INVOKABLE void ini_a_p_2(const QString& vessel, const QString& year, const QString& fixtn) {
    note("ini_a_p_2(" + utf8(vessel) + "," + utf8(year) + "," + utf8(fixtn) + ")");
  }

 protected:
  // Logs "close name" without the dot that note() writes, so a release cannot be mistaken for a
  // method call. Accepting the event lets the close go through.
  void closeEvent(QCloseEvent* e) override {
    calls().push_back("close " + name_);
    e->accept();
  }

 private:
  void note(const std::string& what) { calls().push_back(name_ + "." + what); }
  std::string name_;
};

namespace {

// Runs while the program's statics are initialised, before any test starts. GoogleTest takes
// ownership of the environment, so it must not be deleted here.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Parameters the registered stand-ins were opened with.
std::vector<std::string>& opened() {
  // Kept apart from calls() so that a test can check which windows were created separately from
  // what they were then asked to do.
  static std::vector<std::string> log;
  return log;
}

// The dependent windows, each a stand-in that opens into its slot.
constexpr const char* dependents[] = {"route",   "expens",   "freight", "payves",  "run_cost",
                                      "shelt",   "hire",     "note",    "journal", "vescost",
                                      "vosgren", "perehody", "vortan"};

class operat_test : public ui_test {
 protected:
  operat_test() {
    // Points the per-user memory at a file of the test's own; remember() fills it through
    // write_user_file and user_file() reads it back.
    r.home_mem = dir("user.mem");
    calls().clear();
    opened().clear();
  }
  // The stand-ins take the names of the real windows for the test only.
  void SetUp() override {
    ui_test::SetUp();
    for (const char* name : dependents) {
      // The real registration is copied before the next statement replaces it under the same name.
      // A name with no registration is not recorded, so TearDown has nothing to put back for it.
      if (const window_kind* real = find_window(name)) real_.emplace_back(name, *real);
      // The lambda captures a pointer to a string literal, which stays valid after the loop and
      // for as long as the registration lives. The log entry joins name and parameter, so
      // "vescost" opened with "BRAVO" reads "vescost(BRAVO)", and an empty parameter leaves
      // "payves()".
      register_window(name, {[name](keltrav&, const std::string& param) -> QWidget* {
                        opened().push_back(std::string(name) + "(" + param + ")");
                        return new dependent(name);
                      }});
    }
  }
  void TearDown() override {
    for (auto& [name, kind] : real_) register_window(name, std::move(kind));
    ui_test::TearDown();
  }
  ~operat_test() override {
    // The list goes first, since closing it releases most voyage windows by itself. It leaves the
    // note and vescost windows open, so the release below names those too.
    if (QWidget* w = app.slot("operat")) w->close();
    app.releasemasfrm({"route", "expens", "freight", "payves", "run_cost", "shelt", "hire", "note",
                       "journal", "vescost", "vosgren", "perehody", "vortan", "final", "hlist",
                       "hireown"});
    // Deferred deletions are carried out here, so no window of this test lives on into the next
    // one.
    flush_deletes();
  }

  // Voyages of 2005: ANNA 9 and 10 (K002, K001) and BRAVO 1 (K003), entered out of order.
  void voyages(std::string_view year = "2005") {
    // The voyage number is right-aligned text, and that alone puts 9 before 10: "  9" sorts ahead
    // of " 10" because a space precedes "1". The records lie in the file as K001, K003, K002,
    // while the list shows K002, K001, K003. Tests that use record numbers depend on the file
    // order.
    add_rows(make("VOYAGE", year),
             {{{"kod_voy", "K001"},
               {"vessel", "ANNA"},
               {"num_voy", " 10"},
               {"v_stch", "S"},
               {"kod_sown", "OWN1"},
               {"v_fixtn", "0101"}},
              {{"kod_voy", "K003"},
               {"vessel", "BRAVO"},
               {"num_voy", "  1"},
               {"v_stch", "S"},
               {"kod_sown", "OWN3"},
               {"net_inc", 150000.0},
               {"v_dur", 30.0}},
              {{"kod_voy", "K002"},
               {"vessel", "ANNA"},
               {"num_voy", "  9"},
               {"v_stch", "S"},
               {"kod_sown", "OWN2"},
               {"commen_day", xb::datetime::from_parts(2005, 3, 1, 14, 30)}}});
  }
  void remember(const char* year, const char* kodvoy) {
    // Writes the remembered values to the file and then empties the copy in memory, so the list
    // can only learn them by reading the file. USR_PRN_REP has nothing to do with the list; it is
    // there to show that foreign values survive.
    r.usr.put("USR_OP_CURYEAR", xb::value(std::string(year)));
    r.usr.put("USR_OP_KODVOY", xb::value(std::string(kodvoy)));
    r.usr.put("USR_PRN_REP", xb::value(std::string("LASER")));
    write_user_file(r);
    r.usr.clear();
  }
  memvars::set user_file() const {
    // Restores into a fresh set instead of looking at r.usr, so a test sees what was really
    // written to disk.
    memvars::set s;
    memvars::restore(r.home_mem, s);
    return s;
  }
  // Stores the list in w for the helpers below, which use it without a check. When no list opened,
  // w is null, so callers wrap this in ASSERT_TRUE to stop there. After a close and flush_deletes
  // the pointer is stale until the next open().
  operat* open() {
    EXPECT_EQ(app.dosinglform("operat"), "OPEN");
    w = qobject_cast<operat*>(app.slot("operat"));
    return w;
  }
  void put_slot(const char* name) {
    auto* d = new dependent(name);
    app.set_slot(name, d);
  }
  std::string current() const { return w->current_key(); }
  // Reads the row the table stands on, whereas current() asks the list for the key it keeps. The
  // two differ once an arrow key has moved the highlight.
  std::string highlighted() const { return w->table()->text("kod_voy"); }
  void key(Qt::Key k) { QTest::keyClick(w->grid_kls1, k); }

  operat* w = nullptr;

 private:
  std::vector<std::pair<std::string, window_kind>> real_;
};

TEST_F(operat_test, opens_on_the_remembered_year_and_voyage_or_the_first_when_it_is_gone) {
  struct case_ {
    const char* remembered;
    const char* current;
    const char* vessel;
  };
  voyages("2006");
  make("VOYAGE");  // the working year the program started on
  // K003 is in the table and comes back as it was. GONE is not, so the list falls back to the
  // first row shown, K002 (ANNA 9), and not to K001, the first record in the file.
  for (const case_& c : {case_{"K003", "K003", "BRAVO"}, case_{"GONE", "K002", "ANNA"}}) {
    SCOPED_TRACE(c.remembered);
    remember("2006", c.remembered);
    // The previous pass left 2006 as the working year, so it is set back; otherwise the second
    // case would not show that the year is taken from the user file.
    r.cur_year = "2005";
    ASSERT_TRUE(open());
    EXPECT_EQ(r.cur_year, "2006");
    EXPECT_EQ(w->spinner1->value(), 2006);
    EXPECT_EQ(current(), c.current);
    EXPECT_EQ(utf8(w->mkod_voy()), c.current);
    EXPECT_EQ(utf8(w->TxVessel->text()), c.vessel);
    EXPECT_TRUE(w->find_voy());
    w->close();
    flush_deletes();
    // Closing writes the voyage actually current, so the lost GONE is replaced by K002 in the
    // file.
    EXPECT_EQ(user_file().get("USR_OP_KODVOY").as_text(), c.current);
  }
}

TEST_F(operat_test, arrows_move_the_highlight_and_only_enter_changes_the_current_voyage) {
  voyages();
  ASSERT_TRUE(open());
  // Vessel order: ANNA 9, ANNA 10, BRAVO 1; the first row became current at the first showing.
  EXPECT_EQ(current(), "K002");
  // The field holds 1 March 2005 14:30; just the date part is displayed.
  EXPECT_EQ(utf8(w->TxCommen->text()), "01.03.2005");
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(highlighted(), "K003");
  EXPECT_EQ(current(), "K002");
  EXPECT_EQ(utf8(w->TxVessel->text()), "ANNA");
  // Estimated RunCost and PayVes take the highlighted row.
  w->CommEstCost->click();
  w->ComPayves->click();
  EXPECT_THAT(opened(), ElementsAre("vescost(BRAVO)", "payves()"));
  EXPECT_THAT(calls(), ElementsAre("payves.init_expens(BRAVO,2005,OWN3)"));
  // Commands through find_voy act on the current voyage.
  EXPECT_TRUE(w->find_voy());
  // find_voy put the table back on the current voyage, so the highlight left BRAVO.
  EXPECT_EQ(highlighted(), "K002");
  key(Qt::Key_Up);  // nothing above
  key(Qt::Key_End);
  key(Qt::Key_Return);
  EXPECT_EQ(current(), "K003");
  EXPECT_EQ(utf8(w->TxVessel->text()), "BRAVO");
}

TEST_F(operat_test, the_equivalent_is_net_income_per_day_and_0_without_duration) {
  struct case_ {
    double net_inc, v_dur;
    const char* dur;
    const char* equiv;
  };
  // Net income divided by duration, to two decimals: 100000 / 3 gives 33333.33 and -1000 / 2.5
  // gives -400.00. The last case has income but a duration of 0 and must give 0.00 instead of
  // dividing.
  const std::vector<case_> cases{{150000, 30, "30.000", "5000.00"},
                                 {100000, 3, "3.000", "33333.33"},
                                 {-1000, 2.5, "2.500", "-400.00"},
                                 {12345.67, 0, "0.000", "0.00"}};
  std::vector<field_values> rows;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Vessels V0, V1 and so on sort in the order of the cases, so one press of Down in the loop
    // below leads to the next case.
    rows.push_back({{"kod_voy", "K00" + std::to_string(i)},
                    {"vessel", "V" + std::to_string(i)},
                    {"net_inc", cases[i].net_inc},
                    {"v_dur", cases[i].v_dur}});
  }
  add_rows(make("VOYAGE"), rows);
  ASSERT_TRUE(open());
  for (const case_& c : cases) {
    SCOPED_TRACE(c.equiv);
    // The duration and equivalent belong to the current voyage, so each row has to be made current
    // with Enter before they are read.
    key(Qt::Key_Return);
    EXPECT_EQ(utf8(w->TxDur->text()), c.dur);
    EXPECT_EQ(utf8(w->TxTchEq->text()), c.equiv);
    key(Qt::Key_Down);
  }
}

TEST_F(operat_test, a_new_current_voyage_refreshes_the_open_windows_in_order) {
  voyages();
  add_rows(make("CHART", "2004"),
           {{{"kod_chart", "C001"}, {"own", "OWN9"}, {"tch_fixtn", "0012"}, {"y_tch", "98"}}});
  // CORA sorts after BRAVO, so the End key reaches it. Its own owner is OWN4 and its fixture's
  // owner is OWN9, which lets the refresh below show which one the windows are given.
  add_rows(path_of("VOYAGE"), {{{"kod_voy", "K004"},
                                {"vessel", "CORA"},
                                {"v_stch", "I"},
                                {"kod_sown", "OWN4"},
                                {"kod_chart", "C001"},
                                {"y_chart", "2004"}}});
  r.spr.spr_vosgren = true;
  // With lot costing on the list splits the current voyage's bunker into lots itself.
  for (const char* t : {"EXPENS", "VOYBUNK", "ACT_VOY", "PORTS"}) make(t);
  ASSERT_TRUE(open());
  for (const char* name : {"route", "freight", "payves", "run_cost", "shelt", "hire", "note",
                           "journal", "vescost", "vosgren", "perehody", "vortan"}) {
    put_slot(name);
  }
  key(Qt::Key_End);
  key(Qt::Key_Return);
  EXPECT_EQ(current(), "K004");
  // The payves window is given OWN9, so the owner is taken from the fixture before the windows are
  // refreshed. The hire window gets the fixture's year "98" as 1998 together with its number 0012.
  EXPECT_THAT(calls(), ElementsAre("route.init_route", "freight.init_frei",
                                   "payves.init_expens(CORA,2005,OWN9)", "run_cost.init_pic",
                                   "shelt.init_expens", "hire.ini_a_p_2(CORA,1998,0012)",
                                   "note.init_pic", "journal.init_expens", "vescost.init_pic",
                                   "vosgren.init", "perehody.init_route", "vortan.init_route"));
  EXPECT_EQ(utf8(w->CommHire->toolTip()), "Hire Paid");
  EXPECT_TRUE(w->CommHire->isEnabled());

  // A single voyage releases the hire window instead, and no lots without lot costing.
  calls().clear();
  r.spr.spr_vosgren = false;
  key(Qt::Key_Home);
  key(Qt::Key_Return);
  EXPECT_THAT(calls(),
              ElementsAre("route.init_route", "freight.init_frei",
                          "payves.init_expens(ANNA,2005,OWN2)", "run_cost.init_pic",
                          "shelt.init_expens", "close hire", "note.init_pic", "journal.init_expens",
                          "vescost.init_pic", "perehody.init_route", "vortan.init_route"));
  // The hire window has been closed but its deletion may be pending; the slot is checked once that
  // is done.
  flush_deletes();
  EXPECT_EQ(app.slot("hire"), nullptr);
  EXPECT_EQ(utf8(w->CommHire->toolTip()), "Hire");
  EXPECT_FALSE(w->CommHire->isEnabled());
}

TEST_F(operat_test, the_parent_time_charter_and_the_owner_come_from_the_fixture) {
  struct case_ {
    const char* y_chart;
    const char* kod_chart;
    const char* kind;
    bool isroefix;
    bool found;
    const char* ytch;
    const char* fntch;
    bool isfixroe;
    const char* owner;  // of the voyage afterwards
  };
  // C001 leaves isfixroe unset and its owner differs from the voyage's. C002 sets isfixroe but has
  // the voyage's own owner, OWN1, so its cases show the flag and the year, not a change of owner.
  add_rows(make("CHART", "2004"),
           {{{"kod_chart", "C001"}, {"own", "OWN9"}, {"tch_fixtn", "0012"}, {"y_tch", "98"}},
            {{"kod_chart", "C002"},
             {"own", "OWN1"},
             {"tch_fixtn", "0034"},
             {"y_tch", "05"},
             {"isfixroe", true}}});
  const std::vector<case_> cases{
      {"2004", "C001", "I", false, true, "1998", "0012", false, "OWN9"},
      {"2004", "C002", "O", false, true, "2005", "0034", false, "OWN1"},
      {"2004", "C002", "I", true, true, "2005", "0034", true, "OWN1"},
      {"2004", "C002", "S", true, true, "", "", true, "OWN1"},
      {"2004", "C001", "S", false, true, "", "", false, "OWN1"},  // not looked up
      {"2004", "C404", "I", false, false, "", "", false, "OWN1"},
      {"2003", "C001", "I", false, false, "", "", false, "OWN1"},  // no such year
      {"", "C001", "I", false, true, "", "", false, "OWN1"},       // no fixture year
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(std::string(c.kod_chart) + " " + c.y_chart + " " + c.kind);
    // Each case needs a table with this single voyage, so the one from the previous case, with its
    // possibly changed owner, is removed first.
    std::filesystem::remove(path_of("VOYAGE"));
    add_rows(make("VOYAGE"), {{{"kod_voy", "K001"},
                               {"vessel", "ANNA"},
                               {"v_stch", c.kind},
                               {"kod_sown", "OWN1"},
                               {"kod_chart", c.kod_chart},
                               {"y_chart", c.y_chart}}});
    r.spr.spr_isroefix = c.isroefix;
    m.boxes.clear();
    // No key is pressed: the single voyage becomes current at the first showing, and that already
    // looks up the fixture.
    ASSERT_TRUE(open());
    EXPECT_EQ(utf8(w->mf_ytch()), c.ytch);
    EXPECT_EQ(utf8(w->mf_fntch()), c.fntch);
    EXPECT_EQ(w->isfixroe(), c.isfixroe);
    if (c.found) {
      EXPECT_THAT(m.boxes, IsEmpty());
    } else {
      EXPECT_THAT(m.boxes, ElementsAre(msg::box{"Keltravenor", " Not Found Chart !!! ",
                                                msg::icon::stop, msg::buttons::ok}));
    }
    w->close();
    flush_deletes();
    // The list is closed by now, so this fresh handle reads the owner that was stored in the file.
    auto t = xb::table::open(path_of("VOYAGE"));
    t->go_top();
    EXPECT_EQ(t->text("kod_sown"), c.owner);
    EXPECT_FALSE(t->locked());
  }
}

TEST_F(operat_test, the_fixture_is_looked_up_for_the_current_voyage_not_the_highlighted_row) {
  add_rows(make("CHART", "2004"),
           {{{"kod_chart", "C001"}, {"own", "OWN9"}, {"tch_fixtn", "0012"}, {"y_tch", "98"}}});
  add_rows(make("VOYAGE"),
           {{{"kod_voy", "K001"}, {"vessel", "ANNA"}, {"v_stch", "S"}, {"kod_sown", "OWN1"}},
            {{"kod_voy", "K002"},
             {"vessel", "BRAVO"},
             {"v_stch", "I"},
             {"kod_sown", "OWN1"},
             {"kod_chart", "C001"},
             {"y_chart", "2004"}}});
  ASSERT_TRUE(open());
  ASSERT_EQ(current(), "K001");
  key(Qt::Key_Down);  // BRAVO highlighted, ANNA current
  // Calls init_hire by name through the window's slot. True means the current voyage was found.
  // The year stays empty because ANNA is a single voyage; had BRAVO's row been used it would be
  // 1998 and the owner OWN9.
  EXPECT_EQ(call_window(app, "operat", "init_hire", {QStringLiteral("HIRE")}), QVariant(true));
  EXPECT_EQ(utf8(w->mf_ytch()), "");
  {
    auto other = xb::table::open(path_of("VOYAGE"));
    other->go(2);
    EXPECT_EQ(other->text("kod_sown"), "OWN1");  // not the highlighted row's owner
    other->go(1);
    // The record is locked before it is removed, through a second handle that acts as the other
    // user. The numbers given to go() are record numbers: ANNA is 1 and BRAVO is 2.
    ASSERT_TRUE(other->try_lock());
    other->remove();  // another user removes the current voyage
    other->unlock();
  }
  key(Qt::Key_Down);
  // With the current voyage removed the answer is false, no message appears, and BRAVO, which has
  // a valid fixture, is not used in its place.
  EXPECT_EQ(call_window(app, "operat", "init_hire", {QStringLiteral("HIRE")}), QVariant(false));
  EXPECT_EQ(utf8(w->mf_ytch()), "");
  EXPECT_THAT(m.boxes, IsEmpty());
  auto t = xb::table::open(path_of("VOYAGE"));
  t->go(2);
  EXPECT_EQ(t->text("kod_sown"), "OWN1");
}

TEST_F(operat_test, a_current_voyage_removed_by_another_user_is_found_nowhere) {
  // A voyage within a time charter, so the hire button would act on it.
  for (const bool moved_away : {true, false}) {
    SCOPED_TRACE(moved_away ? "highlight moved away" : "highlight still on it");
    // The previous pass removed K004, so the table is built anew.
    std::filesystem::remove(path_of("VOYAGE"));
    voyages();
    add_rows(path_of("VOYAGE"), {{{"kod_voy", "K004"}, {"vessel", "CORA"}, {"v_stch", "I"}}});
    ASSERT_TRUE(open());
    key(Qt::Key_End);
    key(Qt::Key_Return);
    ASSERT_EQ(current(), "K004");
    ASSERT_TRUE(w->CommHire->isEnabled());
    {
      auto other = xb::table::open(path_of("VOYAGE"));
      // voyages() adds three records, so the one appended after them is number 4; the next line
      // guards that count.
      other->go(4);
      ASSERT_EQ(other->text("kod_voy"), "K004");
      ASSERT_TRUE(other->try_lock());
      other->remove();
      other->unlock();
    }
    if (moved_away) key(Qt::Key_Home);
    EXPECT_FALSE(w->find_voy());
    // At end of file no record is under the cursor, so whatever follows a failed find_voy cannot
    // touch a neighbouring voyage.
    EXPECT_TRUE(w->table()->eof());  // nothing to read or write
    EXPECT_EQ(utf8(w->TxVessel->text()), "");
    EXPECT_EQ(utf8(w->TxDur->text()), "");
    // The hire window is not opened on another row instead.
    w->CommHire->click();
    EXPECT_THAT(opened(), IsEmpty());
    w->close();
    flush_deletes();
  }
}

TEST_F(operat_test, the_operating_menu_drives_the_open_list) {
  voyages();
  main_kv* menu = main_kv::build(app);
  // The enabled state of the entries is worked out by refresh, so it has to be called again after
  // the list has opened for the Route entry to become available.
  menu->refresh("Operating");
  EXPECT_TRUE(menu->bar("Operating", 1)->isEnabled());   // Voyage List
  EXPECT_FALSE(menu->bar("Operating", 9)->isEnabled());  // Route: no list open
  menu->bar("Operating", 1)->trigger();
  w = qobject_cast<operat*>(app.slot("operat"));
  ASSERT_NE(w, nullptr);
  menu->refresh("Operating");
  EXPECT_TRUE(menu->bar("Operating", 2)->isEnabled());    // Year
  EXPECT_TRUE(menu->bar("Operating", 9)->isEnabled());    // Route
  EXPECT_FALSE(menu->bar("Operating", 23)->isEnabled());  // Hire Paid: a single voyage
  // The menu entry does what the list's button does: it opens the route window and then loads it
  // for the current voyage.
  menu->bar("Operating", 9)->trigger();
  EXPECT_THAT(opened(), ElementsAre("route()"));
  EXPECT_THAT(calls(), ElementsAre("route.init_route"));
}

TEST_F(operat_test, the_journal_button_asks_once_and_does_nothing_while_the_journal_is_open) {
  voyages();
  // At level 1 the journal asks for a password, which is compared with the hash set on the next
  // line; at level 3, used further down, it opens without asking.
  r.spr.spr_p_jour = 1;
  r.spr.spr_analis = password_hash("func");
  ASSERT_TRUE(open());
  int asked = 0;
  {
    // Refused: nothing opens.
    modal_watch watch([&](QWidget* p) {
      ++asked;
      p->close();
    });
    w->ComPrelim->click();
  }
  EXPECT_EQ(asked, 1);
  EXPECT_THAT(opened(), IsEmpty());
  r.spr.spr_p_jour = 3;
  w->ComPrelim->click();
  EXPECT_THAT(opened(), ElementsAre("journal()"));
  EXPECT_THAT(calls(), ElementsAre("journal.init_expens"));
  r.spr.spr_p_jour = 1;
  {
    modal_watch watch([&](QWidget* p) {
      ++asked;
      p->close();
    });
    w->ComPrelim->click();
    // Gives a question that might come up late the time to appear, so the unchanged count of 1
    // below means something.
    QTest::qWait(20);
  }
  EXPECT_EQ(asked, 1);
  EXPECT_THAT(opened(), ElementsAre("journal()"));
  EXPECT_THAT(calls(), ElementsAre("journal.init_expens"));
}

TEST_F(operat_test, closing_releases_the_voyage_windows_in_order_and_keeps_note_and_estimate) {
  voyages();
  ASSERT_TRUE(open());
  const std::vector<std::string> released{"route", "expens",  "freight",  "payves", "run_cost",
                                          "shelt", "journal", "final",    "hlist",  "hireown",
                                          "hire",  "vosgren", "perehody", "vortan"};
  // Put in another order than they are released.
  for (auto it = released.rbegin(); it != released.rend(); ++it) put_slot(it->c_str());
  put_slot("note");
  put_slot("vescost");
  w->close();
  flush_deletes();
  std::vector<std::string> closes;
  for (const std::string& n : released) closes.push_back("close " + n);
  // Compares the whole log, so an extra close, such as that of the note window, would fail the
  // test as much as a wrong order.
  EXPECT_THAT(calls(), ElementsAreArray(closes));
  EXPECT_NE(app.slot("note"), nullptr);
  EXPECT_NE(app.slot("vescost"), nullptr);
  // The list's work area on the voyage table is gone as well, so the table is not left open behind
  // a closed list.
  EXPECT_EQ(r.areas.find("VOYAGE"), nullptr);
}

TEST_F(operat_test, the_year_and_voyage_survive_closing_with_every_other_user_value) {
  voyages();
  remember("2005", "K002");
  ASSERT_TRUE(open());
  key(Qt::Key_End);
  key(Qt::Key_Return);
  // Another part of the program writes its own value meanwhile.
  {
    // The file is changed while the list is open, after the list has read it. On closing, the list
    // must therefore add its values to what the file holds now; writing back the set it read at
    // opening would lose USR_PRN_INV.
    memvars::set s = user_file();
    s.put("USR_PRN_INV", xb::value(std::string("INKJET")));
    memvars::save(r.home_mem, s, "USR_");
  }
  w->close();
  flush_deletes();
  const memvars::set s = user_file();
  EXPECT_EQ(s.get("USR_OP_CURYEAR").as_text(), "2005");
  EXPECT_EQ(s.get("USR_OP_KODVOY").as_text(), "K003");
  EXPECT_EQ(s.get("USR_PRN_REP").as_text(), "LASER");
  EXPECT_EQ(s.get("USR_PRN_INV").as_text(), "INKJET");
  // Empties the values in memory, so the next opening has to find K003 in the file.
  r.usr.clear();
  ASSERT_TRUE(open());
  EXPECT_EQ(current(), "K003");
}

// The lots made from their narrower built-in structure beside a voyage table already wide get
// the voyage's quantity width when the year opens, so a begin stock of 1,000 t fits a lot.
TEST_F(operat_test, opening_a_year_widens_a_narrow_lot_quantity_beside_a_wide_voyage_table) {
  voyages();
  r.spr.spr_vosgren = true;
  {
    auto v = xb::table::open(path_of("VOYAGE"));
    for (v->go_top(); !v->eof(); v->skip()) {
      v->put("bq_bunk1", xb::value(1200.0));
      v->put("bp_bunk1", xb::value(300.0));
    }
  }
  for (const char* table : {"EXPENS", "ACT_VOY", "VESSEL", "EDG", "PORTS", "K_STAT", "SHELT"}) {
    make(table);
  }
  // The amount 999.999 takes seven characters, while 1200.000 needs eight. This older lot also
  // shows that widening the field keeps the records already there.
  add_rows(make("VOYBUNK"), {{{"kod_voy", "K001"}, {"typb", "B1"}, {"qtty", 999.999}}});
  ASSERT_TRUE(open());
  std::vector<std::string> waits;
  for (const auto& wait : m.waits) waits.push_back(wait.text);
  EXPECT_THAT(waits, ElementsAre("UPGRADE VOYBUNK 2005"));
  auto t = xb::table::open(path_of("VOYBUNK"));
  EXPECT_EQ(t->fields()[t->fields().find("qtty")].width, 8);
  std::vector<std::string> lots;
  for (t->go_top(); !t->eof(); t->skip()) {
    // Builds one text per lot with the quantity padded to eight places: the old lot reads "K001B1
    // 999.999" with a space, and the one split from the current voyage K002 reads "K002B11200.000"
    // without.
    lots.push_back(t->text("kod_voy") + t->text("typb") + xb::str(t->num("qtty"), 8, 3));
  }
  // The current voyage's first lot of type 1 takes its begin stock of 1,200 t.
  EXPECT_THAT(lots, ::testing::Contains("K001B1 999.999"));
  EXPECT_THAT(lots, ::testing::Contains(current() + "B11200.000"));
}

TEST_F(operat_test, the_spinner_switches_the_year_after_its_question_and_upgrades_it) {
  voyages();
  // The template year holds a voyage table of older widths with one voyage.
  {
    // Takes the present structure and narrows a single field to 7, which is enough for the year to
    // need an upgrade when it opens.
    std::vector<xb::field_def> fields = find_table("VOYAGE")->fields.fields();
    for (xb::field_def& f : fields) {
      if (f.name == "BP_BUNK1") f.width = 7;
    }
    xb::table::create(dir("NEW_YEAR/voyage.dbf"), xb::structure(std::move(fields)));
    add_rows(dir("NEW_YEAR/voyage.dbf"), {{{"kod_voy", "N001"}, {"vessel", "DORA"}}});
  }
  ASSERT_TRUE(open());
  show_active(*w);
  put_slot("route");
  auto choose = [&](int year) {
    // Setting the value alone does not switch the year; Enter in the spinner does. The focus is
    // set first because leaving the spinner would put the old year back.
    w->spinner1->setFocus();
    w->spinner1->setValue(year);
    QTest::keyClick(w->spinner1, Qt::Key_Return);
  };
  // Answers are queued before the action, since the question is put and answered inside choose().
  m.answers.push_back(msg::answer::no);
  choose(2006);
  EXPECT_EQ(m.last(),
            (msg::box{"Keltravenor", "There Is No Structure For 2006. Do You Want To Create It? ",
                      msg::icon::question, msg::buttons::yes_no, msg::answer::yes}));
  EXPECT_EQ(r.cur_year, "2005");
  EXPECT_EQ(w->spinner1->value(), 2005);
  EXPECT_EQ(current(), "K002");
  // A refused year must not refresh the open route window either.
  EXPECT_THAT(calls(), IsEmpty());

  m.waits.clear();  // those of opening 2005
  m.answers.push_back(msg::answer::yes);
  choose(2006);
  EXPECT_EQ(r.cur_year, "2006");
  EXPECT_EQ(w->spinner1->value(), 2006);
  // N001 comes from the template year, so creating 2006 copied its voyage table, and the width of
  // 8 checked below shows that the copy was upgraded.
  EXPECT_EQ(current(), "N001");
  EXPECT_EQ(utf8(w->TxVessel->text()), "DORA");
  EXPECT_THAT(calls(), ElementsAre("route.init_route"));
  EXPECT_TRUE(w->grid_kls1->hasFocus());
  ASSERT_FALSE(m.waits.empty());
  EXPECT_EQ(m.waits.front().text, "UPGRADE VOYAGE 2006");
  auto t = xb::table::open(path_of("VOYAGE", "2006"));
  EXPECT_EQ(t->fields()[t->fields().find("bp_bunk1")].width, 8);

  // Leaving the spinner without choosing shows the working year again.
  w->spinner1->setFocus();
  w->spinner1->setValue(1999);
  w->grid_kls1->setFocus();
  EXPECT_EQ(w->spinner1->value(), 2006);
  // A double click chooses as Enter does.
  w->spinner1->setValue(2005);
  // The click goes to the line edit inside the spin box, which is the widget that receives it in
  // real use. No answer is queued, because 2005 already has its tables and no question is asked.
  QTest::mouseDClick(w->spinner1->findChild<QLineEdit*>(), Qt::LeftButton);
  EXPECT_EQ(r.cur_year, "2005");
  EXPECT_EQ(current(), "K002");
  EXPECT_EQ(w->spinner1->minimum(), 1992);
  // The upper limit follows the program's own date, not a fixed year.
  EXPECT_EQ(w->spinner1->maximum(), r.today().year());
}

TEST_F(operat_test, commands_wait_for_the_windows_they_open_and_a_refused_password_opens_nothing) {
  voyages();
  r.spr.spr_p_oper = 1;
  r.spr.spr_analis = password_hash("func");
  {
    // Closing the password question refuses it: dosinglform then returns an empty string instead
    // of "OPEN" and the slot stays empty.
    modal_watch watch([](QWidget* p) { p->close(); });
    EXPECT_EQ(app.dosinglform("operat"), "");
  }
  EXPECT_EQ(app.slot("operat"), nullptr);
  r.spr.spr_p_oper = 3;
  ASSERT_TRUE(open());
  EXPECT_EQ(w->windowTitle(), "Operating Files");
  EXPECT_EQ(w->width(), 300);
  EXPECT_EQ(utf8(w->TchEqLabel->text()), "T/CH Equiv");
  // The new-voyage window is there; the voyage file as a report and as a document.
  EXPECT_TRUE(w->commNewVoy->isEnabled());
  EXPECT_TRUE(w->Command1->isEnabled());
  EXPECT_TRUE(w->Command4->isEnabled());
  EXPECT_FALSE(w->Command2->isEnabled());  // no lot costing
  EXPECT_TRUE(w->ComPrelim->isEnabled());
  EXPECT_TRUE(w->operat_but1->ComWshee->isEnabled());
}

TEST_F(operat_test, each_command_opens_its_windows_and_loads_them_only_when_it_opened_them) {
  struct case_ {
    const char* name;
    // A function rather than a pointer, because the cases are built before the list and its
    // buttons exist.
    std::function<QPushButton*(operat&)> button;
    std::vector<std::string> opened;
    // The calls expected after both presses together, whereas the opened windows are compared
    // after each press.
    std::vector<std::string> calls;
  };
  const std::vector<case_> cases{
      {"Route",
       [](operat& o) { return o.operat_but1->ComWshee; },
       {"route()"},
       {"route.init_route"}},
      {"Freight",
       [](operat& o) { return o.operat_but1->ComFrt; },
       {"freight()"},
       {"freight.init_frei"}},
      {"Sheltering",
       [](operat& o) { return o.operat_but1->ComShelt; },
       {"shelt()"},
       {"shelt.init_expens"}},
      {"Voyage Expenses",
       [](operat& o) { return o.operat_but1->ComExp; },
       {"route()", "expens()"},
       {"route.init_route"}},
      {"Demmurrage",
       [](operat& o) { return o.operat_but1->ComDem; },
       {"route()", "expens()"},
       // the voyage accounts page at every press
       {"route.init_route", "expens.pagevoy_activate(5,R,3)", "expens.pagevoy_activate(5,R,3)"}},
      {"Reported RunCost",
       [](operat& o) { return o.ComRunCost; },
       {"run_cost()"},
       {"run_cost.init_pic"}},
      {"Voyage Note", [](operat& o) { return o.ComNote; }, {"note()"}, {}},
      {"Hire: a single voyage", [](operat& o) { return o.CommHire; }, {}, {}},
      {"Passages", [](operat& o) { return o.operat_but1->ComPayves; }, {"perehody()"}, {}},
      {"Bunker Details", [](operat& o) { return o.Command2; }, {"vosgren()"}, {}},
  };
  voyages();
  r.spr.spr_vosgren = true;
  // With lot costing on the list splits the current voyage's bunker into lots itself.
  for (const char* t : {"EXPENS", "VOYBUNK", "ACT_VOY", "PORTS"}) make(t);
  ASSERT_TRUE(open());
  EXPECT_TRUE(w->Command2->isEnabled());
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    // The first press opens and, where the case says so, loads; the second must add nothing to
    // opened(). Demmurrage is the exception for calls: pagevoy_activate comes at each press, hence
    // twice, with the properties 5 and "R" and page 3 in front.
    for (int press = 0; press < 2; ++press) {  // a second press only shows them
      c.button(*w)->click();
      EXPECT_THAT(opened(), ElementsAreArray(c.opened));
    }
    EXPECT_THAT(calls(), ElementsAreArray(c.calls));
    // Each case must start with empty slots, or its button would just show a window left by the
    // previous one. The release itself logs closes, so the logs are cleared after it.
    app.releasemasfrm(
        {"route", "expens", "freight", "shelt", "run_cost", "note", "perehody", "vosgren", "hire"});
    flush_deletes();
    opened().clear();
    calls().clear();
  }
  // The underperformance window in place of the passages for the firm QOR.
  r.spr.spr_dun = "QOR";
  w->operat_but1->ComPayves->click();
  EXPECT_THAT(opened(), ElementsAre("vortan()"));
}

}  // namespace
}  // namespace kelt::testing

#include "operat_test.moc"
