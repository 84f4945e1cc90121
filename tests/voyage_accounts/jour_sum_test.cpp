// The journal's summary of a vessel's voyages, without a window: the daily hire of a time
// charter in, the years read, which voyages qualify, and each row's figures.
#include "voyage_accounts/jour_sum.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "data/print_bas.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "test_clock.h"

namespace kelt {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The parse result is dereferenced without a check, so text has to be a valid dd.mm.yyyy hh:mm,
// with or without seconds.
xb::datetime at(const char* text) {
  return *xb::datetime::parse(text);
}

// A voyage of ANNA as the voyage result left it.
struct voyage {
  // Digits without padding; voyages() turns them into a three-character num_voy and into part of
  // the key.
  const char* num;
  // Income for the whole voyage and its length in days: 5000 over 10 shows as 500.00 a day. The
  // length is given on its own and need not match the two dates.
  double net_inc, v_dur;
  const char* commen;  // "" none
  const char* end;     // "" none
  // Running cost per day.
  double ves_cost = 0;
  const char* stch = "S";
  const char* kod_chart = "";
  const char* y_chart = "";
};

class jour_sum_test : public testing::data_dir {
 protected:
  jour_sum_test() {
    r.spr.spr_cur = "USD";
    for (const char* t : {"VOYAGE", "ACT_VOY", "CHART"}) make(t);
    // P009 and P999, which the route test calls at, are absent here.
    xb::append_rows(*xb::table::open(make("PORTS")),
                    {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                     {{"kod_port", "P002"}, {"name_port", "HAMBURG"}},
                     {{"kod_port", "P003"}, {"name_port", "BREMEN"}}});
  }

  void voyages(const std::vector<voyage>& vs, const char* vessel = "ANNA",
               std::string_view year = {}) {
    std::vector<xb::row_values> rows;
    for (const voyage& v : vs) {
      // The number and the vessel's first letter form the key, V7A for ANNA's voyage 7, and the
      // ACT_VOY rows refer to it. ANNA, ANNA II and ANN share the letter A, so their voyages need
      // different numbers.
      xb::row_values row = {{"kod_voy", "V" + std::string(v.num) + vessel[0]},
                            {"vessel", vessel},
                            {"num_voy", xb::str(std::atoi(v.num), 3, 0)},
                            {"v_stch", v.stch},
                            {"net_inc", v.net_inc},
                            {"v_dur", v.v_dur},
                            {"ves_cost", v.ves_cost},
                            {"kod_chart", v.kod_chart},
                            {"y_chart", v.y_chart}};
      // A date given as "" is left out of the row, which is how a voyage without commencement or
      // end is made.
      if (*v.commen) row.emplace_back("commen_day", at(v.commen));
      if (*v.end) row.emplace_back("endvoy_day", at(v.end));
      rows.push_back(row);
    }
    xb::append_rows(*xb::table::open(path_of("VOYAGE", year)), rows);
  }

  // Runs jour_sum with a rate lookup that gives 1 for USD and the given rate for other currencies.
  // The lookup notes its currency and date in asked, so a test can check which day's rate was
  // wanted and how often.
  jour_summary summary(const jour_sum_input& in, double rate = 1) {
    return jour_sum(r, in, [rate, this](const std::string& cur, xb::date on) {
      asked.push_back(cur + " " + on.text());
      return cur == "USD" ? 1 : rate;
    });
  }
  static jour_sum_input single() { return {.vessel = "ANNA", .mf_typef = "S"}; }

  static std::vector<std::string> rows(const jour_summary& s) {
    std::vector<std::string> v;
    for (const jour_sum_row& row : s.rows) {
      // The prefix tells a gap row from a voyage row, and a bar before each cell keeps the empty
      // ones visible.
      std::string line = row.gap ? "gap" : "voy";
      for (const std::string& c : row.cells) line += "|" + c;
      v.push_back(line);
    }
    return v;
  }

