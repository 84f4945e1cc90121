// The operating details: which voyages are taken, their rows, the totals, average prices and
// shares, and the voyage table left as it stood.
#include "voyages/oper_det.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "qt_app.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;
using row_fields = std::map<std::string, std::string>;

::testing::Environment* const qt_env =
    ::testing::AddGlobalTestEnvironment(new kelt_test::qt_environment_of<QGuiApplication>);

// rows() reads every one of these fields, so an expected row has to name them all, with "" for the
// blank ones.
const char* const print_fields[] = {"id",    "text",  "zag",   "amo",   "text1", "text2", "text3",
                                    "text4", "text5", "text6", "text7", "text8", "text9", "text10"};

// Each test runs oper_det on a small voyage table, with a callback in place of the real
// calculation of a voyage, and then reads back the rows it put into the print table.
class oper_det_test : public data_dir {
 protected:
  oper_det_test() {
    make("VOYAGE");
    make("PORTS");
    xb::append_rows(r.areas.get(opn_basa(r, "PORTS")),
                    {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                     {{"kod_port", "P002"}, {"name_port", "ANTWERP"}},
                     {{"kod_port", "P003"}, {"name_port", "HAMBURG"}}});
    // Closed again so that the run does not find the ports table left open by this setup; the port
    // names in the rows still have to come from it.
    r.areas.close("PORTS");
    // This table stays open for the whole test. The rows below try the choice of voyages: V2 has
    // no duration, V3 has a begin quantity without an end quantity, and V5 belongs to ANNABEL,
    // whose name merely begins with ANNA. V1 has both quantities and V4 has neither, and both are
    // taken.
    voyages = &r.areas.get(opn_basa(r, "VOYAGE"));
    // Stored out of number order; only 1 and 4 are finished voyages of ANNA.
    xb::append_rows(
        *voyages, {{{"kod_voy", "V4"}, {"vessel", "ANNA"}, {"num_voy", "  4"}, {"v_dur", 8.0}},
                   {{"kod_voy", "V2"}, {"vessel", "ANNA"}, {"num_voy", "  2"}},  // no duration
                   {{"kod_voy", "V1"},
                    {"vessel", "ANNA"},
                    {"num_voy", "  1"},
                    {"v_dur", 10.0},
                    {"bq_bunk1", 100.0},
                    {"eq_bunk1", 20.0}},
                   {{"kod_voy", "V3"},  // a begin quantity and no end quantity
                    {"vessel", "ANNA"},
                    {"num_voy", "  3"},
                    {"v_dur", 5.0},
                    {"bq_bunk2", 50.0}},
                   {{"kod_voy", "V5"}, {"vessel", "ANNABEL"}, {"num_voy", "  1"}, {"v_dur", 3.0}}});
    // The key is num_voy as the table holds it, padded on the left to three characters. The values
    // are given by position, so a change in the member order of oper_voyage changes their meaning.
    // In print they become text 3.50, amo 4.25, text1 2.00, text2 0.25 and text8 1.50; then come 1
    // and 0.5 for the off times, 80 at 310.5 for the first bunker and nothing for the second.
    figures["  1"] = {"  1", *xb::datetime::parse("01.03.2005 06:00"),
                      3.5,   4.25,
                      2,     0.25,
                      1.5,   1,
                      0.5,   80,
                      0,     310.5,
                      0,     "P001",
                      "P002"};
    // The opposite edge cases: no off time, a second bunker of 4.5 at 600, and no first port, so
    // the route prints as "-HAMBURG" alone.
    figures["  4"] = {"  4", *xb::datetime::parse("15.04.2005 12:00"),
                      2,     1,
                      0.5,   0.5,
                      0,     0,
                      0,     20,
                      4.5,   300,
                      600,   "",
                      "P003"};
  }

  // Runs it with steps that answer from figures, note what they were asked and move the table.
  oper_totals run_it(print_bas& p, const char* vessel) {
    // The callback returns a copy of the prepared figures. For a voyage that has none, such as V2,
    // at() throws, so a wrongly taken voyage cannot pass unnoticed.
    return oper_det(r, p, "VOYAGE", vessel, [&](xb::table& t) -> std::optional<oper_voyage> {
      asked.push_back(std::string(xb::trim_right(t.text("kod_voy"))));
      // Read before go_top, which may put the table on another record.
      const std::string num = t.text("num_voy");
      // Moves the table on purpose: oper_det must find its own way to the next voyage and not
      // count on the callback leaving the record alone.
      t.go_top();
      return figures.at(num);
    });
  }

  // Copies the print table row by row in stored order. Only blanks on the right are trimmed, so
  // the padding on the left of a figure is part of the comparison: "  3.50" and "3.50" differ.
  static std::vector<row_fields> rows(print_bas& p) {
    std::vector<row_fields> v;
    xb::table& t = *p.table();
    for (t.go_top(); !t.eof(); t.skip()) {
      row_fields f;
      for (const char* n : print_fields) f[n] = std::string(xb::trim_right(t.text(n)));
      v.push_back(f);
    }
    return v;
  }

