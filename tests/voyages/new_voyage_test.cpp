// Making a voyage from a fixture over real tables: the numbers proposed, the number test under
// the voyage table's lock (also against another process), and what the new voyage takes over
// from the fixture and from the vessel's previous voyage of the working year.
#include "voyages/new_voyage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "child_process.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;

xb::datetime at(const char* text) {
  return *xb::datetime::parse(text);
}

class new_voyage_test : public data_dir {
 protected:
  new_voyage_test() {
    for (const char* t : {"ACC_INF", "DEL", "VOYBUNK", "EXPENS", "PORTS", "EDG"}) make(t);
    make("VOYAGE");
    append_to("VOYAGE", {{{"kod_voy", "V001"},
                          {"vessel", "ANNA"},
                          {"num_voy", "  7"},
                          {"bq_bunk1", 100.0},
                          {"bp_bunk1", 300.0},
                          {"eq_bunk1", 60.0},
                          {"ep_bunk1", 300.0},
                          {"bq_bunk2", 12.5},
                          {"bp_bunk2", 610.0},
                          {"eq_bunk2", 12.5},
                          {"ep_bunk2", 610.0}},
                         {{"kod_voy", "V002"}, {"vessel", "BERTA"}, {"num_voy", "  3"}}});
    make("ACT_VOY");
    append_to("ACT_VOY", {{{"kod_act", "A2"},
                           {"kod_voy", "V001"},
                           {"num_point", 2},
                           {"depart", at("10.03.2005 20:00")}},
                          {{"kod_act", "A1"},
                           {"kod_voy", "V001"},
                           {"num_point", 1},
                           {"depart", at("02.03.2005 06:00")}}});
    make("MILE_VOY");
    append_to("MILE_VOY", {{{"kod_voy", "V001"},
                            {"m_kod", "M1"},
                            {"typ_line", "P"},
                            {"num_point", 1},
                            {"port_from", "P001"},
                            {"port_to", "P002"},
                            {"m_miles", 300}},
                           {{"kod_voy", "V001"},
                            {"m_kod", "M2"},
                            {"typ_line", "P"},
                            {"num_point", 2},
                            {"port_from", "P002"},
                            {"port_to", "Next"},
                            {"m_miles", 120},
                            {"m_depart", at("10.03.2005 20:00")}},
                           {{"kod_voy", "V001"},
                            {"m_kod", "M3"},
                            {"typ_line", "D"},
                            {"mm_kod", "M2"},
                            {"num_point", 1},
                            {"m_miles", 80}},
                           {{"kod_voy", "V001"},
                            {"m_kod", "M4"},
                            {"typ_line", "D"},
                            {"mm_kod", "M1"},
                            {"num_point", 1},
                            {"m_miles", 99}}});
    make("CHART");
    append_to("CHART", {{{"kod_chart", "C1"},
                         {"fixtn", "0031"},
                         {"s_t", "S"},
                         {"vessel", "ANNA"},
                         {"own", "F001"},
                         {"rem", "laycan 12/14"}},
                        {{"kod_chart", "C2"},
                         {"fixtn", "0032"},
                         {"s_t", "S"},
                         {"vessel", "CARLA"},
                         {"tch_fixtn", "0004"},
                         {"y_tch", "04"}}});
    make("CH_CARG");
    append_to("CH_CARG",
              {{{"kod_line", "L1"}, {"kod_chart", "C1"}, {"klp1", "P001"}, {"kdp1", "P002"}},
               {{"kod_line", "L2"}, {"kod_chart", "C1"}, {"klp2", "P009"}}});
  }

  new_voyage_input anna(const char* num, const char* last) {
    return {xb::padr("ANNA", 20), "C1", "2005", num, last};
  }

  std::vector<std::vector<std::string>> rows_of(const char* table,
                                                const std::vector<const char*>& fields,
                                                const std::string& kod_voy) {
    std::vector<std::vector<std::string>> out;
    auto t = xb::table::open(path_of(table));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (xb::trim(t->text("kod_voy")) != kod_voy) continue;
      std::vector<std::string> row;
      for (const char* f : fields) {
        const xb::value v = t->get(f);
        row.push_back(v.kind() == xb::vkind::number ? xb::str(v.as_number(), 8, 2)
                      : v.kind() == xb::vkind::datetime
                          ? (v.as_datetime().empty() ? "" : v.as_datetime().text())
                          : std::string(xb::trim_right(t->text(f))));
      }
      out.push_back(row);
    }
    return out;
  }
  std::vector<std::string> voyage(const std::string& kod_voy) {
    const auto rows = rows_of(
        "VOYAGE",
        {"vessel", "num_voy", "lnum_voy", "kod_sown", "kod_chart", "y_chart", "v_fixtn", "v_stch",
         "bq_bunk1", "bp_bunk1", "bq_bunk2", "bp_bunk2", "ep_bunk2", "commen_day", "notes"},
        kod_voy);
    return rows.empty() ? std::vector<std::string>{} : rows[0];
  }
  std::string fixture_year_voy(const char* kod_chart) {
    auto t = xb::table::open(path_of("CHART"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (xb::trim(t->text("kod_chart")) == kod_chart) return t->text("year_voy");
    }
    return "?";
  }
};