  // Lookups in the order they were made; nothing clears them between calls of summary() in one
  // test.
  std::vector<std::string> asked;
};

TEST(tch_daily_hire, lowers_by_the_address_commission_raises_by_the_others_and_adds_the_extras) {
  struct case_ {
    const char* what;
    tch_hire_terms terms;
    double want;
  };
  // The terms are the hire, address commission %, other commission %, then two extras as amount
  // and days. The first case is 10000 - 375 + 125 + 900 / 30 = 9780, the second 1000 + 300 / 30 +
  // 70 / 7 = 1020. In the third the extras of 500 and 600 have 0 days and are skipped rather than
  // divided, leaving 1000 - 100 = 900.
  const std::vector<case_> cases{
      {"the worked example", {10000, 3.75, 1.25, 900, 30, 0, 0}, 9780},
      {"both extras", {1000, 0, 0, 300, 30, 70, 7}, 1020},
      {"an extra over 0 days counts nothing", {1000, 10, 0, 500, 0, 600, 0}, 900},
      {"no terms", {}, 0},
  };
  for (const case_& c : cases) {
    EXPECT_DOUBLE_EQ(tch_daily_hire(c.terms), c.want) << c.what;
  }
}

TEST_F(jour_sum_test, a_single_voyage_pays_running_cost_for_its_calendar_length_with_an_end) {
  struct case_ {
    const char* what;
    std::vector<voyage> voyages;
    // A gap row shows the days from one voyage's end to the next commencement: 14 min 24 s is 0.01
    // day and gives no row, 28 min 48 s is 0.02 day and gives one, and a commencement 12 hours
    // before the end gives -0.50. Gaps enter neither the total duration nor the running total.
    std::vector<std::string> rows;
    // A voyage of duration 0 adds its 7000 to neither the results nor the average. Voyages of 5000
    // and 3000 over 10 and 30 days average 8000 / 40 = 200, where the mean of the rows would be
    // 300.
    double total_dur, average;
  };
  // A voyage row holds number and year, load port, discharge port, days, income a day, running
  // cost a day, result and running total. In the first case v_dur is 10 but the dates are 12 days
  // apart, and the cost is taken for the 12: 5000 - 3600 = 1400. The average leaves running cost
  // out, so it stays at 5000 / 10 = 500.
  const std::vector<case_> cases{
      {"12 calendar days at 300: 5000 - 12 x 300",
       {{"1", 5000, 10, "01.03.2005 00:00", "13.03.2005 00:00", 300}},
       {"voy|1/05||-| 10.00|    500.00|    300.00|     1400.00|     1400.00"},
       10,
       500},
      {"without an end: (500 - 300) x 10",
       {{"1", 5000, 10, "01.03.2005 00:00", "", 300}},
       {"voy|1/05||-| 10.00|    500.00|    300.00|     2000.00|     2000.00"},
       10,
       500},
      {"a duration of 0 adds nothing to the average",
       {{"1", 5000, 10, "01.03.2005 00:00", "11.03.2005 00:00", 0},
        {"2", 7000, 0, "11.03.2005 00:00", "11.03.2005 00:00", 300}},
       {"voy|1/05||-| 10.00|    500.00|      0.00|     5000.00|     5000.00",
        "voy|2/05||-|  0.00|      0.00|    300.00|        0.00|     5000.00"},
       10,
       500},
      {"the average is the income over the duration, not the mean of the rows",
       {{"1", 5000, 10, "01.03.2005 00:00", "11.03.2005 00:00"},
        {"2", 3000, 30, "11.03.2005 00:00", "10.04.2005 00:00"}},
       {"voy|1/05||-| 10.00|    500.00|      0.00|     5000.00|     5000.00",
        "voy|2/05||-| 30.00|    100.00|      0.00|     3000.00|     8000.00"},
       40,
       200},
      {"0.01 day after the end is no gap, 0.02 day is",
       {{"1", 1000, 10, "01.03.2005 00:00", "11.03.2005 00:00"},
        {"2", 1000, 10, "11.03.2005 00:14:24", "21.03.2005 00:00"},
        {"3", 1000, 10, "21.03.2005 00:28:48", ""}},
       {"voy|1/05||-| 10.00|    100.00|      0.00|     1000.00|     1000.00",
        "voy|2/05||-| 10.00|    100.00|      0.00|     1000.00|     2000.00",
        "gap||21.03.2005|-21.03.2005|  0.02||||",
        "voy|3/05||-| 10.00|    100.00|      0.00|     1000.00|     3000.00"},
       30,
       100},
      {"overlapping voyages give a negative gap; a voyage without end is followed by none",
       {{"1", 1000, 10, "01.03.2005 00:00", "11.03.2005 12:00"},
        {"2", 1000, 10, "11.03.2005 00:00", ""},
        {"3", 1000, 10, "01.04.2005 00:00", ""}},
       {"voy|1/05||-| 10.00|    100.00|      0.00|     1000.00|     1000.00",
        "gap||11.03.2005|-11.03.2005| -0.50||||",
        "voy|2/05||-| 10.00|    100.00|      0.00|     1000.00|     2000.00",
        "voy|3/05||-| 10.00|    100.00|      0.00|     1000.00|     3000.00"},
       30,
       100},
      {"no voyage: an average of 0", {}, {}, 0, 0},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture and voyages() appends, so the table is made anew to drop the
    // previous case's voyages.
    make("VOYAGE");
    voyages(c.voyages);
    const jour_summary s = summary(single());
    EXPECT_THAT(rows(s), ElementsAreArray(c.rows));
    EXPECT_DOUBLE_EQ(s.total_dur, c.total_dur);
    EXPECT_DOUBLE_EQ(s.average, c.average);
  }
}

TEST_F(jour_sum_test, the_route_is_the_first_load_and_the_last_discharge_port_of_the_calls) {
  // Voyage 7 has no end, so no gap row follows it and rows[1] is voyage 8.
  voyages({{"7", 1000, 10, "01.03.2005 00:00", ""}, {"8", 1000, 10, "", ""}});
  // Voyage 7 starts with a B call at P009, which is passed over. Its first L call is P001,
  // ROTTERDAM, and its last D call P003, BREMEN; the second L and the first D do not show.
  xb::append_rows(
      *xb::table::open(path_of("ACT_VOY")),
      {{{"kod_voy", "V7A"}, {"num_point", 1.0}, {"kod_port", "P009"}, {"st_port", "B"}},
       {{"kod_voy", "V7A"}, {"num_point", 2.0}, {"kod_port", "P001"}, {"st_port", "L"}},
       {{"kod_voy", "V7A"}, {"num_point", 3.0}, {"kod_port", "P003"}, {"st_port", "L"}},
       {{"kod_voy", "V7A"}, {"num_point", 4.0}, {"kod_port", "P002"}, {"st_port", "D"}},
       {{"kod_voy", "V7A"}, {"num_point", 5.0}, {"kod_port", "P003"}, {"st_port", "D"}},
       {{"kod_voy", "V8A"}, {"num_point", 1.0}, {"kod_port", "P999"}, {"st_port", "L"}}});
  const jour_summary s = summary(single());
  ASSERT_EQ(s.rows.size(), 2u);
  EXPECT_EQ(s.rows[0].cells[1], "ROTTERDAM");
  EXPECT_EQ(s.rows[0].cells[2], "-BREMEN");
  // A port missing from PORTS and a missing discharge call give blanks.
  EXPECT_EQ(s.rows[1].cells[1], "");
  // The dash is part of the cell and stays when there is no discharge port.
  EXPECT_EQ(s.rows[1].cells[2], "-");
}

TEST_F(jour_sum_test, only_voyages_of_the_vessel_and_kind_are_read_and_no_other_kind_qualifies) {
  // Voyage 1 is the one that fits: 2 is of kind I, and 3 and 4 belong to vessels whose names
  // extend ANNA or are its beginning, so the name has to match in full.
  voyages(
      {{"1", 1000, 10, "01.03.2005 00:00", ""}, {"2", 2000, 10, "01.04.2005 00:00", "", 0, "I"}});
  voyages({{"3", 3000, 10, "01.03.2005 00:00", ""}}, "ANNA II");
  voyages({{"4", 4000, 10, "01.03.2005 00:00", ""}}, "ANN");
  EXPECT_THAT(rows(summary(single())),
              ElementsAre("voy|1/05||-| 10.00|    100.00|      0.00|     1000.00|     1000.00"));
  jour_sum_input other = single();
  other.mf_typef = "O";
  EXPECT_TRUE(summary(other).rows.empty());
}

TEST_F(jour_sum_test,
       under_a_time_charter_hire_at_the_commencements_rate_over_the_years_since_delivery) {
  // The time charter 0007 of 2004, delivered in 2004; its voyages in 2004 and 2005, each with
  // a fixture of its year naming it, one naming another charter and one whose fixture is gone.
  kelt_test::test_clock clock{at("31.12.2005 10:00")};
  r.areas.set_environment(clock);
  make("CHART", "2004");
  make("VOYAGE", "2004");
  // C041 and C051 name time charter 0007 of 04, C052 another number and C053 another year. y_tch
  // has two digits, so the 2004 of mf_ytch matches by its last two.
  xb::append_rows(*xb::table::open(path_of("CHART", "2004")),
                  {{{"kod_chart", "C041"}, {"tch_fixtn", "0007"}, {"y_tch", "04"}}});
  xb::append_rows(*xb::table::open(path_of("CHART")),
                  {{{"kod_chart", "C051"}, {"tch_fixtn", "0007"}, {"y_tch", "04"}},
                   {{"kod_chart", "C052"}, {"tch_fixtn", "0008"}, {"y_tch", "04"}},
                   {{"kod_chart", "C053"}, {"tch_fixtn", "0007"}, {"y_tch", "05"}}});
  // Voyage 9 is stored in the 2004 table, the others in that of 2005. The row label takes the year
  // of the table: voyage 1 commenced on 11.12.2004 and still shows as 1/05.
  voyages({{"9", 9000, 10, "01.12.2004 00:00", "11.12.2004 00:00", 0, "I", "C041", "2004"}}, "ANNA",
          "2004");
  // Voyage 1 has a running cost of 50 of its own, which is not used, as the hire takes its place.
  // Voyages 2 and 3 drop out by the time charter their fixtures name, and 4 because C099 is in
  // neither CHART table.
  voyages({{"1", 12000, 10, "11.12.2004 00:00", "21.12.2004 00:00", 50, "I", "C051", "2005"},
           {"2", 8000, 10, "01.02.2005 00:00", "", 0, "I", "C052", "2005"},
           {"3", 8000, 10, "01.02.2005 00:00", "", 0, "I", "C053", "2005"},
           {"4", 8000, 10, "01.02.2005 00:00", "", 0, "I", "C099", "2005"},
           {"5", 4000, 10, "", "", 0, "I", "C051", "2005"}});
  jour_sum_input in{.vessel = "ANNA",
                    .mf_typef = "I",
                    .mf_fntch = "0007",
                    .mf_ytch = "2004",
                    .mvescost = 500,
                    .mvescostval = "EUR",
                    .delday = at("25.11.2004 00:00")};
  // The range opens with the year of delivery, and running upwards it puts voyage 9 of 2004 before
  // the voyages of 2005.
  EXPECT_THAT(jour_sum_years(in, "2005", 2005), ElementsAre("2004", "2005"));
  // The hire comes to 600 a day, so the results are (900 - 600) x 10 = 3000, (1200 - 600) x 10 =
  // 6000 and (400 - 600) x 10 = -2000, and the running total falls from 9000 to 7000. No gap row
  // follows voyage 1, since voyage 5 has no commencement to measure to.
  const jour_summary s = summary(in, 1.2);
  // Hire for the duration only, 500 EUR at 1.2; without commencement the rate is the lookup's.
  EXPECT_THAT(rows(s),
              ElementsAre("voy|9/04||-| 10.00|    900.00|    600.00|     3000.00|     3000.00",
                          "voy|1/05||-| 10.00|   1200.00|    600.00|     6000.00|     9000.00",
                          "voy|5/05||-| 10.00|    400.00|    600.00|    -2000.00|     7000.00"));
  // One lookup per listed voyage, on the day it commenced; voyage 5 asks with a blank date, and
  // the voyages that dropped out ask nothing.
  EXPECT_THAT(asked, ElementsAre("EUR 01.12.2004", "EUR 11.12.2004", "EUR   .  .    "));
  // An income of 25000 over 30 days is 833.333..., so the average comes back rounded to two
  // decimals.
  EXPECT_DOUBLE_EQ(s.average, 833.33);
  // Without a delivery date (the time charter not found) the working year only.
  in.delday = {};
  EXPECT_THAT(jour_sum_years(in, "2005", 2005), ElementsAre("2005"));
}

TEST_F(jour_sum_test, a_blank_time_charter_number_names_no_time_charter) {
  xb::append_rows(*xb::table::open(path_of("CHART")),
                  {{{"kod_chart", "C051"}, {"tch_fixtn", "0007"}, {"y_tch", "05"}}});
  // Voyage, fixture and year are the same for both calls below, so the number alone decides
  // between no row and one.
  voyages({{"1", 1000, 10, "01.03.2005 00:00", "", 0, "I", "C051", "2005"}});
  jour_sum_input in{.vessel = "ANNA", .mf_typef = "I", .mf_ytch = "2005"};
  EXPECT_TRUE(summary(in).rows.empty());
  in.mf_fntch = "0007";
  EXPECT_EQ(summary(in).rows.size(), 1u);
}

TEST_F(jour_sum_test, print_rows_carry_the_cells_and_a_gap_row_leaves_the_figures_blank) {
  voyages({{"1", 1000, 10, "01.03.2005 00:00", "11.03.2005 00:00"},
           {"2", 1000, 10, "12.03.2005 00:00", ""}});
  print_bas p(r);
  // Gives the print table earlier content; the expected rows hold none of it, so sum_print_rows
  // has to replace the old list.
  p.new_plist("", "OLD");
  sum_print_rows(p, summary(single()));
  std::vector<std::string> printed;
  xb::table& t = *p.table();
  for (t.go_top(); !t.eof(); t.skip()) {
    std::string line(xb::trim(t.text("id")));
    // text5 is read third because it carries the discharge port or, in a gap row, the date the gap
    // ends; the figures follow in text1 to text4 and amo.
    for (const char* f : {"zag", "text", "text5", "text1", "text2", "text3", "text4", "amo"}) {
      line += "|" + std::string(xb::trim_right(t.text(f)));
    }
    printed.push_back(line);
  }
  // The gap from 11.03. to 12.03. is 1.00 day. Its four money fields are blank rather than 0.00,
  // and the running total goes on past it from 1000 to 2000.
  EXPECT_THAT(
      printed,
      ElementsAre("SUM_DET|1/05||-| 10.00|    100.00|      0.00|     1000.00|     1000.00",
                  "SUM_DET||11.03.2005|-12.03.2005|  1.00||||",
                  "SUM_DET|2/05||-| 10.00|    100.00|      0.00|     1000.00|     2000.00"));
}

}  // namespace
}  // namespace kelt
