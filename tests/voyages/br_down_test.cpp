// The voyage result engine over the worked voyage: its figures and voyage file, the rules of
// the stored duration, the hire of a chartered-in voyage, the bunker report, the write-back
// and the tables a caller holds open.
#include "voyages/br_down.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "common/word_basic.h"
#include "data/catalogue.h"
#include "data/chart_dbf.h"
#include "data/print_bas.h"
#include "docx_dump.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "recording_shower.h"
#include "worked_voyage.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using worked::at;

// The host: its print list, a rate of 1.2 for EUR (noting what it was asked), its opener.
struct test_host : br_host {
  // The print list and the opener are built over the same run as the engine under test, so all
  // three work on one set of open tables.
  explicit test_host(run& r) : list(r), opener(r) {}
  // A null list is how the host says there is nothing to print to. The list member stays in place,
  // so a test can still read its rows after a run with printing switched off.
  print_bas* print_bas1() override { return printing ? &list : nullptr; }
  // Notes the request before answering, so a test can check how often and for which date a rate
  // was wanted. Any currency other than EUR gets 1, which leaves amounts unchanged.
  double get_roe1(std::string_view currency, xb::date date) override {
    asked.push_back(std::string(currency) + " " + xb::value(date).as_date().text());
    return currency == "EUR" ? worked::hire_rate : 1;
  }
  // Only the exact name "chart_dbf1" yields the opener. Another name gives null, which the hire
  // test uses to play a host that has no such class.
  chart_dbf* chart_dbf_class(std::string_view name) override {
    return name == "chart_dbf1" ? &opener : nullptr;
  }
  std::string mf_ytch() override { return ytch; }
  std::string mf_fntch() override { return fntch; }
  std::string mvessel() override { return "ANNA"; }

  print_bas list;
  bool printing = true;
  chart_dbf opener;
  // The year and code of the parent charter are plain members, so a test can point the voyage at
  // another year or at a parent that does not exist.
  std::string ytch{worked::mf_ytch}, fntch{worked::mf_fntch};
  std::vector<std::string> asked;
};

// The voyage list: puts VOYAGE on its current voyage unless told it cannot.
struct test_voyage_list : br_voyage_list {
  explicit test_voyage_list(run& r) : r_(r) {}
  bool find_voy() override {
    // Counted before the early return, so a refused search is counted as well and a test can tell
    // "asked and refused" from "not asked at all".
    ++finds;
    xb::table& t = r_.areas.get("VOYAGE");
    if (!finds_it) return false;
    // The seek goes by the active order, so the order is set on each call, whatever the engine or
    // a test left behind. On success the shared VOYAGE table stands on the voyage, and that is the
    // row the engine writes to.
    t.set_order("KOD_VOY");
    return t.seek(xb::value(current));
  }
  // Each call adds a pair, so the length of shown tells how many write-backs were announced, not
  // just the last figures.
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
  // The members below are initialised before this body runs: host, list and e are bound to the run
  // while the worked voyage is not yet written. The body then writes the tables and replaces the
  // null voyage pointer with the open VOYAGE table.
  br_down_test() {
    write_worked_voyage(r);
    voyage = &r.areas.get(opn_basa(r, "VOYAGE"));
  }