TEST_F(new_voyage_test, numbers_follow_the_vessels_last_voyage_of_the_year) {
  EXPECT_EQ(proposed_numbers(r, xb::padr("ANNA", 20)).num_voy, "  8");
  EXPECT_EQ(proposed_numbers(r, xb::padr("ANNA", 20)).lnum_voy, "  7");
  // A vessel whose name begins like another's is not that vessel.
  EXPECT_EQ(proposed_numbers(r, xb::padr("ANN", 20)).num_voy, "  1");
  EXPECT_EQ(voyage_number("12"), " 12");
  EXPECT_EQ(voyage_number(" 5 "), "  5");
}

TEST_F(new_voyage_test, first_voyage_of_the_year_starts_empty) {
  const voyage_numbers n = proposed_numbers(r, xb::padr("CARLA", 20));
  EXPECT_EQ(n.num_voy, "  1");
  EXPECT_EQ(n.lnum_voy, "  0");
  const new_voyage_result made =
      new_voyage(r, {xb::padr("CARLA", 20), "C2", "2005", n.num_voy, n.lnum_voy});
  ASSERT_EQ(made.outcome, new_voyage_outcome::made);
  EXPECT_THAT(voyage(made.kod_voy),
              ElementsAre("CARLA", "  1", "  0", "", "C2", "2005", "0032", "I", "    0.00",
                          "    0.00", "    0.00", "    0.00", "    0.00", "", ""));
  EXPECT_TRUE(rows_of("MILE_VOY", {"m_kod"}, made.kod_voy).empty());
  EXPECT_TRUE(rows_of("VOYBUNK", {"qtty"}, made.kod_voy).empty());
  EXPECT_EQ(fixture_year_voy("C2"), "2005");
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(new_voyage_test, a_taken_number_is_refused_and_nothing_is_written) {
  const new_voyage_result made = new_voyage(r, anna("7", "6"));
  EXPECT_EQ(made.outcome, new_voyage_outcome::number_taken);
  ASSERT_EQ(m.count(), 1u);
  EXPECT_EQ(m.last().text, " Voyage Number 7 Already Exists ...");
  EXPECT_EQ(m.last().title, "Keltravenor");
  EXPECT_EQ(xb::table::open(path_of("VOYAGE"))->reccount(), 2u);
  EXPECT_EQ(fixture_year_voy("C1"), "    ");
  // The same number of another vessel is free.
  EXPECT_EQ(voyage_with_number(r, xb::padr("BERTA", 20), " 7"), "");
  EXPECT_EQ(voyage_with_number(r, xb::padr("BERTA", 20), "3"), "V002");
}

TEST_F(new_voyage_test, port_calls_come_from_the_first_cargo_line_in_order) {
  const new_voyage_result made = new_voyage(r, anna("8", "0"));
  ASSERT_EQ(made.outcome, new_voyage_outcome::made);
  const auto calls = rows_of("ACT_VOY", {"num_point", "kod_port", "st_port"}, made.kod_voy);
  EXPECT_THAT(calls, ElementsAre(ElementsAre("    1.00", "P001", "L"),
                                 ElementsAre("    2.00", "P002", "D")));
  const auto keys = rows_of("ACT_VOY", {"kod_act"}, made.kod_voy);
  EXPECT_NE(keys[0][0], keys[1][0]);
}

TEST_F(new_voyage_test, previous_voyage_hands_on_bunker_commencement_and_next_passage) {
  const new_voyage_result made = new_voyage(r, anna("8", "7"));
  ASSERT_EQ(made.outcome, new_voyage_outcome::made);
  EXPECT_THAT(voyage(made.kod_voy), ElementsAre("ANNA", "  8", "  7", "F001", "C1", "2005", "0031",
                                                "S", "   60.00", "  300.00", "   12.50", "  610.00",
                                                "  610.00", "10.03.2005 20:00", "laycan 12/14"));
  // Only the passage running on into the next voyage, with its own report.
  const auto copied = rows_of(
      "MILE_VOY", {"m_kod", "typ_line", "mm_kod", "port_from", "port_to", "m_miles", "m_depart"},
      made.kod_voy);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_THAT(copied[0],
              ElementsAre(::testing::_, "P", "", "P002", "", "  120.00", "10.03.2005 20:00"));
  EXPECT_THAT(copied[1], ElementsAre(::testing::_, "D", copied[0][0], "", "", "   80.00", ""));
  for (const auto& row : copied) {
    for (const char* old : {"M1", "M2", "M3", "M4"}) EXPECT_NE(row[0], old);
  }
  // The copy stands on its own: changing it leaves the previous voyage's passage as it was.
  {
    auto t = xb::table::open(path_of("MILE_VOY"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (t->text("m_kod") == copied[0][0]) {
        ASSERT_TRUE(t->try_lock());
        t->put("m_miles", xb::value(999));
        t->unlock();
      }
    }
  }
  EXPECT_THAT(
      rows_of("MILE_VOY", {"m_kod", "port_to", "m_miles"}, "V001"),
      ElementsAre(ElementsAre("M1", "P002", "  300.00"), ElementsAre("M2", "Next", "  120.00"),
                  ElementsAre("M3", "", "   80.00"), ElementsAre("M4", "", "   99.00")));
}

TEST_F(new_voyage_test, previous_voyage_is_sought_in_the_working_year_only) {
  const new_voyage_result made = new_voyage(r, anna("8", "5"));
  ASSERT_EQ(made.outcome, new_voyage_outcome::made);
  const auto v = voyage(made.kod_voy);
  EXPECT_EQ(v[8], "    0.00");
  EXPECT_EQ(v[13], "");
  EXPECT_TRUE(rows_of("MILE_VOY", {"m_kod"}, made.kod_voy).empty());
}

TEST_F(new_voyage_test, remaining_lots_are_carried_with_lot_costing_on) {
  r.spr.spr_vosgren = true;
  const new_voyage_result made = new_voyage(r, anna("8", "7"));
  ASSERT_EQ(made.outcome, new_voyage_outcome::made);
  // 100 t at 300 on board, 40 t used: 60 t at 300 go on; the second grade used none. Each lot
  // keeps its place in the list of both grades.
  EXPECT_THAT(rows_of("VOYBUNK", {"typb", "num_point", "qtty", "price", "bunkexp"}, made.kod_voy),
              ElementsAre(ElementsAre("B1", "    1.00", "   60.00", "  300.00", ""),
                          ElementsAre("B2", "    2.00", "   12.50", "  610.00", "")));
}

TEST_F(new_voyage_test, renaming_tests_the_number_against_other_voyages_only) {
  // Its own number is no conflict; another voyage's is, and nothing is written.
  EXPECT_EQ(rename_voyage(r, "V001", xb::padr("ANNA", 20), "7", "6"), rename_outcome::written);
  EXPECT_EQ(m.count(), 0u);
  EXPECT_EQ(rename_voyage(r, "V002", xb::padr("ANNA", 20), "7", "2"), rename_outcome::number_taken);
  EXPECT_EQ(m.last().text, " Voyage Number 7 Already Exists ...");
  EXPECT_EQ(rename_voyage(r, "V001", xb::padr("BERTA", 20), "9", "3"), rename_outcome::written);
  EXPECT_THAT(rows_of("VOYAGE", {"kod_voy", "vessel", "num_voy", "lnum_voy"}, "V001"),
              ElementsAre(ElementsAre("V001", "BERTA", "  9", "  3")));
  EXPECT_THAT(rows_of("VOYAGE", {"kod_voy", "vessel", "num_voy", "lnum_voy"}, "V002"),
              ElementsAre(ElementsAre("V002", "BERTA", "  3", "")));
}

TEST_F(new_voyage_test, conversion_to_time_charter_relinks_the_voyage_postings) {
  append_to("EXPENS", {{{"p_kod", "E1"}, {"kod_voy", "V001"}, {"r_kod", "D"}, {"kod_tch", "OLD"}},
                       {{"p_kod", "E2"}, {"kod_voy", "V001"}, {"r_kod", "F"}},
                       {{"p_kod", "E3"}, {"kod_voy", "V001"}, {"r_kod", "V"}, {"kod_tch", "OLD"}},
                       {{"p_kod", "E4"}, {"kod_voy", "V002"}, {"r_kod", "D"}, {"kod_tch", "OLD"}}});
  const auto links = [&] {
    std::vector<std::string> out;
    for (const char* v : {"V001", "V002"}) {
      for (const auto& row : rows_of("EXPENS", {"p_kod", "kod_tch"}, v)) {
        out.push_back(row[0] + "=" + row[1]);
      }
    }
    return out;
  };
  append_to("CHART", {{{"kod_chart", "C3"},
                       {"s_t", "S"},
                       {"vessel", "ANNA"},
                       {"tch_fixtn", "0001"},
                       {"y_tch", "04"}}});
  EXPECT_EQ(kind_of_fixture(r, "C3", "2005"), "I");
  EXPECT_EQ(kind_of_fixture(r, "C1", "2005"), "S");

  // The parent's year has no fixtures at all: the kind is still converted, the links blank.
  EXPECT_EQ(convert_voyage(r, "V001", "C3", "2005"), "I");
  ASSERT_EQ(m.count(), 1u);
  EXPECT_EQ(m.last().text, " Not Found TimeCharter Fixture !!! ");
  EXPECT_EQ(m.last().title, "Keltravenor");
  EXPECT_EQ(voyage("V001")[7], "I");
  EXPECT_THAT(links(), ElementsAre("E1=", "E2=", "E3=OLD", "E4=OLD"));

  // With the parent found its key becomes the link of the voyage sections only.
  make("CHART", "2004");
  append_to("CHART", {{{"kod_chart", "T9"}, {"fixtn", "0001"}, {"s_t", "I"}}}, "2004");
  EXPECT_EQ(convert_voyage(r, "V001", "C3", "2005"), "I");
  EXPECT_EQ(m.count(), 1u);
  EXPECT_THAT(links(), ElementsAre("E1=T9", "E2=T9", "E3=OLD", "E4=OLD"));

  // Back to a single voyage: the links stay as they are.
  EXPECT_EQ(convert_voyage(r, "V001", "C1", "2005"), "S");
  EXPECT_EQ(voyage("V001")[7], "S");
  EXPECT_THAT(links(), ElementsAre("E1=T9", "E2=T9", "E3=OLD", "E4=OLD"));
}

TEST(carried_lots, negative_end_quantities_reduce_the_first_lots_of_their_grade) {
  using out = std::tuple<int, double, int>;  // position, tonnes, grade
  struct row {
    const char* name;
    bunk_lots end;
    std::vector<out> carried;
  };
  const std::vector<row> cases = {
      {"minus 3 against 2 and 5 leaves one lot of 4",
       {{"", "a", 300, 2, 1}, {"", "b", 310, 5, 1}, {"", "c", 0, -3, 1}},
       {{2, 4, 1}}},
      {"grades are reduced each by its own deficit",
       {{"", "a", 300, 10, 1}, {"", "g", 600, 8, 2}, {"", "h", 610, -2, 2}},
       {{1, 10, 1}, {2, 6, 2}}},
      {"a deficit above every lot carries nothing",
       {{"", "a", 300, 2, 1}, {"", "c", 0, -5, 1}},
       {}},
      {"empty lots stay behind", {{"", "a", 300, 0, 1}, {"", "b", 310, 7, 1}}, {{2, 7, 1}}},
  };
  for (const row& c : cases) {
    std::vector<out> got;
    for (const carried_lot& l : carried_lots(c.end))
      got.emplace_back(l.num_point, l.lot.qty, l.lot.typ);
    EXPECT_EQ(got, c.carried) << c.name;
  }
}

TEST_F(new_voyage_test, second_process_with_the_same_number_is_refused) {
  // Another user holds the voyage table while it appends voyage 5 of ANNA; this user, asking
  // for the same number, waits and is then refused.
  kelt_test::channel to_child, to_parent;
  const std::string voyages = path_of("VOYAGE");
  kelt_test::child other([&] {
    auto t = xb::table::open(voyages);
    if (!t->try_lock_table()) return 2;
    to_parent.send('L');
    if (to_child.receive() != 'G') return 3;
    xb::append_rows(*t, {{{"kod_voy", "V009"}, {"vessel", "ANNA"}, {"num_voy", "  5"}}});
    t->unlock_table();
    to_parent.send('D');
    return 0;
  });
  ASSERT_EQ(to_parent.receive(), 'L');
  bool let_go = false;
  m.on_inkey = [&](int) {
    if (let_go) return;
    let_go = true;
    to_child.send('G');
    EXPECT_EQ(to_parent.receive(), 'D');
  };
  const new_voyage_result made = new_voyage(r, anna("5", "0"));
  EXPECT_EQ(other.wait(), 0);
  EXPECT_TRUE(let_go);
  EXPECT_EQ(made.outcome, new_voyage_outcome::number_taken);
  EXPECT_EQ(m.last().text, " Voyage Number 5 Already Exists ...");
  auto t = xb::table::open(voyages);
  int fives = 0;
  for (t->go_top(); !t->eof(); t->skip()) fives += t->text("num_voy") == "  5";
  EXPECT_EQ(fives, 1);
}

}  // namespace
}  // namespace kelt::testing
