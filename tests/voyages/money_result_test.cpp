// The money side of the voyage result: freight received and due over the cargo lines, and the
// voyage's sections port call by port call, with their rows of the voyage file.
#include "voyages/money_result.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "data/own_open.h"
#include "data/print_bas.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;

const xb::date d1 = xb::date::from_ymd(2005, 3, 10);

class money_test : public data_dir {
 protected:
  money_test() {
    r.spr.spr_cur = "USD";
    r.kod_com_chr = "CCHR";
    r.kod_com_man = "CMAN";
    r.kod_com_oth = "COTH";
    r.kod_bank = "BANK";
    for (const char* t :
         {"EXPENS", "ACT_VOY", "CH_CARG", "CARGO", "FIRM", "PORTS", "MTYP", "EDG"}) {
      make(t);
    }
    add("ACT_VOY",
        {{{"kod_act", "A001"}, {"kod_voy", "V001"}, {"num_point", 1.0}, {"kod_port", "P001"}},
         {{"kod_act", "A002"}, {"kod_voy", "V001"}, {"num_point", 2.0}, {"kod_port", "P002"}}});
    add("PORTS", {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                  {{"kod_port", "P002"}, {"name_port", "ANTWERP"}}});
    add("CARGO", {{{"kod_cargo", "K001"}, {"name_cargo", "  WHEAT"}}});
    add("FIRM", {{{"fkey", "F001"}, {"name", "GRAIN CHARTERERS"}}});
    add("MTYP", {{{"typ", "T001"}, {"acc_name", "Port dues"}},
                 {{"typ", "T002"}, {"acc_name", "Bunker purchase IFO"}},
                 {{"typ", "T003"}, {"acc_name", "Agency commission"}},
                 {{"typ", "CMAN"}, {"acc_name", "Management comm"}}});
    v.kod_voy = "V001";
    v.kod_chart = "C001";
  }
  void add(const char* table, const std::vector<xb::row_values>& rows) {
    xb::append_rows(*xb::table::open(path_of(table)), rows);
  }
  // A cargo line of fixture C001: 10,000 USD gross, 1 % management and 1.25 % other
  // commission, charterers' commission as given.
  void line(const char* kod_line, double cmchr) {
    add("CH_CARG", {{{"kod_line", kod_line},
                     {"kod_chart", "C001"},
                     {"cargo", "K001"},
                     {"cqtty", 25000.0},
                     {"cunit", "MT"},
                     {"frtrat", 0.4},
                     {"frtcur", "USD"},
                     {"frtun", "MT"},
                     {"grfrt", 10000.0},
                     {"cmchr", cmchr},
                     {"cmoth", 1.25},
                     {"cmduno", 1.0},
                     {"dunor", 1.0},
                     {"chrs", "F001"}}});
  }
  // A receipt of pct % of line L001 with its four deductions, or bare.
  void receipt(const char* key, double pct, bool deductions) {
    const double amount = 100 * pct;
    std::vector<xb::row_values> rows = {{{"p_kod", key},
                                         {"r_kod", "F"},
                                         {"typ_frei", "F"},
                                         {"kod_voy", "V001"},
                                         {"kod_act", "L001"},
                                         {"dat_exp", d1},
                                         {"cur", "USD"},
                                         {"qty", pct},
                                         {"amount", amount},
                                         {"roe", 1.0},
                                         {"roe_acc", 1.0},
                                         {"amount_dm", amount}}};
    if (deductions) {
      const auto ded = [&](const char* typ, double qty, double amt) {
        rows.push_back({{"pp_kod", key},
                        {"r_kod", "F"},
                        {"typ", typ},
                        {"typ_frei", "C"},
                        {"kod_voy", "V001"},
                        {"kod_act", "L001"},
                        {"dat_exp", d1},
                        {"cur", "USD"},
                        {"qty", qty},
                        {"price", amount},
                        {"amount", amt},
                        {"roe", 1.0},
                        {"roe_acc", 1.0},
                        {"amount_dm", amt}});
      };
      ded("CCHR", 2.5, 150);
      ded("CMAN", 1, 60);
      ded("COTH", 1.25, 75);
      ded("BANK", 0, 20);
    }
    add("EXPENS", rows);
  }
  std::vector<std::string> rows(print_bas& p, const std::vector<const char*>& fields = {
                                                  "id", "text", "zag", "amo", "text1", "text2",
                                                  "text3", "text4", "text5"}) {
    std::vector<std::string> out;
    xb::table& t = *p.table();
    for (t.go_top(); !t.eof(); t.skip()) {
      std::string s;
      for (const char* f : fields) {
        if (!s.empty()) s += "|";
        s += xb::trim_right(t.text(f));
      }
      out.push_back(s);
    }
    return out;
  }