  // The print rows as "id|text|zag|amo|text1|...|text5", blanks at the end cut.
  std::vector<std::string> rows() {
    // Walks the list table from the top to its end, so the rows come out in table order and the
    // table is left at the end.
    std::vector<std::string> out;
    xb::table& t = *host.list.table();
    for (t.go_top(); !t.eof(); t.skip()) {
      std::string s;
      for (const char* f :
           {"id", "text", "zag", "amo", "text1", "text2", "text3", "text4", "text5"}) {
        // A bar is added only once something stands before it, so the format relies on a filled
        // id. Blank fields after the id still get their bar, which gives rows such as
        // "OFF_ZAG||SHELTERING|Days|||||".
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
    // The record is noted before the seek and gone back to at the end, so a look at the stored
    // result does not move the table under a running test. The order is not restored: it stays on
    // KOD_VOY.
    const uint32_t at_rec = t.recno();
    t.set_order("KOD_VOY");
    t.seek(xb::value(kod_voy));
    // An empty end date is turned into an empty string here, so tests can compare the end with
    // plain text whether or not it is set.
    stored s{t.num("v_dur"), t.num("net_inc"),
             t.dtm("endvoy_day").empty() ? "" : t.dtm("endvoy_day").text()};
    t.go(at_rec);
    return s;
  }

  // Changes a field of a row (record number) of a table of the data directory.
  void change(const char* table, uint32_t recno, const char* field, const xb::value& v,
              std::string_view year = {}) {
    // Opens the table by its path instead of going through the run's open areas, so an edit
    // neither needs nor moves a table the engine holds. The record number is the physical row,
    // independent of any order.
    auto t = xb::table::open(path_of(table, year));
    t->go(recno);
    t->put(field, v);
  }
  // The rows after the first RES_TOT (the end of the results block).
  std::vector<std::string> after_results() {
    const std::vector<std::string> all = rows();
    // With a chartered-in voyage the list holds two RES_TOT rows, one for the results and one for
    // the profit. Stopping at the first leaves the profit block in the returned part. Without a
    // RES_TOT the answer is empty.
    auto it = std::find_if(all.begin(), all.end(),
                           [](const std::string& s) { return s.starts_with("RES_TOT"); });
    return it == all.end() ? std::vector<std::string>{}
                           : std::vector<std::string>(it + 1, all.end());
  }
  std::vector<std::string> ids() {
    std::vector<std::string> out;
    // Cuts each row at its first bar, which leaves the id alone. Tests use this where the sequence
    // of blocks matters and the figures do not.
    for (const std::string& s : rows()) out.push_back(s.substr(0, s.find('|')));
    return out;
  }

  xb::table* voyage = nullptr;
  test_host host{r};
  test_voyage_list list{r};
  // Declared last because it is given the host and the address of the list. Members are destroyed
  // in reverse order, so the engine goes before the objects it refers to.
  br_down e{r, host, &list};
};

TEST_F(br_down_test, worked_voyage_figures_and_file) {
  voyage->go(2);  // the voyage list puts it back on its current voyage
  e(true);
  EXPECT_EQ(list.finds, 1);
  // 01.03. 00:00 to 15.03. 12:00 is 14.5 days. Half a day off hire and half a day off for owners'
  // account come off, which leaves 13.5.
  EXPECT_NEAR(e.mdur, worked::mdur, 1e-9);
  EXPECT_NEAR(e.mdur_off, worked::mdur_off, 1e-9);
  // The freight received is 180,000 less 4,500 charterers' commission, 50 bank charge and 4,050
  // commission: 171,400. The 10% still owed is 20,000 - 500 - 450 = 19,050.
  EXPECT_NEAR(e.nfrei, worked::nfrei, 1e-6);
  EXPECT_NEAR(e.ndfrei, worked::ndfrei, 1e-6);
  EXPECT_NEAR(e.mdemur, worked::mdemur, 1e-6);
  EXPECT_NEAR(e.mdesp, worked::mdesp, 1e-6);
  EXPECT_NEAR(e.mnetexp, worked::mnetexp, 1e-6);
  EXPECT_NEAR(e.mbunkcost, worked::mbunkcost, 1e-6);
  // Income of 171,400 + 19,050 + 3,900 = 194,350, less expenses of 3,200 + 800 + 600 + 250 +
  // 83,235 + 11,250 + 450 = 99,785, gives 94,565.
  EXPECT_NEAR(e.mnet, worked::mnet, 1e-6);
  // The net revenue per day of the stored duration: 94,565 / 13.5 = 7,004.81.
  EXPECT_NEAR(e.mequiv, worked::mequiv, 1e-9);
  // 5,000 EUR at 1.2 is 6,000 a day, so 81,000 for 13.5 days. Less 3,037.50 address commission,
  // plus 1,012.50 brokerage and 810 communication, this makes 79,785.
  EXPECT_NEAR(e.hire_amo, worked::hire_amo, 1e-6);
  EXPECT_EQ(e.mf_kodtch, "T007");
  // The matcher wants exactly one request, so the whole run may ask for the rate once only, and
  // for the day the voyage commenced.
  EXPECT_THAT(host.asked, ElementsAre("EUR 01.03.2005"));
  // The route, bunker and money results the other windows read.
  EXPECT_EQ(e.cf_vdate, at("01.03.2005 00:00"));
  EXPECT_EQ(e.end_voy, at("15.03.2005 12:00"));
  EXPECT_TRUE(e.isd);
  EXPECT_EQ(e.l_port, "P001");
  EXPECT_EQ(e.d_port, "P004");
  // Ballast is the day to ROTTERDAM and the two days from BREMEN to GIBRALTAR. Laden is 1 + 4 + 1
  // days: the five days into HAMBURG lose the day of sheltering, which is counted with the port
  // days.
  EXPECT_NEAR(e.e_bq1, 3, 1e-9);
  EXPECT_NEAR(e.e_sq1, 6, 1e-9);
  EXPECT_NEAR(e.e_pq1, 5.5, 1e-9);  // port and sheltering after the bunker split
  EXPECT_NEAR(e.e_tq1, 1, 1e-9);
  // Port 5.5 x 3, laden 6 x 30 and ballast 3 x 25 make 271.5. The day off takes away 3, leaving
  // 268.5. Type 2 goes the same way: 19.25 - 0.5 = 18.75.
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
  // These are the net totals in the order of the results block: extra income, port expenses,
  // canal, despatch, others. Port expenses are 2,000 for ROTTERDAM and 1,200 for HAMBURG. The
  // bunkering call is not among them, as its costs appear with the bunkers.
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
  // Compares row by row in order, so a row that is added, lost or moved fails just as a wrong
  // figure does.
  EXPECT_THAT(rows(), ElementsAreArray(file));

  // Stored in the voyage and shown in the voyage list.
  const stored s = stored_of("V001");
  EXPECT_DOUBLE_EQ(s.v_dur, 13.5);
  EXPECT_DOUBLE_EQ(s.net_inc, 94565);
  EXPECT_EQ(s.endvoy_day, "15.03.2005 12:00");
  // A single pair means that one run announces its result once, with duration and net revenue
  // together.
  EXPECT_THAT(list.shown, ElementsAre(std::pair(13.5, 94565.0)));
  EXPECT_TRUE(list.stops.empty());
}

TEST_F(br_down_test, running_cost_and_minimum_freight_rate_lines) {
  struct line_case {
    const char* what;
    const char* v_stch;
    const char* dun;
    double cqtty;
    std::vector<std::string> lines;
  };
  // The T/CH equivalent is 93,950 / 14 = 6,710.71. Against the estimated cost of 4,000 a day that
  // leaves 2,710.71, and against the reported 5,000 it leaves 1,710.71.
  const std::vector<std::string> running_cost = {
      "RES_ZAG||VOYAGE PROFIT, USD/day||||||", "RES_TCH|     6710.71|T/CH EQUIV||||||",
      "RES_COST||||ESTIMATED|REPORTED|||", "RES_DET|RUNNING COST|||     4000.00|     5000.00|||",
      "RES_DET|VOYAGE PROFIT|||     2710.71|     1710.71|||"};
  std::vector<std::string> with_rate = running_cost;
  // The expenses are 4,850 of voyage costs, 95,100 of bunkers and 450 of other bunker expenses:
  // 100,400. Over 25,000 of cargo that is 4.016, printed as 4.02.
  with_rate.insert(with_rate.end(),
                   {"RES_ZAG||MIN FREIGHT RATE, USD||||||",
                    "RES_DET2|VOYAGE EXPENSES, USD|||   100400.00||Total Expenses|CargoQty|Min Frt "
                    "Rate",
                    "RES_TOT||||   100400.00||   100400.00|25000.000|        4.02"});
  const std::vector<std::string> hire_rate_head = {
      "RES_ZAG||MIN FREIGHT RATE, USD||||||", "RES_DET|VOYAGE EXPENSES, USD|||    99785.00||||",
      "RES_DET2|HIRE TC USD|||    79785.00||Total Expenses|CargoQty|Min Frt Rate"};
  std::vector<std::string> hire_rate = hire_rate_head, no_cargo = hire_rate_head;
  // Here the hire joins the expenses: 99,785 + 79,785 = 179,570, and divided by 25,000 this gives
  // 7.18.
  hire_rate.push_back("RES_TOT||||   179570.00||   179570.00|25000.000|        7.18");
  // With no cargo quantity there is nothing to divide by, so the rate is printed as 0.00 while the
  // total expenses stay.
  no_cargo.push_back("RES_TOT||||   179570.00||   179570.00|0.000|        0.00");
  // A single voyage counts its time off (0.5 days) but no off hire: 14 days, 93,950.00 net
  // revenue after 95,100.00 of bunkers.
  const std::vector<line_case> cases = {
      {"single voyage", "S", "DUNO", 25000, running_cost},
      {"single voyage, firm QOR", "S", "QOR", 25000, with_rate},
      {"chartered-in, firm QOR: after the hire block", "I", "QOR", 25000, hire_rate},
      {"chartered-in, firm QOR, no cargo quantity", "I", "QOR", 0, no_cargo}};
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.what);
    // put writes to the row the table stands on, so the table is placed on the worked voyage
    // before the type is changed.
    voyage->go(1);
    voyage->put("v_stch", xb::value(c.v_stch));
    // Set in every case, also where it keeps the usual 25,000, because the cases share one data
    // directory and one case must not inherit the quantity of another.
    change("CH_CARG", 1, "cqtty", xb::value(c.cqtty));
    r.spr.spr_dun = c.dun;
    e(true);
    std::vector<std::string> got = after_results();
    // The hire block of the worked voyage is seven rows, from its RES_ZAG to its RES_TOT. It is
    // checked in the first test, so only the rows after it are compared here.
    if (std::string_view(c.v_stch) == "I") got.erase(got.begin(), got.begin() + 7);  // the hire
    EXPECT_THAT(got, ElementsAreArray(c.lines));
  }
}

