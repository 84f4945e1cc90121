// The arithmetic of passages and daily reports: days, speed and the bunker split of a row, the
// totals under the two day rules, the bunker report's rows read back from a voyage's table and
// printed through its layout, and the widening of older bunker fields.
#include "voyages/passage_calc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/print_bas.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "qt_app.h"
#include "voyages/bunker_upgrade.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using strings = std::vector<std::string>;

::testing::Environment* const qt_env =
    ::testing::AddGlobalTestEnvironment(new kelt_test::qt_environment_of<QGuiApplication>);

mile_figures hours(double h, double hs = 0, double miles = 0) {
  mile_figures f;
  f.hours = h;
  f.hours_st = hs;
  f.miles = miles;
  return f;
}

TEST(passage_arithmetic, days_speed_and_split_of_a_row) {
  struct row {
    const char* what;
    mile_figures f;
    double sea_days, shelter_days, speed;
  };
  mile_figures with_minutes = hours(10, 0, 105);
  with_minutes.minutes = 30;
  with_minutes.minutes_st = 36;
  const row cases[] = {
      {"60 h at sea, 12 h sheltering", hours(60, 12, 600), 2.5, 0.5, 10},
      {"minutes add to the hours", with_minutes, 0.44, 0.03, 10},
      {"no hours gives speed 0", hours(0, 0, 50), 0, 0, 0},
      {"1.1 h rounds to 0.05 days", hours(1.1), 0.05, 0, 0},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(sea_days(c.f), c.sea_days);
    EXPECT_DOUBLE_EQ(shelter_days(c.f), c.shelter_days);
    EXPECT_DOUBLE_EQ(passage_values(c.f).speed, c.speed);
  }
}

TEST(passage_arithmetic, the_bunker_splits_into_sheltering_and_sea) {
  mile_figures f = hours(60, 12);
  f.consp1 = 2.5;
  f.bun1 = 50;
  f.consp2 = 0.333;
  f.bun2 = 4;
  const passage_shown s = passage_values(f);
  EXPECT_DOUBLE_EQ(s.b1.shelter, 1.25);
  EXPECT_DOUBLE_EQ(s.b1.sea, 48.75);
  EXPECT_DOUBLE_EQ(*s.b1.per_day, 19.5);
  EXPECT_DOUBLE_EQ(s.b2.shelter, 0.167) << "0.1665 rounded to 3 decimals";
  EXPECT_DOUBLE_EQ(*s.b2.per_day, 1.533) << "3.833 over 2.5 days";

  // Without sea hours the whole bunker is the sea part and no consumption follows.
  f.hours = 0;
  const passage_shown none = passage_values(f);
  EXPECT_DOUBLE_EQ(none.b1.sea, 48.75);
  EXPECT_FALSE(none.b1.per_day);
  EXPECT_FALSE(none.b2.per_day);
}

TEST(passage_arithmetic, totals_under_the_two_day_rules) {
  mile_figures fast = hours(24, 0, 240);
  fast.cons1 = 10;
  mile_figures slow = hours(48, 6, 480);
  slow.cons1 = 20;
  slow.cons2 = 3;
  struct row {
    const char* what;
    std::vector<mile_figures> rows;
    day_rule rule;
    double sea_days, shelter_days, speed;
    std::string cons;
  };
  const row cases[] = {
      {"two rows of 1.1 h as passages",
       {hours(1.1), hours(1.1)},
       day_rule::rows_rounded,
       0.10,
       0,
       0,
       "/"},
      {"two rows of 1.1 h as reports",
       {hours(1.1), hours(1.1)},
       day_rule::hours_rounded,
       0.09,
       0,
       0,
       "/"},
      {"rows without hours",
       {hours(0, 0, 10), hours(0, 0, 20)},
       day_rule::rows_rounded,
       0,
       0,
       0,
       "/"},
      // (10 x 1 + 20 x 2) / 3 days and 3 x 2 / 3 days.
      {"consumption weighted by hours at sea",
       {fast, slow},
       day_rule::hours_rounded,
       3,
       0.25,
       10,
       "16.667/ 2.000"},
      {"no rows", {}, day_rule::rows_rounded, 0, 0, 0, "/"},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    const mile_totals t = totals_of(c.rows, c.rule);
    EXPECT_DOUBLE_EQ(t.sea_days, c.sea_days);
    EXPECT_DOUBLE_EQ(t.shelter_days, c.shelter_days);
    EXPECT_DOUBLE_EQ(t.speed, c.speed);
    EXPECT_EQ(bunker_pair(t.cons1, t.cons2, 6, 3), c.cons);
  }
}

