// The route window with its port-call list and editor, over the stand-in voyage list and a
// stand-in expenses window: the calls of the current voyage, deleting, adding, reordering,
// the days in port, the bunker block and the call limit, and a current voyage that is gone.
// (The stand-in voyage list's Q_OBJECT is moc'ed through the include at the end.)
#include "voyages/route.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTabBar>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "reference/ref_call.h"
#include "ui/double_label.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyage_fixture.h"
#include "voyages/ed_route.h"
#include "voyages/key_list.h"
#include "voyages/list_route.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using strings = std::vector<std::string>;

// GoogleTest takes ownership of the environment and deletes it. Registering it in a static
// initialiser puts it in place before the tests are run.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// Stands in for the expenses window beside the route window.
class expenses_standin : public QWidget {
  Q_OBJECT
 public:
  // Q_INVOKABLE enters the method in the meta-object, where it can be called by name without this
  // class being known. Names and signatures are then matched at run time, so a renamed method
  // would not fail to compile.
  Q_INVOKABLE void init_expens() { calls << "init_expens"; }
  Q_INVOKABLE QString type_list() const { return level; }
  // The switch takes effect as well as being noted, so a later type_list() answers with the new
  // level.
  Q_INVOKABLE void swi_typlist(const QString& what_do) {
    calls << "swi_typlist " + what_do;
    level = what_do;
  }
  QString level = QStringLiteral("PORT");
  QStringList calls;
};

class route_test : public voyage_test {
 protected:
  route_test() {
    // Three calls numbered 1 to 3 in record order, so record, number and list position agree until
    // a test changes them.
    add_rows(path_of("ACT_VOY"),
             {call("A001", "V001", 1, "P001", "L"), call("A002", "V001", 2, "P002", "D"),
              call("A003", "V001", 3, "P003", "T")});
    ACT_VOY_first_arrival();
  }
  static field_values call(const char* key, const char* voyage, int number, const char* port,
                           const char* status) {
    return {{"kod_act", key},
            {"kod_voy", voyage},
            {"num_point", static_cast<double>(number)},
            {"kod_port", port},
            {"st_port", status}};
  }
  void ACT_VOY_first_arrival() {
    auto t = xb::table::open(path_of("ACT_VOY"));
    // Record 1 is A001, the only call with times; the others show how empty ones are listed.
    t->go(1);
    t->put("arriv", xb::value(at("01.03.2005 06:00")));
    t->put("depart", xb::value(at("02.03.2005 18:00")));
  }
  // Refills the window from the tables. Tests call it again after changing tables or settings
  // behind the window's back.
  route& open() {
    w.init_route();
    return w;
  }
  strings column(int c) const {
    strings out;
    const key_list* l = w.list_route1->list;
    // Columns are counted from 1 here, as positions are in the list, while Qt counts them from 0.
    for (int i = 0; i < l->topLevelItemCount(); ++i)
      out.push_back(utf8(l->topLevelItem(i)->text(c - 1)));
    return out;
  }
  // The voyage's calls as stored: key and number, in record order.
  std::vector<strings> numbers() { return rows_of("ACT_VOY", {"kod_act", "num_point"}); }
  void page(int index, const std::function<void(ed_route&)>& act) {
    // The watch has to exist before the page is turned, because turning it opens the editor
    // modally and returns only when that has closed. For the same reason act must end by saving or
    // cancelling.
    modal_watch watch([&](QWidget* m) {
      if (auto* e = qobject_cast<ed_route*>(m)) act(*e);
    });
    w.pageframe1->setCurrentIndex(index);
  }
  // Picks a reference entry as a user does, by typing its name and pressing Return; lower case is
  // enough to find ANTWERP.
  static void pick(ref_call* f, const char* name) {
    f->ref_name()->setFocus();
    QTest::keyClicks(f->ref_name(), name);
    QTest::keyClick(f->ref_name(), Qt::Key_Return);
  }
  double voyage_number(const char* field) {
    // A table opened afresh shows what is stored, not what the window holds.
    auto t = xb::table::open(path_of("VOYAGE"));
    t->go(1);
    return t->num(field);
  }

  // Members are built before the constructor's body runs, so this window exists before the calls
  // are added. It shows them only after open().
  route w{app};
};

