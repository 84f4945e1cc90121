// Removing a voyage from the real voyage list: the two warnings, the rows of the voyage that go
// and those that stay (other voyages, vessel payments and hire postings, lots while they are
// not costed lot by lot), the notes in DEL, the number free again, a voyage another user
// removed (another process), and a table that cannot be opened.
// (The fixture's stand-in, put aside here, has its Q_OBJECT moc'ed through the include at
// the end.)
#include "voyages/voyage_delete.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "ui/list_grid.h"
#include "voyage_fixture.h"
#include "voyages/new_voyage.h"
#include "voyages/operat.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class voyage_delete_test : public voyage_test {
 protected:
  voyage_delete_test() {
    r.home_mem = dir("user.mem");
    for (const char* t : {"MILE_VOY", "UND_PERF", "VOYBUNK", "CH_CARG", "EDG"}) make(t);
    add_rows(make("CHART"),
             {{{"kod_chart", "C1"}, {"fixtn", "0012"}, {"s_t", "S"}, {"vessel", "ANNA"}}});
    // Each table holds rows of the voyage to go (V001) and of the other voyage (V002).
    add_rows(path_of("ACT_VOY"), {{{"kod_act", "A1"}, {"kod_voy", "V001"}, {"num_point", 1.0}},
                                  {{"kod_act", "A2"}, {"kod_voy", "V002"}, {"num_point", 1.0}},
                                  {{"kod_act", "A3"}, {"kod_voy", "V001"}, {"num_point", 2.0}}});
    add_rows(path_of("VOYBUNK"), {{{"kod_voy", "V001"}, {"typb", "B1"}, {"qtty", 50.0}},
                                  {{"kod_voy", "V002"}, {"typb", "B1"}, {"qtty", 20.0}}});
    std::vector<field_values> postings;
    // Every section of the voyage, and those that never belong to a voyage, linked to it.
    for (const char c : std::string("DCOBLRFVGPHQZS")) {
      const std::string s(1, c);
      postings.push_back({{"p_kod", "E" + s}, {"r_kod", s}, {"kod_voy", "V001"}});
    }
    postings.push_back({{"p_kod", "X1"}, {"r_kod", "D"}, {"kod_voy", "V002"}});
    add_rows(path_of("EXPENS"), postings);
    add_rows(path_of("MILE_VOY"), {{{"kod_voy", "V001"}, {"m_kod", "M1"}, {"typ_line", "P"}},
                                   {{"kod_voy", "V001"}, {"m_kod", "M2"}, {"typ_line", "D"}},
                                   {{"kod_voy", "V002"}, {"m_kod", "M3"}, {"typ_line", "P"}}});
    add_rows(path_of("UND_PERF"),
             {{{"kod_voy", "V001"}, {"m_kod", "U1"}}, {{"kod_voy", "V002"}, {"m_kod", "U2"}}});
    add_rows(path_of("SHELT"), {{{"kod_set", "S1"}, {"kod_voy", "V001"}, {"typ_set", "S"}},
                                {{"kod_set", "S2"}, {"kod_voy", "V001"}, {"typ_set", "H"}},
                                {{"kod_set", "S3"}, {"kod_voy", "V002"}, {"typ_set", "S"}}});
  }
  ~voyage_delete_test() override {
    if (QWidget* w = app.slot("operat")) w->close();
    flush_deletes();
  }

  // The real voyage list in place of the stand-in, with ANNA's voyage V001 current.
  operat* open_list() {
    voyages.reset();
    EXPECT_EQ(app.dosinglform("operat"), "OPEN");
    auto* list = qobject_cast<operat*>(app.slot("operat"));
    EXPECT_NE(list, nullptr);
    if (list) {
      EXPECT_EQ(utf8(list->mkod_voy()), "V001");
    }
    return list;
  }
  // "Remove Voyage" as the menu presses it.
  static void remove_voyage(operat* list) {
    auto* action = list->findChild<QAction*>(QStringLiteral("del_voy"));
    ASSERT_NE(action, nullptr);
    action->trigger();
  }
  // The keys left in a table, in record order.
  std::vector<std::string> keys(const char* table, const char* field) {
    std::vector<std::string> out;
    for (const auto& row : rows_of(table, {field})) out.push_back(row[0]);
    return out;
  }
  // The tables DEL notes as having lost rows.
  std::set<std::string> noted() {
    std::set<std::string> out;
    auto t = xb::table::open(path_of("DEL"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (t->logic("d_del")) out.insert(std::string(xb::trim(t->text("d_name"))));
    }
    return out;
  }
  // Everything of both voyages is still there.
  void expect_nothing_deleted() {
    EXPECT_THAT(keys("VOYAGE", "kod_voy"), ElementsAre("V001", "V002"));
    EXPECT_THAT(keys("ACT_VOY", "kod_act"), ElementsAre("A1", "A2", "A3"));
    EXPECT_EQ(keys("EXPENS", "p_kod").size(), 15u);
    EXPECT_EQ(keys("SHELT", "kod_set").size(), 3u);
    EXPECT_THAT(noted(), IsEmpty());
  }
  static msg::box warning(const std::string& text) {
    return {"Keltravenor", text, msg::icon::exclamation, msg::buttons::ok_cancel,
            msg::answer::cancel};
  }
};

