// The reported running cost without a window: which postings count over how many days, the
// overlap of a posting's period with the voyage, the postings of every year's table, the text
// with its footer, and the print rows.
#include "voyage_accounts/run_cost_calc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/print_bas.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/text.h"
#include "test_clock.h"

namespace kelt {
namespace {

using ::testing::ElementsAre;

xb::date day(const char* dmy) {
  return *xb::date::parse(dmy);
}

TEST(run_cost_spread, vessel_payments_over_their_days_owners_postings_over_the_setting) {
  struct case_ {
    const char* r_kod;
    const char* own_exp;
    double qty;
    double spr_ownds;
    std::optional<double> want;
  };
  const case_ cases[] = {
      {"V", "G", 30, 30, 30},  // a vessel payment counts whoever bears it
      {"V", "O", 12, 30, 12},
      {"V", " ", 0, 30, 1},  // no days given: its own day
      {"D", "O", 5, 30, 30},
      {"C", "O", 5, 45, 45},
      {"O", "O", 5, 30, 30},
      {"B", "O", 5, 30, 30},
      {"D", "G", 5, 30, std::nullopt},  // the charterers' side
      {"B", "C", 5, 30, std::nullopt},
      {"R", "O", 5, 30, std::nullopt},  // sections outside the running cost
      {"F", "O", 5, 30, std::nullopt},
      {"G", "O", 5, 30, std::nullopt},
      {" ", "O", 5, 30, std::nullopt},
      {"D", "O", 5, 0, 1},  // a setting of 0 divides by nothing
  };
  for (const case_& c : cases) {
    EXPECT_EQ(spread_days(c.r_kod, c.own_exp, c.qty, c.spr_ownds), c.want)
        << c.r_kod << c.own_exp << " qty " << c.qty << " over " << c.spr_ownds;
  }
}

TEST(run_cost_overlap, the_seven_rules_over_the_voyage_of_march_2005) {
  const xb::date from = day("01.03.2005"), to = day("31.03.2005");
  struct case_ {
    const char* start;
    double length;
    std::optional<double> want;
    const char* why;
  };
  const case_ cases[] = {
      {"  .  .    ", 30, std::nullopt, "no date"},
      {"31.03.2005", 30, std::nullopt, "dated on To"},
      {"05.04.2005", 30, std::nullopt, "after To"},
      {"30.01.2005", 30, std::nullopt, "ends on From"},
      {"01.01.2005", 10, std::nullopt, "ends before From"},
      {"01.03.2005", 30, 30, "exactly the voyage"},
      {"01.02.2005", 90, 30, "over the whole voyage"},
      {"10.03.2005", 5, 5, "inside"},
      {"20.03.2005", 1, 1, "one day inside"},
      {"10.03.2005", 30, 21, "from inside past To"},
      {"16.02.2005", 30, 17, "from before From into the voyage"},
      {"31.01.2005", 30, 1, "one day into the voyage"},
  };
  for (const case_& c : cases) {
    EXPECT_EQ(overlap_days(day(c.start), c.length, from, to), c.want) << c.why;
  }
  // An empty voyage date lets nothing overlap; a voyage of no days still meets a posting
  // running over it, for 0 days.
  EXPECT_EQ(overlap_days(day("10.03.2005"), 5, from, xb::date()), std::nullopt);
  EXPECT_EQ(overlap_days(day("10.03.2005"), 5, xb::date(), to), std::nullopt);
  EXPECT_EQ(overlap_days(day("09.03.2005"), 5, day("10.03.2005"), day("10.03.2005")), 0);
  // A voyage typed to end before it starts meets nothing.
  EXPECT_EQ(overlap_days(day("01.02.2005"), 90, to, from), std::nullopt);
}

TEST(run_cost_overlap, running_days_are_zero_without_both_dates) {
  EXPECT_EQ(running_days(day("01.03.2005"), day("31.03.2005")), 30);
  EXPECT_EQ(running_days(day("01.03.2005"), day("01.03.2005")), 0);
  EXPECT_EQ(running_days(day("01.03.2005"), xb::date()), 0);
  EXPECT_EQ(running_days(xb::date(), day("31.03.2005")), 0);
  EXPECT_EQ(running_days(day("31.03.2005"), day("01.03.2005")), 0);
}

// The vessel ANNA's postings over several year directories, today 14.03.2005.
class run_cost_calc_test : public testing::data_dir {
 protected:
  run_cost_calc_test() {
    r.areas.set_environment(clock_);
    r.spr.spr_cur = "USD";
    r.spr.spr_ownds = 30;
    for (const char* t : {"MTYP", "ACC_INF", "DEL"}) make(t);
    xb::append_rows(*xb::table::open(path_of("MTYP")),
                    {{{"typ", "CREW"}, {"acc_name", "CREW WAGES AND BONUSES"}},
                     {{"typ", "PORT"}, {"acc_name", "PORT DUES"}}});
  }
  ~run_cost_calc_test() override {
    r.areas.close_all();
    r.areas.set_environment(xb::env::posix());
  }