TEST_F(br_down_test, hire_of_a_chartered_in_voyage) {
  struct hire_case {
    const char* what;
    double frtrat, cmchr, cmoth, addh_amo1;
    const char* fntch;
    const char* opener;
    double hire_amo;
    std::vector<std::string> lines;  // the hire block, when given
  };
  const std::vector<hire_case> cases = {
      {"the worked hire", 5000, 3.75, 1.25, 1500, "0007", "chart_dbf1", 79785, {}},
      // The address commission comes off the rounded hire, the brokerage is added on the gross
      // hire: 16,200 - 1,620 + 810.
      {"brokerage on the gross hire",
       1000,
       10,
       5,
       0,
       "0007",
       "chart_dbf1",
       15390,
       {"RES_ZAG||VOYAGE PROFIT, USD||||||", "RES_DET|NET REVENUE||||    94565.00|||",
        "RES_DET| 13.500 * HIRE TC 1200.00USD|||    16200.00||||",
        "RES_DET| 10.00 % Chrs/Addr Comm|||    -1620.00||||",
        "RES_DET2|  5.00 % Brokerage Comm|||      810.00||Voy Profit|Voy Dur|Daily Net",
        "RES_TOT||||    15390.00|    94565.00|    79175.00| 13.500|     5864.81"}},
      // 13.5 x 1,481.484 = 20,000.034: the hire is rounded, the brokerage 250.000425 too.
      {"hire not at whole cents", 1234.57, 0, 1.25, 0, "0007", "chart_dbf1", 20250.03, {}},
      // Nor is its hire statement read: no off hire, 14 days and 93,950.00 as a single voyage.
      {"parent not found",
       5000,
       3.75,
       1.25,
       1500,
       "0099",
       "chart_dbf1",
       0,
       {"RES_ZAG||VOYAGE PROFIT, USD||||||",
        "RES_DET2|NET REVENUE||||    93950.00|Voy Profit|Voy Dur|Daily Net",
        "RES_TOT||||        0.00|    93950.00|    93950.00| 14.000|     6710.71"}},
      {"no opener of that name", 5000, 3.75, 1.25, 1500, "0007", "chart_dbfC", 0, {}}};
  for (const hire_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same engine serves every case, so the hire statement has to be read anew on each run. A
    // figure kept from the previous case would show up in the next one.
    change("CH_HIRE", 1, "frtrat", xb::value(c.frtrat));
    change("CH_HIRE", 1, "cmchr", xb::value(c.cmchr));
    change("CH_HIRE", 1, "cmoth", xb::value(c.cmoth));
    change("CH_HIRE", 1, "addh_amo1", xb::value(c.addh_amo1));
    host.fntch = c.fntch;
    e.name_chart_dbf_class = c.opener;
    e(true);
    EXPECT_NEAR(e.hire_amo, c.hire_amo, 1e-6);
    // No hire must also mean no parent code. The engine is reused, so the "T007" of an earlier
    // case would still stand here if a run did not clear it.
    EXPECT_EQ(e.mf_kodtch, c.hire_amo == 0 ? "" : "T007");
    if (!c.lines.empty()) {
      EXPECT_THAT(after_results(), ElementsAreArray(c.lines));
    }
    // Without printing the same hire.
    host.printing = false;
    e(false);
    EXPECT_NEAR(e.hire_amo, c.hire_amo, 1e-6);
    host.printing = true;
  }
  // The opener gets its year and order back.
  EXPECT_EQ(host.opener.c_year, "2005");
  EXPECT_EQ(host.opener.new_order, "VESSEL_S");
}

