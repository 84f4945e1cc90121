// The bunker side of the voyage result: the split of the consumption by rated figures and
// without them, the off days taken out, the bunker cost by average price and by lots with the
// off-day credit, the consumption table rows and the bunker on board texts.
#include "voyages/bunk_result.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/print_bas.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;

// Rated 30 t/day laden, 25 ballast, 3 in port of type 1; type 2 1/1/1.
ship_rates rated() {
  // The six consumption rates decide how br_d_bun splits a quantity; the speeds and fuel names
  // matter only for the printed texts.
  ship_rates s;
  s.mcl1 = 30;
  s.mcb1 = 25;
  s.mcp1 = 3;
  s.mcl2 = s.mcb2 = s.mcp2 = 1;
  s.msl1 = 14.5;
  s.msb1 = 15;
  // The names are padded to 10 characters as in a table field. The on-board texts keep this width,
  // while the cost texts cut the blanks and use small letters.
  s.cbunk1 = "IFO180    ";
  s.cbunk2 = "MGO       ";
  return s;
}

// Only the consumption rates are cleared, which sends br_d_bun to its split without rated figures;
// names and speeds stay.
ship_rates unrated() {
  ship_rates s = rated();
  s.mcl1 = s.mcb1 = s.mcp1 = s.mcl2 = s.mcb2 = s.mcp2 = 0;
  return s;
}

// 3 days in port and 1 sheltering (4 with it), 10 laden, 8 ballast.
bun_days voyage_days() {
  // With the rated figures these days give 4 x 3 + 10 x 30 + 8 x 25 = 512 t of type 1 and 4 + 10 +
  // 8 = 22 t of type 2, the estimates found throughout the tests.
  bun_days d;
  d.e_pq1 = 3;
  d.e_tq1 = 1;
  d.e_sq1 = 10;
  d.e_bq1 = 8;
  return d;
}

// A case names the type and the table line it checks: 1 port, 2 laden, 3 ballast, 4 the total, 6
// the total after the off days.
TEST(bunk_split, reported_and_estimated_lines) {
  struct line_case {
    const char* what;
    ship_rates s;
    bun_days d;
    double c1, c2;
    int type, line;
    cons_line want;
  };
  // Used without rates. Of 52 t, port takes 2 x 0.2 = 0.4 and the other 51.6 spread over 10 sea
  // days give 5.16 a day: 30.96 laden and 20.64 ballast.
  bun_days fall = {};
  fall.e_pq1 = 2;
  fall.e_sq1 = 6;
  fall.e_bq1 = 4;
  // With no days there is nothing to spread the consumption over, so it may appear on the total
  // lines only, and nothing may be divided by zero.
  bun_days none = {};
  const double f = 500.0 / 512;  // the rated figures scaled to the 500 t by stock
  // When type 2 is burnt as well, it takes over the port share: type 1 then has 52 / 10 = 5.2 a
  // day at sea and none in port, while type 2 has (5 - 0.4) / 10 = 0.46 a day at sea.
  const std::vector<line_case> cases = {
      {"rated: port with sheltering",
       rated(),
       voyage_days(),
       500,
       0,
       1,
       1,
       {3 * f, 4 * 3 * f, 3, 12}},
      {"rated: laden", rated(), voyage_days(), 500, 0, 1, 2, {30 * f, 10 * 30 * f, 30, 300}},
      {"rated: ballast", rated(), voyage_days(), 500, 0, 1, 3, {25 * f, 8 * 25 * f, 25, 200}},
      {"rated: total", rated(), voyage_days(), 500, 0, 1, 4, {0, 500, 0, 512}},
      {"rated: no consumption, estimated only",
       rated(),
       voyage_days(),
       500,
       0,
       2,
       2,
       {0, 0, 1, 10}},
      {"no rates: port at 0.2", unrated(), fall, 52, 0, 1, 1, {0.2, 0.4, 0, 0}},
      {"no rates: laden", unrated(), fall, 52, 0, 1, 2, {5.16, 30.96, 0, 0}},
      {"no rates: ballast", unrated(), fall, 52, 0, 1, 3, {5.16, 20.64, 0, 0}},
      {"no rates, second type burnt: none in port", unrated(), fall, 52, 5, 1, 1, {0, 0, 0, 0}},
      {"no rates, second type burnt: all at sea", unrated(), fall, 52, 5, 1, 2, {5.2, 31.2, 0, 0}},
      {"no rates, second type: its own port rate",
       unrated(),
       fall,
       52,
       5,
       2,
       3,
       {0.46, 1.84, 0, 0}},
      {"no days: nothing on the lines", rated(), none, 40, 0, 1, 2, {0, 0, 30, 0}},
      {"no days: the total carries it", rated(), none, 40, 0, 1, 4, {0, 40, 0, 0}},
      {"no days: after the off days too", rated(), none, 40, 0, 1, 6, {0, 40, 0, 0}},
  };
  for (const line_case& c : cases) {
    const bun_result b = br_d_bun(c.s, c.d, c.c1, c.c2, false);
    // Types and lines are counted from 1 in the cases. The type array starts at 0 and needs the
    // shift; line() takes the number as it is.
    const cons_line& l = b.type[static_cast<size_t>(c.type - 1)].line(c.line);
    EXPECT_NEAR(l.rep_day, c.want.rep_day, 1e-9) << c.what;
    EXPECT_NEAR(l.rep_tot, c.want.rep_tot, 1e-9) << c.what;
    EXPECT_NEAR(l.est_day, c.want.est_day, 1e-9) << c.what;
    EXPECT_NEAR(l.est_tot, c.want.est_tot, 1e-9) << c.what;
  }
  const bun_result b = br_d_bun(rated(), voyage_days(), 500, 0, false);
  // The sheltering day is added to the 3 port days in the result itself.
  EXPECT_DOUBLE_EQ(b.e_pq1, 4);
  const cons_table& t = b.type[0];
  // Scaling by 500 / 512 must lose nothing: the three lines together give back the reported stock
  // consumption.
  EXPECT_NEAR(t.line(1).rep_tot + t.line(2).rep_tot + t.line(3).rep_tot, 500, 1e-9);
}