TEST_F(route_test, lists_the_calls_of_the_current_voyage) {
  expenses_standin expenses;
  // The slot has to be filled before the first refill, or the call to init_expens expected below
  // would have nowhere to go.
  app.set_slot("expens", &expenses);
  open();
  EXPECT_EQ(utf8(w.windowTitle()), "m/v ANNA Owner NORDIC OWNERS");
  EXPECT_EQ(utf8(w.type_list()), "ROUTE");
  strings captions;
  for (const double_label* c : w.list_route1->list->captions()) captions.push_back(utf8(c->text()));
  EXPECT_EQ(captions, (strings{"PORT NAME", "STAT", "  ARRIVAL", "  DEPARTURE"}));
  EXPECT_THAT(column(1), ElementsAre("ROTTERDAM", "ANTWERP", "HAMBURG"));
  EXPECT_THAT(column(2), ElementsAre(" L", " D", " T"));
  EXPECT_THAT(column(3), ElementsAre("01.03.2005 06:00", "", ""));
  EXPECT_THAT(column(4), ElementsAre("02.03.2005 18:00", "", ""));
  EXPECT_EQ(w.listindex(), 1);
  EXPECT_EQ(utf8(w.akodes(3)), "A003");
  EXPECT_EQ(utf8(w.list_value()), "ROTTERDAM");
  EXPECT_EQ(utf8(w.list_route1->bunk1->text()), "IFO180");
  EXPECT_EQ(utf8(w.list_route1->bunk2->text()), "MGO");
  EXPECT_EQ(utf8(w.list_route1->bp_bunk1->text().trimmed()), "150.00");
  EXPECT_EQ(expenses.calls, QStringList{"init_expens"}) << "the expenses follow the refill";

  // A double click brings the expenses back to port level first.
  show_active(w);
  // The switch must come before the refill, or the expenses would be filled at voyage level. The
  // earlier call is cleared so that only those of the double click are compared.
  expenses.level = "VOYAGE";
  expenses.calls.clear();
  const key_list* l = w.list_route1->list;
  const QPoint cell = l->visualItemRect(l->topLevelItem(1)).center();
  // A click, then the second press as a double click, as the platform sends them.
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, cell);
  // The position is in viewport coordinates, so the events go to the viewport and not to the list
  // itself.
  QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(expenses.calls, (QStringList{"swi_typlist PORT", "init_expens"}));

  // Another voyage without calls: nothing listed, nothing selected, no key.
  voyages->make_current("V002");
  w.init_route();
  EXPECT_EQ(utf8(w.windowTitle()), "m/v BERTA Owner ");
  EXPECT_EQ(w.list_route1->list->listcount(), 0);
  EXPECT_EQ(w.listindex(), 0);
  EXPECT_EQ(utf8(w.akodes(1)), "");
  EXPECT_EQ(utf8(w.list_route1->bunk1->text()), "IFO180") << "no such vessel: captions kept";
}

TEST_F(route_test, a_deleted_number_stays_free_and_a_new_call_comes_last) {
  open();
  QSignalSpy durations(&w, &route::duration_refreshed);
  w.list_route1->list->select_position(2);
  // The question comes up inside the key press, so its answer must be waiting before the key is
  // sent.
  m.answers.push_back(msg::answer::yes);
  QTest::keyClick(w.list_route1->list, Qt::Key_Delete);
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor ** Delete **", "Delete ANTWERP ?", msg::icon::question,
                                msg::buttons::yes_no, msg::answer::yes}));
  EXPECT_THAT(column(1), ElementsAre("ROTTERDAM", "HAMBURG"));
  EXPECT_EQ(durations.count(), 1);
  // Deleting a call also leaves a row in DEL that names its table.
  EXPECT_EQ(rows_of("DEL", {"d_name"}), (std::vector<strings>{{"ACT_VOY"}}));

  std::string caption;
  page(route::page_add, [&](ed_route& e) {
    caption = utf8(e.windowTitle());
    EXPECT_TRUE(e.Yes_no1->save_button()->isEnabled());
    pick(e.ref_callport, "antwerp");
    pick(e.ref_callstat, "transit");
    e.Yes_no1->save_button()->click();
  });
  EXPECT_EQ(caption, " << ADD >>");
  EXPECT_THAT(column(1), ElementsAre("ROTTERDAM", "HAMBURG", "ANTWERP"));
  EXPECT_EQ(w.listindex(), 3) << "the new call is selected";
  const auto rows = rows_of("ACT_VOY", {"kod_voy", "num_point", "kod_port", "st_port"});
  ASSERT_EQ(rows.size(), 3u);
  // The new number is the highest plus one, 3 + 1 = 4. Counting the two calls left would give 3,
  // which HAMBURG still has. The deleted number 2 is not filled either, as that would put the new
  // call in the middle.
  EXPECT_EQ(rows[2], (strings{"V001", "  4", "P002", "T"}));
  EXPECT_EQ(numbers()[1], (strings{"A003", "  3"}));
  EXPECT_EQ(durations.count(), 2);
  EXPECT_EQ(w.pageframe1->currentIndex(), route::page_schedule);
}