TEST_F(br_down_test, bunker_report_leaves_out_money_and_still_stores) {
  // The second argument asks for the bunker report. Freight, expense and result blocks are absent
  // from the ids, and a CON_SP row comes before the consumption table.
  e(true, true);
  EXPECT_THAT(ids(), ElementsAre("ROUTE", "ROAT", "ROAT", "ROAT", "ROAT", "ROAT", "VOY_DET",
                                 "VOY_DET", "OFF_ZAG", "OFF_DET", "OFF_ZAG", "OFF_DET", "OFF_ZAG",
                                 "OFF_DET", "CON_SP", "CONS_ZAG", "CONS_DET", "CONS_DET",
                                 "CONS_DET", "CONS_TOT", "CONS_DET", "CONS_TOT"));
  // The hire is left out of this report, yet the net revenue is worked out in full, because it is
  // still written to the voyage.
  EXPECT_EQ(e.hire_amo, 0);
  EXPECT_NEAR(e.mnet, worked::mnet, 1e-6);
  const stored s = stored_of("V001");
  EXPECT_DOUBLE_EQ(s.v_dur, 13.5);
  EXPECT_DOUBLE_EQ(s.net_inc, 94565);
}

TEST_F(br_down_test, stored_duration_waits_for_a_discharge_departure) {
  // Neither discharge call has left yet; the bunkering call after them has.
  change("ACT_VOY", 3, "depart", xb::value(xb::datetime()));
  change("ACT_VOY", 4, "depart", xb::value(xb::datetime()));
  e(true);
  EXPECT_FALSE(e.isd);
  // Two durations part here: the printed file goes by the last departure and shows 13.500, while
  // the figure meant for the voyage stays 0 until a discharge call has left.
  EXPECT_EQ(e.mdur, 0);
  EXPECT_NE(e.mequiv, 0);  // kept from the duration of the file
  const std::vector<std::string> all = rows();
  const auto tot = std::find_if(all.begin(), all.end(),
                                [](const std::string& s) { return s.starts_with("RES_TOT"); });
  // The iterator points into the local copy of the rows, and the assertion stops the test before
  // an end iterator is read.
  ASSERT_NE(tot, all.end());
  EXPECT_THAT(*tot, ::testing::HasSubstr("| 13.500|"));
  EXPECT_DOUBLE_EQ(stored_of("V001").v_dur, 0);
  // The list is told although the duration stays 0, because the net revenue has changed.
  ASSERT_EQ(list.shown.size(), 1u);
  EXPECT_EQ(list.shown[0].first, 0);

  // The duration-only refresh stores the duration all the same.
  e.refresh_dur();
  EXPECT_DOUBLE_EQ(stored_of("V001").v_dur, 13.5);
  EXPECT_NEAR(e.mdur, 13.5, 1e-9);
  // Only the duration changes now, from 0 to 13.5, and that is enough for a second announcement.
  ASSERT_EQ(list.shown.size(), 2u);
  EXPECT_EQ(list.shown[1].first, 13.5);
}

