// The currency-rate lookup with a scripted rate dialog.
#include "data/roe.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data_dir_fixture.h"
#include "platform/xbase/rows.h"

namespace kelt {
namespace {

// Takes the day before the month, so day(10, 3) is 10 March 2005, while from_ymd wants the year
// first.
xb::date day(int d, int m, int y = 2005) {
  return xb::date::from_ymd(y, m, d);
}

// Sets up the rate tables with USD as the base and a dialog whose answers the test chooses. The
// three EUR dates let a lookup fall on, between, before or after them, GBP has just one rate on 1
// April, and the single fixed rate, 1.2 for 2005/0012, differs from every dated one set up here,
// so a result tells which table it came from.
class roe_test : public testing::data_dir {
 protected:
  roe_test() {
    r.spr.spr_cur = "USD";
    make("CURVAL");
    make("CURVFIX");
    add_rate("EUR", day(10, 3), 1.25);
    add_rate("EUR", day(14, 3), 1.3);
    add_rate("EUR", day(20, 3), 1.35);
    add_rate("GBP", day(1, 4), 1.8);
    add_fixed("EUR", "2005", "0012", 1.2);
  }

  void add_rate(const std::string& cc, xb::date d, double rate) {
    // Opened under an alias of its own and closed again, so that a test starts with no rate table
    // open; the test that looks through all the areas relies on it.
    xb::table& t = r.areas.open(path_of("CURVAL"), {.alias = "SETUP", .area = 5});
    xb::append_rows(t, {{{"val_name", cc}, {"val_date", d}, {"val_cur", rate}}});
    r.areas.close("SETUP");
  }
  void add_fixed(const std::string& cc, const std::string& year, const std::string& fix,
                 double rate) {
    xb::table& t = r.areas.open(path_of("CURVFIX"), {.alias = "SETUP", .area = 5});
    xb::append_rows(t,
                    {{{"val_name", cc}, {"val_year", year}, {"val_fix", fix}, {"val_cur", rate}}});
    r.areas.close("SETUP");
  }

