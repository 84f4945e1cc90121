// The voyage expenses window beside the real route window and voyage list, on the offscreen
// platform: opened by the list's commands, the port call or the whole voyage by section with
// the caption, top totals and footer, the demurrage re-linking, Del, the Edit and Add pages
// through the posting editor with what follows a save, the commissions on a claim, and the
// counterparty column that old years of postings gain.
#include "voyage_accounts/expens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "app/window_call.h"
#include "child_process.h"
#include "files.h"
#include "ui/double_label.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyage_accounts/ed_exp.h"
#include "voyage_accounts/ed_exp_bunk.h"
#include "voyage_accounts/ed_exp_oth.h"
#include "voyage_accounts/list_exp_prt.h"
#include "voyage_accounts/list_exp_voy.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using strings = std::vector<std::string>;

// The namespace-scope initializer gets the Qt environment registered before RUN_ALL_TESTS runs.
// GoogleTest takes ownership of the object, so nothing here deletes it, and the variable exists
// just to make the call happen.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// Day first, then month, always in 2005: day(2) is 2 March and day(5, 4) is 5 April.
xb::date day(int d, int m = 3) {
  return xb::date::from_ymd(2005, m, d);
}

// The constructor lays down a small set of tables, book() adds the postings a test needs, and
// open() then brings up the windows over them. Postings are normally booked before open(), because
// the window lists what the tables hold when it reads them; a test that books later has to make
// the window list again.
class expens_test : public ui_test {
 protected:
  expens_test() {
    r.home_mem = dir("user.mem");
    r.spr.spr_cur = "USD";
    r.kod_com_chr = "CCHR";
    r.kod_com_man = "CMAN";
    r.kod_com_oth = "COTH";
    r.spr.spr_calcmancomm = 1;
    // These tables are created empty. KLASVAL, ACT_VOY and EXPENS are filled later through
    // path_of(), which needs the file to exist already, while the ones below are filled through
    // the path that make() gives back.
    for (const char* t : {"ACC_INF", "DEL", "K_STAT", "ACT_VOY", "SHELT", "EXPENS", "VESSEL",
                          "CARGO", "PORTEXP", "CURVAL", "CURVFIX", "KLASVAL", "ACCOUNTS"}) {
      make(t);
    }
    add_rows(path_of("KLASVAL"), {{{"kod_val", "USD"}, {"val_engnam", "DOLLAR"}}});
    add_rows(make("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                             {{"kod_port", "P002"}, {"name_port", "ANTWERP"}}});
    add_rows(make("FIRM"), {{{"fkey", "F001"}, {"name", "NORDIC OWNERS"}},
                            {{"fkey", "F002"}, {"name", "NORTH SEA AGENCY"}}});
    // This one cargo line serves both voyages, as they share chart CH01. Its ag_lp leads to firm
    // F002, which the caption shows at the load port, and its 2.5 and 2.0 are the percentages that
    // the commission test expects on a claim.
    add_rows(make("CH_CARG"), {{{"kod_line", "L001"},
                                {"kod_chart", "CH01"},
                                {"cargo", "C01"},
                                {"cqtty", 25000.0},
                                {"cunit", "MT"},
                                {"cmchr", 2.5},
                                {"cmduno", 2.0},
                                {"ag_lp", "F002"}}});
    // Each item's kind and side have to agree with what book() and the tests write into the
    // postings of that type. Only BUNK carries a kuda, the "1" that ties it to the voyage's
    // bq_bunk1, bp_bunk1 and ep_bunk1.
    add_rows(make("MTYP"),
             {item("DUES", "PORT DUES", "D", "O", "G"), item("OWNX", "OWNERS ITEMS", "D", "O", "O"),
              item("DEMR", "DEMURRAGE", "R", "O", "R"),
              item("CCHR", "CHARTERERS COMMISSION", "R", "C", "C"),
              item("BUNK", "IFO PURCHASE", "B", "B", "G", "1"),
              item("DESP", "DESPATCH", "L", "O", "G")});
    // V001 starts with 100 t of bunker at 150, the stock that every expected end price is averaged
    // from. Its vessel sorts before BERTA, so it is the voyage the list opens on, and one Key_Down
    // reaches V002.
    add_rows(make("VOYAGE"), {{{"kod_voy", "V001"},
                               {"vessel", "ANNA"},
                               {"num_voy", "  7"},
                               {"kod_sown", "F001"},
                               {"kod_chart", "CH01"},
                               {"y_chart", "2005"},
                               {"v_fixtn", "0012"},
                               {"v_stch", "S"},
                               {"commen_day", xb::datetime::from_parts(2005, 3, 1, 0, 0)},
                               {"bq_bunk1", 100.0},
                               {"bp_bunk1", 150.0}},
                              {{"kod_voy", "V002"},
                               {"vessel", "BERTA"},
                               {"num_voy", " 12"},
                               {"kod_chart", "CH01"},
                               {"y_chart", "2005"},
                               {"v_stch", "S"},
                               {"commen_day", xb::datetime::from_parts(2005, 4, 1, 0, 0)}}});
    // Both calls belong to V001. V002 must stay without any, since one test depends on a voyage
    // that has no port calls.
    add_rows(path_of("ACT_VOY"), {{{"kod_act", "A001"},
                                   {"kod_voy", "V001"},
                                   {"num_point", 1.0},
                                   {"kod_port", "P001"},
                                   {"st_port", "L"},
                                   {"arriv", xb::datetime::from_parts(2005, 3, 2, 6, 0)}},
                                  {{"kod_act", "A002"},
                                   {"kod_voy", "V001"},
                                   {"num_point", 2.0},
                                   {"kod_port", "P002"},
                                   {"st_port", "D"},
                                   {"arriv", xb::datetime::from_parts(2005, 3, 12, 6, 0)}}});
  }
  ~expens_test() override {
    // The slot is asked instead of the voyages pointer because a test may have closed the list
    // itself. Closing and flushing here gets rid of the windows while the fixture's tables and app
    // are still there.
    if (QWidget* w = app.slot("operat")) w->close();
    flush_deletes();
  }

  static field_values item(const char* typ, const char* name, const char* razdel, const char* kind,
                           const char* side, const char* kuda = "") {
    return {{"typ", typ},       {"acc_name", name}, {"razdel", razdel},
            {"typ_frei", kind}, {"own_exp", side},  {"kuda", kuda}};
  }

  // A posting of voyage V001 in USD without an account.
  struct post {
    const char* key;
    // Section letter as stored in r_kod: D, C, L, O, R or B, in the order of the window's buttons
    // 1 to 6.
    const char* section;
    // Key of the port call; empty for a posting that hangs on the voyage alone.
    const char* call;
    xb::date date;
    // Decides where the amount lands in the footer: G and R postings add to the gross, O and C
    // postings to the middle figure that is taken off it.
    const char* side;
    const char* typ;
    // Written to both amount and amount_dm, which agree because every posting is in USD at a rate
    // of 1.
    double amount;
    // Key of the claim a demurrage posting belongs to, stored in pp_kod.
    const char* parent = "";
    const char* voyage = "V001";
    // Tonnes for a bunker purchase, but the percentage for a commission: 100 is listed as "100.000
    // MT" and 2.5 as "2.50%".
    double qty = 0;
  };
  // Adds to whatever EXPENS already holds, so a second call extends the first one's postings. An
  // open window does not show them until it lists again.
  void book(const std::vector<post>& posts) {
    std::vector<field_values> rows;
    for (const post& p : posts) {
      // The kind and kuda are derived from the type so that they match the MTYP items: BUNK gives
      // "B" and "1", CCHR gives "C" and no kuda, and all other types give "O".
      rows.push_back({{"p_kod", p.key},
                      {"pp_kod", p.parent},
                      {"r_kod", p.section},
                      {"kod_voy", p.voyage},
                      {"kod_act", p.call},
                      {"kod_chart", "CH01"},
                      {"p_vessel", "ANNA"},
                      {"dat_exp", p.date},
                      {"own_exp", p.side},
                      {"typ", p.typ},
                      {"typ_frei", std::string(p.typ) == "BUNK"   ? "B"
                                   : std::string(p.typ) == "CCHR" ? "C"
                                                                  : "O"},
                      {"kuda", std::string(p.typ) == "BUNK" ? "1" : ""},
                      {"qty", p.qty},
                      {"cur", "USD"},
                      {"roe", 1.0},
                      {"roe_acc", 1.0},
                      {"amount", p.amount},
                      {"amount_dm", p.amount}});
    }
    add_rows(path_of("EXPENS"), rows);
  }

  // The voyage list, then its Voyage Expenses command; the windows are reached as the
  // program reaches them, through their slots.
  expens& open() {
    // The checks here are EXPECT_ and not ASSERT_ because the fatal macros return without a value,
    // which a function returning a reference cannot do.
    EXPECT_EQ(app.dosinglform("operat"), "OPEN");
    voyages = app.slot("operat");
    EXPECT_NE(voyages, nullptr);
    press("ComExp");
    QWidget* calls = app.slot("route");
    EXPECT_NE(calls, nullptr);
    // The route list is a child widget that holds the tree; the tests click on the tree itself, so
    // that is what is kept.
    route_list = calls->findChild<QWidget*>("list_route1")->findChild<QTreeWidget*>();
    EXPECT_NE(route_list, nullptr);
    auto* w = qobject_cast<expens*>(app.slot("expens"));
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // A command button of the voyage list.
  void press(const char* name) {
    // Buttons are found by object name. click() runs the connected command before it returns,
    // which is why open() can look in the slots straight afterwards.
    auto* b = voyages->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  std::string current_voyage() {
    return call_window(app, "operat", "mkod_voy")->toString().toStdString();
  }
  // A user's double click on a row of a list.
  static void double_click(QTreeWidget* l, int row) {
    // A list just shown takes its place and lays out its rows first.
    if (QLayout* layout = l->window()->layout()) layout->activate();
    // An empty rectangle means the row has no place on screen yet, and a click at its centre would
    // miss. The wait is bounded at 200 rounds of 5 ms, about one second, so a row that never
    // appears cannot hang the test.
    for (int i = 0; i < 200 && l->visualItemRect(l->topLevelItem(row)).isEmpty(); ++i) {
      QTest::qWait(5);
    }
    const QRect cell = l->visualItemRect(l->topLevelItem(row));
    // A user's double click reaches the widget as a plain click followed by the double one, so
    // both are sent. The position is in viewport coordinates, as visualItemRect() gives it.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, cell.center());
  }
  // Cell texts exactly as displayed, with the blanks that indent names and right-align amounts, so
  // the expected strings must contain them too.
  static std::vector<strings> rows(const exp_list* l) {
    std::vector<strings> v;
    for (int i = 0; i < l->ListExpens->topLevelItemCount(); ++i) {
      strings row;
      const QTreeWidgetItem* it = l->ListExpens->topLevelItem(i);
      for (int c = 0; c < l->ListExpens->columnCount(); ++c) row.push_back(utf8(it->text(c)));
      v.push_back(row);
    }
    return v;
  }
  static strings column(const exp_list* l, int c) {
    strings v;
    for (const strings& row : rows(l)) v.push_back(row[size_t(c)]);
    return v;
  }
  static double amount(const txt* f) { return f->value().as_number(); }
  // Gross, middle and net, in that order. The values are read whether or not the fields are
  // visible, so they can be checked in sections that hide the last two.
  static std::vector<double> footer(const expens& w) {
    return {amount(w.txtgross), amount(w.txtmiddle), amount(w.txtnet)};
  }
  // One total per section in the order D C L O R B, so index 0 is the port costs and index 5 the
  // bunker.
  static std::vector<double> tops(const expens& w) {
    std::vector<double> v;
    for (const txt* t : w.top_totals) v.push_back(amount(t));
    return v;
  }
  // Each posting's parent link, by key.
  std::map<std::string, std::string> links() {
    // Reads the table through a handle of its own, so it tells what was stored and not what the
    // window displays. Deleting a DBF row just marks it, hence the test for marked rows. The map
    // also sorts the keys, which lets a test compare them with a plain ordered list.
    std::map<std::string, std::string> v;
    auto t = xb::table::open(path_of("EXPENS"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (!t->deleted()) v[std::string(xb::trim(t->text("p_kod")))] = xb::trim(t->text("pp_kod"));
    }
    return v;
  }
  // Gives -1 when the voyage is not found, which keeps a wrong key apart from the 0 of a figure
  // not computed yet.
  double voyage_number(const char* key, const char* field) {
    auto t = xb::table::open(path_of("VOYAGE"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (xb::trim(t->text("kod_voy")) == key) return t->num(field);
    }
    return -1;
  }
  // Types into a field and leaves it with Enter, as a user does.
  static void type(QLineEdit* f, const QString& text) {
    // Selecting the old content first makes the typed text replace it instead of being added to
    // it. The field can only take focus in an active window, so editor() has to be called before
    // this.
    f->setFocus(Qt::TabFocusReason);
    f->selectAll();
    QTest::keyClicks(f, text);
    QTest::keyClick(f, Qt::Key_Return);
  }
  // Checks that the dialog is the posting editor and makes it the active window, without which
  // focus and typed keys would not reach its fields. Returns null for any other dialog, so callers
  // test the result before using it.
  static ed_exp* editor(QWidget* dialog) {
    auto* e = qobject_cast<ed_exp*>(dialog);
    EXPECT_NE(e, nullptr);
    if (!e) return nullptr;
    QApplication::setActiveWindow(e);
    EXPECT_TRUE(QTest::qWaitForWindowActive(e));
    return e;
  }

  // Set by open() and owned by the program; it must not be used once the voyage list has been
  // closed and flushed.
  QWidget* voyages = nullptr;
  // Belongs to the route window and is valid only as long as that window lives.
  QTreeWidget* route_list = nullptr;
};

TEST_F(expens_test, opens_on_the_route_s_selected_call_and_follows_a_double_click_there) {
  book({{"E001", "D", "A001", day(2), "G", "DUES", 1200},
        {"E002", "D", "A001", day(3), "O", "OWNX", 200},
        {"E003", "D", "A002", day(12), "G", "DUES", 700},
        {"E004", "R", "A001", day(4), "R", "DEMR", 5000},
        {"E005", "B", "A001", day(2), "G", "BUNK", 25000, "", "V001", 100},
        // Of a port call that no longer exists.
        {"E006", "D", "A009", day(20), "G", "DUES", 50}});
  expens& w = open();
  EXPECT_EQ(w.width(), 464);
  EXPECT_GE(w.minimumHeight(), 242);
  EXPECT_LE(w.layout()->minimumSize().width(), 464) << "nothing cut off at the fixed width";
  // The caption joins the vessel, the trimmed voyage number, the port and the agent. The agent's
  // name is stored as NORTH SEA AGENCY and shown with only its first letter as a capital.
  EXPECT_EQ(utf8(w.windowTitle()), "ANNA Voy 7 ROTTERDAM North sea agency")
      << "the load port's agent of the first cargo line";
  EXPECT_EQ(utf8(w.mr_kod()), "D");
  // opr_kod counts the sections from 1 while the sections array counts from 0, so section n is
  // reached as sections[n - 1] throughout these tests.
  EXPECT_EQ(w.opr_kod(), 1);
  EXPECT_EQ(utf8(w.type_list()), "PORT");
  EXPECT_EQ(utf8(w.mkod_act()), "A001");
  EXPECT_TRUE(w.list_exp_prt1->isVisible());
  EXPECT_FALSE(w.list_exp_voy1->isVisible());
  // Postings that count in the footer's middle figure are indented by five blanks. E004 and E005
  // are absent because they belong to other sections, E003 and E006 because they belong to other
  // calls.
  EXPECT_EQ(rows(w.list_exp_prt1),
            (std::vector<strings>{
                {"PORT DUES", " 02.03.2005", "     1200.00", "USD", "", "     1200.00"},
                {"     OWNERS ITEMS", " 03.03.2005", "      200.00", "USD", "", "      200.00"}}));
  // akodes() runs parallel to the rows: entry i is the key of the posting shown in row i.
  EXPECT_EQ(w.akodes(), (strings{"E001", "E002"}));
  EXPECT_EQ(w.list_exp_prt1->ListExpens->currentItem(),
            w.list_exp_prt1->ListExpens->topLevelItem(0));
  // 1200 gross less the owners' 200 leaves 1000.
  EXPECT_EQ(footer(w), (std::vector<double>{1200, 200, 1000}));
  // D C L O R B; the owners' posting never counts, only this call's postings do.
  EXPECT_EQ(tops(w), (std::vector<double>{1200, 0, 0, 0, 5000, 25000}));
  EXPECT_EQ(utf8(w.labcur->text()), "USD");
  EXPECT_FALSE(w.ComGen->isEnabled()) << "only in demurrage";

  // A single click elsewhere in the route changes nothing; a double click follows.
  QTest::mouseClick(route_list->viewport(), Qt::LeftButton, {},
                    route_list->visualItemRect(route_list->topLevelItem(1)).center());
  EXPECT_EQ(utf8(w.mkod_act()), "A001");
  double_click(route_list, 1);
  EXPECT_EQ(utf8(w.windowTitle()), "ANNA Voy 7 ANTWERP") << "no agent at the discharge port";
  EXPECT_EQ(column(w.list_exp_prt1, 0), strings{"PORT DUES"});
  // The demurrage and bunker totals drop to 0 because those postings were booked on the first
  // call.
  EXPECT_EQ(tops(w), (std::vector<double>{700, 0, 0, 0, 0, 0}));

  // The whole voyage: every call's postings with their ports, the totals of all calls.
  w.pages->setCurrentIndex(expens::page_voyage);
  EXPECT_EQ(utf8(w.type_list()), "VOYAGE");
  EXPECT_EQ(utf8(w.windowTitle()), "ANNA Voy 7");
  EXPECT_TRUE(w.list_exp_voy1->isVisible());
  EXPECT_FALSE(w.list_exp_prt1->isVisible());
  EXPECT_FALSE(w.pages->isTabEnabled(expens::page_edit));
  EXPECT_FALSE(w.pages->isTabEnabled(expens::page_add));
  // The port takes a column of its own here. E006 names a call that is not in ACT_VOY, so its port
  // stays blank, yet the posting is listed and counted.
  EXPECT_EQ(
      rows(w.list_exp_voy1),
      (std::vector<strings>{{"ROTTERDAM", "PORT DUES", " 02.03.2005", "", "     1200.00"},
                            {"ROTTERDAM", "     OWNERS ITEMS", " 03.03.2005", "", "      200.00"},
                            {"ANTWERP", "PORT DUES", " 12.03.2005", "", "      700.00"},
                            {"", "PORT DUES", " 20.03.2005", "", "       50.00"}}));
  // 1200 + 700 + 50 = 1950 gross, less the owners' 200 leaves 1750.
  EXPECT_EQ(footer(w), (std::vector<double>{1950, 200, 1750}));
  EXPECT_EQ(tops(w), (std::vector<double>{1950, 0, 0, 0, 5000, 25000}));

  // A double click on a call brings the window back to that call.
  double_click(route_list, 0);
  EXPECT_EQ(utf8(w.type_list()), "PORT");
  EXPECT_EQ(w.pages->currentIndex(), expens::page_port);
  EXPECT_TRUE(w.pages->isTabEnabled(expens::page_add));
  EXPECT_EQ(utf8(w.mkod_act()), "A001");
  EXPECT_EQ(column(w.list_exp_prt1, 0), (strings{"PORT DUES", "     OWNERS ITEMS"}));

  // It lives only beside the route window.
  app.slot("route")->close();
  // The close leaves deletions pending; the slot is checked after they have been carried out.
  flush_deletes();
  EXPECT_EQ(app.slot("expens"), nullptr);
}

// The expected links follow one walk down the list, which is ordered by date with commissions
// ahead of a claim of the same day. A claim points to itself, a commission points to the last
// claim above it, and one with no claim above keeps what it had. So C001 changes from R002 to
// R001, and C003 from R001 to R002.
TEST_F(expens_test, demurrage_commissions_point_to_the_claim_read_before_them) {
  book({// Before the first claim: its link stays.
        {"E001", "R", "A001", day(28, 2), "C", "CCHR", 10, "XXXX", "V001", 2.5},
        {"R001", "R", "A001", day(1), "R", "DEMR", 10000},
        // Dated on the day of the second claim: read before it, so they link to the first.
        {"C001", "R", "A001", day(10), "C", "CCHR", 250, "R002", "V001", 2.5},
        {"C002", "R", "A001", day(10), "C", "CCHR", 200, "", "V001", 2},
        {"R002", "R", "A001", day(10), "R", "DEMR", 4000, "R001"},
        {"C003", "R", "A001", day(15), "C", "CCHR", 100, "R001", "V001", 2.5},
        // Another call's claim family is not touched.
        {"R009", "R", "A002", day(12), "R", "DEMR", 3000},
        {"C009", "R", "A002", day(12), "C", "CCHR", 75, "R001", "V001", 2.5}});
  expens& w = open();
  // Listing the demurrage section at a port call is what sets the links, so they are read from the
  // table only after this click.
  w.sections[4]->click();
  EXPECT_EQ(utf8(w.mr_kod()), "R");
  // In a commission row the item name is cut to 13 characters and followed by the percentage from
  // the posting's quantity, which is how CHARTERERS COMMISSION becomes "CHARTERERS CO  2.50%".
  EXPECT_EQ(column(w.list_exp_prt1, 0),
            (strings{"     CHARTERERS CO  2.50%", "DEMURRAGE", "     CHARTERERS CO  2.50%",
                     "     CHARTERERS CO  2.00%", "DEMURRAGE", "     CHARTERERS CO  2.50%"}));
  std::map<std::string, std::string> l = links();
  EXPECT_EQ(l["E001"], "XXXX");
  EXPECT_EQ(l["R001"], "R001");
  EXPECT_EQ(l["C001"], "R001");
  EXPECT_EQ(l["C002"], "R001");
  EXPECT_EQ(l["R002"], "R002");
  EXPECT_EQ(l["C003"], "R002");
  EXPECT_EQ(l["C009"], "R001") << "another call";
  EXPECT_EQ(l["R009"], "");
  EXPECT_EQ(utf8(w.mpp_kod()), "R002") << "the latest claim, parent of a new posting";
  // 10000 + 4000 = 14000 gross. The commissions are 10 + 250 + 200 + 100 = 560, including the one
  // dated before the first claim, which leaves 13440.
  EXPECT_EQ(footer(w), (std::vector<double>{14000, 560, 13440}));
  EXPECT_TRUE(w.ComGen->isEnabled());

  // The first claim deleted: the postings read before the second keep its key, those after
  // the second stay with the second.
  m.answers.push_back(msg::answer::yes);
  // Row 1 is R001, below the February commission. The answer is queued beforehand because the
  // question is put and answered inside the key press.
  w.list_exp_prt1->ListExpens->setCurrentItem(w.list_exp_prt1->ListExpens->topLevelItem(1));
  w.list_exp_prt1->ListExpens->setFocus();
  QTest::keyClick(w.list_exp_prt1->ListExpens, Qt::Key_Delete);
  EXPECT_EQ(m.last().text, "Delete DEMURRAGE ?");
  l = links();
  EXPECT_EQ(l.count("R001"), 0u);
  // With R001 gone, C001 and C002 have no claim above them any more, so they fall under the rule
  // that leaves such a link alone.
  EXPECT_EQ(l["C001"], "R001");
  EXPECT_EQ(l["C002"], "R001");
  EXPECT_EQ(l["C003"], "R002");
  // Only the claim's 10000 is gone; its commissions remain, so 4000 - 560 = 3440.
  EXPECT_EQ(footer(w), (std::vector<double>{4000, 560, 3440}));

  // At voyage level nothing is re-linked.
  book({{"C010", "R", "A001", day(20), "C", "CCHR", 5, "ZZZZ", "V001", 1}});
  w.pages->setCurrentIndex(expens::page_voyage);
  // Of the eight postings booked at first seven are left, and C010 makes eight again. This level
  // includes the two of the other call.
  EXPECT_EQ(w.akodes().size(), 8u);
  EXPECT_EQ(links()["C010"], "ZZZZ");
  EXPECT_FALSE(w.ComGen->isEnabled());
}

TEST_F(expens_test, each_section_shows_its_footer_captions) {
  book({{"E001", "L", "A001", day(2), "G", "DESP", 300},
        {"E002", "B", "A001", day(2), "G", "BUNK", 25000, "", "V001", 100},
        {"E003", "D", "A001", day(2), "G", "DUES", 1000},
        {"E004", "D", "A001", day(2), "O", "OWNX", 100}});
  expens& w = open();
  show_active(w);
  struct want {
    // Counted from 1, like opr_kod.
    int button;
    const char* letter;
    // The second and third captions are compared only where those fields are shown.
    strings captions;
    bool all_shown;
    bool blue;
    std::vector<double> amounts;
  };
  // The order makes each state follow a different one: B hides fields that the opening section D
  // showed, D has to bring them back, L hides them again, and C after R has to turn the blue
  // amount black. A section that merely left the footer as it found it would fail here.
  for (const want& c :
       std::vector<want>{{6, "B", {"Total", "OwnExp", "Net"}, false, false, {25000, 0, 25000}},
                         {1, "D", {"Gross", "OwnExp", "Net"}, true, false, {1000, 100, 900}},
                         {3, "L", {"Total", "OwnExp", "Net"}, false, false, {300, 0, 300}},
                         {5, "R", {"Gross", "Commis", "Net"}, true, true, {0, 0, 0}},
                         {2, "C", {"Gross", "OwnExp", "Net"}, true, false, {0, 0, 0}},
                         {4, "O", {"Gross", "OwnExp", "Net"}, true, false, {0, 0, 0}}}) {
    SCOPED_TRACE(c.letter);
    w.sections[size_t(c.button - 1)]->click();
    EXPECT_EQ(utf8(w.mr_kod()), c.letter);
    EXPECT_EQ(w.opr_kod(), c.button);
    EXPECT_EQ(utf8(w.labgross->text()), c.captions[0]);
    EXPECT_TRUE(w.txtgross->isVisible());
    for (QWidget* f : std::vector<QWidget*>{w.labmiddle, w.txtmiddle, w.labnet, w.txtnet}) {
      EXPECT_EQ(f->isVisible(), c.all_shown);
    }
    if (c.all_shown) {
      EXPECT_EQ(utf8(w.labmiddle->text()), c.captions[1]);
      EXPECT_EQ(utf8(w.labnet->text()), c.captions[2]);
    }
    EXPECT_EQ(w.txtgross->palette().color(QPalette::Text),
              c.blue ? QColor(Qt::blue) : QColor(Qt::black));
    // Checked for the hidden fields as well: B and L still carry a middle figure of 0 and a net
    // equal to the gross.
    EXPECT_EQ(footer(w), c.amounts);
  }
}

// V002 has no row in ACT_VOY, so there is no call to filter by and the port page lists all of the
// voyage's postings in the section. E001 belongs to V001 and must not appear among them.
TEST_F(expens_test, a_voyage_without_port_calls_lists_the_whole_voyage_and_adds_nothing) {
  book({{"R001", "R", "", day(5, 4), "R", "DEMR", 1000, "", "V002"},
        {"C001", "R", "", day(6, 4), "C", "CCHR", 25, "OLD1", "V002", 2.5},
        {"E001", "R", "A001", day(4), "R", "DEMR", 999}});
  expens& w = open();
  // The second voyage (BERTA comes after ANNA) made current with Enter.
  auto* grid = voyages->findChild<QWidget*>("grid_kls1");
  ASSERT_NE(grid, nullptr);
  QTest::keyClick(grid, Qt::Key_Down);
  QTest::keyClick(grid, Qt::Key_Return);
  // Fatal, because everything below would otherwise be checked against the wrong voyage.
  ASSERT_EQ(current_voyage(), "V002");
  EXPECT_EQ(route_list->topLevelItemCount(), 0);
  EXPECT_EQ(utf8(w.windowTitle()), "");
  EXPECT_EQ(utf8(w.mkod_act()), "");
  w.sections[4]->click();
  EXPECT_EQ(w.akodes(), (strings{"R001", "C001"}));
  EXPECT_EQ(links()["C001"], "OLD1") << "no re-linking without a port call";
  // Closes a dialog should one open, so that a failure is counted by the watch instead of leaving
  // the test stuck in a modal loop.
  modal_watch watch([](QWidget* dialog) { dialog->close(); });
  w.pages->setCurrentIndex(expens::page_add);
  // Lets queued events run, so that an editor opened with a delay would still be noticed before
  // the count is checked.
  QTest::qWait(20);
  EXPECT_EQ(watch.seen(), 0);
  EXPECT_EQ(w.pages->currentIndex(), expens::page_port);
}

TEST_F(expens_test, demurrage_from_the_voyage_list_shows_the_voyage_s_claims) {
  book({{"R001", "R", "A001", day(4), "R", "DEMR", 5000},
        {"R002", "R", "A002", day(14), "R", "DEMR", 3000},
        {"E001", "B", "A001", day(2), "G", "BUNK", 25000, "", "V001", 100}});
  expens& w = open();
  // Leaves the window in the bunker section at port level, so the list's demurrage command has to
  // change both the section and the level.
  w.sections[5]->click();
  ASSERT_EQ(w.akodes(), strings{"E001"});
  press("ComDem");
  // The same object must still be in the slot: the command reuses the open window and does not
  // make a second one.
  EXPECT_EQ(app.slot("expens"), &w) << "shown as it was";
  EXPECT_EQ(w.opr_kod(), 5);
  EXPECT_TRUE(w.sections[4]->isChecked());
  EXPECT_EQ(utf8(w.type_list()), "VOYAGE");
  EXPECT_EQ(w.pages->currentIndex(), expens::page_voyage);
  EXPECT_EQ(rows(w.list_exp_voy1),
            (std::vector<strings>{{"ROTTERDAM", "DEMURRAGE", " 04.03.2005", "", "     5000.00"},
                                  {"ANTWERP", "DEMURRAGE", " 14.03.2005", "", "     3000.00"}}));
  EXPECT_EQ(utf8(w.labgross->text()), "Gross");
  EXPECT_EQ(utf8(w.labmiddle->text()), "Commis");
  EXPECT_FALSE(w.txtmiddle->isHidden());
  EXPECT_EQ(w.txtgross->palette().color(QPalette::Text), QColor(Qt::blue));
  EXPECT_EQ(footer(w), (std::vector<double>{8000, 0, 8000}));

  // Once more while at voyage level in another section: the list follows the section.
  w.sections[0]->click();
  // The level is already right this time, so only the section changes. The list must still be read
  // again, otherwise it would go on showing the D section.
  press("ComDem");
  EXPECT_EQ(w.akodes(), (strings{"R001", "R002"}));
  EXPECT_EQ(utf8(w.labmiddle->text()), "Commis");

  // And when the window was not open.
  w.close();
  flush_deletes();
  ASSERT_EQ(app.slot("expens"), nullptr);
  press("ComDem");
  // The earlier w refers to the closed window, so the new one is fetched from its slot.
  auto* again = qobject_cast<expens*>(app.slot("expens"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(utf8(again->type_list()), "VOYAGE");
  EXPECT_EQ(utf8(again->windowTitle()), "ANNA Voy 7");
  EXPECT_EQ(again->akodes(), (strings{"R001", "R002"}));
  EXPECT_EQ(utf8(again->labmiddle->text()), "Commis");
}

TEST_F(expens_test, del_asks_by_item_or_port_and_deletes_the_one_posting) {
  struct step {
    bool voyage_level;
    int button;  // 1 D/A, 6 BUNKER
    int row;
    msg::answer answer;
    std::string question;
    // Keys remaining in the whole table, in key order, whatever the section or call.
    strings left;
    // Rows in the visible list afterwards, which covers just the section and level being shown.
    size_t listed;
    double end_price;  // of bunker type 1 afterwards
  };
  // At port level the question names the item exactly as listed, with the indent of an owners'
  // posting; at voyage level it names the port. In the third step row 2 is E003, the Antwerp
  // posting, after two from Rotterdam. The expected price stays 0 for port costs, because only
  // deleting a bunker posting computes it.
  for (const step& s : std::vector<step>{
           {false,
            1,
            1,
            msg::answer::yes,
            "Delete      OWNERS ITEMS ?",
            {"E001", "E003", "E004"},
            1,
            0},
           {false,
            1,
            0,
            msg::answer::no,
            "Delete PORT DUES ?",
            {"E001", "E002", "E003", "E004"},
            2,
            0},
           {true, 1, 2, msg::answer::yes, "Delete ANTWERP ?", {"E001", "E002", "E004"}, 2, 0},
           // A bunker purchase at either level: 100 t at 150 left in stock.
           {false,
            6,
            0,
            msg::answer::yes,
            "Delete IFO PURCHASE  100.000 MT ?",
            {"E001", "E002", "E003"},
            0,
            150},
           {true, 6, 0, msg::answer::yes, "Delete ROTTERDAM ?", {"E001", "E002", "E003"}, 0, 150},
       }) {
    SCOPED_TRACE(s.question);
    // Every step starts from an empty postings table, so the keys can be used again and an earlier
    // deletion leaves no trace.
    add_rows(make("EXPENS"), {});
    {
      auto t = xb::table::open(path_of("VOYAGE"));
      // Row 1 is V001. Both stored results are cleared so that a figure found later must come from
      // this step, and the table is closed at the end of the block, before the windows open.
      t->go(1);
      t->put("ep_bunk1", xb::value(0.0));
      t->put("net_inc", xb::value(0.0));
    }
    book({{"E001", "D", "A001", day(2), "G", "DUES", 1200},
          {"E002", "D", "A001", day(3), "O", "OWNX", 200},
          {"E003", "D", "A002", day(12), "G", "DUES", 700},
          {"E004", "B", "A001", day(2), "G", "BUNK", 25000, "", "V001", 100}});
    expens& w = open();
    if (s.voyage_level) w.pages->setCurrentIndex(expens::page_voyage);
    w.sections[size_t(s.button - 1)]->click();
    exp_list* list = w.visible_list();
    m.answers.push_back(s.answer);
    list->ListExpens->setCurrentItem(list->ListExpens->topLevelItem(s.row));
    list->ListExpens->setFocus();
    QTest::keyClick(list->ListExpens, Qt::Key_Delete);
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor ** Delete **", s.question, msg::icon::question,
                                  msg::buttons::yes_no, msg::answer::yes}));
    strings left;
    for (const auto& [key, parent] : links()) left.push_back(key);
    EXPECT_EQ(left, s.left);
    EXPECT_EQ(w.akodes().size(), s.listed) << "listed again";
    EXPECT_DOUBLE_EQ(voyage_number("V001", "ep_bunk1"), s.end_price);
    if (s.answer == msg::answer::yes) {
      // The result stored after the deletion, with the new bunker price.
      const double net = voyage_number("V001", "net_inc");
      // Computing the result again must not change it. If it had been stored before the bunker was
      // repriced, this second run would use the new price and give another figure.
      call_window(app, "operat", "refresh_inc");
      EXPECT_EQ(voyage_number("V001", "net_inc"), net);
    }
    // Closing the list lets the next step's open() start with fresh windows instead of finding
    // these in their slots.
    voyages->close();
    flush_deletes();
  }
}

TEST_F(expens_test, a_saved_bunker_purchase_reprices_the_bunker_before_the_result) {
  book({{"E001", "B", "A001", day(2), "G", "BUNK", 25000, "", "V001", 100}});
  expens& w = open();
  show_active(w);
  w.sections[5]->click();
  ASSERT_EQ(column(w.list_exp_prt1, 0), strings{"IFO PURCHASE  100.000 MT"});

  // Cancel changes nothing.
  {
    // The editor runs modally inside setCurrentIndex(), so the watch has to be in place before the
    // page is changed.
    modal_watch watch([this](QWidget* dialog) {
      ed_exp* e = editor(dialog);
      ASSERT_TRUE(e);
      e->Yes_no1->cancel_button()->click();
    });
    w.pages->setCurrentIndex(expens::page_edit);
    EXPECT_EQ(watch.seen(), 1);
  }
  EXPECT_EQ(w.pages->currentIndex(), expens::page_port);
  // The voyage was set up without an end price, so 0 shows that cancelling did not start the
  // computation.
  EXPECT_EQ(voyage_number("V001", "ep_bunk1"), 0) << "nothing recomputed";

  // A double click on the purchase, a new price typed and saved; the editors seen.
  auto reprice = [](QTreeWidget* list, const QString& price) {
    // The watch and the price it refers to live until the double click has returned, which is
    // after the modal editor has closed.
    modal_watch watch([&price](QWidget* dialog) {
      ed_exp* e = editor(dialog);
      ASSERT_TRUE(e);
      EXPECT_EQ(e->mode(), exp_mode::voyage);
      // The part of the editor that holds the price depends on the kind of posting; a bunker
      // purchase must bring up this one.
      auto* bunk = dynamic_cast<ed_exp_bunk*>(e->edit_exp_add);
      ASSERT_NE(bunk, nullptr);
      type(bunk->txtprice, price);
      e->Yes_no1->save_button()->click();
    });
    double_click(list, 0);
    return watch.seen();
  };
  // 100 t at 150 in stock and 100 t bought at 350: the end price 250.
  EXPECT_EQ(reprice(w.list_exp_prt1->ListExpens, "350"), 1);
  EXPECT_EQ(w.pages->currentIndex(), expens::page_port);
  EXPECT_EQ(column(w.list_exp_prt1, 5), strings{"    35000.00"});
  EXPECT_EQ(w.list_exp_prt1->ListExpens->currentItem(),
            w.list_exp_prt1->ListExpens->topLevelItem(0));
  // 100 t at the new 350 is 35000, and the section's total on top follows the saved posting.
  EXPECT_EQ(tops(w)[5], 35000);
  EXPECT_DOUBLE_EQ(voyage_number("V001", "ep_bunk1"), 250);
  EXPECT_FALSE(std::filesystem::exists(path_of("PEXP2005"))) << "no databank row for bunker";
  // The result was computed with the new price: computing it again changes nothing.
  const double net = voyage_number("V001", "net_inc");
  call_window(app, "operat", "refresh_inc");
  EXPECT_EQ(voyage_number("V001", "net_inc"), net);

  // From the voyage's list as well; the window goes back to the voyage page.
  w.pages->setCurrentIndex(expens::page_voyage);
  EXPECT_EQ(reprice(w.list_exp_voy1->ListExpens, "450"), 1);
  EXPECT_EQ(w.pages->currentIndex(), expens::page_voyage);
  EXPECT_EQ(column(w.list_exp_voy1, 4), strings{"    45000.00"});
  // (100 t x 150 + 100 t x 450) / 200 t = 300. The earlier 350 has been replaced and is not
  // averaged in.
  EXPECT_DOUBLE_EQ(voyage_number("V001", "ep_bunk1"), 300);
}

TEST_F(expens_test, an_added_port_cost_is_selected_and_written_into_the_databank) {
  book({{"E001", "D", "A001", day(2), "G", "DUES", 1200},
        {"E002", "D", "A001", day(3), "O", "OWNX", 200}});
  expens& w = open();
  show_active(w);
  modal_watch watch([](QWidget* dialog) {
    ed_exp* e = editor(dialog);
    ASSERT_TRUE(e);
    EXPECT_EQ(utf8(e->windowTitle()), "<< ADD >> D/A");
    // Item and currency are entered by name, each left with Enter as a user would, before the
    // amount is typed and the posting saved.
    type(e->ref_calltyp->ref_name(), "PORT DUES");
    type(e->edit_exp->ref_callcdem->ref_name(), "USD");
    type(e->edit_exp->txtam, "500");
    e->Yes_no1->save_button()->click();
  });
  w.pages->setCurrentIndex(expens::page_add);
  EXPECT_EQ(watch.seen(), 1);
  ASSERT_EQ(w.akodes().size(), 3u);
  // The new key and its row are not known in advance, so the posting is found through the
  // selection: akodes() at the selected row must be neither of the two booked earlier.
  const int selected =
      w.list_exp_prt1->ListExpens->indexOfTopLevelItem(w.list_exp_prt1->ListExpens->currentItem());
  ASSERT_GE(selected, 0);
  const std::string added = w.akodes()[size_t(selected)];
  EXPECT_NE(added, "E001");
  EXPECT_NE(added, "E002");
  // 1200 + 500 = 1700, less the owners' 200 leaves 1500.
  EXPECT_EQ(footer(w), (std::vector<double>{1700, 200, 1500}));
  EXPECT_EQ(tops(w)[0], 1700);

  auto bank = xb::table::open(path_of("PEXP2005"));
  // One row stands for the whole section at the call, although three postings are behind it; it
  // holds their net and not the 500 just added.
  ASSERT_EQ(bank->reccount(), 1u);
  bank->go(1);
  EXPECT_EQ(xb::trim(bank->text("d_kodvoy")), "V001");
  EXPECT_EQ(xb::trim(bank->text("d_port")), "ROTTERDAM");
  EXPECT_EQ(xb::trim(bank->text("d_fix")), "0012");
  EXPECT_EQ(bank->num("d_am_dm"), 1500) << "the section's net at the call";
  EXPECT_NE(voyage_number("V001", "net_inc"), 0) << "the voyage result stored";
}

TEST_F(expens_test, generate_commissions_books_on_the_call_s_claim) {
  book({{"R001", "R", "A001", day(4), "R", "DEMR", 10000}});
  expens& w = open();
  w.sections[4]->click();
  ASSERT_TRUE(w.ComGen->isEnabled());
  w.ComGen->click();
  // Charterers' 2.5 % and management 2 % on the claim, dated with it and listed before it.
  EXPECT_EQ(column(w.list_exp_prt1, 0).size(), 3u);
  // 2.5 % of 10000 is 250 and 2 % is 200. The claim comes last because commissions of the same
  // date are listed ahead of it.
  EXPECT_EQ(column(w.list_exp_prt1, 5), (strings{"      250.00", "      200.00", "    10000.00"}));
  EXPECT_EQ(footer(w), (std::vector<double>{10000, 450, 9550}));
  // The claim itself is included: it was booked without a parent and got its own key when the
  // section was listed.
  for (const std::string& key : w.akodes()) EXPECT_EQ(links()[key], "R001") << key;
  w.ComGen->click();
  // The claim and two sets of two commissions.
  EXPECT_EQ(w.akodes().size(), 5u) << "every press books a further set";
}

// An old year's postings table without the counterparty column, read back by another DBF
// reader after the window opened it.
TEST_F(expens_test, an_old_year_gains_the_counterparty_column_with_every_row_kept) {
  // The old layout is today's definition without the one column, so the two files differ in
  // nothing else. The window must add the column when it opens the table.
  std::vector<xb::field_def> fields;
  for (const xb::field_def& f : find_table("EXPENS")->fields.fields()) {
    if (f.name != "TO_FIRM") fields.push_back(f);  // names are upper case
  }
  // The rows hold what a careless rewrite could damage: a text with a comma, a fraction, a
  // negative amount, and fields left empty.
  old_file("EXPENS", xb::structure(fields),
           {{{"p_kod", "E001"},
             {"r_kod", "D"},
             {"kod_voy", "V001"},
             {"kod_act", "A001"},
             {"dat_exp", day(2)},
             {"own_exp", "G"},
             {"typ", "DUES"},
             {"amount", 1200.5},
             {"amount_dm", 1200.5},
             {"notes", "agency, first call"}},
            {{"p_kod", "E002"},
             {"r_kod", "R"},
             {"kod_voy", "V002"},
             {"dat_exp", day(5, 4)},
             {"own_exp", "R"},
             {"amount", -3.25},
             {"amount_dm", -3.25}}});
  expens& w = open();
  // E002 belongs to the other voyage and is not listed, but it must still be in the file, which
  // the reader below checks.
  EXPECT_EQ(w.akodes(), strings{"E001"});
  EXPECT_TRUE(m.boxes.empty()) << "no message";
  // Prints the new column's type and width, then every record. repr() puts quotes around the
  // texts, so that blanks inside them can be seen in the comparison.
  const std::string script =
      "import sys, dbf\n"
      "t = dbf.Table(sys.argv[1])\n"
      "t.open(dbf.READ_ONLY)\n"
      "info = t.field_info('to_firm')\n"
      "print(chr(info[0]), info[1])\n"
      "for rec in t:\n"
      "    print(rec.p_kod.strip(), rec.kod_voy.strip(), rec.r_kod.strip(), rec.dat_exp,\n"
      "          rec.amount, repr(rec.notes.strip()), repr(rec.to_firm))\n"
      "t.close()\n";
  kelt_test::temp_dir d("read");
  write_file(d / "read.py", script);
  // The windows go first and then all work areas, so that the table is fully written and no longer
  // held open when the other process reads it.
  w.close();
  voyages->close();
  flush_deletes();
  r.areas.close_all();
  // Error output is joined to the normal output, so a failure in Python, such as a missing dbf
  // module, shows up in the comparison. The expected "C 4" is a character column four wide, filled
  // with blanks in both old rows.
  EXPECT_EQ(kelt_test::run_command("/usr/bin/python3 " + d.file("read.py") + " " +
                                   path_of("EXPENS") + " 2>&1"),
            "C 4\n"
            "E001 V001 D 2005-03-02 1200.5 'agency, first call' '    '\n"
            "E002 V002 R 2005-04-05 -3.25 '' '    '\n");
}

}  // namespace
}  // namespace kelt::testing