// The off days are taken out of the consumption either way. The flag changes the rate used for the
// sea share and whether the amount taken out is also returned as off consumption.
TEST(bunk_split, off_days_with_and_without_the_sea_port_split) {
  struct off_case {
    const char* what;
    bool offbunjux;
    double cons_q1, cons_off_q1, line6_rep, line6_est;
  };
  bun_days d = voyage_days();
  // The total equals its port and sea shares, 0.5 + 1.5, so both cases take out the same 2 days.
  d.mdur_off = 2;
  d.mdur_off_port = 0.5;
  d.mdur_off_sea = 1.5;
  // Scaled daily rates, about 2.930 t in port and 24.414 t in ballast. The reported total after
  // off days is thus 494.141 without the split and 461.914 with it.
  const double port = 3 * 500.0 / 512, ballast = 25 * 500.0 / 512;
  const std::vector<off_case> cases = {
      // All off days at the port rate, no off consumption.
      {"without", false, 500 - 2 * port, 0, 500 - 2 * port, 512 - 2 * 3},
      // The port share at the port rate, the sea share at the ballast rate.
      {"with", true, 500 - 0.5 * port - 1.5 * ballast, -0.5 * port - 1.5 * ballast,
       500 - 0.5 * port - 1.5 * ballast, 512 - 0.5 * 3 - 1.5 * 25},
  };
  for (const off_case& c : cases) {
    const bun_result b = br_d_bun(rated(), d, 500, 0, c.offbunjux);
    // Off consumption is negative, the sign lot_bunk_cost expects for its credit.
    EXPECT_NEAR(b.cons_q1, c.cons_q1, 1e-9) << c.what;
    EXPECT_NEAR(b.cons_off_q1, c.cons_off_q1, 1e-9) << c.what;
    // Type 2 burnt nothing, and the off days must not push it below zero.
    EXPECT_EQ(b.cons_q2, 0) << c.what;
    EXPECT_EQ(b.cons_off_q2, 0) << c.what;
    EXPECT_NEAR(b.type[0].line(6).rep_tot, c.line6_rep, 1e-9) << c.what;
    EXPECT_NEAR(b.type[0].line(6).est_tot, c.line6_est, 1e-9) << c.what;
  }
}

