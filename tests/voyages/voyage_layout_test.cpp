// The voyage file layout over a print list filled as the voyage result fills it: every row
// kind prints, in the order written, with its figures; the voyage's note follows unless the
// caller leaves it out.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "data/chart_dbf.h"
#include "data/print_bas.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "platform/xbase/text.h"
#include "qt_app.h"
#include "voyages/br_down.h"
#include "voyages/bunk_result.h"
#include "voyages/route_days.h"
#include "worked_voyage.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;
using opt = print_bas::opt_text;

// The host of a result run over the worked voyage: its print list, the worked voyage's rate
// and parent time charter.
struct layout_host : br_host {
  explicit layout_host(run& r) : list(r), opener(r) {}
  print_bas* print_bas1() override { return &list; }
  double get_roe1(std::string_view currency, xb::date) override {
    return currency == "EUR" ? worked::hire_rate : 1;
  }
  chart_dbf* chart_dbf_class(std::string_view) override { return &opener; }
  std::string mf_ytch() override { return std::string(worked::mf_ytch); }
  std::string mf_fntch() override { return std::string(worked::mf_fntch); }
  std::string mvessel() override { return "ANNA"; }

  print_bas list;
  chart_dbf opener;
};

::testing::Environment* const qt_env =
    ::testing::AddGlobalTestEnvironment(new kelt_test::qt_environment_of<QGuiApplication>);

xb::datetime at(const char* text) {
  return *xb::datetime::parse(text);
}

// Runs of blanks as one: pdftotext spaces out what the fixed pitch lines up.
std::string squeezed(const std::string& s) {
  std::string out;
  for (char c : s) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\f';
    if (!blank)
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  return out;
}

// The texts in this order on the pages joined; the first one missing, or "" when all are.
std::string first_missing(const std::string& text, const std::vector<std::string>& in_order) {
  const std::string all = squeezed(text);
  size_t from = 0;
  for (const std::string& s : in_order) {
    const std::string one = squeezed(s);
    const size_t found = all.find(one, from);
    if (found == std::string::npos) return s;
    from = found + one.size();
  }
  return "";
}

class voyage_layout_test : public data_dir {
 protected:
  voyage_layout_test() { r.spr.spr_cur = "USD"; }

  // Runs VOYAGE over the list with the caller's names as the voyage list gives them; the
  // pages' text joined.
  std::string render(print_bas& p, const std::string& notes, bool noprintnotes) {
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    const fs::path reports = exe.parent_path().parent_path() / "resources" / "reports";
    report::run_options o;
    o.variable = [&](std::string_view name) -> std::optional<xb::value> {
      if (name == "NOTES") return xb::value(notes);
      if (name == "NOPRINTNOTES") return xb::value(noprintnotes);
      return std::nullopt;
    };
    const report::document d = report::run(reports.string(), "VOYAGE", *p.table(), o);
    const fs::path pdf = root_ / "voyage.pdf";
    report::write_pdf(d, pdf.string());
    std::string all;
    for (const std::string& page : kelt_test::pdf_pages(pdf)) all += page;
    return all;
  }