TEST_F(br_down_test, last_call_without_departure) {
  struct end_case {
    const char* what;
    bool time_off;
    bool refresh;
    double v_dur, hire_amo;
  };
  // Without an end the off hire overlaps nothing; the time off after the commencement counts.
  const std::vector<end_case> cases = {{"with time off", true, false, -0.5, -2955},
                                       {"with time off, refreshed", true, true, -0.5, 0},
                                       {"without time off", false, false, 0, 0},
                                       {"without time off, refreshed", false, true, 0, 0}};
  // The fifth call is the last one, GIBRALTAR, whose departure ends the voyage. Clearing it takes
  // the end away while the discharge calls keep their departures.
  change("ACT_VOY", 5, "depart", xb::value(xb::datetime()));
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Changing the type of the second SHELT row turns the time off on or off without deleting the
    // row, so every case can set it again.
    change("SHELT", 2, "typ_set", xb::value(c.time_off ? "H" : "X"));
    voyage->go(1);
    // An old duration and end are planted first. Finding 0 or an empty end afterwards then proves
    // that the run overwrote them, and not merely that nothing was ever stored.
    voyage->put("v_dur", xb::value(9.0));
    voyage->put("endvoy_day", xb::value(at("01.01.2005 00:00")));
    if (c.refresh) {
      e.refresh_dur();
    } else {
      e(true);
      // The equivalent is 0 for the negative duration as well as for the zero one, so no daily
      // figure is made from either.
      EXPECT_EQ(e.mequiv, 0);
      EXPECT_NEAR(e.hire_amo, c.hire_amo, 1e-6);
    }
    EXPECT_TRUE(e.end_voy.empty());
    EXPECT_NEAR(e.mdur, c.v_dur, 1e-9);
    const stored s = stored_of("V001");
    EXPECT_DOUBLE_EQ(s.v_dur, c.v_dur);
    EXPECT_EQ(s.endvoy_day, "");
  }
}

TEST_F(br_down_test, writes_back_only_what_changed) {
  // Puts a row into the print list beforehand. It must be the only one there at the end, which
  // shows that runs without printing neither clear the list nor add to it.
  host.list.new_pnam("KEEP", 1);
  e(false);
  e(false);
  // Two runs and one announcement: the second finds the same figures already in the voyage and
  // writes nothing.
  EXPECT_THAT(list.shown, ElementsAre(std::pair(13.5, 94565.0)));
  // Without printing the host's list is left alone.
  EXPECT_THAT(ids(), ElementsAre("KEEP"));
  // A stored value that differs below its decimals is not written again either.
  voyage->go(1);
  voyage->put("net_inc", xb::value(94565.004));
  e(false);
  EXPECT_EQ(list.shown.size(), 1u);
}

TEST_F(br_down_test, stores_nothing_without_the_current_voyage) {
  struct none_case {
    const char* what;
    bool has_list;
    bool refresh;
  };
  // The table stands on V001 all along, so a run that wrote would write there.
  for (const none_case& c : {none_case{"voyage list cannot find it", true, false},
                             none_case{"voyage list cannot find it, refreshed", true, true},
                             none_case{"no voyage list", false, false}}) {
    SCOPED_TRACE(c.what);
    list.finds_it = false;
    // With a null list the engine has nobody to put VOYAGE on the right row, so it may not trust
    // the row it happens to find there.
    e.voyage_list = c.has_list ? &list : nullptr;
    voyage->go(1);
    c.refresh ? e.refresh_dur() : e(false);
    const stored s = stored_of("V001");
    EXPECT_EQ(s.v_dur, 0);
    EXPECT_EQ(s.net_inc, 0);
    EXPECT_EQ(s.endvoy_day, "");
    EXPECT_TRUE(list.shown.empty());
  }
}