TEST(bunk_cost_test, lots_with_the_off_days_credited_from_the_last_lot_back) {
  // The last type 1 lot has no tonnes: it gives no line, and the credit starts at the 10 t lot
  // before it.
  const bunk_lots lots = {{"B001", "", 280, 20, 1},
                          {"B002", "", 300, 10, 1},
                          {"B003", "", 500, 5, 2},
                          {"B004", "", 999, 0, 1}};
  // 12 t of type 1 off: 10 t from the last lot at 300, 2 t from the one before; 8 t of type 2
  // off against a 5 t lot: no more than its tonnes.
  const bunk_cost c = lot_bunk_cost(lots, -12, -8, rated(), "USD");
  // The lots cost 11,100.00 in full and the credit is 6,060.00, which leaves 5,040.00.
  EXPECT_DOUBLE_EQ(c.mbunkcost, 5600 + 3000 + 2500 - 3000 - 560 - 2500);
  std::vector<std::string> texts;
  std::vector<double> amounts;
  for (const bunk_cost_line& l : c.lines) {
    texts.push_back(l.text);
    amounts.push_back(l.amount);
  }
  // Consumption lines come first in lot order. The credits follow type by type, each at the price
  // of the lot it is taken from.
  EXPECT_THAT(
      texts,
      ElementsAre("ifo180 cons 20.000mt at 280.00USD", "ifo180 cons 10.000mt at 300.00USD",
                  "mgo cons 5.000mt at 500.00USD", "ifo180 time off -10.000mt at 300.00USD",
                  "ifo180 time off -2.000mt at 280.00USD", "mgo time off -5.000mt at 500.00USD"));
  EXPECT_THAT(amounts, ElementsAre(5600, 3000, 2500, -3000, -560, -2500));

  // Without off consumption (spr_offbunjux off) the lots are costed whole.
  EXPECT_DOUBLE_EQ(lot_bunk_cost(lots, 0, 0, rated(), "USD").mbunkcost, 11100);
  // Each lot is rounded to cents before it is added.
  EXPECT_DOUBLE_EQ(
      lot_bunk_cost({{"", "", 1, 0.005, 1}, {"", "", 1, 0.005, 1}}, 0, 0, rated(), "USD").mbunkcost,
      0.02);
}

TEST(bunk_cost_test, average_price_per_type) {
  const bunk_cost c = avg_bunk_cost(100.5, 3, 150.25, 0, rated(), "EUR");
  // 100.5 x 150.25 = 15,100.125, and the half cent goes up. The 3 t of type 2 at price 0 bring
  // neither cost nor a line.
  EXPECT_DOUBLE_EQ(c.mbunkcost, 15100.13);
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_EQ(c.lines[0].text, "ifo180 cons 100.500mt at 150.25EUR");
  EXPECT_DOUBLE_EQ(c.lines[0].amount, 15100.13);
  // A negative consumption is costed as a credit: -1.25 x 100 = -125.00, next to 2 x 200.005 =
  // 400.01.
  EXPECT_DOUBLE_EQ(avg_bunk_cost(-1.25, 2, 100, 200.005, rated(), "EUR").mbunkcost, -125 + 400.01);
}