  // The route, off periods and consumption through the result's own steps; the freight,
  // accounts and results rows as those steps write them.
  void fill(print_bas& p) {
    ship_rates s;
    s.cbunk1 = "IFO180";
    s.cbunk2 = "MGO";
    s.mcl1 = 30;
    s.mcb1 = 25;
    s.mcp1 = 3;
    s.msl1 = 13.5;
    s.msb1 = 14;
    print_route(p, "ANNA", "  7", "0012");
    const std::vector<route_call> calls = {
        {"P001", "ROTTERDAM", "L", at("03.03.2005 00:00"), at("05.03.2005 12:00")},
        {"P002", "ANTWERP", "D", at("12.03.2005 00:00"), at("14.03.2005 00:00")}};
    const std::vector<route_period> shelter = {
        {"P003", "HAMBURG", at("07.03.2005 00:00"), at("08.03.2005 06:00"), "storm"}};
    const voy_det_writer voy_det = [&](print_bas& l, std::string_view opening, bool completion) {
      print_on_board(l, on_board_texts(opening, s, false, completion ? 20 : 100,
                                       completion ? 155.5 : 150, 0, 0, {}, "USD"));
    };
    const route_days route = br_d_route(at("01.03.2005 00:00"), calls, shelter, &p, voy_det);
    off_input in;
    in.v_stch = "S";
    in.time_off = {{"P002", "ANTWERP", at("12.03.2005 06:00"), at("12.03.2005 18:00"), "repairs"},
                   {"P002", "ANTWERP", at("20.03.2005 00:00"), at("21.03.2005 00:00"), "late"}};
    const off_days off = br_d_off(in, route, calls, &p);

    p.new_plist("", "FRE1_ZAG");
    p.new_plist("GRAIN CHARTERERS", "", std::string("FREIGHT"), std::string("Gross Freight"));
    p.new_plist("", "FRE1_DET");
    p.new_plist("WHEAT 25000.000 MT ON 0.40 USD Per MT", "", {}, std::string("    10000.00 USD"));
    p.new_plist("", "FRE2_ZAG");
    p.new_plist("", "", std::string("NetFrtRcv,USD"), std::string(" 2.50%Chrs"),
                {"NetFreight", "BankCh", "FreightReceived", " 2.25%Comm", "NetFreightRcvd", "ROE"});
    p.new_plist("", "FRE2_DET");
    p.new_plist("10.03.2005  60%      6000.00 USD", "", std::string("     5695.00"),
                std::string("      150.00"),
                {"     5850.00", "20.00", "     5830.00", "      135.00", "     5695.00",
                 "    1.0000", "     6000.00 USD"});

    p.new_plist("", "EXP_ZAG2");
    p.new_plist("ROTTERDAM", "", std::string("PORTEXPENSES  "), {},
                {"", "", "Own, USD", "Gross, USD", "Net, USD"});
    p.new_plist("", "EXP_DET");
    p.new_plist("     Port dues", "", {}, std::string("      812.40 USD"),
                {"10.03.2005", "    1.0000", "", "      812.40"});
    p.new_plist("", "EXP_NOT");
    p.new_plist("     pilotage included");
    p.new_plist("", "EXP_ZAG1");
    p.new_plist("", "", {}, {}, {"", "", "        0.00", "      812.40", "      812.40"});
    p.new_plist("", "EXP_ZAG");
    p.new_plist("ANTWERP", "", std::string("CANAL EXPENSES"), {},
                {"", "", "Own, USD", "Gross, USD", "Net, USD"});
    p.new_plist("", "EXP_ZAG1");
    p.new_plist("", "", {}, {}, {"", "", "        0.00", "      333.33", "      333.33"});

    const bun_result b = br_d_bun(
        s, {route.e_pq1, route.e_sq1, route.e_bq1, route.e_tq1, off.mdur_off, 0, 0}, 80, 0, false);
    print_bun(p, s, b, false, false);

    p.new_plist("", "RES_ZAG");
    p.new_plist("", "", std::string("RESULTS, USD"));
    p.new_plist("", "RES_DET");
    p.new_plist("FREIGHT RECEIVED NET", "", {}, {}, {"", "     5695.00"});
    p.new_plist("", "RES_DET");
    p.new_plist("PORTEXPENSES NET", "", {}, {}, {"      812.40"});
    print_bunk_cost(p, avg_bunk_cost(b.cons_q1, b.cons_q2, 155.5, 0, s, "USD"));
    p.set_id("RES_DET2");
    p.new_plist("", "", {}, {}, {opt{}, opt{}, "Net Revenue", "Voy Dur", "T/CH Equiv"});
    p.new_plist("", "RES_TOT");
    p.new_plist("", "", {}, {},
                {"    13252.40", "     5695.00", "    -7557.40", " 12.500", "     -604.59"});
    p.new_plist("", "RES_ZAG");
    p.new_plist("", "", std::string("VOYAGE PROFIT, USD/day"));
    p.new_plist("", "RES_TCH");
    p.new_plist("     -604.59", "", std::string("T/CH EQUIV"));
    p.new_plist("", "RES_COST");
    p.new_plist("", "", {}, {}, {"ESTIMATED", "REPORTED"});
    p.new_plist("", "RES_DET");
    p.new_plist("RUNNING COST", "", {}, {}, {"     3500.00", "     3400.00"});
  }
};

