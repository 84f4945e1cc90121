// The voyage file's walk over print rows into the template's tables, against a document that
// records what lands in which cell of which table.
#include "voyages/voyfile_walk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The cells of each table in the order the walk reached them, and the fonts it set there.
struct recording_doc : voyfile_doc {
  bool go(std::string_view bookmark) override {
    const std::string b(bookmark);
    if (missing.contains(b)) return false;
    at = b;
    visited.push_back(b);
    cell = 0;
    cells[at].resize(1);
    return true;
  }
  bool write(std::string_view text) override {
    if (refuse_writes) return false;
    cells[at][cell] += std::string(text);
    return true;
  }
  bool next() override {
    cells[at].resize(++cell + 1);
    return true;
  }
  void font(double points, int underline, int colour) override {
    fonts.push_back(at + " " + std::to_string(cell) + " " + std::to_string(int(points)) + "/" +
                    std::to_string(underline) + "/" + std::to_string(colour));
  }
  // A table's cells in rows of n, joined by "|".
  std::vector<std::string> rows(const std::string& table, size_t n) const {
    std::vector<std::string> out;
    const auto it = cells.find(table);
    if (it == cells.end()) return out;
    for (size_t i = 0; i < it->second.size(); i += n) {
      std::string s;
      for (size_t j = i; j < i + n; ++j) {
        if (j > i) s += "|";
        if (j < it->second.size()) s += it->second[j];
      }
      out.push_back(s);
    }
    return out;
  }

  std::map<std::string, std::vector<std::string>> cells;
  std::vector<std::string> visited, fonts;
  std::set<std::string> missing;
  bool refuse_writes = false;
  std::string at;
  size_t cell = 0;
};

voyfile_row row(std::string id, std::string text, std::string zag = {}, std::string amo = {},
                std::vector<std::string> t = {}) {
  voyfile_row r{std::move(id), std::move(text), std::move(zag), std::move(amo), {}};
  for (size_t i = 0; i < t.size(); ++i) r.t[i] = t[i];
  return r;
}

const std::vector<std::string> all_tables = {"tab_root", "tab_commenc", "tab_off", "tab_frt",
                                             "tab_exp",  "tab_cons",    "tab_res", "remarks"};

TEST(voyfile_walk, route_and_commencement_and_no_off_groups) {
  recording_doc d;
  const std::vector<voyfile_row> rows = {
      row("OFF_DET", "a row before the route is not read"),
      row("ROUTE", "ANNA  Voy 7  Fixt 0012   "),
      row("ROAT", " Load", "", "",
          {"ROTTERDAM  ", "02.03.2005 00:00", "03.03.2005 00:00", "1.000", "  1.000"}),
      row("ROAT", " Disch", "", "", {"HAMBURG", "10.03.2005 00:00", "", "5.000(1.000)", ""}),
      row("VOY_DET", "Voyage COMMENCED 01.03.2005 00:00   "),
      row("VOY_DET", "Voyage COMPLETED  15.03.2005 12:00"),
      row("FRE1_ZAG", "GRAIN CHARTERERS"),
  };
  EXPECT_EQ(voyfile_walk(d, rows, "USD", "  Note kept.  ", "VOYFILE.dotx"), "");
  EXPECT_EQ(d.visited, all_tables);
  // The title's row leaves its four other cells as the template has them; six cells a call.
  EXPECT_THAT(d.rows("tab_root", 1),
              ElementsAre("ANNA  Voy 7  Fixt 0012", "", "", "", "", " Load", "ROTTERDAM",
                          "02.03.2005 00:00", "03.03.2005 00:00", "1.000", "  1.000", " Disch",
                          "HAMBURG", "10.03.2005 00:00", "", "5.000(1.000)", ""));
  EXPECT_THAT(d.rows("tab_commenc", 1), ElementsAre("Voyage COMMENCED 01.03.2005 00:00",
                                                    "Voyage COMPLETED  15.03.2005 12:00"));
  EXPECT_THAT(d.rows("tab_off", 1), ElementsAre(""));
  EXPECT_THAT(d.rows("remarks", 1), ElementsAre("  Note kept."));
}

TEST(voyfile_walk, off_groups_each_with_its_title_and_lines) {
  recording_doc d;
  const std::vector<voyfile_row> rows = {
      row("ROUTE", "ANNA"),
      row("OFF_ZAG", "", "SHELTERING", "Days"),
      row("OFF_DET", "HAMBURG", "", "  1.000 ds",
          {" 06.03.2005 00:00 /07.03.2005 00:00 ", "GALE "}),
      row("OFF_ZAG", "", "OFF HIRE", "Days"),
      row("OFF_DET", " FROM 08.03.2005 00:00  TILL 08.03.2005 12:00", "", " 0.500 ds",
          {"", "ENGINE"}),
  };
  EXPECT_EQ(voyfile_walk(d, rows, "USD", "", "VOYFILE.dotx"), "");
  EXPECT_THAT(
      d.rows("tab_off", 1),
      ElementsAre("SHELTERING", "HAMBURG 06.03.2005 00:00 /07.03.2005 00:00   1.000 ds GALE",
                  "OFF HIRE", " FROM 08.03.2005 00:00  TILL 08.03.2005 12:00   0.500 ds ENGINE"));
}