TEST_F(route_test, deleting_a_call_takes_its_postings_and_recomputes_what_they_counted_in) {
  struct row {
    const char* call_sections;  // sections of the deleted call's postings
    QStringList steps;
  };
  // Each letter becomes one posting of the deleted call. D and B postings lead to new bunker
  // prices and then a new result; C, O, R and L touch the result only.
  const row cases[] = {
      {"DB", {"calc_b", "refresh_inc"}},
      {"CORL", {"refresh_inc"}},
      {"", {}},  // none of the call's sections: nothing to recompute
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.call_sections);
    std::vector<field_values> postings;
    int n = 0;
    auto posting = [&](const char* voyage, const char* call, char section) {
      // The running number keeps the posting keys apart within a case.
      postings.push_back({{"p_kod", "E" + std::to_string(++n) + section},
                          {"kod_voy", voyage},
                          {"kod_act", call},
                          {"r_kod", std::string(1, section)}});
    };
    for (const char* s = c.call_sections; *s; ++s) posting("V001", "A002", *s);
    // These three must survive: one of the same call but in section F, one of another call, and
    // one of no call.
    posting("V001", "A002", 'F');  // freight is not the call's
    posting("V001", "A001", 'D');  // another call's
    posting("V001", "", 'V');
    // Empties both tables of what the fixture or the case before left; zap is done on a table
    // opened for exclusive use.
    for (const char* table : {"EXPENS", "ACT_VOY"})
      xb::table::open(path_of(table), {.exclusive = true})->zap();
    add_rows(path_of("EXPENS"), postings);
    add_rows(path_of("ACT_VOY"),
             {call("A001", "V001", 1, "P001", "L"), call("A002", "V001", 2, "P002", "D")});
    open();
    w.list_route1->list->select_key("A002");
    // The refill may have made calls of its own, so the record starts at the deletion.
    voyages->calls.clear();
    m.answers.push_back(msg::answer::yes);
    QTest::keyClick(w.list_route1->list, Qt::Key_Delete);
    EXPECT_EQ(voyages->steps(), c.steps);
    EXPECT_THAT(column(1), ElementsAre("ROTTERDAM"));
    EXPECT_THAT(rows_of("EXPENS", {"kod_act", "r_kod"}),
                ElementsAre(strings{"A002", "F"}, strings{"A001", "D"}, strings{"", "V"}));
  }
}

TEST_F(route_test, moving_a_call_renumbers_them_all_in_the_new_order) {
  open();
  QSignalSpy durations(&w, &route::duration_refreshed);
  w.list_route1->N->click();
  EXPECT_TRUE(w.list_route1->list->reordering());
  // The third call goes to the first place, which pushes the other two down by one.
  ASSERT_TRUE(w.list_route1->list->move_row(3, 1));
  EXPECT_THAT(column(1), ElementsAre("HAMBURG", "ROTTERDAM", "ANTWERP"));
  // The records stay where they are and only their numbers change: A003 becomes 1, A001 becomes 2
  // and A002 becomes 3.
  EXPECT_THAT(numbers(),
              ElementsAre(strings{"A001", "  2"}, strings{"A002", "  3"}, strings{"A003", "  1"}));
  EXPECT_FALSE(w.list_route1->N->isChecked()) << "the refill leaves reorder mode";
  EXPECT_FALSE(w.list_route1->list->reordering());
  EXPECT_EQ(durations.count(), 1);
}

