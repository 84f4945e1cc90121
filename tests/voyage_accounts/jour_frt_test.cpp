// The journal's freight list, without a window: receipts made net or with their management
// commission per voyage and cargo line, zero rows, the total and the voyages counted.
#include "voyage_accounts/jour_frt.h"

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

namespace kelt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ANNA's voyages 7 (fixture CH01 of 2005, lines WHEAT and BARLEY), 8 (fixture CH02 of 2004,
// line MAIZE), 9 of another kind, and BERTA's voyage 12; a receipt is booked with its four
// deductions as the receipt editor books them.
class jour_frt_test : public testing::data_dir {
 protected:
  jour_frt_test() {
    r.spr.spr_cur = "USD";
    // The four codes are the same strings as typs in receipt(), where they mark the deduction
    // rows; change them in both places together.
    r.kod_com_chr = "CCHR";
    r.kod_com_man = "CMAN";
    r.kod_com_oth = "COTH";
    r.kod_bank = "BANK";
    for (const char* t : {"EXPENS", "CHART", "CH_CARG"}) make(t);
    // CHART and CH_CARG exist once for the working year and once for 2004, because a voyage's
    // y_chart decides which pair holds its fixture.
    for (const char* t : {"CHART", "CH_CARG"}) make(t, "2004");
    xb::append_rows(*xb::table::open(make("CARGO")),
                    {{{"kod_cargo", "WHT"}, {"name_cargo", "WHEAT"}},
                     {{"kod_cargo", "BRL"}, {"name_cargo", "BARLEY"}},
                     {{"kod_cargo", "MAZ"}, {"name_cargo", "MAIZE"}}});
    // V008 is stored before V007, so a list that came out in record order would show 8 before 7.
    // The numbers are padded to three characters, which makes text order agree with numeric order
    // ("  9" before " 12").
    xb::append_rows(*xb::table::open(make("VOYAGE")), {{{"kod_voy", "V008"},
                                                        {"vessel", "ANNA"},
                                                        {"num_voy", "  8"},
                                                        {"v_stch", "S"},
                                                        {"kod_chart", "CH02"},
                                                        {"y_chart", "2004"}},
                                                       {{"kod_voy", "V007"},
                                                        {"vessel", "ANNA"},
                                                        {"num_voy", "  7"},
                                                        {"v_stch", "S"},
                                                        {"kod_chart", "CH01"},
                                                        {"y_chart", "2005"}},
                                                       {{"kod_voy", "V009"},
                                                        {"vessel", "ANNA"},
                                                        {"num_voy", "  9"},
                                                        {"v_stch", "I"},
                                                        {"kod_chart", "CH01"},
                                                        {"y_chart", "2005"}},
                                                       {{"kod_voy", "V012"},
                                                        {"vessel", "BERTA"},
                                                        {"num_voy", " 12"},
                                                        {"v_stch", "S"},
                                                        {"kod_chart", "CH01"},
                                                        {"y_chart", "2005"}}});
    xb::append_rows(*xb::table::open(path_of("CHART")),
                    {{{"kod_chart", "CH01"}, {"cpdate", xb::date::from_ymd(2005, 2, 1)}}});
    xb::append_rows(*xb::table::open(path_of("CHART", "2004")),
                    {{{"kod_chart", "CH02"}, {"cpdate", xb::date::from_ymd(2004, 11, 30)}}});
    xb::append_rows(*xb::table::open(path_of("CH_CARG")),
                    {{{"kod_line", "L001"}, {"kod_chart", "CH01"}, {"cargo", "WHT"}},
                     {{"kod_line", "L002"}, {"kod_chart", "CH01"}, {"cargo", "BRL"}}});
    xb::append_rows(*xb::table::open(path_of("CH_CARG", "2004")),
                    {{{"kod_line", "L003"}, {"kod_chart", "CH02"}, {"cargo", "MAZ"}}});
    opn_basa(r, "VOYAGE", 0, false, 0, true);
    // The first test checks this order after the list is made, so it has to be set before jour_frt
    // runs.
    r.areas.get("VOYAGE").set_order("KOD_VOY");
  }