TEST_F(br_down_test, leaves_the_callers_tables_as_they_were) {
  // Another year's EXPENS under its usual name holds a posting that must not count; a filtered
  // one would hide postings that must.
  write_worked_year(r, "2004");
  // If this posting of 7,777 from the other year were picked up, the net revenue checked below
  // would be off by it.
  worked::rows_into(r, "EXPENS", {worked::post("D", "A001", "T001", "O", "G", 7777)}, "2004");
  struct held {
    const char* name;
    const char* year;
    const char* order;
    uint32_t recno;
  };
  struct held_case {
    const char* what;
    const char* expens_year;
    const char* expens_filter;  // a filter that hides the postings of the worked voyage
  };
  for (const held_case& c :
       {held_case{"the year's tables", "2005", ""}, held_case{"EXPENS of another year", "2004", ""},
        held_case{"EXPENS filtered", "2005", "r_kod = 'X'"}}) {
    SCOPED_TRACE(c.what);
    const std::vector<held> tables = {{"ACT_VOY", "2005", "KOD_ACT", 4},
                                      {"EXPENS", c.expens_year, "P_KOD", 3},
                                      {"PORTS", "", "PORTS2", 2},
                                      {"SHELT", "2005", "KOD_SET", 2}};
    for (const held& h : tables) {
      // The tables are opened under their usual names, the ones the engine itself would want. This
      // makes the clash real: it has to work around them and put back what it moved.
      ASSERT_EQ(opn_basa(r, h.name, 0, false, 0, true, h.year), h.name);
      xb::table& t = r.areas.get(h.name);
      t.set_order(h.order);
      t.go(h.recno);
    }
    r.areas.get("EXPENS").set_filter(c.expens_filter);
    e(true);
    EXPECT_NEAR(e.mnet, worked::mnet, 1e-6);
    for (const held& h : tables) {
      SCOPED_TRACE(h.name);
      xb::table* t = r.areas.find(h.name);
      ASSERT_NE(t, nullptr);
      // The order name is put in upper case before comparing, so only a different order fails, not
      // a different spelling of the same one.
      EXPECT_EQ(xb::upper(t->order()), h.order);
      EXPECT_EQ(t->recno(), h.recno);
      EXPECT_EQ(t->filter(), h.name == std::string_view("EXPENS") ? c.expens_filter : "");
      // Closed after the check, so the next case can open EXPENS for its own year under the same
      // name.
      r.areas.close(h.name);
    }
  }
}

TEST_F(br_down_test, duration_too_wide_is_told_and_the_rest_stored) {
  // A mistyped year three years early: 1,110.5 days less 1 off.
  voyage->go(1);
  // 01.03.2002 to 01.03.2005 is 1,096 days with the leap day of 2004, and 14.5 more run to the end
  // of the voyage.
  voyage->put("commen_day", xb::value(at("01.03.2002 00:00")));
  e(false);
  EXPECT_NEAR(e.mdur, 1109.5, 1e-9);
  EXPECT_THAT(list.stops,
              ElementsAre("Voyage 7: v_dur 1109.500 does not fit the field and is not stored"));
  const stored s = stored_of("V001");
  EXPECT_EQ(s.v_dur, 0);
  // Compared with the engine's own figure and not the worked one, because the longer voyage also
  // burns more bunkers. Half a cent is allowed for the rounding of the stored amount.
  EXPECT_NEAR(s.net_inc, e.mnet, 0.005);
  EXPECT_EQ(s.endvoy_day, "15.03.2005 12:00");
}

TEST_F(br_down_test, another_years_voyage_table_without_the_voyage_list) {
  write_worked_year(r, "2004");
  r.cur_year = "2004";
  host.ytch = "2004";
  // The 2004 table is opened under an alias of its own, next to the 2005 VOYAGE, so the engine has
  // to follow ali_voy to reach the right one.
  const std::string alias = opn_basa(r, "VOYAGE", 0, false, 0, true, "2004", "VOY2004");
  ASSERT_EQ(alias, "VOY2004");
  xb::table& t2004 = r.areas.get(alias);
  t2004.go(1);
  // The 2005 table is parked on another row. It must still stand there at the end, since the run
  // has no business with it.
  voyage->go(2);
  // With this off the engine does not ask the voyage list to find the voyage. It takes the row on
  // which the table named in ali_voy stands.
  e.isfromoper = false;
  e.ali_voy = alias;
  e(true);
  EXPECT_EQ(list.finds, 0);
  EXPECT_EQ(e.ali_voy, "VOY2004");
  EXPECT_NEAR(e.mdur, worked::mdur, 1e-9);
  EXPECT_NEAR(e.mnet, worked::mnet, 1e-6);
  EXPECT_NEAR(e.hire_amo, worked::hire_amo, 1e-6);
  // The analysis writes back itself.
  EXPECT_EQ(t2004.num("v_dur"), 0);
  EXPECT_TRUE(list.shown.empty());
  EXPECT_EQ(voyage->recno(), 2u);
}

