// The voyage result engine over the worked voyage: its figures and voyage file, the rules of
// the stored duration, the hire of a chartered-in voyage, the bunker report, the write-back
// and the tables a caller holds open.
#include "voyages/br_down.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "data/chart_dbf.h"
#include "data/print_bas.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "worked_voyage.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using worked::at;

// The host: its print list, a rate of 1.2 for EUR (noting what it was asked), its opener.
struct test_host : br_host {
  explicit test_host(run& r) : list(r), opener(r) {}
  print_bas* print_bas1() override { return printing ? &list : nullptr; }
  double get_roe1(std::string_view currency, xb::date date) override {
    asked.push_back(std::string(currency) + " " + xb::value(date).as_date().text());
    return currency == "EUR" ? worked::hire_rate : 1;
  }
  chart_dbf* chart_dbf_class(std::string_view name) override {
    return name == "chart_dbf1" ? &opener : nullptr;
  }
  std::string mf_ytch() override { return ytch; }
  std::string mf_fntch() override { return fntch; }
  std::string mvessel() override { return "ANNA"; }

  print_bas list;
  bool printing = true;
  chart_dbf opener;
  std::string ytch{worked::mf_ytch}, fntch{worked::mf_fntch};
  std::vector<std::string> asked;
};

// The voyage list: puts VOYAGE on its current voyage unless told it cannot.
struct test_voyage_list : br_voyage_list {
  explicit test_voyage_list(run& r) : r_(r) {}
  bool find_voy() override {
    ++finds;
    xb::table& t = r_.areas.get("VOYAGE");
    if (!finds_it) return false;
    t.set_order("KOD_VOY");
    return t.seek(xb::value(current));
  }
  void show_result(double v_dur, double net_inc) override { shown.push_back({v_dur, net_inc}); }
  void show_stop(const std::string& message) override { stops.push_back(message); }

  std::string current = "V001";
  bool finds_it = true;
  int finds = 0;
  std::vector<std::pair<double, double>> shown;
  std::vector<std::string> stops;

 private:
  run& r_;
};

class br_down_test : public data_dir {
 protected:
  br_down_test() {
    write_worked_voyage(r);
    voyage = &r.areas.get(opn_basa(r, "VOYAGE"));
  }

  // The print rows as "id|text|zag|amo|text1|...|text5", blanks at the end cut.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    xb::table& t = *host.list.table();
    for (t.go_top(); !t.eof(); t.skip()) {
      std::string s;
      for (const char* f :
           {"id", "text", "zag", "amo", "text1", "text2", "text3", "text4", "text5"}) {
        if (!s.empty()) s += "|";
        s += xb::trim_right(t.text(f));
      }
      out.push_back(s);
    }
    return out;
  }
  // The stored result of a voyage.
  struct stored {
    double v_dur, net_inc;
    std::string endvoy_day;
  };
  stored stored_of(const char* kod_voy) {
    xb::table& t = *voyage;
    const uint32_t at_rec = t.recno();
    t.set_order("KOD_VOY");
    t.seek(xb::value(kod_voy));
    stored s{t.num("v_dur"), t.num("net_inc"),
             t.dtm("endvoy_day").empty() ? "" : t.dtm("endvoy_day").text()};
    t.go(at_rec);
    return s;
  }

  xb::table* voyage = nullptr;
  test_host host{r};
  test_voyage_list list{r};
  br_down e{r, host, &list};
};