TEST(bunk_on_board, average_price_and_lot_texts) {
  const std::string open = "Voyage COMMENCED 01.03.2005 00:00 ";
  EXPECT_THAT(on_board_texts(open, rated(), false, 100, 150, 20.5, 400.5, {}, "USD"),
              ElementsAre(open + "IFO180     100.000mt Per 150.00USD" +
                          "    MGO         20.500mt Per 400.50USD"));
  // A type without stock is left out, but the four blanks that separate the second type from the
  // first remain.
  EXPECT_THAT(on_board_texts(open, rated(), false, 0, 0, 20.5, 400.5, {}, "USD"),
              ElementsAre(open + "    MGO         20.500mt Per 400.50USD"));
  EXPECT_THAT(on_board_texts(open, rated(), false, 0, 0, 0, 0, {}, "USD"), ElementsAre(open));

  const std::string l1 = "ifo180      10.000mt Per 280.00USD     ";
  const std::string l2 = "ifo180       5.000mt Per 300.00USD     ";
  const std::string l3 = "mgo          2.500mt Per 500.00USD     ";
  const bunk_lot a{"B1", "", 280, 10, 1}, b{"B2", "", 300, 5, 1}, c{"B3", "", 500, 2.5, 2},
      empty{"B4", "", 100, 0, 1};
  const std::string blanks(60, ' ');
  // The lot with 0 t is skipped. The two type 1 lots follow the opening words, and the type 2 lot
  // goes into a second text behind 60 blanks.
  EXPECT_THAT(on_board_texts(open, rated(), true, 0, 0, 0, 0, {a, empty, b, c}, "USD"),
              ElementsAre(open + l1 + l2, blanks + l3));
  EXPECT_THAT(on_board_texts(open, rated(), true, 0, 0, 0, 0, {a, b}, "USD"),
              ElementsAre(open + l1 + l2));
  // With lots in use the average figures are ignored: the nines must not show up, and without lots
  // only the opening words remain.
  EXPECT_THAT(on_board_texts(open, rated(), true, 9, 9, 9, 9, {}, "USD"), ElementsAre(open));
}

class bunk_rows_test : public data_dir {
 protected:
  // The rows as "id|text|zag|amo|text1|text2|text3|text4", blanks on the right cut.
  std::vector<std::string> rows(print_bas& p) {
    // Joins the printed fields of each row in table order, so a test can compare whole rows at
    // once.
    std::vector<std::string> out;
    xb::table& t = *p.table();
    for (t.go_top(); !t.eof(); t.skip()) {
      std::string s;
      for (const char* f : {"id", "text", "zag", "amo", "text1", "text2", "text3", "text4"}) {
        // The bar is added only once there is text before it, so the fields line up only while id
        // is filled, as it is in the rows checked here.
        if (!s.empty()) s += "|";
        s += xb::trim_right(t.text(f));
      }
      out.push_back(s);
    }
    return out;
  }
};

// Prints results of br_d_bun into a print table, so the texts depend on both the split and the
// layout. The reported and estimated columns show type 1 before the slash and type 2 after it.
TEST_F(bunk_rows_test, consumption_table_field_by_field) {
  bun_days d = voyage_days();
  d.mdur_off = 2;
  d.mdur_off_port = 0.5;
  d.mdur_off_sea = 1.5;
  {
    // Type 2 burnt nothing: its reported side of each "/" stays empty.
    print_bas p(r);
    print_bun(p, rated(), br_d_bun(rated(), d, 500, 0, true), true, true);
    // Port shows 4 x 2.930 = 11.719 t. The last total is what remains after the time off lines:
    // 500 - 1.465 - 36.621 = 461.914 reported and 512 - 1.5 - 37.5 = 473 estimated.
    EXPECT_THAT(
        rows(p),
        ElementsAre(
            "CON_SP|Vessel DETAILS - Estimated Speed: 14.5 kn in Laden, 15.0 kn in Ballast|||||"
            "|",
            "CONS_ZAG||IFO180    /MGO        CONSUMPTION|Days|Total Reported|Total Estimated|"
            "Per Day Reported|Per Day Estimated",
            "CONS_DET|Ports+Sheltering||   4.000|  11.719/|  12.000/   4.000|   2.930/|   3.000/"
            "   1.000",
            "CONS_DET|Laden||  10.000| 292.969/| 300.000/  10.000|  29.297/|  30.000/   1.000",
            "CONS_DET|Ballast||   8.000| 195.313/| 200.000/   8.000|  24.414/|  25.000/   1.000",
            "CONS_TOT|||  22.000| 500.000/| 512.000/  22.000||",
            "CONS_DET|TIME OFF (PORT)||  -0.500|  -1.465/|  -1.500/  -0.500|   2.930/|   3.000/"
            "   1.000",
            "CONS_DET|TIME OFF (SEA)||  -1.500| -36.621/| -37.500/  -1.500|  24.414/|  25.000/"
            "   1.000",
            "CONS_TOT|||  20.000| 461.914/| 473.000/  20.000||"));
  }
  {
    // Without the split all off days are one line at the port rate; no speed row outside the
    // bunker report, and without off days no second total.
    print_bas p(r);
    print_bun(p, rated(), br_d_bun(rated(), d, 500, 0, false), false, false);
    const std::vector<std::string> v = rows(p);
    // Header, three consumption lines, total, one time off line and the second total make seven.
    // The check is fatal because rows 5 and 6 are indexed below.
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v[0].substr(0, 9), "CONS_ZAG|");
    // Two days at the scaled port rate of 2.930 t come to 5.859 t, leaving 494.141 t on the next
    // row.
    EXPECT_EQ(
        v[5],
        "CONS_DET|TIME OFF||  -2.000|  -5.859/|  -6.000/  -2.000|   2.930/|   3.000/   1.000");
    EXPECT_EQ(v[6], "CONS_TOT|||  20.000| 494.141/| 506.000/  20.000||");
    print_bas q(r);
    print_bun(q, rated(), br_d_bun(rated(), voyage_days(), 500, 0, false), false, false);
    EXPECT_EQ(rows(q).size(), 5u);
  }
}