TEST_F(route_test, the_days_in_port_and_a_departure_before_the_arrival) {
  struct row {
    const char* arrival;
    const char* departure;
    const char* days;
  };
  // From 01.03 06:00 to 02.03 18:00 is a day and a half. With one time missing the days are 0, and
  // with the times swapped they are shown as -1.500 and still saved, not refused.
  const row cases[] = {
      {"01.03.2005 06:00", "02.03.2005 18:00", "1.500"},
      {"01.03.2005 06:00", "", "0.000"},
      {"", "02.03.2005 18:00", "0.000"},
      {"02.03.2005 18:00", "01.03.2005 06:00", "-1.500"},
  };
  open();
  // The same call is edited in each round, so an empty text must also clear what the round before
  // stored.
  for (const row& c : cases) {
    SCOPED_TRACE(std::string(c.arrival) + " - " + c.departure);
    w.list_route1->list->select_position(2);
    std::string days;
    page(route::page_edit, [&](ed_route& e) {
      EXPECT_EQ(utf8(e.windowTitle()), " << EDIT >>");
      type(e.from_field(), c.arrival);
      type(e.till_field(), c.departure);
      // Read before saving, since the editor closes with it.
      days = utf8(e.days_field()->text().trimmed());
      e.Yes_no1->save_button()->click();
    });
    EXPECT_EQ(days, c.days);
    const auto stored = rows_of("ACT_VOY", {"kod_act", "arriv", "depart"})[1];
    EXPECT_EQ(stored, (strings{"A002", c.arrival, c.departure})) << "saved as typed";
    EXPECT_EQ(w.listindex(), 2) << "the edited call stays selected";
  }
  w.list_route1->list->select_position(1);
  // Nothing is typed here: the days of a call with stored times must be there as soon as the
  // editor opens.
  page(route::page_edit, [&](ed_route& e) {
    EXPECT_EQ(utf8(e.days_field()->text().trimmed()), "1.500");
    e.Yes_no1->cancel_button()->click();
  });
}

TEST_F(route_test, saving_a_call_another_user_deleted_keeps_the_editor_open) {
  open();
  w.list_route1->list->select_position(2);
  bool stayed = false;
  page(route::page_edit, [&](ed_route& e) {
    {
      // Another table handle plays the other user while the editor is open. The inner block ends
      // its life before the save is tried.
      auto t = xb::table::open(path_of("ACT_VOY"));
      t->go(2);
      t->remove();
    }
    e.Yes_no1->save_button()->click();
    // Noted before the cancel that has to follow; without that cancel the editor would stay open
    // and the page change would not return.
    stayed = e.isVisible();
    e.Yes_no1->cancel_button()->click();
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Source Was Not Found ...", msg::icon::stop,
                                msg::buttons::ok}));
}

TEST_F(route_test, each_bunker_change_recomputes_once_and_lot_costing_locks_the_fields) {
  for (bool vosgren : {false, true}) {
    SCOPED_TRACE(vosgren ? "lot costing" : "average prices");
    r.spr.spr_vosgren = vosgren;
    open();
    list_route& l = *w.list_route1;
    for (txt* f : {l.bq_bunk1, l.bp_bunk1, l.bq_bunk2, l.bp_bunk2, l.eq_bunk1, l.eq_bunk2}) {
      EXPECT_EQ(f->isEnabled(), !vosgren) << utf8(f->objectName());
    }
    // The end prices can't be typed with either kind of costing.
    EXPECT_FALSE(l.ep_bunk1->isEnabled());
    EXPECT_FALSE(l.ep_bunk2->isEnabled());
  }
  // The loop ended with lot costing on, which would leave the price field locked for typing.
  r.spr.spr_vosgren = false;
  open();
  show_active(w);
  voyages->calls.clear();
  type(w.list_route1->bp_bunk1, "180");
  // Prices come before the result, and each runs once for one change. Both flags must be down
  // afterwards, or the next call would recompute again.
  EXPECT_EQ(voyages->steps(), (QStringList{"calc_b", "refresh_inc"}));
  EXPECT_DOUBLE_EQ(voyage_number("bp_bunk1"), 180.0);
  EXPECT_FALSE(w.list_route1->docalcb);
  EXPECT_FALSE(w.list_route1->docalcinc);
  // The expenses window after a bunker posting changed: the prices, then the result.
  voyages->calls.clear();
  // Only the price flag is raised, yet the result is recomputed too, because it depends on the
  // prices.
  w.set_docalcb(true);
  w.calc_b();
  w.refresh_inc();
  EXPECT_EQ(voyages->steps(), (QStringList{"calc_b", "refresh_inc"}));
  // Leaving a field without a change recomputes nothing.
  voyages->calls.clear();
  w.list_route1->bp_bunk1->setFocus();
  QTest::keyClick(w.list_route1->bp_bunk1, Qt::Key_Tab);
  EXPECT_EQ(voyages->steps(), QStringList{});
}

