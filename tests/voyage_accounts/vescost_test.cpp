// The estimated running cost window on the offscreen platform: a vessel's periods, a period
// added and edited with its items, the cost per day, deletion, and opening from the menu.
#include "voyage_accounts/vescost.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "app/window_call.h"
#include "reference/ref_call.h"
#include "ui/txt.h"
#include "ui/yes_no.h"

namespace kelt::testing {
namespace {

// Only the initialiser matters: it registers the Qt environment before the tests run. GoogleTest
// takes ownership of the object, so nothing here deletes it.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

xb::date day(int y, int m, int d) {
  return xb::date::from_ymd(y, m, d);
}

// Drives the real window through its widgets and checks both what it shows and what reaches the
// tables. The constructor prepares the tables but opens no window, so a test can add periods and
// items first and then call open, which loads them. Message boxes are answered from the queue
// m.answers, filled before the action that asks.
class vescost_test : public ui_test {
 protected:
  vescost_test() {
    r.spr.spr_cur = "USD";
    // With these sections T2 is offered under the first name and T1 under the second. T3 has
    // own_exp G and is never offered, so the source list holds INSURANCE in row 0 and WAGES in row
    // 1.
    r.str_bud = "DO            ";
    r.nmrbud[0] = "Crew";
    r.nmrbud[1] = "Other";
    for (const char* t : {"VESCOST", "VESPAYS", "ACC_INF", "DEL", "KLASVAL"}) make(t);
    add_rows(make("VESSEL"), {{{"shipname", "BALTIC STAR"}}, {{"shipname", "NORTH WIND"}}});
    add_rows(make("MTYP"),
             {{{"typ", "T1"}, {"acc_name", "WAGES"}, {"razdel", "D"}, {"own_exp", "O"}},
              {{"typ", "T2"}, {"acc_name", "INSURANCE"}, {"razdel", "V"}, {"own_exp", "O"}},
              {{"typ", "T3"}, {"acc_name", "AGENCY"}, {"razdel", "D"}, {"own_exp", "G"}}});
  }
  // The window goes first, while the application and tables of the base fixture still exist.
  ~vescost_test() override { w.reset(); }

  void periods(const std::vector<field_values>& rows) { add_rows(path_of("VESCOST"), rows); }
  void items(const std::vector<field_values>& rows) { add_rows(path_of("VESPAYS"), rows); }
  // Two periods of BALTIC STAR with their items and one of another vessel.
  void two_periods() {
    // The stored figures agree with each other: 1000 / 100 days = 10 for P1 and 2000 / 50 days =
    // 40 for P2, whose items add up to 1500 + 500. Tests that change an item rely on this when
    // they expect a new total. P3 belongs to another vessel and must not appear in BALTIC STAR's
    // list.
    periods({{{"v_kod", "P1"},
              {"vessel", "BALTIC STAR"},
              {"dfrom", day(2005, 1, 1)},
              {"dto", day(2005, 6, 30)},
              {"runds", 100},
              {"totcost", 1000.0},
              {"cost", 10.0}},
             {{"v_kod", "P2"},
              {"vessel", "BALTIC STAR"},
              {"dfrom", day(2005, 7, 1)},
              {"dto", day(2005, 12, 31)},
              {"runds", 50},
              {"totcost", 2000.0},
              {"cost", 40.0}},
             {{"v_kod", "P3"}, {"vessel", "NORTH WIND"}, {"dfrom", day(2005, 1, 1)}}});
    items({{{"v_kod", "P1"}, {"p_name", "WAGES other"}, {"p_cost", 1000.0}},
           {{"v_kod", "P2"}, {"p_name", "WAGES other"}, {"p_cost", 1500.0}},
           {{"v_kod", "P2"}, {"p_name", "INSURANCE crew"}, {"p_cost", 500.0}}});
  }

  vescost& open(const char* vessel) {
    w = std::make_unique<vescost>(app, nullptr);
    EXPECT_TRUE(w->init(vessel));
    // With the attribute on, Qt would delete the window when it closes and the unique_ptr would
    // delete it a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns it
    show_active(*w);
    return *w;
  }