TEST_F(voyage_layout_test, every_row_kind_prints_in_the_order_written_with_its_figures) {
  print_bas p(r);
  fill(p);
  const std::string text = render(p, "Owners asked for\r\nthe hold survey", false);
  EXPECT_EQ(
      first_missing(
          text,
          {// ROUTE and the port calls under their captions
           "ANNA  Voy 7  Fixt 0012", "Port Days", "Load", "ROTTERDAM", "03.03.2005 00:00",
           "05.03.2005 12:00", "2.000", "2.500", "Disch", "ANTWERP", "12.03.2005 00:00",
           "14.03.2005 00:00", "6.500(1.250)", "2.000",
           // commencement and completion with the bunker on board
           "Voyage COMMENCED 01.03.2005 00:00", "IFO180 100.000mt Per 150.00USD",
           "Voyage COMPLETED  14.03.2005 00:00", "IFO180  20.000mt Per 155.50USD",
           // sheltering and time off
           "SHELTERING", "Days", "HAMBURG", "1.250 ds", "07.03.2005 00:00 /08.03.2005 06:00",
           "storm", "TIME OFF FOR OWNERS ACCOUNT", "ANTWERP", "0.500 ds", "repairs", "ANTWERP",
           "????? ds",
           "??.??.???? ??:??"
           "/??.??.???? ??"
           "/??",
           "late",
           // freight
           "FREIGHT", "GRAIN CHARTERERS", "Gross Freight", "WHEAT 25000.000 MT ON 0.40 USD Per MT",
           "10000.00 USD", "2.50%Chrs", "NetFreight", "BankCh", "FreightReceived", "2.25%Comm",
           "NetFreightRcvd", "ROE", "NetFrtRcv,USD", "10.03.2005  60%", "150.00", "5850.00",
           "20.00", "5830.00", "135.00", "5695.00", "1.0000", "5695.00",
           // accounts: captions, group, posting, note, totals, a later group
           "Amount", "Date", "ROE", "Own, USD", "Gross, USD", "Net, USD", "PORTEXPENSES",
           "ROTTERDAM", "Port dues", "812.40 USD", "10.03.2005", "1.0000", "812.40",
           "pilotage included", "0.00", "812.40", "812.40", "CANAL EXPENSES", "ANTWERP", "0.00",
           "333.33", "333.33",
           // consumption
           "IFO180/MGO CONSUMPTION", "Total Reported", "Per Day Estimated", "Ports+Sheltering",
           "Laden", "Ballast", "TIME OFF",
           // results, then the running cost
           "RESULTS, USD", "FREIGHT RECEIVED NET", "5695.00", "PORTEXPENSES NET", "812.40",
           "ifo180 cons", "Net Revenue", "Voy Dur", "T/CH Equiv", "13252.40", "5695.00", "-7557.40",
           "12.500", "-604.59", "VOYAGE PROFIT, USD/day", "T/CH EQUIV", "-604.59", "ESTIMATED",
           "REPORTED", "RUNNING COST", "3500.00", "3400.00",
           // the note
           "NOTES", "Owners asked for", "the hold survey"}),
      "")
      << text;
  // The captions of a later group belong to the first group alone.
  EXPECT_EQ(text.find("Gross, USD", text.find("CANAL EXPENSES")), std::string::npos) << text;
  // The totals row of a group is no group heading: its section prints once per group.
  EXPECT_EQ(text.find("PORTEXPENSES", text.find("PORTEXPENSES") + 1), text.find("PORTEXPENSES NET"))
      << text;
}

TEST_F(voyage_layout_test, the_note_is_left_out_when_the_caller_says_so_or_there_is_none) {
  for (const auto& [notes, noprint] :
       std::vector<std::pair<std::string, bool>>{{"hold survey", true}, {"", false}}) {
    print_bas p(r);
    fill(p);
    const std::string text = render(p, notes, noprint);
    EXPECT_NE(text.find("RUNNING COST"), std::string::npos) << text;
    EXPECT_EQ(text.find("NOTES"), std::string::npos) << notes << "\n" << text;
    EXPECT_EQ(text.find("hold survey"), std::string::npos) << text;
  }
}

// The bunker report over the worked voyage: the vessel's speeds above the consumption, no
// freight, accounts or results, and no note while the caller says so.
TEST_F(voyage_layout_test, the_bunker_report_of_the_worked_voyage_prints_route_and_consumption) {
  write_worked_voyage(r);
  opn_basa(r, "VOYAGE");
  layout_host host(r);
  br_down result(r, host);
  result.isfromoper = false;
  result(true, true);
  const std::string text = render(host.list, "Hold survey at Bremen", true);
  EXPECT_EQ(
      first_missing(text, {"ANNA  Voy 7  Fixt 0012", "ROTTERDAM", "GIBRALTAR",
                           "Voyage COMMENCED 01.03.2005 00:00", "SHELTERING", "GALE", "OFF HIRE",
                           "ENGINE", "TIME OFF FOR OWNERS ACCOUNT", "OWNERS REPAIRS",
                           "Vessel DETAILS - Estimated Speed: 14.5 kn in Laden, 15.0 kn "
                           "in Ballast",
                           "IFO180/MGO CONSUMPTION", "Ports+Sheltering", "5.500", "271.500/",
                           "19.250", "TIME OFF", "268.500/", "18.750"}),
      "")
      << text;
  for (const char* left_out : {"FREIGHT", "PORTEXPENSES", "RESULTS", "NOTES", "Hold survey"}) {
    EXPECT_EQ(text.find(left_out), std::string::npos) << left_out << "\n" << text;
  }
}

}  // namespace
}  // namespace kelt::testing