TEST(passage_arithmetic, names_and_pairs_as_the_lists_show_them) {
  EXPECT_EQ(display_name("ROTTERDAM"), "Rotterdam");
  EXPECT_EQ(display_name("Voy Commenced"), "Voy Commenced");
  EXPECT_EQ(display_name("Next Voyage"), "Next Voyage");
  EXPECT_EQ(display_name(""), "");
  EXPECT_EQ(bunker_pair(1.5, 0, 7, 3), "  1.500/");
  EXPECT_EQ(bunker_pair(0, 2, 6, 3), "/ 2.000");
  EXPECT_EQ(bunker_pair(120, 5, 6, 3), "120.000/ 5.000") << "wider than 6.3, written whole";
}

class passage_rows_test : public data_dir {
 protected:
  passage_rows_test() {
    xb::append_rows(*xb::table::open(make("PORTS")),
                    {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                     {{"kod_port", "P002"}, {"name_port", "ANTWERP"}}});
    make("MILE_VOY");
    upgrade_bunker_on_board(r);
    // Stored out of order: the table's working order decides.
    xb::append_rows(*xb::table::open(path_of("MILE_VOY")),
                    {{{"kod_voy", "V001"},
                      {"num_point", 2},
                      {"m_kod", "M002"},
                      {"typ_line", "P"},
                      {"mm_kod", "    "},
                      {"port_from", "P001"},
                      {"port_to", "Next"},
                      {"m_depart", *xb::datetime::parse("04.03.2005 06:00")},
                      {"m_hours", 1.1},
                      {"m_hours_st", 24.0},
                      {"m_miles", 11.0},
                      {"m_bun_1", 60.0},
                      {"m_cons1", 10.0},
                      {"m_consp1", 3.0}},
                     {{"kod_voy", "V001"},
                      {"num_point", 2},
                      {"m_kod", "M004"},
                      {"typ_line", "D"},
                      {"mm_kod", "M001"},
                      {"m_arriv", *xb::datetime::parse("02.03.2005 00:00")},
                      {"m_hours", 1.1},
                      {"m_hours_st", 3.0},
                      {"m_miles", 10.0},
                      {"m_bun_1", 80.25},
                      {"m_cons1", 10.0}},
                     {{"kod_voy", "V001"},
                      {"num_point", 1},
                      {"m_kod", "M001"},
                      {"typ_line", "P"},
                      {"mm_kod", "    "},
                      {"port_from", "Comm"},
                      {"port_to", "P001"},
                      {"m_depart", *xb::datetime::parse("01.03.2005 00:00")},
                      {"m_arriv", *xb::datetime::parse("03.03.2005 12:00")},
                      {"m_hours", 60.0},
                      {"m_hours_st", 12.0},
                      {"m_miles", 600.0},
                      {"m_miles_t", 620.0},
                      {"m_bun_1", 60.0},
                      {"m_bun_2", 5.0},
                      {"m_cons1", 19.5},
                      {"m_cons2", 2.0},
                      {"m_consp1", 2.5},
                      {"m_consp2", 0.5}},
                     {{"kod_voy", "V001"},
                      {"num_point", 1},
                      {"m_kod", "M003"},
                      {"typ_line", "D"},
                      {"mm_kod", "M001"},
                      {"m_arriv", *xb::datetime::parse("01.03.2005 00:00")},
                      {"m_hours", 1.1},
                      {"m_miles", 12.0},
                      {"m_bun_1", 90.5},
                      {"m_cons1", 20.0}},
                     {{"kod_voy", "V002"},
                      {"num_point", 1},
                      {"m_kod", "M005"},
                      {"typ_line", "P"},
                      {"mm_kod", "    "},
                      {"port_from", "P002"},
                      {"m_hours", 5.0},
                      {"m_bun_1", 99.0}}});
  }

