// Quantity conversion through the units table and the gross freight of a cargo line.
#include "data/units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data_dir_fixture.h"
#include "platform/xbase/rows.h"

namespace kelt {
namespace {

class units_test : public testing::data_dir {
 protected:
  // EDG with kilograms, pounds, a container count whose code begins with "T", a unit with a
  // zero factor, and a second "KG" record that must never be read.
  void make_edg() {
    make("EDG");
    xb::table& t = r.areas.open(path_of("EDG"), {.alias = "SETUP", .area = 5});
    xb::append_rows(t, {{{"kod", "KG"}, {"edg_t", 0.001}},
                        {{"kod", "LB"}, {"edg_t", 0.000454}},
                        {{"kod", "TE"}, {"edg_t", 14}},
                        {{"kod", "LT"}, {"edg_t", 0}},
                        {{"kod", "KG"}, {"edg_t", 99}}});
    r.areas.close("SETUP");
  }
};

TEST_F(units_test, tonnes_are_only_the_whole_codes_T_and_MT) {
  make_edg();
  struct row {
    double qty;
    std::string in, out;
    double expected;
  };
  const std::vector<row> rows = {
      {10, "T", "T", 10},
      {10, "MT", "T", 10},
      {10, "T ", "MT", 10},
      {2, "TE", "T", 28},  // a container count converts through its own factor
      {28, "MT", "TE", 2},
      {1000, "KG", "MT", 1},
      {1, "T", "KG", 1000},
      {1000, "KG", "LB", 1000 * 0.001 / 0.000454},
      {3, "TE", "KG", 42000},
      {5, "XX", "T", -1},  // no record
      {5, "T", "XX", -1},
      {5, "LT", "T", -1},  // zero factor
      {5, "T", "LT", -1},
      {5, "K", "T", -1},  // a code is matched whole, "K" is not "KG"
      {5, "", "T", -1},   // a blank unit converts to nothing
      {5, "T", "", -1},
      {5, "", "", 5},
      {7, "XX", "XX", 7},  // equal codes need no record
  };
  for (const row& c : rows) {
    EXPECT_NEAR(prvd_edg(r, c.qty, c.in, c.out), c.expected, 1e-9)
        << c.qty << " '" << c.in << "' -> '" << c.out << "'";
  }
  EXPECT_EQ(m.count(), 0u);
  EXPECT_EQ(r.areas.find("EDG"), nullptr);
  for (int a = 1; a <= 40; ++a) EXPECT_EQ(r.areas.in_area(a), nullptr) << "area " << a;
}

TEST_F(units_test, tonnes_need_no_units_table) {
  // No EDG file: opening it would ask "Not Found ... Quit ?", which has no answer queued.
  EXPECT_EQ(prvd_edg(r, 10, "MT", "T"), 10);
  EXPECT_EQ(prvd_edg(r, 10, "T", "MT"), 10);
  EXPECT_EQ(frt_acc(r, 12.5, "MT", 100, "T"), 1250);
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(units_test, a_units_table_the_caller_holds_open_stays_as_it_was) {
  make_edg();
  r.areas.select_area(3);
  ASSERT_EQ(opn_basa(r, "EDG", 20, false, 0, true), "EDG");
  xb::table& edg = *r.areas.find("EDG");
  edg.go(2);

  EXPECT_DOUBLE_EQ(prvd_edg(r, 1000, "KG", "T"), 1);
  EXPECT_EQ(prvd_edg(r, 1, "XX", "T"), -1);
  EXPECT_EQ(r.areas.find("EDG"), &edg) << "still open";
  EXPECT_EQ(edg.recno(), 2u);
  EXPECT_EQ(r.areas.selected_area(), 3);
}

TEST_F(units_test, a_units_table_opened_for_the_call_is_closed_and_the_selection_kept) {
  make_edg();
  r.areas.select_area(7);
  EXPECT_DOUBLE_EQ(prvd_edg(r, 2, "TE", "T"), 28);
  EXPECT_EQ(r.areas.selected_area(), 7);
  EXPECT_EQ(r.areas.in_area(r.areas.highest_free_area()), nullptr);
  EXPECT_EQ(r.areas.lowest_free_area(11), 11);
}

TEST_F(units_test, freight_by_rate_unit) {
  make_edg();
  struct row {
    double rate;
    std::string rate_unit;
    double qty;
    std::string qty_unit;
    double expected;
  };
  const std::vector<row> rows = {
      {50000, "LM", 12345, "T", 50000},  // lump sum: the rate whatever the quantity
      {50000, "LM", 0, "XX", 50000},       {12.5, "T", 1000, "T", 12500},
      {12.5, "XX", 10, "XX", 125},          // same unit, no conversion
      {12.5, "T", 2000, "KG", 25},          // converted into the rate unit
      {100, "TE", 56, "MT", 400},           // 56 t are four containers
      {12.5, "T", 1000, "XX", 0},           // cannot be converted: no freight
      {-12.5, "T", 2000, "KG", 0},          // never negative
      {12.5, "T", 2000.5, "KG", 25.00625},  // not rounded
  };
  for (const row& c : rows) {
    EXPECT_NEAR(frt_acc(r, c.rate, c.rate_unit, c.qty, c.qty_unit), c.expected, 1e-9)
        << c.rate << "/" << c.rate_unit << " x " << c.qty << " " << c.qty_unit;
  }
}

}  // namespace
}  // namespace kelt