// With lot costing on and off.
class voyage_delete_lots : public voyage_delete_test, public ::testing::WithParamInterface<bool> {};

TEST_P(voyage_delete_lots, the_voyage_goes_with_its_rows_and_everything_else_stays) {
  const bool vosgren = GetParam();
  r.spr.spr_vosgren = vosgren;
  operat* list = open_list();
  ASSERT_NE(list, nullptr);
  m.answers = {msg::answer::ok, msg::answer::ok};
  remove_voyage(list);
  EXPECT_THAT(m.boxes, ElementsAre(warning("ANNA Voy 7 Will Be Deleted ..."),
                                   warning("All Data Of ANNA Voy 7 Will Be Lost ...")));

  EXPECT_THAT(keys("VOYAGE", "kod_voy"), ElementsAre("V002"));
  EXPECT_THAT(keys("ACT_VOY", "kod_act"), ElementsAre("A2"));
  // Lots belong to the voyage only while they are costed lot by lot.
  // (The list's lot split of the voyage it then makes current may write that voyage's lots.)
  const std::vector<std::string> lots = keys("VOYBUNK", "kod_voy");
  EXPECT_EQ(std::count(lots.begin(), lots.end(), "V001"), vosgren ? 0 : 1);
  EXPECT_NE(std::count(lots.begin(), lots.end(), "V002"), 0);
  // Of the postings only the voyage's sections go, whatever else names the voyage.
  EXPECT_THAT(keys("EXPENS", "p_kod"), ElementsAre("EV", "EG", "EP", "EH", "EQ", "EZ", "ES", "X1"));
  EXPECT_THAT(keys("MILE_VOY", "m_kod"), ElementsAre("M3"));
  EXPECT_THAT(keys("UND_PERF", "m_kod"), ElementsAre("U2"));
  EXPECT_THAT(keys("SHELT", "kod_set"), ElementsAre("S3"));
  std::set<std::string> tables = {"ACT_VOY", "EXPENS", "MILE_VOY", "UND_PERF", "SHELT", "VOYAGE"};
  if (vosgren) tables.insert("VOYBUNK");
  EXPECT_EQ(noted(), tables);

  // The list is redrawn on the voyage left, which becomes current.
  EXPECT_EQ(utf8(list->mkod_voy()), "V002");
  EXPECT_EQ(utf8(list->TxVessel->text()), "BERTA");
}

INSTANTIATE_TEST_SUITE_P(lot_costing, voyage_delete_lots, ::testing::Bool());

TEST_F(voyage_delete_test, the_last_voyage_of_the_list_gives_way_to_the_one_before) {
  operat* list = open_list();
  ASSERT_NE(list, nullptr);
  QTest::keyClick(list->grid_kls1, Qt::Key_Down);
  QTest::keyClick(list->grid_kls1, Qt::Key_Return);
  ASSERT_EQ(utf8(list->mkod_voy()), "V002");
  m.answers = {msg::answer::ok, msg::answer::ok};
  remove_voyage(list);
  EXPECT_THAT(m.texts(), ElementsAre("BERTA Voy 12 Will Be Deleted ...",
                                     "All Data Of BERTA Voy 12 Will Be Lost ..."));
  EXPECT_THAT(keys("VOYAGE", "kod_voy"), ElementsAre("V001"));
  EXPECT_EQ(utf8(list->mkod_voy()), "V001");
  EXPECT_EQ(utf8(list->TxVessel->text()), "ANNA");
}

TEST_F(voyage_delete_test, cancel_at_either_warning_deletes_nothing) {
  const std::vector<std::vector<msg::answer>> cases = {{msg::answer::cancel},
                                                       {msg::answer::ok, msg::answer::cancel}};
  for (const auto& answers : cases) {
    SCOPED_TRACE(answers.size());
    operat* list = open_list();
    ASSERT_NE(list, nullptr);
    m.clear();
    m.answers.assign(answers.begin(), answers.end());
    remove_voyage(list);
    EXPECT_EQ(m.count(), answers.size());
    expect_nothing_deleted();
    EXPECT_EQ(utf8(list->mkod_voy()), "V001");
    list->close();
    flush_deletes();
  }
}