  // The print rows: id, text (trailing blanks kept for the padded parts), text1..text6.
  static std::vector<strings> rows(print_bas& p) {
    std::vector<strings> out;
    xb::table& t = *p.table();
    for (t.go_top(); !t.eof(); t.skip()) {
      strings row{std::string(xb::trim_right(t.text("id"))),
                  std::string(xb::trim_right(t.text("text")))};
      for (const char* f : {"text1", "text2", "text3", "text4", "text5", "text6"}) {
        row.push_back(std::string(xb::trim_right(t.text(f))));
      }
      for (const char* f : {"zag", "amo"}) EXPECT_TRUE(xb::is_blank(t.text(f))) << f;
      out.push_back(row);
    }
    return out;
  }
};

TEST_F(passage_rows_test, the_lines_of_a_voyage_in_order_with_their_routes) {
  const std::vector<passage_with_reports> v = voyage_passages(r, "V001");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].passage.key, "M001");
  EXPECT_EQ(v[0].passage.stored_route(), "Voy Commenced-ROTTERDAM");
  EXPECT_EQ(v[1].passage.display_route(), "Rotterdam-Next Voyage");
  ASSERT_EQ(v[0].reports.size(), 2u);
  EXPECT_EQ(v[0].reports[0].key, "M003");
  EXPECT_EQ(v[0].reports[1].key, "M004");
  EXPECT_TRUE(v[1].reports.empty());
  EXPECT_EQ(voyage_passages(r, "V002")[0].passage.stored_route(), "ANTWERP-")
      << "a passage without its arrival port names none";
}

TEST_F(passage_rows_test, the_bunker_report_rows) {
  print_bas p(r);
  calc_speed(p, voyage_passages(r, "V001"));
  const std::string from_comm = xb::padr("Voy Commenced 01.03.2005 00:00", 40);
  const std::string from_rotterdam = xb::padr("Rotterdam 04.03.2005 06:00", 40);
  EXPECT_THAT(
      rows(p),
      ElementsAre(
          strings{"SP_DET", from_comm + "Rotterdam 03.03.2005 12:00", "  600  620", "  2.50  0.50",
                  " 10.00", " 60.000/  5.000", "19.500/ 2.000", " 2.500/ 0.500"},
          strings{"SPD_ZAG", "", "Miles", "Hrs (Sea)", "Speed, kn", "Bunker on Board",
                  "Cons at Sea", "Hrs (Shelt)"},
          strings{"SPD_DET", "01.03.2005", "   12", "   1.1", " 10.91", " 90.500/", "20.000/",
                  "   0.0"},
          strings{"SPD_DET", "02.03.2005", "   10", "   1.1", "  9.09", " 80.250/", "10.000/",
                  "   3.0"},
          // The reports' days round the summed hours: 2.2 h are 0.09 days.
          strings{"SPD_TOT", "Total", "   22", "  0.09 ds", " 10.00", "", "15.000/", "  0.13 ds"},
          strings{"SP_DET", from_rotterdam + "Next Voyage", "   11    0", "  0.05  1.00", " 10.00",
                  " 60.000/", "10.000/", " 3.000/"},
          // The passages' days add their rounded days; two passages of 60 t print 120.000
          // whole; the port rating is weighted by the sheltering days.
          strings{"SP_TOT", "Total", "  611  620", "  2.55  1.50", " 10.00", "120.000/ 5.000",
                  "19.329/ 1.964", " 2.833/ 0.167"}));
}

