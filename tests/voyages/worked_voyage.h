#pragma once
// One worked voyage with every part of its result, written into a company's data directory
// (year 2005 and the classifier directory), for the tests of the voyage result, its voyage
// file and its benchmark.
//
// Voyage V001 of ANNA, voyage 7 of fixture 0012, kind "I" under time charter 0007 of 2005,
// commencement 01.03.2005 00:00. Calls (arrival - departure, March 2005):
//   1 ROTTERDAM L 02 00:00 - 03 00:00     sea 1 ballast
//   2 ANTWERP   L 04 00:00 - 05 00:00     sea 1 laden
//   3 HAMBURG   D 10 00:00 - 11 00:00     sea 5 laden, sheltering 06 00:00 - 07 00:00 in it
//   4 BREMEN    D 12 00:00 - 13 00:00     sea 1 laden
//   5 GIBRALTAR B 15 00:00 - 15 12:00     sea 2 ballast
// so 3 days in ballast, 6 laden (after 1 sheltering), 4.5 in port; off hire 08 00:00 - 08
// 12:00 (FINAL) and time off 12 12:00 - 13 00:00 (counted with spr_tchjux): 1 day off, a
// duration of 14.5 - 1 = 13.5 days.
//
// Freight: one cargo line, 25,000 MT at 8.00 USD = 200,000; 90 % received with 2.5 %
// charterers', 1 % management, 1.25 % other commission and 50.00 bank charges: 171,400.00 net;
// 10 % due: 20,000 less 2.5 % and 1.25 % less 1 % management of 20,000 = 19,050.00.
// Sections: R 4,000 received less 100 commission = 3,900; D 2,000 + 1,500 gross less 300
// owners' = 3,200 (owners' 300); C 800; L 600; O 250; B a purchase of 100 t of type 1 for
// 30,000 and 450 barging.
// Bunkers: type 1 on board 300 t, bought 100, left 128.5: 271.5 t consumed, which the rated
// 3/30/25 t a day over 5.5 port, 6 laden and 3 ballast days split exactly (3 a day in port);
// type 2 40 t less 20.75 left = 19.25, rated 0.5/2/1.5. The day off at the port rate leaves
// 268.5 and 18.75 t, at the end prices 310 and 600: 83,235.00 + 11,250.00 = 94,485.00.
// Net revenue 171,400 + 19,050 + 3,900 - (3,200 + 800 + 250 + 450 + 600 + 94,485) = 94,565.00,
// equivalent 94,565 / 13.5 = 7,004.81 a day.
// Hire of time charter 0007 (T007): 5,000 EUR a day (the test host's rate 1.2: 6,000 USD) x 13.5
// = 81,000.00, less 3.75 % address commission 3,037.50, plus 1.25 % brokerage 1,012.50, plus
// 1,500 EUR per 30 days of "Communication" (60 USD a day): 810.00; 79,785.00.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "data/catalogue.h"
#include "data/tables.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace kelt::testing {

namespace worked {

inline xb::datetime at(const char* text) {
  return *xb::datetime::parse(text);
}

// The figures the result of the worked voyage must give.
inline constexpr double mdur = 13.5;
inline constexpr double mdur_off = 1.0;
inline constexpr double nfrei = 171400, ndfrei = 19050;
inline constexpr double mdemur = 3900, mdesp = 600, mnetexp = 3200 + 800 + 250 + 450;
inline constexpr double mbunkcost = 94485;
inline constexpr double mnet = 94565;
inline constexpr double mequiv = mnet / mdur;
inline constexpr double hire_amo = 79785;
inline constexpr double hire_rate = 1.2;  // one EUR in USD, as the test host answers

// The parent time charter, as the voyage list would derive it.
inline constexpr std::string_view mf_ytch = "2005";
inline constexpr std::string_view mf_fntch = "0007";

// The path of a catalogued table of run r (year "": cur_year).
inline std::string path_in(run& r, std::string_view name, std::string_view year = {}) {
  const table_decl* t = catalogue_entry_for(name);
  if (!t) t = find_table(name);
  return table_path(r, *t, name, year);
}

// Appends rows to a catalogued table, making it first when it is not there.
inline void rows_into(run& r, std::string_view name, const std::vector<xb::row_values>& rows,
                      std::string_view year = {}) {
  const std::string path = path_in(r, name, year);
  if (!r.env().resolve_case(path)) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const table_decl* t = catalogue_entry_for(name);
    if (!t) t = find_table(name);
    create_table(*t, path);
  }
  xb::append_rows(*xb::table::open(path), rows);
}