  static xb::row_values posting(const char* section, const char* side, const char* date, double qty,
                                double amount, const char* vessel = "ANNA",
                                const char* typ = "CREW") {
    return {{"p_kod", "K" + std::to_string(++serial_)},
            {"r_kod", section},
            {"own_exp", side},
            {"typ", typ},
            {"p_vessel", vessel},
            {"dat_exp", day(date)},
            {"qty", qty},
            {"amount_dm", amount}};
  }
  void book(const char* year, const std::vector<xb::row_values>& rows) {
    if (!std::filesystem::exists(path_of("EXPENS", year))) make("EXPENS", year);
    xb::append_rows(*xb::table::open(path_of("EXPENS", year)), rows);
  }
  run_cost_result march(const char* to = "31.03.2005") {
    return run_cost_calc(r, "ANNA", day("01.03.2005"), day(to));
  }

  kelt_test::test_clock clock_;
  static inline int serial_ = 0;
};

TEST_F(run_cost_calc_test, the_worked_example_with_its_text_and_footer) {
  book("2005", {
                   posting("D", "O", "10.03.2005", 0, 600, "ANNA", "PORT"),
                   posting("V", "G", "16.02.2005", 30, 900),
                   posting("D", "G", "10.03.2005", 0, 600, "ANNA", "PORT"),  // charterers'
                   posting("V", "G", "16.02.2005", 30, 900, "BERTA"),        // another vessel
                   posting("Z", "O", "10.03.2005", 30, 900),  // a section that does not count
               });
  const run_cost_result c = march();
  ASSERT_EQ(c.lines.size(), 2u);
  // The VESSEL tag orders by section: D before V.
  EXPECT_EQ(c.lines[0].dat_exp, day("10.03.2005"));
  EXPECT_DOUBLE_EQ(c.lines[0].share, 420);
  EXPECT_DOUBLE_EQ(c.lines[1].share, 510);
  EXPECT_DOUBLE_EQ(c.total, 930);
  EXPECT_EQ(c.days, 30);
  EXPECT_DOUBLE_EQ(c.cost_per_day, 31);
  EXPECT_EQ(c.footer, "14.03.2005  Running Days  30 Total Amount       930.00");
  EXPECT_EQ(c.text,
            "PORT DUES         10.03.2005     600.00    30   21     420.00\r\n"
            "CREW WAGES AND BO 16.02.2005     900.00    30   17     510.00\r\n"
            "\r\n"
            "14.03.2005  Running Days  30 Total Amount       930.00");
}

TEST_F(run_cost_calc_test, every_year_from_1994_to_next_year_that_has_postings) {
  for (const char* y : {"1993", "1994", "1999", "2006", "2007"}) {
    std::filesystem::create_directories(dir(y));
  }
  // Spread over 4,079 days from 01.01.1994, the payment runs till 03.03.2005.
  book("1994", {posting("V", "G", "01.01.1994", 4079, 4079)});
  book("2006", {posting("V", "G", "20.03.2005", 0, 100)});
  // A table copied from another system under an upper-case name is read as well.
  book("1999", {posting("V", "G", "25.03.2005", 0, 1000)});
  std::filesystem::rename(path_of("EXPENS", "1999"), dir("1999") + "/EXPENS.DBF");
  // Outside the years read, although dated inside the voyage.
  book("1993", {posting("V", "G", "20.03.2005", 0, 7)});
  book("2007", {posting("V", "G", "20.03.2005", 0, 9)});
  EXPECT_THAT(posting_years(r), ElementsAre("1994", "1999", "2006"));
  const run_cost_result c = march();
  clock_.at = xb::datetime::from_parts(2006, 1, 2, 10, 0);
  EXPECT_THAT(posting_years(r), ElementsAre("1994", "1999", "2006", "2007"));
  ASSERT_EQ(c.lines.size(), 3u);
  EXPECT_DOUBLE_EQ(c.lines[0].overlap, 2);
  EXPECT_DOUBLE_EQ(c.lines[0].share, 2);
  EXPECT_DOUBLE_EQ(c.lines[1].share, 1000);
  EXPECT_DOUBLE_EQ(c.lines[2].share, 100);  // no days given: in full on its day
  EXPECT_DOUBLE_EQ(c.total, 1102);
}

TEST_F(run_cost_calc_test, postings_on_the_edges_of_the_voyage_are_not_listed) {
  book("2005", {posting("V", "G", "31.03.2005", 10, 500),   // dated on To
                posting("V", "G", "19.02.2005", 10, 500),   // its period ends on From
                posting("V", "O", "28.02.2005", 2, 200)});  // one day into the voyage
  const run_cost_result c = march();
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(c.total, 100);
}

TEST_F(run_cost_calc_test, no_running_days_give_no_cost_per_day) {
  book("2005", {posting("V", "G", "16.02.2005", 30, 900)});
  // From equal to To: the payment running over it is listed for 0 days.
  const run_cost_result same = run_cost_calc(r, "ANNA", day("01.03.2005"), day("01.03.2005"));
  ASSERT_EQ(same.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(same.lines[0].share, 0);
  EXPECT_EQ(same.days, 0);
  EXPECT_EQ(same.cost_per_day, 0);
  // A voyage not completed: nothing overlaps, no days.
  const run_cost_result open = run_cost_calc(r, "ANNA", day("01.03.2005"), xb::date());
  EXPECT_TRUE(open.lines.empty());
  EXPECT_EQ(open.total, 0);
  EXPECT_EQ(open.cost_per_day, 0);
  EXPECT_EQ(open.text, "\r\n14.03.2005  Running Days   0 Total Amount         0.00");
  // No vessel: no postings, not every posting of the year.
  EXPECT_TRUE(run_cost_calc(r, "", day("01.03.2005"), day("31.03.2005")).lines.empty());
}

TEST_F(run_cost_calc_test, owners_postings_with_a_setting_of_zero_fall_on_their_day) {
  r.spr.spr_ownds = 0;
  book("2005", {posting("D", "O", "10.03.2005", 0, 600, "ANNA", "PORT")});
  const run_cost_result c = march();
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(c.lines[0].length, 1);
  EXPECT_DOUBLE_EQ(c.total, 600);
  EXPECT_DOUBLE_EQ(c.cost_per_day, 20);
}

TEST_F(run_cost_calc_test, the_print_rows_of_the_calculation) {
  book("2005", {posting("V", "G", "16.02.2005", 30, 900),
                posting("D", "O", "10.03.2005", 0, 600, "ANNA", "MISS")});  // unknown item
  const run_cost_result c = march();
  print_bas p(r);
  ASSERT_TRUE(p.made());
  run_cost_rows(p, c, "USD");
  std::vector<std::string> rows;
  xb::table& t = *p.table();
  for (t.go_top(); !t.eof(); t.skip()) {
    std::string row = std::string(xb::trim(t.text("id"))) + "|" + xb::str(t.num("nm"), 3, 0);
    for (const char* f : {"text", "zag", "amo", "text1", "text2", "text3", "text4"}) {
      row += "|" + std::string(xb::trim_right(t.text(f)));
    }
    rows.push_back(row);
  }
  EXPECT_THAT(rows, ElementsAre("EXP_DET| 90|10.03.2005||      600.00|   30|       20.00|  21|"
                                "      420.00",
                                "EXP_DET| 90|16.02.2005|CREW WAGES AND BONUSES|      900.00|   30|"
                                "       30.00|  17|      510.00",
                                "EXP_TOT|100|         930.00|Total, USD|||||",
                                "EXP_TOT|100| 30|Running Days|||||",
                                "EXP_TOT|100|          31.00|Reported Running Cost, USD/day|||||"));
}

}  // namespace
}  // namespace kelt