  // A receipt of qty % with its deductions bank, charterers', management and other commission;
  // the base amounts at rate dm.
  void receipt(const char* p_kod, const char* voy, const char* line, int day, double qty,
               double amount, const char* cur, double dm, std::vector<double> deductions) {
    // Builds one EXPENS row. A receipt and its deductions share voyage, line, day, currency and
    // rate, and differ in key, parent key, type and amount. The percentage goes on the F row
    // alone, so a receipt of 60 % with four deductions adds up to 60 and not 300.
    const auto row = [&](const char* key, const char* pp, const char* typ, const char* kind,
                         double a) -> xb::row_values {
      return {{"p_kod", key},
              {"pp_kod", pp},
              {"r_kod", "F"},
              {"typ", typ},
              {"typ_frei", kind},
              {"kod_voy", voy},
              {"kod_act", line},
              {"dat_exp", xb::date::from_ymd(2005, 3, day)},
              {"cur", cur},
              {"amount", a},
              {"roe", 1.0},
              {"amount_dm", a * dm},
              {"qty", kind[0] == 'F' ? qty : 0.0}};
    };
    std::vector<xb::row_values> rows;
    // A quantity of 0 books no FRT row, which leaves deductions pointing to a receipt that is not
    // in the table.
    if (qty != 0) rows.push_back(row(p_kod, "", "FRT ", "F", amount));
    const char* typs[] = {"BANK", "CCHR", "CMAN", "COTH"};
    // The position in the vector picks the type, so {10, 0, 50} books 10 bank, a zero charterers'
    // commission and 50 management commission, and {10} books the bank charge alone. The vector
    // may hold at most four amounts, the length of typs.
    for (size_t i = 0; i < deductions.size(); ++i) {
      // What ties a deduction to its receipt is pp_kod, which holds the receipt's full key, and
      // not this key: R001 and R002 both give R00a to R00d.
      const std::string key = std::string(p_kod).substr(0, 3) + char('a' + i);
      rows.push_back(row(key.c_str(), p_kod, typs[i], "C", deductions[i]));
    }
    xb::append_rows(*xb::table::open(path_of("EXPENS")), rows);
  }

  // Joins a row's cells with bars, so padding and blank cells show in the expected text; a
  // trailing bar is an empty last cell.
  static std::vector<std::string> rows(const jour_freight& f) {
    std::vector<std::string> v;
    for (const jour_frt_row& row : f.rows) {
      std::string line;
      for (const std::string& c : row.cells) line += (line.empty() ? "" : "|") + c;
      v.push_back(line);
    }
    return v;
  }
  // Without further arguments the list is net and of kind S, which leaves out ANNA's voyage 9 with
  // its kind I.
  jour_freight list(const char* vessel, bool commission = false, const char* kind = "S") {
    return jour_frt(r, {.vessel = vessel, .mf_typef = kind, .commission = commission});
  }
};

TEST_F(jour_frt_test,
       receipts_are_listed_net_by_voyage_and_line_and_lines_without_postings_at_zero) {
  // 60000 less 30 bank and 1500 charterers' commission is 58470, the fifth column; taking off 750
  // and 600 as well leaves 57120 net.
  receipt("R001", "V007", "L001", 14, 60, 60000, "USD", 1, {30, 1500, 750, 600});
  // 40000 - 1000 is 39000 EUR, less 500 and 400 it is 38100 EUR, and at 1.25 that makes 47625 in
  // the base currency, the seventh column.
  receipt("R002", "V007", "L001", 20, 40, 40000, "EUR", 1.25, {0, 1000, 500, 400});
  // The previous year's fixture of voyage 8 still lists its freight.
  receipt("R003", "V008", "L003", 2, 100, 5000, "USD", 1, {10});
  const jour_freight f = list("ANNA");
  // L002 has no postings and still gets its BARLEY row, with 0 % and neither date nor currency.
  EXPECT_THAT(rows(f),
              ElementsAre("7|WHEAT|14.03.2005| 60%|    58470.00 USD|    57120.00|    57120.00|",
                          "7|WHEAT|20.03.2005| 40%|    39000.00 EUR|    38100.00|    47625.00|",
                          "7|BARLEY||  0%|        0.00|        0.00|        0.00|",
                          "8|MAIZE|02.03.2005|100%|     4990.00 USD|     4990.00|     4990.00|"));
  // The total adds the base currency column, so the euro receipt enters as 47625 and not as 38100.
  EXPECT_DOUBLE_EQ(f.total, 57120 + 47625 + 4990);
  // A voyage counts once however many rows it has: the four rows come from voyages 7 and 8.
  EXPECT_EQ(f.voyages, 2);
  // The voyage table is given back in its order.
  EXPECT_EQ(r.areas.get("VOYAGE").order(), "KOD_VOY");
}

