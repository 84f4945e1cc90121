// The laytime multiplier of a term and the check that refuses a period leaving no laytime.
#include "reference/terms_mult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"

namespace kelt::testing {
namespace {

excluded_period period(std::string from, double hf, std::string to, double ht) {
  return {std::move(from), hf, std::move(to), ht};
}

TEST(terms_mult, excluded_hours_and_multiplier) {
  struct row {
    excluded_period p;
    double hours;
    double mult;
  };
  const std::vector<row> rows = {
      {period("SAT", 12, "MON", 8), 44, 168.0 / 124},   // the weekend: 2 x 24 - 12 + 8
      {period("FRI", 17, "FRI", 23), 6, 168.0 / 162},   // the same day: the hours' difference
      {period("FRI", 23, "FRI", 17), -6, 168.0 / 174},  // an earlier end: below 1
      {period("SAT", 0, "SUN", 0), 24, 168.0 / 144},    // SAT wraps to SUN
      {period("SUN", 0, "SAT", 23), 167, 168},          // the longest period allowed
      {period("", 0, "", 0), 0, 1},                     // no period
      {period("SAT", 12, "", 0), 0, 1},                 // one day alone excludes nothing
      {period("MON ", 8, "MON", 20), 12, 168.0 / 156},  // a day code padded to its field
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.p.day_from + " " + std::to_string(c.p.hour_from) + " - " + c.p.day_to + " " +
                 std::to_string(c.p.hour_to));
    EXPECT_DOUBLE_EQ(excluded_hours(c.p), c.hours);
    EXPECT_DOUBLE_EQ(laytime_mult(c.p), c.mult);
    EXPECT_EQ(check_period(c.p), "");
  }
  EXPECT_NEAR(laytime_mult(period("SAT", 12, "MON", 8)), 1.354839, 5e-7);
}

TEST(terms_mult, a_period_of_a_week_or_more_and_hours_outside_the_day_are_refused) {
  struct row {
    excluded_period p;
    const char* refusal;
  };
  const std::vector<row> rows = {
      {period("SUN", 0, "SAT", 24),
       " Excluded Period Of 168 Hrs Leaves No Laytime In The Week ... "},
      {period("MON", 0, "SUN", 24),
       " Excluded Period Of 168 Hrs Leaves No Laytime In The Week ... "},
      {period("MON", 25, "MON", 8), " Hours Must Be From 0 To 24 ... "},
      {period("MON", 8, "TUE", 99), " Hours Must Be From 0 To 24 ... "},
      {period("MON", -1, "TUE", 0), " Hours Must Be From 0 To 24 ... "},
      {period("", 30, "", 0), " Hours Must Be From 0 To 24 ... "},
      // a day the week does not know would never be reached stepping day by day
      {period("XYZ", 0, "MON", 8), " Day XYZ Is Not A Day Of Week ... "},
      {period("MON", 0, "mon", 8), " Day mon Is Not A Day Of Week ... "},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.refusal);
    EXPECT_EQ(check_period(c.p), c.refusal);
  }
  EXPECT_EQ(check_period(period("MON", 0, "MON", 24)), "") << "24 is a whole day's end";
}

class terms_mult_table : public data_dir {};

// Save writes mult into the row in TERMS' own width, whatever the row held before.
TEST_F(terms_mult_table, put_mult_writes_the_rows_multiplier) {
  auto t = xb::table::open(make("TERMS"));
  xb::append_rows(
      *t,
      {{{"kod", "SHEX"},
        {"exd_from", "SAT"},
        {"exh_from", 12},
        {"exd_to", "MON"},
        {"exh_to", 8},
        {"mult", 7}},
       {{"kod", "FRI"}, {"exd_from", "FRI"}, {"exh_from", 17}, {"exd_to", "FRI"}, {"exh_to", 23}},
       {{"kod", "NONE"}, {"mult", 3}}});
  std::vector<std::string> stored;
  for (t->go_top(); !t->eof(); t->skip()) {
    if (t->text("kod").starts_with("SSHEXFM")) continue;  // the declared first row
    put_mult(*t);
    stored.push_back(t->text("mult"));
  }
  EXPECT_EQ(stored, (std::vector<std::string>{"  1.354839", "  1.037037", "  1.000000"}));
}

// The term a new company starts with carries the multiplier of its own period.
TEST_F(terms_mult_table, the_first_term_carries_the_multiplier_of_its_period) {
  auto t = xb::table::open(make("TERMS"));
  ASSERT_TRUE(t->locate([](const xb::table& r) { return r.text("kod").starts_with("SSHEXFM"); }));
  EXPECT_EQ(check_period(excluded_period::of(*t)), "");
  const double declared = t->num("mult");
  put_mult(*t);
  EXPECT_DOUBLE_EQ(t->num("mult"), declared);
}

}  // namespace
}  // namespace kelt::testing