  // Joins the columns of a row with bars. An empty last column leaves a trailing bar, which is how
  // an item without an amount shows up in the expected texts.
  QStringList rows(const QTreeWidget* t) const {
    QStringList v;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
      QString row = t->topLevelItem(i)->text(0);
      for (int c = 1; c < t->columnCount(); ++c) row += u'|' + t->topLevelItem(i)->text(c);
      v << row;
    }
    return v;
  }
  std::vector<bool> pages_enabled() const {
    // Tab 0 is the list of periods, tab 1 edits the current one and tab 2 adds a new one.
    return {w->pages()->isTabEnabled(0), w->pages()->isTabEnabled(1), w->pages()->isTabEnabled(2)};
  }
  void page(int i) { w->pages()->setCurrentIndex(i); }
  // This only moves the cursor. The items and the view fields stay on the period loaded before,
  // until Enter or the edit tab loads the new one.
  void pick_period(int row) { w->periods()->setCurrentItem(w->periods()->topLevelItem(row)); }
  // Types into a field as the user does and leaves it with Enter.
  static void type(QLineEdit* field, const char* text) {
    field->setFocus();
    // Selecting everything makes the typed text replace the old value instead of being inserted
    // into it.
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(text));
    QTest::keyClick(field, Qt::Key_Return);
  }
  void add_type(int source_row) {
    QTreeWidget* s = w->panel()->source;
    // add_pay takes the type that is current in the source list, so the row is chosen first. The
    // index counts in the sorted source list, not in MTYP.
    s->setCurrentItem(s->topLevelItem(source_row));
    w->panel()->add_pay();
  }
  void amount(int item, const char* text) {
    // The amount field belongs to the current item, so the item has to be made current before
    // typing.
    w->ListPays->setCurrentItem(w->ListPays->topLevelItem(item));
    type(w->panel()->item_cost, text);
  }
  // Reads the items back from the table, not from the window, so it shows what Save really wrote.
  // The amounts are in the 12-character form of amount_text.
  std::vector<std::string> stored(const char* v_kod) {
    std::vector<std::string> v;
    for (const cost_item& i : period_items(r, v_kod)) {
      v.push_back(i.p_name + "|" + amount_text(i.p_cost));
    }
    return v;
  }

  std::unique_ptr<vescost> w;
};