TEST_F(br_down_test, side_methods_over_the_voyage) {
  e(false);
  // The off hire lies on the laden leg into HAMBURG.
  EXPECT_EQ(e.interv_root(at("08.03.2005 00:00"), at("08.03.2005 12:00")), "  0.500  0.000");
  // The two spans share 05.03. 12:00 to 10.03. 00:00, which is 4.5 days. The text before position
  // 47 is skipped, so only the days are compared.
  EXPECT_EQ(e.interv(at("01.03.2005 00:00"), at("10.03.2005 00:00"), at("05.03.2005 12:00"),
                     at("20.03.2005 00:00"))
                .substr(47),
            "  4.500");
  EXPECT_EQ(e.est_vescost("ANNA", xb::date::from_ymd(2005, 3, 1)), 4000);

  // The operating details take the voyage now that it has a duration.
  e.oper_det();
  const std::vector<std::string> got = rows();
  ASSERT_GE(got.size(), 4u);
  // Unlike the consumption table, which has 5.5 days for ports and sheltering together, this row
  // keeps 4.50 in port and 1.00 of sheltering apart. The consumption is the one before time off,
  // 271.5 and 19.25.
  EXPECT_EQ(got[0], "ALT_DET|  3.00|  7|  6.00|  4.50|  1.00|271.500|  310.00| 19.250");
  EXPECT_THAT(ids(), ElementsAre("ALT_DET", "ALT_TOT", "ALT_PCT", "PAUSE", "CONS_ZAG", "CONS_DET",
                                 "CONS_DET", "CONS_DET", "CONS_TOT", "CONS_DET", "CONS_TOT"));
}

TEST_F(br_down_test, lot_costing_prices_the_lots_on_board_then_the_purchase) {
  r.spr.spr_vosgren = true;
  // The 300 t on board in two lots, the 40 t of type 2 in one; the purchase of 100 t at 300
  // queues behind them.
  append_to("VOYBUNK", {{{"kod_voy", "V001"},
                         {"typb", "B1"},
                         {"bunkexp", "B001"},
                         {"qtty", 200.0},
                         {"price", 300.0},
                         {"num_point", 1}},
                        {{"kod_voy", "V001"},
                         {"typb", "B1"},
                         {"bunkexp", "B003"},
                         {"qtty", 100.0},
                         {"price", 310.0},
                         {"num_point", 2}},
                        {{"kod_voy", "V001"},
                         {"typb", "B2"},
                         {"bunkexp", "B002"},
                         {"qtty", 40.0},
                         {"price", 580.0},
                         {"num_point", 1}}});
  // A leftover entry is planted, so the count of three below fails if the run adds to the old lots
  // instead of starting anew.
  e.vosgren_cons = {{"OLD", "", 1, 1, 1}};
  e(true);
  // 271.5 t of type 1 consumed: 200 x 300 + 71.5 x 310; 19.25 t of type 2 x 580.
  EXPECT_NEAR(e.mbunkcost, 60000 + 22165 + 11165, 1e-6);
  ASSERT_EQ(e.vosgren_cons.size(), 3u) << "the lots are worked out afresh";
  EXPECT_EQ(e.vosgren_cons[1].kod, "B003");
  // The first lot of 200 is used up and the rest comes from the second: 271.5 - 200 = 71.5. That
  // leaves 28.5 of its 100, the first entry of the lots at the end.
  EXPECT_DOUBLE_EQ(e.vosgren_cons[1].qty, 71.5);
  ASSERT_EQ(e.vosgren_end.size(), 3u);
  EXPECT_DOUBLE_EQ(e.vosgren_end[0].qty, 28.5);
  const std::vector<std::string> all = rows();
  EXPECT_THAT(all, ::testing::Contains(
                       "VOY_DET|Voyage COMMENCED 01.03.2005 00:00 ifo180 200.000mt Per 300.00USD  "
                       "   ifo180 100.000mt Per 310.00USD|||||||"));
  EXPECT_THAT(all,
              ::testing::Contains("RES_DET|ifo180 cons 200.000mt at 300.00USD|||    60000.00||||"));
  // The end price of the lots left: (28.5 x 310 + 100 x 300) / 128.5.
  EXPECT_DOUBLE_EQ(voyage->num("ep_bunk1"), 302.22);
}

TEST_F(br_down_test, off_days_split_between_port_and_sea) {
  r.spr.spr_offbunjux = true;
  e(false);
  // The off hire lies on the laden leg, the time off in port at BREMEN.
  EXPECT_NEAR(e.mdur_off_sea, 0.5, 1e-9);
  EXPECT_NEAR(e.mdur_off_port, 0.5, 1e-9);
  // Off in port at the port rate, at sea at the ballast rate: 3 x 0.5 + 25 x 0.5 of type 1,
  // 0.5 x 0.5 + 1.5 x 0.5 of type 2.
  EXPECT_NEAR(e.cons_off_q1, -14, 1e-9);
  EXPECT_NEAR(e.cons_off_q2, -1, 1e-9);
  // The split off consumption is taken from the full one: 271.5 - 14 = 257.5, and 19.25 - 1 =
  // 18.25. The duration does not change, only what the days off save in bunkers.
  EXPECT_NEAR(e.cons_q1, 257.5, 1e-9);
  EXPECT_NEAR(e.cons_q2, 18.25, 1e-9);
  EXPECT_NEAR(e.mbunkcost, 257.5 * 310 + 18.25 * 600, 1e-6);
  EXPECT_NEAR(e.mdur, worked::mdur, 1e-9);
}