  money_voyage v;
};

TEST_F(money_test, freight_received_and_due) {
  struct frt_case {
    const char* what;
    bool nomancomm;
    double calcmancomm, cmchr, second_pct;
    double nfrei, ndfrei, dunocomm, d_dunocomm, gfrt;
    const char* pct_frt;
  };
  // 60 % received: 6,000 less 150 charterers', 60 management, 75 other, 20 bank charges.
  const std::vector<frt_case> cases = {
      {"60 % received", false, 1, 2.5, 0, 5695, 3850 - 40, 60, 40, 6000, " 60"},
      {"without management commission", true, 1, 2.5, 0, 5755, 3850, 0, 0, 6000, " 60"},
      // Management commission of the due freight from 95 % of the 4,000 outstanding.
      {"management on freight less 5 %", false, 2, 5, 0, 5695, 3750 - 38, 60, 38, 6000, " 60"},
      // 110 % received: the 10 % over is a negative debt freight.
      {"60 % and 50 %", false, 1, 2.5, 50, 5695 + 5000, -962.5 + 10, 60, -10, 11000, "110"},
  };
  for (const frt_case& c : cases) {
    for (const char* t : {"CH_CARG", "EXPENS"}) make(t);
    r.spr.spr_nomancomm = c.nomancomm;
    r.spr.spr_calcmancomm = c.calcmancomm;
    line("L001", c.cmchr);
    receipt("E001", 60, true);
    if (c.second_pct != 0) receipt("E010", c.second_pct, false);
    const frt_sums f = br_d_frt(r, v, "", nullptr);
    EXPECT_NEAR(f.nfrei, c.nfrei, 1e-9) << c.what;
    EXPECT_NEAR(f.ndfrei, c.ndfrei, 1e-9) << c.what;
    EXPECT_NEAR(f.dunocomm, c.dunocomm, 1e-9) << c.what;
    EXPECT_NEAR(f.d_dunocomm, c.d_dunocomm, 1e-9) << c.what;
    EXPECT_NEAR(f.gfrt, c.gfrt, 1e-9) << c.what;
    EXPECT_EQ(f.pct_frt, c.pct_frt) << c.what;
    EXPECT_DOUBLE_EQ(f.comchr, 150) << c.what;
    EXPECT_DOUBLE_EQ(f.combrok, 75) << c.what;
    EXPECT_DOUBLE_EQ(f.combank, 20) << c.what;
    EXPECT_DOUBLE_EQ(f.total_cargo, 25000) << c.what;
  }
}

TEST_F(money_test, freight_percent_over_the_lines_and_no_lines) {
  frt_sums none = br_d_frt(r, v, "", nullptr);
  EXPECT_EQ(none.pct_frt, "");
  EXPECT_EQ(none.ndfrei, 0);
  EXPECT_EQ(none.total_cargo, 0);
  print_bas p(r);
  br_d_frt(r, v, "", &p);
  EXPECT_TRUE(rows(p).empty());

  line("L001", 2.5);
  const frt_sums nothing_received = br_d_frt(r, v, "", nullptr);
  EXPECT_EQ(nothing_received.pct_frt, "  0");
  EXPECT_NEAR(nothing_received.ndfrei, 10000 * 0.9625 - 100, 1e-9);
  EXPECT_NEAR(nothing_received.d_gfrt, 10000, 1e-9);

  receipt("E001", 60, true);
  line("L002", 2.5);
  const frt_sums two = br_d_frt(r, v, "", nullptr);
  EXPECT_EQ(two.pct_frt, "???");
  EXPECT_EQ(two.cargo_cod, "K001K001");
  EXPECT_EQ(two.cargo_qty, "25000.000 MT25000.000 MT");
  EXPECT_DOUBLE_EQ(two.total_cargo, 50000);

  // Over the caller's EXPENS the same figures, and its order and record are put back.
  own_open ex(r, "EXPENS");
  ex.table().set_order("P_KOD");
  ex.table().go(2);
  EXPECT_DOUBLE_EQ(br_d_frt(r, v, ex.alias(), nullptr).nfrei, 5695);
  EXPECT_EQ(ex.table().order(), "P_KOD");
  EXPECT_EQ(ex.table().recno(), 2u);
}