inline xb::row_values call(const char* act, double n, const char* port, const char* st,
                           const char* arriv, const char* depart) {
  return {{"kod_act", act}, {"kod_voy", "V001"},  {"num_point", n},      {"kod_port", port},
          {"st_port", st},  {"arriv", at(arriv)}, {"depart", at(depart)}};
}

inline xb::row_values post(const char* sec, const char* act, const char* typ, const char* kind,
                           const char* side, double dm, const char* voy = "V001") {
  return {{"r_kod", sec},
          {"kod_voy", voy},
          {"kod_act", act},
          {"typ", typ},
          {"typ_frei", kind},
          {"own_exp", side},
          {"dat_exp", xb::date::from_ymd(2005, 3, 10)},
          {"cur", "USD"},
          {"amount", dm},
          {"roe", 1.0},
          {"roe_acc", 1.0},
          {"amount_dm", dm}};
}

// A freight receipt's deduction (pp_kod: the receipt's key).
inline xb::row_values deduction(const char* typ, double qty, double amt) {
  xb::row_values d = post("F", "L001", typ, "C", "C", amt);
  d.push_back({"pp_kod", "E001"});
  d.push_back({"qty", qty});
  d.push_back({"price", 180000.0});
  return d;
}

}  // namespace worked

// The year tables of the worked voyage in year (the voyage, its calls, periods, postings, its
// fixture and the parent time charter with its hire statement).
inline void write_worked_year(run& r, std::string_view year) {
  using namespace worked;
  rows_into(r, "VOYAGE",
            {{{"kod_voy", "V001"},
              {"vessel", "ANNA"},
              {"num_voy", "  7"},
              {"kod_chart", "C001"},
              {"y_chart", "2005"},
              {"v_fixtn", "0012"},
              {"v_stch", "I"},
              {"commen_day", at("01.03.2005 00:00")},
              {"ves_cost", 5000.0},
              {"bq_bunk1", 300.0},
              {"bp_bunk1", 300.0},
              {"eq_bunk1", 128.5},
              {"ep_bunk1", 310.0},
              {"bq_bunk2", 40.0},
              {"bp_bunk2", 580.0},
              {"eq_bunk2", 20.75},
              {"ep_bunk2", 600.0}},
             {{"kod_voy", "V002"},
              {"vessel", "BERTA"},
              {"num_voy", " 12"},
              {"v_stch", "S"},
              {"commen_day", at("05.04.2005 00:00")}}},
            year);
  rows_into(r, "ACT_VOY",
            {call("A001", 1, "P001", "L", "02.03.2005 00:00", "03.03.2005 00:00"),
             call("A002", 2, "P002", "L", "04.03.2005 00:00", "05.03.2005 00:00"),
             call("A003", 3, "P003", "D", "10.03.2005 00:00", "11.03.2005 00:00"),
             call("A004", 4, "P004", "D", "12.03.2005 00:00", "13.03.2005 00:00"),
             call("A005", 5, "P005", "B", "15.03.2005 00:00", "15.03.2005 12:00")},
            year);
  rows_into(r, "SHELT",
            {{{"kod_set", "S001"},
              {"kod_voy", "V001"},
              {"typ_set", "S"},
              {"kod_port", "P003"},
              {"d_from", at("06.03.2005 00:00")},
              {"d_till", at("07.03.2005 00:00")},
              {"s_note", "GALE"}},
             {{"kod_set", "S002"},
              {"kod_voy", "V001"},
              {"typ_set", "H"},
              {"kod_port", "P004"},
              {"d_from", at("12.03.2005 12:00")},
              {"d_till", at("13.03.2005 00:00")},
              {"s_note", "OWNERS REPAIRS"}}},
            year);
  rows_into(r, "FINAL",
            {{{"l_cod", "H001"},
              {"lh_fixcod", "0007"},
              {"typ_frei", "D"},
              {"l_dfrom", at("08.03.2005 00:00")},
              {"l_dto", at("08.03.2005 12:00")},
              {"l_note", "ENGINE"}}},
            year);
  rows_into(r, "HIRELINE", {}, year);
  rows_into(r, "CH_CARG",
            {{{"kod_line", "L001"},
              {"kod_chart", "C001"},
              {"cargo", "K001"},
              {"cqtty", 25000.0},
              {"cunit", "MT"},
              {"frtrat", 8.0},
              {"frtcur", "USD"},
              {"frtun", "MT"},
              {"grfrt", 200000.0},
              {"cmchr", 2.5},
              {"cmoth", 1.25},
              {"cmduno", 1.0},
              {"dunor", 1.0},
              {"chrs", "F001"}}},
            year);
  rows_into(r, "CHART",
            {{{"kod_chart", "C001"}, {"fixtn", "0012"}, {"s_t", "S"}},
             {{"kod_chart", "T007"}, {"fixtn", "0007"}, {"s_t", "I"}}},
            year);
  rows_into(r, "CH_HIRE",
            {{{"kod_chart", "T007"},
              {"frtrat", 5000.0},
              {"frtcur", "EUR"},
              {"cmchr", 3.75},
              {"cmoth", 1.25},
              {"addh_typ1", "T004"},
              {"addh_amo1", 1500.0},
              {"addh_ds1", 30.0}}},
            year);

  xb::row_values purchase = post("B", "A005", "T002", "B", "G", 30000);
  purchase.insert(purchase.end(),
                  {{"kuda", "1"}, {"qty", 100.0}, {"edgr", "MT"}, {"price", 300.0}});
  xb::row_values receipt = post("F", "L001", "", "F", "", 180000);
  receipt.insert(receipt.end(), {{"p_kod", "E001"}, {"qty", 90.0}});
  rows_into(r, "EXPENS",
            {receipt, deduction("CCHR", 2.5, 4500), deduction("CMAN", 1, 1800),
             deduction("COTH", 1.25, 2250), deduction("BANK", 0, 50),
             post("R", "A003", "T001", "O", "R", 4000), post("R", "A003", "T003", "C", "C", 100),
             post("D", "A001", "T001", "O", "G", 2000), post("D", "A003", "T001", "O", "G", 1500),
             post("D", "A003", "T001", "O", "O", 300), post("C", "A002", "T001", "O", "G", 800),
             post("L", "A003", "T001", "O", "G", 600), post("O", "A004", "T001", "O", "G", 250),
             purchase, post("B", "A005", "T001", "O", "G", 450),
             // another voyage's posting, which this one never counts
             post("D", "A001", "T001", "O", "G", 9999, "V002")},
            year);
  rows_into(r, "VOYBUNK", {}, year);
}