TEST_F(br_down_test, without_a_voyage_table_computes_nothing_and_stores_nothing) {
  r.areas.close("VOYAGE");
  // The pointer referred to the table just closed, so it is cleared to keep later code from using
  // it.
  voyage = nullptr;
  e.voyage_list = nullptr;
  e.isfromoper = false;
  EXPECT_NO_THROW(e(true));
  EXPECT_EQ(e.mnet, 0);
  EXPECT_EQ(e.mdur, 0);
  EXPECT_NO_THROW(e.refresh_dur());
}

}  // namespace
}  // namespace kelt::testing

namespace kelt::testing {
namespace {

// The voyage file as a document: made from the shipped template, filled and shown.
class voyage_file_document : public br_down_test {
 protected:
  voyage_file_document() {
    // Points the run at the templates that the build ships, so a change to the real template is
    // tested too.
    r.dir_word = std::string(KELT_BINARY_DIR) + "/resources/word";
    r.spr.spr_cur = "USD";
    for (const char* d : {"scratch", "WORD_DOT"}) std::filesystem::create_directories(dir(d));
    // Installing a provider returns the one that was there before, and it is kept so the
    // destructor can put it back.
    before_ = install_com_provider(&provider_);
    voyage->set_order("KOD_VOY");
    voyage->seek(xb::value("V001"));
    voyage->put("notes", xb::value(std::string("Discharged in two ports.")));
  }
  // A destructor body runs before the members are destroyed, so the earlier provider is back in
  // place while provider_ still exists.
  ~voyage_file_document() override { install_com_provider(before_); }

  // Declared before provider_, which is constructed with it and so must not outlive it.
  kelt_test::recording_shower shower_;
  word_provider provider_{shower_, dir("scratch")};
  com_provider* before_ = nullptr;
};

TEST_F(voyage_file_document, the_worked_voyage_fills_every_table_of_the_template) {
  e(true);
  e.wrd_rep();
  // The message after the check is evaluated only when the check fails, that is when a box was
  // shown, so front() has something to return.
  EXPECT_TRUE(m.boxes.empty()) << m.texts().front();
  ASSERT_EQ(shower_.shown.size(), 1u);
  const std::string text = kelt_test::docx_dump(shower_.shown[0]);
  for (const char* line : {
           "R ANNA  Voy 7  Fixt 0012 | Arrival | Departure | Sea Days | Port Days",
           "R  Load | ROTTERDAM | 02.03.2005 00:00 | 03.03.2005 00:00 | 1.000 |   1.000",
           "R Voyage COMMENCED 01.03.2005 00:00 IFO180 300.000mt Per 300.00USD    MGO     "
           "40.000mt Per 580.00USD",
           "R SHELTERING",
           "R Chrs: GRAIN CHARTERERS |  | ",
           "R NetFrtRcv,USD |  |    171400.00",
           "R Total |  |  |  | 0.00 | 2000.00 | 2000.00",
           "R 10.03.2005  90%   |  |    180000.00 USD\n",
           "R Net Revenue |  | 94565.00",
           "P Discharged in two ports.",
       }) {
    // Each expected line is looked for anywhere in the dump, so the rest of the document is free
    // to differ. On failure the missing line and the whole dump are printed.
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  // Titles in their own font; the cells after them in the template's.
  EXPECT_NE(text.find("{sz=20 u=single color=000080}PORTEXPENSES ROTTERDAM"), std::string::npos)
      << text;
}

TEST_F(voyage_file_document, what_stops_the_document_is_told) {
  e(true);
  // No word processor to show it.
  shower_.application = false;
  e.wrd_rep();
  EXPECT_EQ(m.last().text, "Microsoft Word Required ...");
  shower_.application = true;
  // No template.
  r.dir_word = dir("WORD_DOT");
  // WORD_DOT is created empty by the fixture, so the path is a real directory and only the
  // template is lacking.
  e.wrd_rep();
  EXPECT_EQ(m.last().text, "Can't Find " + dir("WORD_DOT") + "/VOYFILE.dotx");
  // Checked after both refusals: neither the absent word processor nor the absent template may
  // leave a document shown.
  EXPECT_TRUE(shower_.shown.empty());
  // A template without the voyage file's tables: the route is refused at its bookmark, and the
  // document made so far is shown.
  std::filesystem::copy_file(std::string(KELT_BINARY_DIR) + "/resources/word/FREIGHT.dotx",
                             dir("WORD_DOT") + "/VOYFILE.dotx");
  e.wrd_rep();
  EXPECT_EQ(m.last().text,
            "Bookmark \"tab_root\" Not Found In Template " + dir("WORD_DOT") + "/VOYFILE.dotx ...");
  EXPECT_EQ(shower_.shown.size(), 1u);
}

}  // namespace
}  // namespace kelt::testing