  // Points into r.areas, which owns the table, and is good only as long as VOYAGE stays open
  // there.
  xb::table* voyages = nullptr;
  std::map<std::string, oper_voyage> figures;
  // Codes of the voyages the callback was asked about, in the order of the calls.
  std::vector<std::string> asked;
};

TEST_F(oper_det_test, lists_the_finished_voyages_in_number_order_with_totals_and_shares) {
  // An order and a record that the run has to leave in order to list by number; the last two
  // checks expect both back.
  voyages->set_order("KOD_VOY");
  voyages->go(2);
  print_bas p(r);
  // This row must be gone after the run. The exact row count below would show it if it stayed.
  p.new_pnam("OLD", 1);  // emptied first
  const oper_totals t = run_it(p, "ANNA");
  // V4 is stored before V1, so this shows both the choice of voyages and the sorting by number.
  EXPECT_THAT(asked, ::testing::ElementsAre("V1", "V4"));
  const std::vector<row_fields> got = rows(p);
  // The total row adds up the two voyages: 3.5 + 2 = 5.50, 4.25 + 1 = 5.25, 2 + 0.5 = 2.50 and
  // 0.25 + 0.5 = 0.75, together 14 days. The shares follow from that, 5.5 / 14 = 39.29% and 0.75 /
  // 14 = 5.36%. The 1.50 in text8 is not part of the 14 and gets no share. A bunker quantity or
  // price of 0 prints blank, while a time of 0 prints as 0.00.
  const std::vector<row_fields> expected = {
      {{"id", "ALT_DET"},
       {"text", "  3.50"},
       {"zag", "  1"},
       {"amo", "  4.25"},
       {"text1", "  2.00"},
       {"text2", "  0.25"},
       {"text3", " 80.000"},
       {"text4", "  310.50"},
       {"text5", ""},
       {"text6", ""},
       {"text7", "01.03.2005 06:00"},
       {"text8", "  1.50"},
       {"text9", "ROTTERDAM"},
       {"text10", "-ANTWERP"}},
      {{"id", "ALT_DET"},
       {"text", "  2.00"},
       {"zag", "  4"},
       {"amo", "  1.00"},
       {"text1", "  0.50"},
       {"text2", "  0.50"},
       {"text3", " 20.000"},
       {"text4", "  300.00"},
       {"text5", "  4.500"},
       {"text6", "  600.00"},
       {"text7", "15.04.2005 12:00"},
       {"text8", "  0.00"},
       {"text9", ""},
       {"text10", "-HAMBURG"}},
      // Average price (80 x 310.50 + 20 x 300) / 100.
      {{"id", "ALT_TOT"},
       {"text", "    5.50"},
       {"zag", "   2"},
       {"amo", "    5.25"},
       {"text1", "    2.50"},
       {"text2", "    0.75"},
       {"text3", "  100.000"},
       {"text4", "  308.400"},
       {"text5", "    4.500"},
       {"text6", "  600.000"},
       {"text7", ""},
       {"text8", "    1.50"},
       {"text9", ""},
       {"text10", ""}},
      // Shares of 14 days.
      {{"id", "ALT_PCT"},
       {"text", "   39.29%"},
       {"zag", ""},
       {"amo", "   37.50%"},
       {"text1", "   17.86%"},
       {"text2", "    5.36%"},
       {"text3", ""},
       {"text4", ""},
       {"text5", ""},
       {"text6", ""},
       {"text7", ""},
       {"text8", ""},
       {"text9", ""},
       {"text10", ""}},
  };
  // The extra row is the closing PAUSE. This has to be an ASSERT, because the loop below indexes
  // got by the size of expected.
  ASSERT_EQ(got.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << i;
  EXPECT_EQ(got.back().at("id"), "PAUSE");
  EXPECT_EQ(got.back().at("text"), "");

  // The totals the consumption analysis takes over.
  EXPECT_EQ(t.voyages, 2);
  // The returned totals are plain numbers, not the rounded texts of the rows, and must agree with
  // them: 3.5 + 2 days, 80 + 20 of the first bunker and 0 + 4.5 of the second.
  EXPECT_DOUBLE_EQ(t.e_bq1, 5.5);
  EXPECT_DOUBLE_EQ(t.cons_q1, 100);
  EXPECT_DOUBLE_EQ(t.cons_q2, 4.5);
  // Off time comes back split in two, 1 and 0.5, both from V1; together they make the 1.50 of the
  // total row.
  EXPECT_DOUBLE_EQ(t.mdur_off_port, 1);
  EXPECT_DOUBLE_EQ(t.mdur_off_sea, 0.5);

  EXPECT_EQ(voyages->order(), "KOD_VOY");
  EXPECT_EQ(voyages->recno(), 2u);
}

TEST_F(oper_det_test, lot_costing_leaves_every_end_price_out) {
  // The figures still carry the prices 310.5, 300 and 600, so blank fields can only come from this
  // setting. It must be set before the run.
  r.spr.spr_vosgren = true;
  print_bas p(r);
  run_it(p, "ANNA");
  // Goes through the total row too, where an average price would otherwise stand.
  for (const row_fields& f : rows(p)) {
    EXPECT_EQ(f.at("text4"), "") << f.at("id");
    EXPECT_EQ(f.at("text6"), "") << f.at("id");
  }
}

TEST_F(oper_det_test, a_vessel_without_a_finished_voyage_gets_zeros_and_no_shares) {
  print_bas p(r);
  // BERTA has no row in the table at all, so the callback is never called.
  const oper_totals t = run_it(p, "BERTA");
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(t.voyages, 0);
  const std::vector<row_fields> got = rows(p);
  ASSERT_EQ(got.size(), 3u);
  // Sums of days print as 0.00 and the count as 0, but quantities and prices stay blank.
  EXPECT_EQ(got[0], (row_fields{{"id", "ALT_TOT"},
                                {"text", "    0.00"},
                                {"zag", "   0"},
                                {"amo", "    0.00"},
                                {"text1", "    0.00"},
                                {"text2", "    0.00"},
                                {"text3", ""},
                                {"text4", ""},
                                {"text5", ""},
                                {"text6", ""},
                                {"text7", ""},
                                {"text8", "    0.00"},
                                {"text9", ""},
                                {"text10", ""}}));
  // With 0 days in total there is nothing to divide by. The share row is still written, with its
  // four fields blank.
  for (const char* f : {"text", "amo", "text1", "text2"}) EXPECT_EQ(got[1].at(f), "") << f;
  EXPECT_EQ(got[1].at("id"), "ALT_PCT");
  EXPECT_EQ(got[2].at("id"), "PAUSE");
}

TEST_F(oper_det_test, the_details_layout_prints_every_row_kind) {
  print_bas p(r);
  run_it(p, "ANNA");
  // The consumption analysis of the totals follows, as the engine adds it.
  p.new_plist("", "CONS_ZAG");
  // Each kind of row takes two calls here: one with the id alone, then one with an empty id and
  // the texts.
  p.new_plist("", "", std::string("IFO180/MGO CONSUMPTION"), std::string("Days"),
              {"Total Reported", "Total Estimated", "Per Day Reported", "Per Day Estimated"});
  p.new_plist("", "CONS_DET");
  p.new_plist("Ports+Sheltering", "", std::nullopt, std::string("   3.250"),
              {"  12.000/   1.000", "  10.000/", "   3.692/   0.308", "   3.077/"});
  p.new_plist("", "CONS_TOT");
  p.new_plist("", "", std::nullopt, std::string("  13.500"), {" 100.000/   4.500"});
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  // The layouts are found from the place of the test program and not from the working directory: a
  // program /b/bin/t reads /b/resources/reports. The /proc link ties this test to Linux.
  const fs::path reports = exe.parent_path().parent_path() / "resources" / "reports";
  const report::document d = report::run(reports.string(), "DETAILS", *p.table());
  const fs::path pdf = root_ / "details.pdf";
  report::write_pdf(d, pdf.string());
  const std::vector<std::string> pages = kelt_test::pdf_pages(pdf);
  // Must hold before pages[0] is used, and shows that all the rows fit on one page.
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  // Each row's figures in print order, the route as one text.
  size_t at = 0;
  // The list follows the order of the print, so a new text has to go in at its own place. Values
  // that occur twice, such as 1.50 and 4.500, are listed twice, once for the voyage and once for
  // the total.
  for (const char* text : {"OPERATING DETAILS",
                           "1",
                           "01.03.2005 06:00",
                           "ROTTERDAM-ANTWERP",
                           "3.50",
                           "4.25",
                           "2.00",
                           "0.25",
                           "1.50",
                           "80.000",
                           "310.50",
                           "4",
                           "15.04.2005 12:00",
                           "-HAMBURG",
                           "20.000",
                           "300.00",
                           "4.500",
                           "600.00",
                           "Voyages",
                           "2",
                           "5.50",
                           "5.25",
                           "2.50",
                           "0.75",
                           "1.50",
                           "100.000",
                           "308.400",
                           "4.500",
                           "600.000",
                           "Share of days",
                           "39.29%",
                           "37.50%",
                           "17.86%",
                           "5.36%",
                           "IFO180/MGO CONSUMPTION",
                           "Days",
                           "Total Reported",
                           "Per Day Estimated",
                           "Ports+Sheltering",
                           "3.250",
                           "12.000/",
                           "1.000",
                           "13.500",
                           "100.000/",
                           "Page 1"}) {
    // The search starts where the last hit ended, so a text that is on the page but too early
    // counts as missing.
    const size_t found = page.find(text, at);
    ASSERT_NE(found, std::string::npos) << text << " after " << at << "\n" << page;
    // Steps past the whole hit: "3.50" found at 100 makes the next search start at 104, so no
    // characters are counted for two texts.
    at = found + std::string(text).size();
  }
}

}  // namespace
}  // namespace kelt::testing