// The classifier tables of the worked voyage: ports, the vessel's rated figures, cargo, firm,
// item types, units and the estimated running cost.
inline void write_worked_classifiers(run& r) {
  using namespace worked;
  rows_into(r, "PORTS",
            {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
             {{"kod_port", "P002"}, {"name_port", "ANTWERP"}},
             {{"kod_port", "P003"}, {"name_port", "HAMBURG"}},
             {{"kod_port", "P004"}, {"name_port", "BREMEN"}},
             {{"kod_port", "P005"}, {"name_port", "GIBRALTAR"}}});
  rows_into(r, "VESSEL",
            {{{"shipname", "ANNA"},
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
  rows_into(r, "CARGO", {{{"kod_cargo", "K001"}, {"name_cargo", "WHEAT"}}});
  rows_into(r, "FIRM", {{{"fkey", "F001"}, {"name", "GRAIN CHARTERERS"}}});
  rows_into(r, "MTYP",
            {{{"typ", "T001"}, {"acc_name", "Port dues"}},
             {{"typ", "T002"}, {"acc_name", "Bunker IFO"}},
             {{"typ", "T003"}, {"acc_name", "Agency commission"}},
             {{"typ", "T004"}, {"acc_name", "COMMUNICATION"}},
             {{"typ", "CMAN"}, {"acc_name", "Management comm"}}});
  rows_into(r, "EDG", {});
  rows_into(r, "VESCOST",
            {{{"v_kod", "C001"},
              {"vessel", "ANNA"},
              {"dfrom", xb::date::from_ymd(2005, 1, 1)},
              {"dto", xb::date::from_ymd(2005, 12, 31)},
              {"cost", 4000.0}}});
}

// Writes the worked voyage into the data directory of run r (the voyage in year 2005) and sets
// the run's settings and item codes it relies on. The tables are left closed.
inline void write_worked_voyage(run& r) {
  r.spr.spr_cur = "USD";
  r.spr.spr_tchjux = true;
  r.kod_com_chr = "CCHR";
  r.kod_com_man = "CMAN";
  r.kod_com_oth = "COTH";
  r.kod_bank = "BANK";
  write_worked_year(r, "2005");
  write_worked_classifiers(r);
}

}  // namespace kelt::testing
