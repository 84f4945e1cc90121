// Period arithmetic of the voyage result: overlaps, the sea and port split along the calls,
// and the estimated running cost of a vessel on a date.
#include "voyages/period_math.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "common/text_helpers.h"
#include "data/catalogue.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"

namespace kelt::testing {
namespace {

// An empty string gives a default datetime, which is how the table rows below express a missing
// start or end. Other text must be a stamp that parses, because the result is dereferenced without
// a check.
xb::datetime at(const char* text) {
  if (!*text) return {};
  return *xb::datetime::parse(text);
}

TEST(interv, names_the_overlap_and_its_days_or_nothing) {
  struct row {
    const char *a_fr, *a_to, *b_fr, *b_to;
    std::string expected;  // "from|till|days", "" for no overlap
  };
  const std::vector<row> rows = {
      // period 2 begins inside period 1 and ends after it
      {"01.03.2005 00:00", "10.03.2005 00:00", "05.03.2005 12:00", "20.03.2005 00:00",
       "05.03.2005 12:00|10.03.2005 00:00|4.500"},
      // period 2 begins first
      {"05.03.2005 12:00", "20.03.2005 00:00", "01.03.2005 00:00", "10.03.2005 00:00",
       "05.03.2005 12:00|10.03.2005 00:00|4.500"},
      // one inside the other, both ways
      {"01.03.2005 00:00", "10.03.2005 00:00", "02.03.2005 06:00", "03.03.2005 00:00",
       "02.03.2005 06:00|03.03.2005 00:00|0.750"},
      {"02.03.2005 06:00", "03.03.2005 00:00", "01.03.2005 00:00", "10.03.2005 00:00",
       "02.03.2005 06:00|03.03.2005 00:00|0.750"},
      // equal periods
      {"01.03.2005 00:00", "02.03.2005 00:00", "01.03.2005 00:00", "02.03.2005 00:00",
       "01.03.2005 00:00|02.03.2005 00:00|1.000"},
      // touching at one instant, either side
      {"01.03.2005 00:00", "10.03.2005 00:00", "10.03.2005 00:00", "12.03.2005 00:00", ""},
      {"10.03.2005 00:00", "12.03.2005 00:00", "01.03.2005 00:00", "10.03.2005 00:00", ""},
      // apart
      {"01.03.2005 00:00", "02.03.2005 00:00", "05.03.2005 00:00", "06.03.2005 00:00", ""},
      // an overlap under 43 seconds is none
      {"01.03.2005 00:00", "10.03.2005 00:00", "09.03.2005 23:59:30", "12.03.2005 00:00", ""},
      // an empty end or start
      {"01.03.2005 00:00", "", "05.03.2005 00:00", "06.03.2005 00:00", ""},
      {"01.03.2005 00:00", "10.03.2005 00:00", "05.03.2005 00:00", "", ""},
      {"01.03.2005 00:00", "10.03.2005 00:00", "", "06.03.2005 00:00", ""},
  };
  // The 30-second row works out at about 0.00035 day, which three decimals would show as 0.000, so
  // it belongs with the rows that expect no overlap.
  for (const row& c : rows) {
    const std::string got = interv(at(c.a_fr), at(c.a_to), at(c.b_fr), at(c.b_to));
    SCOPED_TRACE(std::string(c.a_fr) + "-" + c.a_to + " x " + c.b_fr + "-" + c.b_to);
    // No overlap is the empty string, and reading that back must give 0 days. The continue also
    // keeps the fixed offsets below away from an empty expectation.
    if (c.expected.empty()) {
      EXPECT_EQ(got, "");
      EXPECT_EQ(interv_days(got), 0);
      continue;
    }
    // A stamp such as "05.03.2005 12:00" has 16 characters, so the bars stand at 16 and 33, the
    // second stamp starts at 17 and the days at 34.
    const std::string from = c.expected.substr(0, 16), till = c.expected.substr(17, 16);
    const std::string days = c.expected.substr(34);
    // The days are right-aligned in seven characters: "4.500" gets two blanks in front. An
    // expected value longer than seven would make the unsigned subtraction wrap, so wider results
    // are tested separately.
    EXPECT_EQ(got,
              " FROM " + from + "  TILL " + till + "**" + std::string(7 - days.size(), ' ') + days);
    // 6 + 16 + 7 + 16 + 2 + 7 = 54: the labels, the two stamps, the asterisks and the days.
    EXPECT_EQ(got.size(), 54u);
    EXPECT_DOUBLE_EQ(interv_days(got), std::stod(days));
  }
}

TEST(interv, an_overlap_of_a_thousand_days_is_written_and_read_whole) {
  // The overlap is the whole second period: 730 days for 2002 and 2003, then 270 from 01.01.2004
  // to 27.09.2004, as 2004 is a leap year.
  const std::string got = interv(at("01.01.2001 00:00"), at("01.01.2005 00:00"),
                                 at("01.01.2002 00:00"), at("27.09.2004 00:00"));
  // "1000.000" takes eight characters, one more than the usual field, so the text grows to 55 and
  // interv_days has to read to the end. Cutting it at seven digits or dropping the first one would
  // fail here.
  EXPECT_EQ(got.substr(45), "**1000.000");
  EXPECT_DOUBLE_EQ(interv_days(got), 1000);
}

// A voyage commencing 01.03 00:00 with calls at 03.03-04.03, 08.03-10.03 and 12.03-13.03.
const std::vector<port_stay> three_calls = {
    {at("03.03.2005 00:00"), at("04.03.2005 00:00")},
    {at("08.03.2005 00:00"), at("10.03.2005 00:00")},
    {at("12.03.2005 00:00"), at("13.03.2005 00:00")},
};
// The first call has no departure.
const std::vector<port_stay> open_call = {
    {at("03.03.2005 00:00"), {}},
    {at("08.03.2005 00:00"), at("10.03.2005 00:00")},
};

TEST(interv_root, splits_a_period_into_sea_and_port_days_along_the_calls) {
  struct row {
    const char* name;
    // Null stands for a voyage without calls; the loop then passes the empty vector instead.
    const std::vector<port_stay>* calls;
    const char *from, *till;
    std::string expected;
  };
  // Port days run from arrival to departure, and sea days fill the gaps from the commencement on.
  // The whole voyage has 2 + 4 + 2 = 8 sea days and 1 + 2 + 1 = 4 port days. For the open call,
  // the first leg gives 1 day from 02.03 to 03.03 and the next gives 6 from 02.03 to 08.03, so sea
  // and port add up to 8 although the period lasts 7.
  const std::vector<row> rows = {
      {"the second sea leg and half the next port stay", &three_calls, "04.03.2005 00:00",
       "09.03.2005 00:00", "  4.000  1.000"},
      {"the whole voyage", &three_calls, "01.03.2005 00:00", "13.03.2005 00:00", "  8.000  4.000"},
      {"inside one port stay", &three_calls, "08.03.2005 06:00", "08.03.2005 18:00",
       "  0.000  0.500"},
      {"before the commencement", &three_calls, "20.02.2005 00:00", "01.03.2005 00:00", ""},
      {"after the last departure", &three_calls, "13.03.2005 00:00", "20.03.2005 00:00", ""},
      {"of length 0", &three_calls, "05.03.2005 00:00", "05.03.2005 00:00", ""},
      {"of negative length", &three_calls, "09.03.2005 00:00", "05.03.2005 00:00", ""},
      {"no calls", nullptr, "01.03.2005 00:00", "13.03.2005 00:00", ""},
      // No port days at the open call; the next leg runs from the commencement again.
      {"after a call without departure", &open_call, "02.03.2005 00:00", "09.03.2005 00:00",
       "  7.000  1.000"},
  };
  const std::vector<port_stay> none;
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    const std::string got =
        interv_root(at("01.03.2005 00:00"), c.calls ? *c.calls : none, at(c.from), at(c.till));
    EXPECT_EQ(got, c.expected);
    // The text is read back as well, so writer and reader are held to the same layout; an empty
    // text must read as zero for both parts.
    const sea_port_days d = read_interv_root(got);
    if (c.expected.empty()) {
      EXPECT_EQ(d.sea, 0);
      EXPECT_EQ(d.port, 0);
    } else {
      // Sea days fill the first seven characters and port days the rest; std::stod skips the
      // leading blanks.
      EXPECT_DOUBLE_EQ(d.sea, std::stod(c.expected.substr(0, 7)));
      EXPECT_DOUBLE_EQ(d.port, std::stod(c.expected.substr(7)));
    }
  }
}

TEST(interv_root, reads_numbers_too_wide_to_keep_a_blank_between_them) {
  // With three decimals, 1000.000 and -100.500 need eight characters each. A reader that cut after
  // seven would start the port part with the last zero of the sea part and get 0 instead of
  // -100.5.
  const sea_port_days d = read_interv_root(wd(1000, 7, 3) + wd(-100.5, 7, 3));
  EXPECT_DOUBLE_EQ(d.sea, 1000);
  EXPECT_DOUBLE_EQ(d.port, -100.5);
}

class period_table_test : public data_dir {};

TEST_F(period_table_test, interv_root_reads_the_voyages_calls_and_leaves_an_open_table_as_it_was) {
  make("ACT_VOY");
  xb::table& t = r.areas.get(opn_basa(r, "ACT_VOY"));
  // Stored out of order and beside another voyage's call.
  xb::append_rows(t, {{{"kod_act", "A3"},
                       {"kod_voy", "V1"},
                       {"num_point", 3.0},
                       {"arriv", at("12.03.2005 00:00")},
                       {"depart", at("13.03.2005 00:00")}},
                      {{"kod_act", "A1"},
                       {"kod_voy", "V1"},
                       {"num_point", 1.0},
                       {"arriv", at("03.03.2005 00:00")},
                       {"depart", at("04.03.2005 00:00")}},
                      {{"kod_act", "B1"},
                       {"kod_voy", "V10"},
                       {"num_point", 1.0},
                       {"arriv", at("05.03.2005 00:00")},
                       {"depart", at("06.03.2005 00:00")}},
                      {{"kod_act", "A2"},
                       {"kod_voy", "V1"},
                       {"num_point", 2.0},
                       {"arriv", at("08.03.2005 00:00")},
                       {"depart", at("10.03.2005 00:00")}}});
  // The order and the record are set to known values before the calls. The third row appended
  // belongs to V10, so a search for V1 that left the table where it stopped would be noticed.
  t.set_order("KOD_ACT");
  t.go(3);
  const std::string alias = r.areas.alias_of(r.areas.selected_area());

  // V1 is a prefix of V10, so the codes must match in full. Counting V10's stay of 05.03 to 06.03
  // as well would give 3 sea days and 2 port days.
  EXPECT_EQ(interv_root(r, "", "V1", at("01.03.2005 00:00"), at("04.03.2005 00:00"),
                        at("09.03.2005 00:00")),
            "  4.000  1.000");
  EXPECT_EQ(interv_root(r, "", "V2", at("01.03.2005 00:00"), at("04.03.2005 00:00"),
                        at("09.03.2005 00:00")),
            "");
  const std::vector<port_stay> calls = voyage_calls(r, "V1");
  // The size is asserted first because the next lines index the vector.
  ASSERT_EQ(calls.size(), 3u);
  // The calls come back by date, not as stored: the first was appended second, and the last was
  // appended first.
  EXPECT_EQ(calls[0].arriv, at("03.03.2005 00:00"));
  EXPECT_EQ(calls[2].depart, at("13.03.2005 00:00"));

  // Order, record and selected area must be as before, and the table must still be open, since a
  // caller may be in the middle of using it.
  EXPECT_EQ(t.order(), "KOD_ACT");
  EXPECT_EQ(t.recno(), 3u);
  EXPECT_EQ(r.areas.alias_of(r.areas.selected_area()), alias);
  EXPECT_NE(r.areas.find("ACT_VOY"), nullptr);
}

TEST_F(period_table_test, est_vescost_takes_the_earliest_period_holding_the_date) {
  make("VESCOST");
  xb::table& t = r.areas.get(opn_basa(r, "VESCOST"));
  // An empty text gives a blank date, needed for the last row, which asks for the cost without a
  // date.
  auto d = [](const char* text) { return text[0] ? *xb::date::parse(text) : xb::date(); };
  // ANNA's first two periods overlap from 01.03 to 30.06.2005, and the one starting later is
  // stored first, so taking the first match in storage order would give 200 for 15.04.2005.
  xb::append_rows(
      t,
      {{{"vessel", "ANNA"}, {"dfrom", d("01.03.2005")}, {"dto", d("31.12.2005")}, {"cost", 200.0}},
       {{"vessel", "ANNA"}, {"dfrom", d("01.01.2005")}, {"dto", d("30.06.2005")}, {"cost", 100.0}},
       {{"vessel", "ANNA"}, {"dto", d("31.12.2004")}, {"cost", 50.0}},
       {{"vessel", "ANNA"}, {"dfrom", d("01.01.2006")}, {"cost", 999.0}},
       {{"vessel", "ANNABEL"},
        {"dfrom", d("01.01.2005")},
        {"dto", d("31.12.2005")},
        {"cost", 7.0}}});
  struct row {
    const char* vessel;
    const char* date;
    double cost;
  };
  // Both ends count: 30.06 still costs 100 and 31.12 still costs 200. An unknown vessel, a blank
  // date or a date outside every closed period gives 0, and ANNABEL gets its own 7, not a cost of
  // ANNA.
  const std::vector<row> rows = {
      {"ANNA", "15.04.2005", 100},  // both hold it: the earlier start
      {"ANNA", "30.06.2005", 100},  {"ANNA", "01.07.2005", 200}, {"ANNA", "31.12.2005", 200},
      {"ANNA", "10.10.1990", 50},  // a period without start holds every date up to its end
      {"ANNA", "01.02.2006", 0},   // one without end holds none
      {"ANNABEL", "01.02.2005", 7}, {"BERTA", "01.02.2005", 0},  {"ANNA", "", 0},
  };
  for (const row& c : rows) {
    EXPECT_EQ(est_vescost(r, c.vessel, d(c.date)), c.cost) << c.vessel << " " << c.date;
  }
}

}  // namespace
}  // namespace kelt::testing