  // The scripted dialog: records each request and answers from the queue (0 when empty).
  std::vector<rate_request> asked;
  std::deque<double> answers;
  // The lambda works on asked and answers, which are declared above it and so are built before the
  // dialog object and destroyed after it.
  scoped_rate_dialog dialog{[this](run&, const rate_request& q) {
    asked.push_back(q);
    if (answers.empty()) return 0.0;
    const double a = answers.front();
    answers.pop_front();
    return a;
  }};
  get_roe roe{r};
  const roe_fixture fix12{"2005", "0012"};
  // No row has this number, so in fixture mode it leads to the dialog.
  const roe_fixture fix99{"2005", "0099"};
};

TEST_F(roe_test, base_currency_is_one_without_looking) {
  r.spr.spr_isroefix = true;
  EXPECT_EQ(roe("USD", day(15, 3)), 1);
  // For the base currency the blank date does not matter; for EUR the same blank date gives 0.
  EXPECT_EQ(roe("USD", xb::date{}), 1);
  EXPECT_EQ(roe("USD", day(15, 3), fix99), 1);
  EXPECT_EQ(roe("USD", xb::date{}, roe_fixture{"", ""}), 1);
  r.spr.spr_cur = "USDOLLAR";  // only its first three characters are the code
  EXPECT_EQ(roe("USD", day(15, 3)), 1);
  EXPECT_TRUE(asked.empty());
}

TEST_F(roe_test, missing_input_is_zero_without_a_dialog) {
  EXPECT_EQ(roe("EUR", xb::date{}), 0);
  EXPECT_EQ(roe("", day(14, 3)), 0);
  EXPECT_EQ(roe("   ", day(14, 3)), 0);
  r.spr.spr_cur = "";
  EXPECT_EQ(roe("", day(14, 3)), 0) << "a blank base currency is no match for a blank code";
  r.spr.spr_cur = "USD";
  r.spr.spr_isroefix = true;
  EXPECT_EQ(roe("", day(14, 3), fix12), 0);
  // With the setting on, half a fixture gives 0 and does not fall back to the date, although EUR
  // has a rate of 1.3 for 14 March.
  EXPECT_EQ(roe("EUR", day(14, 3), roe_fixture{"", "0012"}), 0);
  EXPECT_EQ(roe("EUR", day(14, 3), roe_fixture{"2005", "    "}), 0);
  EXPECT_TRUE(asked.empty());
}

TEST_F(roe_test, date_mode_returns_the_rate_of_the_day_or_asks_proposing_the_newest_earlier) {
  struct row {
    std::string cc;
    xb::date dd;
    bool dialog;
    double proposed;
    xb::date proposed_date;
  };
  const std::vector<row> rows = {
      {"EUR", day(14, 3), false, 0, {}},
      {"EUR", day(15, 3), true, 1.3, day(14, 3)},
      {"EUR", day(12, 3), true, 1.25, day(10, 3)},  // not the later rate of the 14th
      {"EUR", day(25, 3), true, 1.35, day(20, 3)},
      {"EUR", day(1, 3), true, 0, {}},  // every rate is later
      {"GBP", day(1, 3), true, 0, {}},
      {"JPY", day(1, 3), true, 0, {}},  // no rate at all
  };
  for (const row& c : rows) {
    asked.clear();
    // Refilled for each case, because a case that finds its rate leaves the answer in the queue.
    answers = {1.31};
    const double got = roe(c.cc, c.dd);
    if (!c.dialog) {
      EXPECT_TRUE(asked.empty()) << c.cc << " " << c.dd.text();
      EXPECT_DOUBLE_EQ(got, 1.3);
      continue;
    }
    ASSERT_EQ(asked.size(), 1u) << c.cc << " " << c.dd.text();
    EXPECT_DOUBLE_EQ(got, 1.31) << "the dialog's answer unchanged";
    const rate_request& q = asked.front();
    EXPECT_FALSE(q.fixture_mode);
    EXPECT_EQ(q.currency, c.cc);
    EXPECT_EQ(q.date, c.dd);
    EXPECT_DOUBLE_EQ(q.proposed, c.proposed) << c.cc << " " << c.dd.text();
    EXPECT_EQ(q.proposed_date, c.proposed_date) << c.cc << " " << c.dd.text();
  }
}

TEST_F(roe_test, fixed_rates_are_off_unless_the_setting_is_on) {
  // The default setting ignores fix12, whose fixed rate would be 1.2.
  EXPECT_DOUBLE_EQ(roe("EUR", day(14, 3), fix12), 1.3) << "answered in date mode";
  EXPECT_TRUE(asked.empty());
}

TEST_F(roe_test, fixture_mode_returns_the_fixed_rate_or_always_asks) {
  r.spr.spr_isroefix = true;
  // 15 March has no dated rate, so date mode would have asked.
  EXPECT_DOUBLE_EQ(roe("EUR", day(15, 3), fix12), 1.2);
  EXPECT_DOUBLE_EQ(roe("EUR", xb::date{}, fix12), 1.2) << "whatever the date";
  EXPECT_TRUE(asked.empty());

  answers = {1.28};
  EXPECT_DOUBLE_EQ(roe("EUR", day(14, 3), fix99), 1.28)
      << "asked even though a rate of that very date exists";
  ASSERT_EQ(asked.size(), 1u);
  const rate_request& q = asked.front();
  EXPECT_TRUE(q.fixture_mode);
  EXPECT_EQ(q.currency, "EUR");
  // The proposal still comes from the dated rates, and here a rate of the very day qualifies: 1.3
  // of 14 March.
  EXPECT_DOUBLE_EQ(q.proposed, 1.3);
  EXPECT_EQ(q.proposed_date, day(14, 3));
  EXPECT_EQ(q.fix_year, "2005");
  EXPECT_EQ(q.fix_number, "0099");

  answers = {1.29};
  EXPECT_DOUBLE_EQ(roe("EUR", day(16, 3), roe_fixture{"2004", "0012"}), 1.29)
      << "the year is part of the fixture";
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_DOUBLE_EQ(asked.back().proposed, 1.3);
  EXPECT_EQ(asked.back().proposed_date, day(14, 3));
}

TEST_F(roe_test, the_callers_open_rate_tables_stay_open_where_they_were) {
  r.spr.spr_isroefix = true;
  ASSERT_EQ(opn_basa(r, "CURVAL", 0, false, 0, true), "CURVAL");
  ASSERT_EQ(opn_basa(r, "CURVFIX", 0, false, 0, true), "CURVFIX");
  xb::table& curval = *r.areas.find("CURVAL");
  xb::table& curvfix = *r.areas.find("CURVFIX");
  curval.set_order("");
  // Record 3 is the EUR rate of 20 March. Together with the missing order and the filter that
  // hides GBP, it gives the lookup a state it has to put back.
  curval.go(3);
  curval.set_filter("val_name = 'EUR'");
  curvfix.go_bottom();
  curvfix.skip();  // past the last row
  r.areas.select("CURVFIX");

  // Two answers for four lookups: just the second and the fourth have no stored rate.
  answers = {1.31, 1.32};
  EXPECT_DOUBLE_EQ(roe("EUR", day(14, 3)), 1.3);
  EXPECT_DOUBLE_EQ(roe("EUR", day(15, 3)), 1.31);
  EXPECT_DOUBLE_EQ(roe("EUR", day(15, 3), fix12), 1.2);
  EXPECT_DOUBLE_EQ(roe("GBP", day(15, 4), fix99), 1.32);

  // Comparing addresses checks that the lookup kept the caller's own table objects in their areas.
  ASSERT_EQ(r.areas.find("CURVAL"), &curval);
  ASSERT_EQ(r.areas.find("CURVFIX"), &curvfix);
  EXPECT_EQ(curval.order(), "");
  EXPECT_EQ(curval.recno(), 3u);
  EXPECT_EQ(curval.filter(), "val_name = 'EUR'");
  EXPECT_TRUE(curvfix.eof());
  EXPECT_EQ(r.areas.selected(), &curvfix);
}

TEST_F(roe_test, every_table_the_lookup_opened_is_closed_before_the_dialog_and_after) {
  r.spr.spr_isroefix = true;
  // Stays -1 if the dialog is never called, which keeps that apart from a count of 0.
  int open_in_dialog = -1;
  scoped_rate_dialog counting([&](run& rr, const rate_request&) {
    open_in_dialog = 0;
    for (int a = 1; a < 100; ++a) open_in_dialog += rr.areas.in_area(a) != nullptr;
    return 2.0;
  });
  EXPECT_DOUBLE_EQ(roe("EUR", day(15, 3), fix99), 2.0);
  EXPECT_EQ(open_in_dialog, 0) << "the dialog may store into the tables itself";
  for (int a = 1; a < 100; ++a) EXPECT_EQ(r.areas.in_area(a), nullptr) << "area " << a;
}

TEST_F(roe_test, rates_from_2095_on_are_still_found_by_date) {
  // The key counts days back from 01.01.2095, so later dates sort out of newest-first order.
  add_rate("CHF", day(31, 12, 2094), 0.8);
  add_rate("CHF", day(2, 1, 2095), 0.9);
  answers = {0.95};
  EXPECT_DOUBLE_EQ(roe("CHF", day(2, 1, 2095)), 0.9);
  EXPECT_DOUBLE_EQ(roe("CHF", day(3, 1, 2095)), 0.95);
  ASSERT_EQ(asked.size(), 1u);
  // The nearest earlier rate is 0.9 of the day before, not the 0.8 of 31 December 2094.
  EXPECT_DOUBLE_EQ(asked.front().proposed, 0.9);
  EXPECT_EQ(asked.front().proposed_date, day(2, 1, 2095));
}

TEST_F(roe_test, with_no_dialog_installed_a_missing_rate_is_zero) {
  // Takes the place of the fixture's dialog, so a lookup that finds nothing has nobody to ask; a
  // stored rate is still returned.
  scoped_rate_dialog none(nullptr);
  EXPECT_EQ(roe("EUR", day(15, 3)), 0);
  EXPECT_DOUBLE_EQ(roe("EUR", day(14, 3)), 1.3);
  EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace kelt