TEST_F(passage_rows_test, a_passage_from_the_commencement_to_the_next_voyage) {
  xb::append_rows(*xb::table::open(path_of("MILE_VOY")),
                  {{{"kod_voy", "V003"},
                    {"num_point", 1},
                    {"m_kod", "M009"},
                    {"typ_line", "P"},
                    {"mm_kod", "    "},
                    {"port_from", "Comm"},
                    {"port_to", "Next"},
                    {"m_depart", *xb::datetime::parse("10.03.2005 18:00")},
                    {"m_arriv", *xb::datetime::parse("11.03.2005 18:00")},
                    {"m_hours", 24.0},
                    {"m_miles", 288.0}}});
  const std::vector<passage_with_reports> v = voyage_passages(r, "V003");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].passage.stored_route(), "Voy Commenced-Next Voyage");
  EXPECT_EQ(v[0].passage.display_route(), "Voy Commenced-Next Voyage");
  print_bas p(r);
  calc_speed(p, v);
  const std::vector<strings> printed = rows(p);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0][1], xb::padr("Voy Commenced 10.03.2005 18:00", 40) + "Next Voyage")
      << "no arrival time for the next voyage";
  EXPECT_EQ(printed[0][4], " 12.00");
  EXPECT_EQ(printed[1][4], " 12.00");
}

TEST_F(passage_rows_test, a_voyage_without_passages_prints_only_the_total) {
  print_bas p(r);
  calc_speed(p, voyage_passages(r, "V009"));
  EXPECT_THAT(rows(p), ElementsAre(strings{"SP_TOT", "Total", "    0    0", "  0.00  0.00",
                                           "  0.00", "/", "/", "/"}));
}

TEST_F(passage_rows_test, the_bunker_layout_prints_every_row_kind) {
  print_bas p(r);
  calc_speed(p, voyage_passages(r, "V001"));
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const fs::path reports = exe.parent_path().parent_path() / "resources" / "reports";
  const report::document d = report::run(reports.string(), "BUNKER", *p.table());
  const fs::path pdf = root_ / "bunker.pdf";
  report::write_pdf(d, pdf.string());
  const std::vector<std::string> pages = kelt_test::pdf_pages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  size_t at = 0;
  for (const char* text : {"PASSAGES AND BUNKER CONSUMPTION",
                           "Voy Commenced 01.03.2005 00:00",
                           "Rotterdam 03.03.2005 12:00",
                           "600",
                           "620",
                           "2.50",
                           "0.50",
                           "10.00",
                           "60.000/",
                           "5.000",
                           "19.500/ 2.000",
                           "2.500/ 0.500",
                           "Miles",
                           "Hrs (Sea)",
                           "Speed, kn",
                           "Bunker on Board",
                           "Cons at Sea",
                           "Hrs (Shelt)",
                           "01.03.2005",
                           "10.91",
                           "90.500/",
                           "02.03.2005",
                           "9.09",
                           "Total",
                           "0.09 ds",
                           "15.000/",
                           "0.13 ds",
                           "Rotterdam 04.03.2005 06:00",
                           "Next Voyage",
                           "Total",
                           "611",
                           "620",
                           "2.55",
                           "1.50",
                           "120.000/ 5.000",
                           "19.329/ 1.964",
                           "2.833/ 0.167"}) {
    const size_t found = page.find(text, at);
    ASSERT_NE(found, std::string::npos) << text << " after " << at << " in\n" << page;
    at = found + 1;
  }
}

class bunker_upgrade_test : public data_dir {
 protected:
  struct width {
    int w, d;
    bool operator==(const width&) const = default;
  };
  width of(const char* table, const char* field) {
    auto t = xb::table::open(path_of(table));
    const xb::field_def& f = t->fields()[static_cast<size_t>(t->fields().find(field))];
    return {f.width, f.decimals};
  }
  strings waits() const {
    strings v;
    for (const auto& w : m.waits) v.push_back(w.text);
    return v;
  }
};