TEST_F(voyage_delete_test, the_number_is_free_again_for_a_new_voyage) {
  const new_voyage_input again{xb::padr("ANNA", 20), "C1", "2005", "  7", "  0"};
  operat* list = open_list();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(new_voyage(r, again).outcome, new_voyage_outcome::number_taken);
  m.clear();
  m.answers = {msg::answer::ok, msg::answer::ok};
  remove_voyage(list);
  EXPECT_EQ(voyage_with_number(r, xb::padr("ANNA", 20), "  7"), "");
  EXPECT_EQ(proposed_numbers(r, xb::padr("ANNA", 20)).num_voy, "  1");
  const new_voyage_result made = new_voyage(r, again);
  ASSERT_EQ(made.outcome, new_voyage_outcome::made);
  EXPECT_NE(made.kod_voy, "V001");  // keys are never reused
}

// Another user removes the voyage in a process of its own.
void removed_by_other_user(const std::string& voyages) {
  kelt_test::child other([&] {
    auto t = xb::table::open(voyages);
    for (t->go_top(); !t->eof(); t->skip()) {
      if (t->text("kod_voy") != "V001") continue;
      if (!t->try_lock()) return 2;
      t->remove();
      t->unlock();
      return 0;
    }
    return 3;
  });
  ASSERT_EQ(other.wait(), 0);
}

TEST_F(voyage_delete_test, a_voyage_another_user_removed_is_told_and_nothing_is_deleted) {
  operat* list = open_list();
  ASSERT_NE(list, nullptr);
  // The user highlights BERTA's voyage; ANNA's stays current and another user removes it.
  QTest::keyClick(list->grid_kls1, Qt::Key_Down);
  removed_by_other_user(path_of("VOYAGE"));
  m.clear();
  remove_voyage(list);
  // No warning for a voyage that is not there, and the highlighted row is not taken instead.
  EXPECT_THAT(m.boxes, ElementsAre(msg::box{"Keltravenor", voyage_delete_gone_text(),
                                            msg::icon::stop, msg::buttons::ok}));
  EXPECT_THAT(keys("VOYAGE", "kod_voy"), ElementsAre("V002"));
  EXPECT_THAT(keys("ACT_VOY", "kod_act"), ElementsAre("A1", "A2", "A3"));
  EXPECT_EQ(keys("EXPENS", "p_kod").size(), 15u);
  EXPECT_EQ(keys("SHELT", "kod_set").size(), 3u);
  EXPECT_THAT(noted(), IsEmpty());
}

TEST_F(voyage_delete_test, a_voyage_removed_while_the_warnings_are_up_is_told_and_kept_apart) {
  operat* list = open_list();
  ASSERT_NE(list, nullptr);
  m.clear();
  m.answers = {msg::answer::ok, msg::answer::ok};
  m.on_show = [&](const msg::box& b) {
    if (b.text.starts_with("All Data Of")) removed_by_other_user(path_of("VOYAGE"));
  };
  remove_voyage(list);
  ASSERT_EQ(m.count(), 3u);
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", voyage_delete_gone_text(), msg::icon::stop,
                                msg::buttons::ok}));
  EXPECT_THAT(keys("ACT_VOY", "kod_act"), ElementsAre("A1", "A2", "A3"));
  EXPECT_EQ(keys("EXPENS", "p_kod").size(), 15u);
  EXPECT_THAT(noted(), IsEmpty());
  EXPECT_EQ(utf8(list->mkod_voy()), "V002");
}

TEST_F(voyage_delete_test, a_table_that_cannot_be_opened_stops_before_the_voyage_goes) {
  std::filesystem::remove(path_of("SHELT"));
  operat* list = open_list();
  ASSERT_NE(list, nullptr);
  m.clear();
  // Both warnings, then No to quitting over the missing file.
  m.answers = {msg::answer::ok, msg::answer::ok, msg::answer::no};
  remove_voyage(list);
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", voyage_delete_stopped_text("SHELT"), msg::icon::stop,
                                msg::buttons::ok}));
  // What went before stays deleted; the voyage is there to be removed again.
  EXPECT_THAT(keys("ACT_VOY", "kod_act"), ElementsAre("A2"));
  EXPECT_THAT(keys("MILE_VOY", "m_kod"), ElementsAre("M3"));
  EXPECT_THAT(keys("VOYAGE", "kod_voy"), ElementsAre("V001", "V002"));
  EXPECT_EQ(utf8(list->mkod_voy()), "V001");
}

}  // namespace
}  // namespace kelt::testing

#include "moc_voyage_list_standin.cpp"