TEST_F(money_test, freight_rows_field_by_field) {
  line("L001", 2.5);
  receipt("E001", 60, true);
  print_bas p(r);
  br_d_frt(r, v, "", &p);
  EXPECT_THAT(
      rows(p, {"id", "text", "zag", "amo", "text1", "text2", "text3", "text4", "text5", "text6",
               "text7"}),
      ElementsAre(
          "FRE1_ZAG|GRAIN CHARTERERS|FREIGHT|Gross Freight|||||||",
          "FRE1_DET|WHEAT 25000.000 MT ON 0.40 USD Per MT||    10000.00 USD|||||||",
          "FRE2_ZAG||NetFrtRcv,USD| 2.50%Chrs|NetFreight|BankCh|FreightReceived| 2.25%Comm|"
          "NetFreightRcvd|ROE|",
          "FRE2_DET|10.03.2005  60%      6000.00 USD|     5695.00|      150.00|     5850.00|20.00|"
          "     5830.00|      135.00|     5695.00|    1.0000|     6000.00 USD",
          "FRE2_DET|Debt Freight  40%      4000.00 USD|     3810.00|      100.00|     3900.00||"
          "     3900.00|       90.00|     3810.00|    1.0000|"));
}

TEST_F(money_test, sections_port_call_by_port_call) {
  const auto post = [](const char* sec, const char* act, const char* typ, const char* kind,
                       const char* side, double dm) {
    return xb::row_values{{"r_kod", sec},  {"kod_voy", "V001"}, {"kod_act", act},
                          {"typ", typ},    {"typ_frei", kind},  {"own_exp", side},
                          {"dat_exp", d1}, {"cur", "USD"},      {"amount", dm},
                          {"roe", 1.0},    {"roe_acc", 1.0},    {"amount_dm", dm}};
  };
  xb::row_values purchase1 = post("B", "A001", "T002", "B", "O", 30000);
  purchase1.push_back({"kuda", "1"});
  purchase1.push_back({"qty", 100.0});
  purchase1.push_back({"edgr", "MT"});
  purchase1.push_back({"price", 300.0});
  xb::row_values unconvertible = post("B", "A001", "T002", "B", "G", 1000);
  unconvertible.push_back({"kuda", "2"});
  unconvertible.push_back({"qty", 5.0});
  unconvertible.push_back({"edgr", "XX"});
  const xb::row_values noted = post("D", "A001", "T001", "O", "G", 1000);
  add("EXPENS",
      {noted, post("D", "A001", "T001", "O", "O", 200), post("D", "A001", "T003", "C", "C", 50),
       post("D", "A001", "T001", "V", "G", 999),  // a kind that does not count
       post("D", "A001", "T001", "", "G", 999),   // nor one without a kind
       post("D", "A002", "T001", "O", "G", 400),
       post("C", "A009", "T001", "O", "G", 777),  // its port call is gone
       post("R", "A002", "T001", "O", "R", 5000), post("R", "A002", "T001", "O", "G", 300),
       post("R", "A002", "T001", "O", "O", 100), post("R", "A002", "T003", "C", "C", 125),
       post("R", "A002", "CMAN", "C", "C", 30), purchase1, unconvertible,
       post("B", "A001", "T003", "C", "C", 40), post("B", "A001", "T001", "O", "G", 500)});
  {
    auto t = xb::table::open(path_of("EXPENS"));
    t->go(1);
    t->put("notes", " first line\r\nsecond ");
  }
  v.bq_bunk1 = 50;
  v.eq_bunk1 = 30;
  v.bq_bunk2 = 10;
  v.eq_bunk2 = 4;
  own_open ex(r, "EXPENS"), calls(r, "ACT_VOY"), ports(r, "PORTS");
  struct acc_case {
    bool nomancomm;
    double r_total;
  };
  for (const acc_case& c :
       {acc_case{false, 5000 - 300 + 100 - 125 - 30}, acc_case{true, 5000 - 300 + 100 - 125}}) {
    r.spr.spr_nomancomm = c.nomancomm;
    const acc_sums a = br_d_acc(r, v, ex.alias(), calls.alias(), ports.alias(), nullptr);
    EXPECT_DOUBLE_EQ(a.sum("R"), c.r_total);
    EXPECT_DOUBLE_EQ(a.sum("D"), 1000 - 200 + 400);
    EXPECT_DOUBLE_EQ(a.sum("C"), 0);
    EXPECT_DOUBLE_EQ(a.mown, 300);
    // The purchase of type 2 in a unit without tonnes is no other bunker expense.
    EXPECT_DOUBLE_EQ(a.mbarging, 40 + 500);
    EXPECT_DOUBLE_EQ(a.sum_q1, 100);
    EXPECT_DOUBLE_EQ(a.sum_q2, 0);
    EXPECT_DOUBLE_EQ(a.cons_q1, 120);
    EXPECT_DOUBLE_EQ(a.cons_q2, 6);
  }

  r.spr.spr_nomancomm = false;
  ex.table().set_order("P_KOD");
  ex.table().go(3);
  print_bas p(r);
  br_d_acc(r, v, ex.alias(), calls.alias(), ports.alias(), &p);
  // The caller's order and record are put back.
  EXPECT_EQ(ex.table().order(), "P_KOD");
  EXPECT_EQ(ex.table().recno(), 3u);
  EXPECT_THAT(
      rows(p),
      ElementsAre(
          // Within a port call by date, then side: C, G, O, R.
          "EXP_ZAG2|ANTWERP|EXTRA INCOME||||Comm, USD|Rcvd, USD|Net, USD",
          "EXP_DET|     Agency comm 0.00 % AT 0.00||      125.00 USD|10.03.2005|    1.0000|"
          "      125.00||",
          "EXP_DET|     Management  0.00 % AT 0.00||       30.00 USD|10.03.2005|    1.0000|"
          "       30.00||",
          "EXP_DET|Port dues||      300.00 USD|10.03.2005|    1.0000||      300.00|",
          "EXP_DET|     Port dues||      100.00 USD|10.03.2005|    1.0000|      100.00||",
          "EXP_DET|Port dues||     5000.00 USD|10.03.2005|    1.0000||     5000.00|",
          "EXP_ZAG1||||||      155.00|     5000.00|     4845.00",
          "EXP_ZAG2|ROTTERDAM|PORTEXPENSES||||Own, USD|Gross, USD|Net, USD",
          "EXP_DET|     Agency comm 0.00 % AT 0.00||       50.00 USD|10.03.2005|    1.0000|"
          "       50.00||",
          "EXP_DET|Port dues||     1000.00 USD|10.03.2005|    1.0000||     1000.00|",
          "EXP_NOT|first line second|||||||",
          "EXP_DET|     Port dues||      200.00 USD|10.03.2005|    1.0000|      200.00||",
          "EXP_ZAG1||||||      200.00|     1000.00|      800.00",
          "EXP_ZAG|ANTWERP|PORTEXPENSES||||Own, USD|Gross, USD|Net, USD",
          "EXP_DET|Port dues||      400.00 USD|10.03.2005|    1.0000||      400.00|",
          "EXP_ZAG1||||||        0.00|      400.00|      400.00",
          "EXP_ZAG|ROTTERDAM|BUNKERING||||Own, USD|Gross, USD|Net, USD",
          "EXP_DET|     Agency comm 0.00 % AT 0.00||       40.00 USD|10.03.2005|    1.0000|"
          "       40.00||",
          "EXP_DET|Bunker purc 5.000xx Per 0.00 USD 10.03.2005||     1000.00 USD|10.03.2005|"
          "    1.0000||     1000.00|",
          "EXP_DET|Port dues||      500.00 USD|10.03.2005|    1.0000||      500.00|",
          "EXP_DET|     Bunker purc 100.000mt Per 300.00 USD 10.03.2005||    30000.00 USD|"
          "10.03.2005|    1.0000|    30000.00||",
          "EXP_ZAG1||||||        0.00|    31500.00|    31500.00"));
}

TEST_F(money_test, cargo_lines_of_the_fixture_year_when_it_holds_them) {
  line("L001", 2.5);
  v.y_chart = "2004";
  // 2004 has no cargo lines table: the working year's lines are read.
  EXPECT_DOUBLE_EQ(br_d_frt(r, v, "", nullptr).total_cargo, 25000);
  make("CH_CARG", "2004");
  EXPECT_DOUBLE_EQ(br_d_frt(r, v, "", nullptr).total_cargo, 0);
}

}  // namespace
}  // namespace kelt::testing