TEST_F(bunk_rows_test, cost_and_on_board_rows) {
  print_bas p(r);
  print_on_board(p, {"Voyage COMPLETED  x", "second"});
  // The amount is 1,000,000 x 1,000, written with 13 characters where the column format has 12.
  // Type 2 has no consumption and adds no row.
  print_bunk_cost(p, avg_bunk_cost(1000000, 0, 1000, 0, rated(), "USD"));
  // An amount wider than 12.2 is written whole.
  EXPECT_THAT(rows(p), ElementsAre("VOY_DET|Voyage COMPLETED  x||||||", "VOY_DET|second||||||",
                                   "RES_DET|ifo180 cons 1000000.000mt at 1000.00USD|||"
                                   "1000000000.00|||"));
}

TEST_F(bunk_rows_test, rated_figures_of_the_vessel) {
  // ANNAB stands before ANNA and begins with the same letters, so a search by prefix would return
  // its 99 t instead of ANNA's 30 t.
  xb::append_rows(*xb::table::open(make("VESSEL")), {{{"shipname", "ANNAB"}, {"cl1", 99.0}},
                                                     {{"shipname", "ANNA"},
                                                      {"cl1", 30.0},
                                                      {"cl2", 2.0},
                                                      {"cb1", 25.0},
                                                      {"cb2", 1.5},
                                                      {"conprt1", 3.0},
                                                      {"conprt2", 0.5},
                                                      {"sl1", 14.5},
                                                      {"sb1", 15.0},
                                                      {"bunktyp1", "IFO180"},
                                                      {"bunktyp2", "MGO"}}});
  const ship_rates s = br_d_ship(r, "ANNA");
  EXPECT_EQ(std::vector<double>({s.mcl1, s.mcl2, s.mcb1, s.mcb2, s.mcp1, s.mcp2, s.msl1, s.msb1}),
            std::vector<double>({30, 2, 25, 1.5, 3, 0.5, 14.5, 15}));
  EXPECT_EQ(xb::trim_right(s.cbunk1), "IFO180");
  EXPECT_EQ(xb::trim_right(s.cbunk2), "MGO");
  // ANN is only the beginning of a stored name and BERTA is not stored at all. Both must give zero
  // rates and empty fuel names, not the figures of a neighbouring record.
  for (const char* name : {"ANN", "BERTA"}) {
    const ship_rates n = br_d_ship(r, name);
    EXPECT_EQ(n.mcl1, 0) << name;
    EXPECT_EQ(n.cbunk1, "") << name;
  }
  // Nothing of the vessels is left open.
  EXPECT_EQ(r.areas.lowest_free_area(), 1);
}

}  // namespace
}  // namespace kelt::testing