TEST_F(vescost_test, opened_without_a_vessel_it_lists_nothing_until_one_is_chosen) {
  two_periods();
  open("");
  EXPECT_EQ(w->windowTitle(), "Estimated Vessel Running Cost");
  EXPECT_TRUE(w->isModal());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->what_do, "LIST");
  EXPECT_EQ(w->periods()->topLevelItemCount(), 0);
  // Editing and adding both need a vessel, so only the list can be reached until one is chosen.
  EXPECT_EQ(pages_enabled(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(w->Yes_no1->save_button()->isEnabled());
  EXPECT_TRUE(w->close_button()->isEnabled());

  // The name is typed in lower case and still finds the vessel. Leaving the field loads its
  // periods and shows the first of them.
  type(w->vessel_lookup()->ref_name(), "baltic star");
  EXPECT_EQ(w->mves(), "BALTIC STAR");
  // The last column spells out where the cost per day comes from: the total and the running days
  // it was divided by.
  EXPECT_EQ(rows(w->periods()),
            (QStringList{"01.01.2005|30.06.2005|       10.00|USD/day|1000 USD per 100 ds",
                         "01.07.2005|31.12.2005|       40.00|USD/day|2000 USD per 50 ds"}));
  EXPECT_EQ(pages_enabled(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(rows(w->ListPays), QStringList{"WAGES other|     1000.00"}) << "the first period";
  EXPECT_EQ(w->view_from()->text(), "01.01.2005");
  EXPECT_EQ(w->view_cost()->text().trimmed(), "10.00");
}

TEST_F(vescost_test, an_added_period_stores_its_items_total_and_cost_per_day) {
  open("BALTIC STAR");
  EXPECT_EQ(pages_enabled(), (std::vector<bool>{true, false, true})) << "no period yet";
  // Turning to the tab is what starts the adding; no button is involved. From here the other tabs
  // and Close are off, so only Save or Cancel leads out.
  page(2);
  EXPECT_EQ(w->what_do, "ADD");
  EXPECT_EQ(pages_enabled(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(w->Yes_no1->save_button()->isEnabled());
  EXPECT_TRUE(w->Yes_no1->cancel_button()->isEnabled());
  EXPECT_FALSE(w->close_button()->isEnabled());
  EXPECT_EQ(rows(w->panel()->source), (QStringList{"INSURANCE|crew", "WAGES|other"}));

  // The digits are typed without dots; the field puts them into day, month and year, as the saved
  // period below shows.
  type(w->panel()->dfrom, "01012006");
  type(w->panel()->dto, "31122006");
  // Row 1 is WAGES and row 0 INSURANCE. The new items stay in the order they were added until the
  // period is read back from the table, which sorts them by text.
  add_type(1);
  add_type(0);
  EXPECT_EQ(rows(w->ListPays), (QStringList{"WAGES                          other|",
                                            "INSURANCE                      crew|"}));
  EXPECT_EQ(w->ListPays->currentItem(), w->ListPays->topLevelItem(1)) << "the new row";
  amount(0, "120000");
  amount(1, "30000");
  // The amounts are already in, so entering the days completes the division: 150000 / 300 = 500.
  // The total is shown with a space between the thousands, unlike the list column.
  type(w->panel()->runds, "300");
  EXPECT_EQ(w->total()->text().trimmed(), "150 000.00");
  EXPECT_EQ(w->panel()->cost->text().trimmed(), "500.00");

  w->Yes_no1->save_button()->click();
  EXPECT_EQ(w->what_do, "LIST");
  EXPECT_EQ(m.count(), 0u);
  // The window keeps its work area on the record just saved, so the fields can be read without a
  // seek.
  xb::table& t = *r.areas.find("VESCOST");
  EXPECT_EQ(t.text("vessel"), "BALTIC STAR         ");
  EXPECT_EQ(t.num("totcost"), 150000);
  EXPECT_EQ(t.num("cost"), 500);
  EXPECT_EQ(t.num("runds"), 300);
  EXPECT_EQ(t.dat("dto"), day(2006, 12, 31));
  // The test never supplies a key. Save gives the new period one, and the items are looked up
  // under it next.
  EXPECT_EQ(t.text("v_kod").size(), 4u);
  EXPECT_EQ(stored(t.text("v_kod").c_str()),
            (std::vector<std::string>{"INSURANCE                      crew|    30000.00",
                                      "WAGES                          other|   120000.00"}))
      << "read back in the order of their texts";
  EXPECT_EQ(rows(w->periods()),
            QStringList{"01.01.2006|31.12.2006|      500.00|USD/day|150000 USD per 300 ds"});
  EXPECT_EQ(rows(w->ListPays), (QStringList{"INSURANCE                      crew|    30000.00",
                                            "WAGES                          other|   120000.00"}));
  EXPECT_EQ(pages_enabled(), (std::vector<bool>{true, true, true}));
}

TEST_F(vescost_test, removing_an_item_lowers_the_total_and_the_cost_at_once) {
  two_periods();
  open("BALTIC STAR");
  // Opening loaded P1, so turning to the edit tab has to load P2 before its total can read 2
  // 000.00.
  pick_period(1);
  page(1);
  EXPECT_EQ(w->total()->text().trimmed(), "2 000.00");
  // Items come in text order, so row 0 is INSURANCE with 500. Without it 2000 - 500 = 1500
  // remains, and over the 50 days of P2 that makes 30.00. Nothing is saved here; the figures
  // follow the list itself.
  w->ListPays->setCurrentItem(w->ListPays->topLevelItem(0));
  QTest::keyClick(w->ListPays, Qt::Key_Delete);
  EXPECT_EQ(rows(w->ListPays), QStringList{"WAGES other|     1500.00"});
  EXPECT_EQ(w->total()->text().trimmed(), "1 500.00");
  EXPECT_EQ(w->panel()->cost->text().trimmed(), "30.00");
}

TEST_F(vescost_test, edit_takes_the_items_of_the_period_it_edits) {
  two_periods();
  open("BALTIC STAR");
  // The first period is shown; the cursor moves to the second without loading it.
  pick_period(1);
  EXPECT_EQ(rows(w->ListPays), QStringList{"WAGES other|     1000.00"});
  // The edit tab must reload the items for the record under the cursor. If it kept the list shown
  // before, Save would write P1's items under P2's key.
  page(1);
  EXPECT_EQ(w->what_do, "EDIT");
  EXPECT_EQ(pages_enabled(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(rows(w->ListPays),
            (QStringList{"INSURANCE crew|      500.00", "WAGES other|     1500.00"}));
  EXPECT_EQ(w->panel()->dfrom->text(), "01.07.2005");
  // Row 0 is INSURANCE, so 500 becomes 700. The new total is 700 + 1500 = 2200, and over 50 days
  // 44 a day.
  amount(0, "700");
  w->Yes_no1->save_button()->click();
  EXPECT_EQ(stored("P1"), std::vector<std::string>{"WAGES other|     1000.00"})
      << "the period shown before is untouched";
  EXPECT_EQ(stored("P2"),
            (std::vector<std::string>{"INSURANCE crew|      700.00", "WAGES other|     1500.00"}));
  xb::table& t = *r.areas.find("VESCOST");
  EXPECT_EQ(t.text("v_kod"), "P2  ");
  EXPECT_EQ(t.num("totcost"), 2200);
  EXPECT_EQ(t.num("cost"), 44);
}

TEST_F(vescost_test, enter_loads_the_period_under_the_cursor_and_other_keys_do_nothing) {
  two_periods();
  open("BALTIC STAR");
  w->periods()->setFocus();
  // Moving with the arrow key leaves the items of the first period on show, just as a change of
  // the current row does.
  QTest::keyClick(w->periods(), Qt::Key_Down);
  EXPECT_EQ(rows(w->ListPays), QStringList{"WAGES other|     1000.00"});
  QTest::keyClick(w->periods(), Qt::Key_X);
  QTest::keyClick(w->periods(), Qt::Key_Return);
  EXPECT_EQ(w->view_from()->text(), "01.07.2005");
  EXPECT_EQ(rows(w->ListPays).size(), 2);
  EXPECT_EQ(w->total()->text().trimmed(), "2 000.00");
}

TEST_F(vescost_test, deleting_a_period_asks_and_takes_its_items) {
  two_periods();
  open("BALTIC STAR");
  pick_period(1);
  // The question names the period by its two dates, and Yes is the default button.
  const msg::box question{"Keltravenor ** Delete **", "Delete 01.07.2005-31.12.2005 ?",
                          msg::icon::question, msg::buttons::yes_no, msg::answer::yes};
  // The answer is queued before the key press, because the box is answered while the key is still
  // being handled.
  m.answers.push_back(msg::answer::no);
  QTest::keyClick(w->periods(), Qt::Key_Delete);
  EXPECT_EQ(m.last(), question);
  EXPECT_EQ(w->periods()->topLevelItemCount(), 2);

  m.answers.push_back(msg::answer::yes);
  QTest::keyClick(w->periods(), Qt::Key_Delete);
  // One question for each press: deleting the items of the period asks nothing more.
  EXPECT_EQ(m.count(), 2u);
  EXPECT_EQ(rows(w->periods()).size(), 1);
  EXPECT_TRUE(period_items(r, "P2").empty());
  EXPECT_EQ(period_items(r, "P1").size(), 1u);
  EXPECT_EQ(w->view_from()->text(), "01.01.2005") << "back on the vessel's first period";
}

TEST_F(vescost_test, cancel_asks_for_typed_changes_and_a_vanished_period_is_not_written) {
  two_periods();
  open("BALTIC STAR");
  page(1);
  // A typed value is what makes Cancel ask whether to save.
  type(w->panel()->runds, "200");
  // The third button returns to the edit with nothing saved or dropped.
  m.answers.push_back(msg::answer::cancel);
  w->Yes_no1->cancel_button()->click();
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Do You Want To Save Edition?", msg::icon::question,
                                msg::buttons::yes_no_cancel, msg::answer::yes}));
  EXPECT_EQ(w->what_do, "EDIT");
  w->close();
  EXPECT_TRUE(w->isVisible()) << "an edit is ended by Save or Cancel only";

  // Another user deletes the period meanwhile: Save stops and the edit goes on.
  {
    // A second handle on the same file plays the other user. Record 1 is P1, the period being
    // edited in the window.
    auto other = xb::table::open(path_of("VESCOST"));
    other->go(1);
    other->remove();
  }
  // Save has to find the period again before it writes. As that fails, the window stays in EDIT
  // and the typed values are not lost.
  w->Yes_no1->save_button()->click();
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Source Was Not Found ...", msg::icon::stop,
                                msg::buttons::ok}));
  EXPECT_EQ(w->what_do, "EDIT");
  EXPECT_EQ(period_items(r, "P1").size(), 1u);

  // No leaves the edit without writing, which is the way out once the period no longer exists.
  m.answers.push_back(msg::answer::no);
  w->Yes_no1->cancel_button()->click();
  EXPECT_EQ(w->what_do, "LIST");
  EXPECT_TRUE(w->close_button()->isEnabled());
}

TEST_F(vescost_test, the_menu_opens_it_modal_in_its_slot_without_a_vessel) {
  two_periods();
  // The assertion inside the lambda returns only from the lambda, so this flag proves that the
  // checks ran on the right window.
  bool looked = false;
  // dosinglform does not return while the modal window is open. The checks therefore run from this
  // watch, which must also close the window or the test would hang.
  modal_watch watch([&](QWidget* shown) {
    auto* v = qobject_cast<vescost*>(shown);
    ASSERT_NE(v, nullptr);
    looked = true;
    EXPECT_EQ(app.slot("vescost"), v);
    EXPECT_FALSE(app.guard_open()) << "the main toolbar waits";
    EXPECT_EQ(v->periods()->topLevelItemCount(), 0);
    EXPECT_FALSE(v->pages()->isTabEnabled(2));
    v->close_button()->click();
  });
  EXPECT_EQ(app.dosinglform("vescost", false, ""), "OPEN");
  EXPECT_TRUE(looked);
  EXPECT_EQ(app.slot("vescost"), nullptr);
  EXPECT_TRUE(app.guard_open());
  EXPECT_EQ(r.areas.find("VESCOST"), nullptr) << "closed with the window";
}

TEST_F(vescost_test, beside_the_voyage_list_it_opens_to_its_right_with_the_vessel_given) {
  two_periods();
  QWidget voyage_list;  // a stand-in in the voyage list's slot
  // The expected positions below are worked out from this left edge of 20 set for the main window
  // and the list's width of 300, so these numbers belong together.
  voyage_list.setGeometry(10, 60, 300, 400);
  show_active(voyage_list);
  app.set_slot("operat", &voyage_list);
  // Right of the voyage list (its width and twice a sizing border) when both fit in the main
  // window, else flush with its right edge.
  const int border = (voyage_list.frameGeometry().width() - voyage_list.width()) / 2;
  // Half the difference between the frame and the inner width is one sizing border. On a platform
  // without window frames it is 0, and the expected positions still hold.
  struct case_ {
    int main_width;
    bool beside;
  };
  for (const case_& c : {case_{1400, true}, case_{1000, false}}) {
    SCOPED_TRACE(c.main_width);
    app.main_window()->setGeometry(20, 40, c.main_width, 900);
    QPoint at;
    int width = 0;
    // Position, width and row count are copied out, because the window is gone once dosinglform
    // returns. The start value of -1 cannot be mistaken for a real count if the watch never runs.
    int listed = -1;
    modal_watch watch([&](QWidget* shown) {
      auto* v = qobject_cast<vescost*>(shown);
      ASSERT_NE(v, nullptr);
      at = v->pos();
      width = v->width();
      listed = v->periods()->topLevelItemCount();
      // The voyage list reloads it through its slot when its current voyage changes.
      EXPECT_TRUE(call_window(app, "vescost", "init_pic").has_value());
      QTest::keyClick(v, Qt::Key_Escape);  // Escape closes the list
    });
    EXPECT_EQ(app.dosinglform("vescost", false, "BALTIC STAR"), "OPEN");
    // With a main window 1400 wide the left edge is 20 + 300 plus two borders. At 1000 the window
    // is instead moved left until its frame ends at the main window's right edge, 20 + 1000. The
    // top is 30 below the main window's 40 in both cases.
    EXPECT_EQ(at, QPoint(c.beside ? 20 + 300 + 2 * border : 20 + c.main_width - width - 2 * border,
                         40 + 30));
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(app.slot("vescost"), nullptr);
  }
}

}  // namespace
}  // namespace kelt::testing