TEST_F(route_test, a_changed_commencement_is_written_and_moves_the_duration) {
  open();
  show_active(w);
  QSignalSpy durations(&w, &route::duration_refreshed);
  type(w.list_route1->commen_day, "02.03.2005 12:00");
  EXPECT_EQ(rows_of("VOYAGE", {"commen_day"})[0], strings{"02.03.2005 12:00"});
  EXPECT_EQ(durations.count(), 1);
  // Another window changed the voyage: the fields show it again.
  {
    // Written past the window through another handle, so refresh_fields has to read the record
    // again to show 171.25.
    auto t = xb::table::open(path_of("VOYAGE"));
    t->go(1);
    t->put("ep_bunk1", xb::value(171.25));
  }
  w.refresh_fields();
  EXPECT_EQ(utf8(w.list_route1->ep_bunk1->text().trimmed()), "171.25");
}

TEST_F(route_test, a_hundredth_call_is_refused) {
  // The number 99 is already taken although the voyage has only four calls. The limit goes by the
  // highest number, since a new call would get 100.
  add_rows(path_of("ACT_VOY"), {call("A099", "V001", 99, "P001", "B")});
  open();
  QSignalSpy durations(&w, &route::duration_refreshed);
  // Closes a dialog if one opens after all, so that a failure is counted and the test does not
  // hang.
  modal_watch watch([](QWidget* m) { m->close(); });
  w.pageframe1->setCurrentIndex(route::page_add);
  EXPECT_EQ(watch.seen(), 0) << "no editor";
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "A Voyage Takes At Most 99 Port Calls ...",
                                msg::icon::stop, msg::buttons::ok}));
  EXPECT_EQ(numbers().size(), 4u);
  EXPECT_EQ(durations.count(), 0);
}

TEST_F(route_test, a_current_voyage_that_is_gone_shows_nothing_and_takes_no_write) {
  voyages->stays_when_missing = true;
  voyages->make_current("V999");
  // The table stands on a real record that is not the current voyage, so code that trusted the
  // record position would show or change ANNA's data.
  r.areas.get("VOYAGE").go_top();  // the highlight stands on ANNA's voyage
  open();
  EXPECT_EQ(utf8(w.windowTitle()), "");
  EXPECT_EQ(w.list_route1->list->listcount(), 0);
  EXPECT_EQ(utf8(w.list_route1->bp_bunk1->text().trimmed()), "0.00");
  EXPECT_FALSE(w.list_route1->bp_bunk1->isEnabled());
  EXPECT_FALSE(w.list_route1->commen_day->isEnabled());
  modal_watch watch([](QWidget* m) { m->close(); });
  w.pageframe1->setCurrentIndex(route::page_add);
  EXPECT_EQ(watch.seen(), 0) << "no editor";
  // Both flags are raised by hand so that calc_b has a reason to work; it must be held back by the
  // missing voyage and not by having nothing to do.
  w.list_route1->docalcb = w.list_route1->docalcinc = true;
  voyages->calls.clear();
  w.calc_b();
  EXPECT_EQ(voyages->steps(), QStringList{}) << "nothing recomputed for the wrong voyage";
  EXPECT_DOUBLE_EQ(voyage_number("bp_bunk1"), 150.0);
  EXPECT_EQ(numbers().size(), 3u);
}

TEST_F(route_test, opens_beside_the_voyage_list_when_both_fit) {
  // The window takes its place when it is built, so the sizes are set first. At 1400 there is room
  // to the right of the list, at x = 300; at 700 there is not, and the window lies against the
  // right edge, over part of the list.
  app.main_window()->setGeometry(0, 0, 1400, 900);
  voyages->resize(300, 600);
  const route beside(app);
  EXPECT_EQ(beside.x(), 300);
  app.main_window()->setGeometry(0, 0, 700, 900);
  const route flush(app);
  EXPECT_EQ(flush.x(), 700 - flush.width());
}

TEST_F(route_test, closing_releases_the_expenses_window) {
  // Made with new because closing the route window deletes it; an object on the stack must not be
  // deleted that way.
  auto* expenses = new expenses_standin;
  app.set_slot("expens", expenses);
  // QPointer turns null when its object is destroyed, which makes the release visible without
  // touching freed memory.
  QPointer<expenses_standin> alive(expenses);
  w.show();
  w.close();
  // deleteLater waits for an event loop, and none runs here, so the pending deletions are carried
  // out by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(alive, nullptr) << "released";
  EXPECT_EQ(app.slot("expens"), nullptr);
}

}  // namespace
}  // namespace kelt::testing

#include "moc_voyage_list_standin.cpp"
#include "route_test.moc"