TEST_F(jour_frt_test, commission_mode_lists_the_management_commission_with_the_charter_party_date) {
  receipt("R001", "V007", "L001", 14, 60, 60000, "USD", 1, {30, 1500, 750, 600});
  receipt("R003", "V008", "L003", 2, 100, 5000, "USD", 1, {10, 0, 50});
  // Commission mode keeps the fifth column of the net list and puts the management commission in
  // the two after it. The last cell takes the fixture's cpdate, 01.02.2005 from CH01 and
  // 30.11.2004 from CH02 in the 2004 table; the zero row stays without a date although CH01 has
  // one.
  const jour_freight f = list("ANNA", true);
  EXPECT_THAT(
      rows(f),
      ElementsAre("7|WHEAT|14.03.2005| 60%|    58470.00 USD|      750.00|      750.00|01.02.2005",
                  "7|BARLEY||  0%|        0.00|        0.00|        0.00|",
                  "8|MAIZE|02.03.2005|100%|     4990.00 USD|       50.00|       50.00|30.11.2004"));
  // The two management commissions, 750 + 50.
  EXPECT_DOUBLE_EQ(f.total, 800);
}

TEST_F(jour_frt_test,
       a_line_with_only_deductions_shows_no_row_and_no_voyage_of_the_kind_lists_nothing) {
  // Deductions whose receipt is gone.
  receipt("R001", "V007", "L002", 14, 0, 0, "USD", 1, {30, 1500});
  // BARLEY disappears altogether, with neither a zero row nor one of -1530: a zero row stands for
  // a line without postings, and L002 has two. WHEAT and MAIZE have none and keep theirs.
  EXPECT_THAT(rows(list("ANNA")),
              ElementsAre("7|WHEAT||  0%|        0.00|        0.00|        0.00|",
                          "8|MAIZE||  0%|        0.00|        0.00|        0.00|"));
  const jour_freight none = list("ANNA", false, "O");
  EXPECT_THAT(none.rows, IsEmpty());
  EXPECT_EQ(none.total, 0);
  EXPECT_EQ(none.voyages, 0);
  // A vessel whose name only begins another's is not that vessel.
  EXPECT_EQ(list("ANN").voyages, 0);
  // Voyage 9 is ANNA's one voyage of kind I.
  EXPECT_EQ(list("ANNA", false, "I").voyages, 1);
}

TEST_F(jour_frt_test,
       print_rows_carry_the_cells_and_the_charter_party_date_only_in_commission_mode) {
  receipt("R001", "V007", "L001", 14, 60, 60000, "USD", 1, {30, 1500, 750, 600});
  // One print table serves the three prints below. It holds 3 rows after the second, not 2 + 3, so
  // frt_print_rows replaces what an earlier print left.
  print_bas p(r);
  const auto printed = [&] {
    std::vector<std::string> v;
    xb::table& t = *p.table();
    for (t.go_top(); !t.eof(); t.skip()) {
      // The id is trimmed on both sides but the other fields on the right only, which keeps the
      // left padding of percentages and amounts comparable with the cells.
      std::string line(xb::trim(t.text("id")));
      // text5 is read last because it takes the charter party date; amo holds the base currency
      // amount before it.
      for (const char* f : {"zag", "text", "text1", "text2", "text3", "text4", "amo", "text5"}) {
        line += "|" + std::string(xb::trim_right(t.text(f)));
      }
      v.push_back(line);
    }
    return v;
  };
  // BERTA has no receipts, so both lines of CH01 print as zero rows under voyage 12.
  frt_print_rows(p, list("BERTA"));
  EXPECT_THAT(printed(),
              ElementsAre("FRT_DET|12|WHEAT||  0%|        0.00|        0.00|        0.00|",
                          "FRT_DET|12|BARLEY||  0%|        0.00|        0.00|        0.00|"));
  frt_print_rows(p, list("ANNA"));
  ASSERT_EQ(printed().size(), 3u);
  EXPECT_EQ(printed()[0],
            "FRT_DET|7|WHEAT|14.03.2005| 60%|    58470.00 USD|    57120.00|    57120.00|");
  frt_print_rows(p, list("ANNA", true));
  EXPECT_EQ(
      printed()[0],
      "FRT_DET|7|WHEAT|14.03.2005| 60%|    58470.00 USD|      750.00|      750.00|01.02.2005");
}

}  // namespace
}  // namespace kelt