TEST(voyfile_walk, freight_receipts_and_the_freight_due) {
  recording_doc d;
  // A receipt at rate 1 without bank charges or other commissions, one in EUR at 1.2 with both,
  // and the freight still due.
  const std::vector<voyfile_row> rows = {
      row("ROUTE", "ANNA"),
      row("FRE1_ZAG", "GRAIN CHARTERERS  ", "FREIGHT", "Gross Freight"),
      row("FRE1_DET", "WHEAT 25000.000 MT ON 8.00 USD Per MT", "", "   200000.00 USD"),
      row("FRE2_ZAG", "", "NetFrtRcv,USD", " 2.50%Chrs",
          {"NetFreight", "BankCh", "FreightReceived", " 2.25%Comm", "NetFreightRcvd", "ROE"}),
      row("FRE2_DET", "10.03.2005  50%    100000.00 USD", "    97500.00", "     2500.00",
          {"    97500.00", "", "    97500.00", "        0.00", "    97500.00", "    1.0000",
           "   100000.00 USD"}),
      row("FRE2_DET", "11.03.2005  40%     80000.00 EUR", "    93234.00", "     2000.00",
          {"    78000.00", "50.00       ", "    77950.00", "     1750.00", "    76200.00",
           "    1.2000", "    80000.00 EUR"}),
      row("FRE2_DET", "Debt Freight  10%     20000.00 USD", "    19050.00", "      500.00",
          {"    19500.00", "", "    19500.00", "      450.00", "    19050.00", "    1.0000", ""}),
  };
  EXPECT_EQ(voyfile_walk(d, rows, "USD", "", "VOYFILE.dotx"), "");
  EXPECT_THAT(
      d.rows("tab_frt", 3),
      ElementsAre("Chrs: GRAIN CHARTERERS||",
                  "WHEAT 25000.000 MT ON 8.00 USD Per MT||   200000.00 USD",
                  // the first receipt: five rows, no rate shown
                  "10.03.2005  50%  ||   100000.00 USD", "   LESS:  2.50%Chrs|     2500.00|",
                  "Freight To Be Received||    97500.00", "NetFreight||    97500.00",
                  "NetFrtRcv,USD||    97500.00",
                  // the second: bank charges as stored, the commission line, the rate
                  "11.03.2005  40%  ||    80000.00 EUR", "   LESS:  2.50%Chrs|     2000.00|",
                  "   LESS: BankCh|50.00       |", "Freight To Be Received||    77950.00",
                  "   LESS:  2.25%Comm|     1750.00|", "NetFreight||    76200.00",
                  "NetFrtRcv,USD (ROE=    1.2000)||    93234.00",
                  // the freight due: no amount on its first line, no bank charges
                  "Debt Freight  10%||", "   LESS:  2.50%Chrs|      500.00|",
                  "Freight To Be Received||    19500.00", "   LESS:  2.25%Comm|      450.00|",
                  "NetFreight||    19050.00", "NetFrtRcv,USD||    19050.00"));
}

TEST(voyfile_walk, expense_headers_carry_captions_only_first_of_their_kind) {
  recording_doc d;
  const std::vector<voyfile_row> rows = {
      row("ROUTE", "ANNA"),
      row("EXP_ZAG2", "ROTTERDAM", "PORTEXPENSES", "",
          {"", "", "Own, USD", "Gross, USD", "Net, USD"}),
      row("EXP_DET", "Port dues", "", "     2000.00 USD",
          {"10.03.2005", "    1.0000", "", "     2000.00", ""}),
      row("EXP_NOT", "paid by the agent   "),
      row("EXP_ZAG1", "", "", "", {"", "", "        0.00", "     2000.00", "     2000.00"}),
      row("EXP_ZAG", "HAMBURG", "PORTEXPENSES", "", {"", "", "Own, USD", "Gross, USD", "Net, USD"}),
      row("EXP_DET", "     Port dues", "", "      300.00 USD",
          {"10.03.2005", "    1.0000", "      300.00", "", ""}),
      row("EXP_ZAG1", "", "", "", {"", "", "      300.00", "        0.00", "     -300.00"}),
  };
  EXPECT_EQ(voyfile_walk(d, rows, "USD", "", "VOYFILE.dotx"), "");
  EXPECT_THAT(
      d.rows("tab_exp", 7),
      ElementsAre(" PORTEXPENSES ROTTERDAM||||Own, USD|Gross, USD|Net, USD",
                  "Port dues|10.03.2005|2000.00 USD|1.0000||2000.00|", "paid by the agent||||||",
                  "Total||||0.00|2000.00|2000.00", " PORTEXPENSES HAMBURG||||||",
                  "Port dues|10.03.2005|300.00 USD|1.0000|300.00||",
                  "Total||||300.00|0.00|-300.00"));
  // The section and port of a header in 10 points, underlined, dark blue.
  EXPECT_THAT(d.fonts, ElementsAre("tab_exp 0 10/1/9", "tab_exp 28 10/1/9"));
}