TEST_F(bunker_upgrade_test, the_passages_bunker_is_widened_once_with_its_rows_kept) {
  xb::append_rows(*xb::table::open(make("MILE_VOY")),
                  {{{"m_kod", "M001"}, {"m_bun_1", 99.999}, {"m_bun_2", -9.5}}});
  EXPECT_EQ(of("MILE_VOY", "m_bun_1"), (width{6, 3}));
  EXPECT_TRUE(upgrade_bunker_on_board(r));
  EXPECT_EQ(of("MILE_VOY", "m_bun_1"), (width{7, 3}));
  EXPECT_EQ(of("MILE_VOY", "m_bun_2"), (width{7, 3}));
  EXPECT_FALSE(upgrade_bunker_on_board(r)) << "a widened table is left alone";
  EXPECT_THAT(waits(), ElementsAre("UPGRADE BUNKER ON BOARD"));
  EXPECT_EQ(m.clears, 1);
  auto t = xb::table::open(path_of("MILE_VOY"));
  t->go_top();
  EXPECT_DOUBLE_EQ(t->num("m_bun_1"), 99.999);
  EXPECT_DOUBLE_EQ(t->num("m_bun_2"), -9.5);
  // The wider field now takes what the old one could not.
  t->put("m_bun_1", xb::value(999.999));
  EXPECT_DOUBLE_EQ(t->num("m_bun_1"), 999.999);
}

TEST_F(bunker_upgrade_test, the_lot_price_is_widened_with_the_working_year) {
  xb::append_rows(*xb::table::open(make("VOYBUNK")),
                  {{{"kod_voy", "V001"}, {"typb", "B1"}, {"price", 999.99}}});
  EXPECT_EQ(of("VOYBUNK", "price"), (width{6, 2}));
  EXPECT_TRUE(upgrade_bunker_price(r));
  EXPECT_EQ(of("VOYBUNK", "price"), (width{8, 2}));
  EXPECT_FALSE(upgrade_bunker_price(r));
  EXPECT_THAT(waits(), ElementsAre("UPGRADE BUNKER PRICE 2005"));
  auto t = xb::table::open(path_of("VOYBUNK"));
  t->go_top();
  EXPECT_DOUBLE_EQ(t->num("price"), 999.99);
  EXPECT_EQ(xb::trim_right(t->text("typb")), "B1");
}

// A lot table made from its built-in structure beside a voyage table that is already wide: its
// quantity is widened on its own, and then holds a lot of 1,000 t or more.
TEST_F(bunker_upgrade_test, the_lot_quantity_is_widened_on_its_own_with_the_working_year) {
  xb::append_rows(*xb::table::open(make("VOYBUNK")),
                  {{{"kod_voy", "V001"}, {"typb", "B2"}, {"qtty", 999.999}, {"price", 12.5}}});
  EXPECT_EQ(of("VOYBUNK", "qtty"), (width{7, 3}));
  EXPECT_TRUE(upgrade_lot_quantity(r));
  EXPECT_EQ(of("VOYBUNK", "qtty"), (width{8, 3}));
  EXPECT_FALSE(upgrade_lot_quantity(r)) << "a widened table is left alone";
  EXPECT_THAT(waits(), ElementsAre("UPGRADE VOYBUNK 2005"));
  EXPECT_EQ(m.clears, 1);
  auto t = xb::table::open(path_of("VOYBUNK"));
  t->go_top();
  EXPECT_DOUBLE_EQ(t->num("qtty"), 999.999);
  EXPECT_DOUBLE_EQ(t->num("price"), 12.5);
  EXPECT_EQ(xb::trim_right(t->text("typb")), "B2");
  t->put("qtty", xb::value(1250.5));
  EXPECT_DOUBLE_EQ(t->num("qtty"), 1250.5);
}

}  // namespace
}  // namespace kelt::testing