TEST_F(br_down_test, worked_voyage_figures_and_file) {
  voyage->go(2);  // the voyage list puts it back on its current voyage
  e(true);
  EXPECT_EQ(list.finds, 1);
  EXPECT_NEAR(e.mdur, worked::mdur, 1e-9);
  EXPECT_NEAR(e.mdur_off, worked::mdur_off, 1e-9);
  EXPECT_NEAR(e.nfrei, worked::nfrei, 1e-6);
  EXPECT_NEAR(e.ndfrei, worked::ndfrei, 1e-6);
  EXPECT_NEAR(e.mdemur, worked::mdemur, 1e-6);
  EXPECT_NEAR(e.mdesp, worked::mdesp, 1e-6);
  EXPECT_NEAR(e.mnetexp, worked::mnetexp, 1e-6);
  EXPECT_NEAR(e.mbunkcost, worked::mbunkcost, 1e-6);
  EXPECT_NEAR(e.mnet, worked::mnet, 1e-6);
  EXPECT_NEAR(e.mequiv, worked::mequiv, 1e-9);
  EXPECT_NEAR(e.hire_amo, worked::hire_amo, 1e-6);
  EXPECT_EQ(e.mf_kodtch, "T007");
  EXPECT_THAT(host.asked, ElementsAre("EUR 01.03.2005"));
  // The route, bunker and money results the other windows read.
  EXPECT_EQ(e.cf_vdate, at("01.03.2005 00:00"));
  EXPECT_EQ(e.end_voy, at("15.03.2005 12:00"));
  EXPECT_TRUE(e.isd);
  EXPECT_EQ(e.l_port, "P001");
  EXPECT_EQ(e.d_port, "P004");
  EXPECT_NEAR(e.e_bq1, 3, 1e-9);
  EXPECT_NEAR(e.e_sq1, 6, 1e-9);
  EXPECT_NEAR(e.e_pq1, 5.5, 1e-9);  // port and sheltering after the bunker split
  EXPECT_NEAR(e.e_tq1, 1, 1e-9);
  EXPECT_NEAR(e.cons_q1, 268.5, 1e-9);
  EXPECT_NEAR(e.cons_q2, 18.75, 1e-9);
  EXPECT_NEAR(e.sum_q1, 100, 1e-9);
  EXPECT_NEAR(e.mown, 300, 1e-9);
  EXPECT_NEAR(e.mbarging, 450, 1e-9);
  EXPECT_NEAR(e.gfrt, 180000, 1e-6);
  EXPECT_NEAR(e.total_cargo, 25000, 1e-9);
  EXPECT_EQ(e.pct_frt, " 90");
  EXPECT_EQ(e.cbunk1, "IFO180");
  EXPECT_NEAR(e.mcl1, 30, 1e-9);
  EXPECT_THAT(e.tmas_sum, ElementsAre(3900, 3200, 800, 600, 250));

  const std::vector<std::string> file = {
      "ROUTE|ANNA  Voy 7  Fixt 0012|||||||",
      "ROAT| Load|||ROTTERDAM|02.03.2005 00:00|03.03.2005 00:00|1.000|  1.000",
      "ROAT| Load|||ANTWERP|04.03.2005 00:00|05.03.2005 00:00|1.000|  1.000",
      "ROAT| Disch|||HAMBURG|10.03.2005 00:00|11.03.2005 00:00|5.000(1.000)|  1.000",
      "ROAT| Disch|||BREMEN|12.03.2005 00:00|13.03.2005 00:00|1.000|  1.000",
      "ROAT||||GIBRALTAR|15.03.2005 00:00|15.03.2005 12:00|2.000|  0.500",
      "VOY_DET|Voyage COMMENCED 01.03.2005 00:00 IFO180 300.000mt Per 300.00USD    MGO     "
      "40.000mt Per 580.00USD|||||||",
      "VOY_DET|Voyage COMPLETED  15.03.2005 12:00 IFO180 128.500mt Per 310.00USD    MGO     "
      "20.750mt Per 600.00USD|||||||",
      "OFF_ZAG||SHELTERING|Days|||||",
      "OFF_DET|HAMBURG||  1.000 ds|06.03.2005 00:00 /07.03.2005 00:00|GALE|||",
      "OFF_ZAG||OFF HIRE|Days|||||",
      "OFF_DET| FROM 08.03.2005 00:00  TILL 08.03.2005 12:00|| 0.500 ds||ENGINE|||",
      "OFF_ZAG||TIME OFF FOR OWNERS ACCOUNT|Days|||||",
      "OFF_DET|BREMEN||  0.500 ds|12.03.2005 12:00 /13.03.2005 00:00|OWNERS REPAIRS|||",
      "FRE1_ZAG|GRAIN CHARTERERS|FREIGHT|Gross Freight|||||",
      "FRE1_DET|WHEAT 25000.000 MT ON 8.00 USD Per MT||   200000.00 USD|||||",
      "FRE2_ZAG||NetFrtRcv,USD| 2.50%Chrs|NetFreight|BankCh|FreightReceived| "
      "2.25%Comm|NetFreightRcvd",
      "FRE2_DET|10.03.2005  90%    180000.00 USD|   171400.00|     4500.00|   175500.00|50.00|   "
      "175450.00|     4050.00|   171400.00",
      "FRE2_DET|Debt Freight  10%     20000.00 USD|    19050.00|      500.00|    19500.00||    "
      "19500.00|      450.00|    19050.00",
      "EXP_ZAG2|HAMBURG|EXTRA INCOME||||Comm, USD|Rcvd, USD|Net, USD",
      "EXP_DET|     Agency comm 0.00 % AT 0.00||      100.00 USD|10.03.2005|    1.0000|      "
      "100.00||",
      "EXP_DET|Port dues||     4000.00 USD|10.03.2005|    1.0000||     4000.00|",
      "EXP_ZAG1||||||      100.00|     4000.00|     3900.00",
      "EXP_ZAG2|ROTTERDAM|PORTEXPENSES||||Own, USD|Gross, USD|Net, USD",
      "EXP_DET|Port dues||     2000.00 USD|10.03.2005|    1.0000||     2000.00|",
      "EXP_ZAG1||||||        0.00|     2000.00|     2000.00",
      "EXP_ZAG|HAMBURG|PORTEXPENSES||||Own, USD|Gross, USD|Net, USD",
      "EXP_DET|Port dues||     1500.00 USD|10.03.2005|    1.0000||     1500.00|",
      "EXP_DET|     Port dues||      300.00 USD|10.03.2005|    1.0000|      300.00||",
      "EXP_ZAG1||||||      300.00|     1500.00|     1200.00",
      "EXP_ZAG|ANTWERP|CANAL EXPENSES||||Own, USD|Gross, USD|Net, USD",
      "EXP_DET|Port dues||      800.00 USD|10.03.2005|    1.0000||      800.00|",
      "EXP_ZAG1||||||        0.00|      800.00|      800.00",
      "EXP_ZAG|HAMBURG|DESPATCH||||Own, USD|Gross, USD|Net, USD",
      "EXP_DET|Port dues||      600.00 USD|10.03.2005|    1.0000||      600.00|",
      "EXP_ZAG1||||||        0.00|      600.00|      600.00",
      "EXP_ZAG|BREMEN|OTHERS||||Own, USD|Gross, USD|Net, USD",
      "EXP_DET|Port dues||      250.00 USD|10.03.2005|    1.0000||      250.00|",
      "EXP_ZAG1||||||        0.00|      250.00|      250.00",
      "EXP_ZAG|GIBRALTAR|BUNKERING||||Own, USD|Gross, USD|Net, USD",
      "EXP_DET|Bunker IFO  100.000mt Per 300.00 USD 10.03.2005||    30000.00 USD|10.03.2005|    "
      "1.0000||    30000.00|",
      "EXP_DET|Port dues||      450.00 USD|10.03.2005|    1.0000||      450.00|",
      "EXP_ZAG1||||||        0.00|    30450.00|    30450.00",
      "CONS_ZAG||IFO180/MGO    CONSUMPTION|Days|Total Reported|Total Estimated|Per Day "
      "Reported|Per Day Estimated|",
      "CONS_DET|Ports+Sheltering||   5.500|  16.500/   2.750|  16.500/   2.750|   3.000/   0.500|  "
      " 3.000/   0.500|",
      "CONS_DET|Laden||   6.000| 180.000/  12.000| 180.000/  12.000|  30.000/   2.000|  30.000/   "
      "2.000|",
      "CONS_DET|Ballast||   3.000|  75.000/   4.500|  75.000/   4.500|  25.000/   1.500|  25.000/  "
      " 1.500|",
      "CONS_TOT|||  14.500| 271.500/  19.250| 271.500/  19.250|||",
      "CONS_DET|TIME OFF||  -1.000|  -3.000/  -0.500|  -3.000/  -0.500|   3.000/   0.500|   3.000/ "
      "  0.500|",
      "CONS_TOT|||  13.500| 268.500/  18.750| 268.500/  18.750|||",
      "RES_ZAG||RESULTS, USD||||||",
      "RES_DET|FREIGHT RECEIVED NET||||   171400.00|||",
      "RES_DET|DEBT FREIGHT NET||||    19050.00|||",
      "RES_DET|EXTRA INCOME NET||||     3900.00|||",
      "RES_DET|PORTEXPENSES NET|||     3200.00||||",
      "RES_DET|CANAL EXPENSES NET|||      800.00||||",
      "RES_DET|DESPATCH|||      600.00||||",
      "RES_DET|OTHER EXPENSES NET|||      250.00||||",
      "RES_DET|ifo180 cons 268.500mt at 310.00USD|||    83235.00||||",
      "RES_DET|mgo cons 18.750mt at 600.00USD|||    11250.00||||",
      "RES_DET2|other bunker expenses|||      450.00||Net Revenue|Voy Dur|T/CH Equiv",
      "RES_TOT||||    99785.00|   194350.00|    94565.00| 13.500|     7004.81",
      "RES_ZAG||VOYAGE PROFIT, USD||||||",
      "RES_DET|NET REVENUE||||    94565.00|||",
      "RES_DET| 13.500 * HIRE TC 6000.00USD|||    81000.00||||",
      "RES_DET|  3.75 % Chrs/Addr Comm|||    -3037.50||||",
      "RES_DET|  1.25 % Brokerage Comm|||     1012.50||||",
      "RES_DET2| 13.500 * 60.00USD communication|||      810.00||Voy Profit|Voy Dur|Daily Net",
      "RES_TOT||||    79785.00|    94565.00|    14780.00| 13.500|     1094.81"};
  EXPECT_THAT(rows(), ElementsAreArray(file));

  // Stored in the voyage and shown in the voyage list.
  const stored s = stored_of("V001");
  EXPECT_DOUBLE_EQ(s.v_dur, 13.5);
  EXPECT_DOUBLE_EQ(s.net_inc, 94565);
  EXPECT_EQ(s.endvoy_day, "15.03.2005 12:00");
  EXPECT_THAT(list.shown, ElementsAre(std::pair(13.5, 94565.0)));
  EXPECT_TRUE(list.stops.empty());
}

}  // namespace
}  // namespace kelt::testing