TEST(voyfile_walk, consumption_and_results_with_the_hire_total_block) {
  recording_doc d;
  const std::vector<voyfile_row> rows = {
      row("ROUTE", "ANNA"),
      row("CONS_ZAG", "", "IFO180/MGO    CONSUMPTION", "Days",
          {"Total Reported", "Total Estimated", "Per Day Reported", "Per Day Estimated"}),
      row("CONS_DET", "Laden", "", "   6.000", {" 180.000/  12.000", "", "  30.000/   2.000", ""}),
      row("CONS_TOT", "", "", "  14.500", {" 271.500/  19.250"}),
      row("CONS_DET", "TIME OFF", "", "  -1.000", {"  -3.000/  -0.500"}),
      row("CONS_TOT", "", "", "  13.500", {" 268.500/  18.750"}),
      row("RES_ZAG", "", "RESULTS, USD"),
      row("RES_DET", "FREIGHT RECEIVED NET", "", "", {"", "   171400.00"}),
      row("RES_DET2", "other bunker expenses", "", "",
          {"      450.00", "", "Net Revenue", "Voy Dur", "T/CH Equiv"}),
      row("RES_TOT", "", "", "",
          {"    99785.00", "   194350.00", "    94565.00", " 13.500", "     7004.81"}),
      row("RES_ZAG", "", "VOYAGE PROFIT, USD"),
      row("RES_DET", "NET REVENUE", "", "", {"", "    94565.00"}),
      row("RES_TCH", "  6000.00", "HIRE TC", "", {"    81000.00"}),
  };
  EXPECT_EQ(voyfile_walk(d, rows, "USD", "", "VOYFILE.dotx"), "");
  EXPECT_THAT(
      d.rows("tab_cons", 6),
      ElementsAre(" IFO180/MGO    CONSUMPTION|Days|Total Reported|Total Estimated|Per Day "
                  "Reported|Per Day Estimated",
                  "Laden|6.000|180.000/  12.000||30.000/   2.000|", "|14.500|271.500/  19.250|||",
                  "TIME OFF|-1.000|-3.000/  -0.500|||", "|13.500|268.500/  18.750|||"));
  EXPECT_THAT(d.rows("tab_res", 3),
              ElementsAre(" RESULTS, USD||", "FREIGHT RECEIVED NET||171400.00",
                          "other bunker expenses|450.00|", "Total|99785.00|194350.00",
                          "Net Revenue||94565.00", "Voy Dur||13.500", "T/CH Equiv||7004.81",
                          // a later group starts a row further down
                          "||", " VOYAGE PROFIT, USD||", "NET REVENUE||94565.00",
                          "HIRE TC|81000.00|6000.00"));
  EXPECT_THAT(d.fonts, ElementsAre("tab_cons 0 9/1/9", "tab_res 0 10/1/9", "tab_res 3 9/0/0",
                                   "tab_res 9 10/0/9", "tab_res 24 10/1/9", "tab_res 27 9/0/0"));
}

TEST(voyfile_walk, a_missing_bookmark_or_a_refused_write_ends_the_walk_naming_both) {
  const std::vector<voyfile_row> rows = {row("ROUTE", "ANNA"), row("VOY_DET", "Voyage COMMENCED")};
  recording_doc d;
  d.missing = {"tab_off"};
  EXPECT_EQ(voyfile_walk(d, rows, "USD", "", "/data/WORD_DOT/VOYFILE.dotx"),
            "Bookmark \"tab_off\" Not Found In Template /data/WORD_DOT/VOYFILE.dotx ...");
  // What came before stays written; nothing after it is visited.
  EXPECT_THAT(d.visited, ElementsAre("tab_root", "tab_commenc"));
  EXPECT_THAT(d.rows("tab_commenc", 1), ElementsAre("Voyage COMMENCED"));

  recording_doc refusing;
  refusing.refuse_writes = true;
  EXPECT_EQ(voyfile_walk(refusing, rows, "USD", "", "VOYFILE.dotx"),
            "Can't Write At Bookmark \"tab_root\" Of Template VOYFILE.dotx ...");

  // Without rows every table is visited and left as it is.
  recording_doc empty;
  EXPECT_EQ(voyfile_walk(empty, {}, "USD", "", "VOYFILE.dotx"), "");
  EXPECT_EQ(empty.visited, all_tables);
  EXPECT_THAT(empty.rows("tab_res", 3), ElementsAre("||"));
  EXPECT_THAT(empty.fonts, IsEmpty());
}

}  // namespace
}  // namespace kelt::testing
