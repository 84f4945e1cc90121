/*
 * Generates a company's tables for the year 2005: vessels, ports, one cargo, voyages with their
 * port calls, charters, cargo lines and postings. generate_voyage_year first has new_company fill
 * in the run's settings and create the empty tables, then gathers the rows in memory and appends
 * them table by table. Rows refer to each other through counter_key of computed numbers, so the
 * formulas for calls, cargo lines and postings must stay in step. The naming, date and posting
 * helpers are shared with the benchmarks that build or read such a year.
 */
#include "voyage_year.h"

#include <tuple>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "expens_data.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// close_all closes every area of r, not just this table, so whatever a caller wants held open must
// be opened after the generation.
void append(kelt::run& r, const char* name, const std::vector<xb::row_values>& rows) {
  xb::append_rows(r.areas.get(kelt::opn_basa(r, name, 0, false, 0, true)), rows);
  r.areas.close_all();
}

// vessel counts from 1 and trip from 0; the trip gives both the start date and the voyage number.
struct voyage_of {
  uint32_t vessel, trip;
};

// Voyage n (from 1): the first vessel's first_vessel_voyages, then the others in turn.
voyage_of placed(const voyage_year_shape& s, uint32_t n) {
  if (n <= s.first_vessel_voyages) return {1, n - 1};
  // With 40 vessels and 60 voyages for the first, n = 61 gives k = 0, vessel 2, trip 0; n = 99
  // gives vessel 40, trip 0; n = 100 gives vessel 2, trip 1. There must be at least two vessels
  // once n passes the first one's share, or the division is by zero.
  const uint32_t others = s.vessels - 1;
  const uint32_t k = n - s.first_vessel_voyages - 1;
  return {2 + k % others, k / others};
}

}  // namespace

std::string voyage_year_vessel(uint32_t v) {
  return "MV NORTHERN " + std::to_string(v);
}

// 7 at width 3 with '0' becomes 007. A number longer than the width is kept whole; the comparison
// stops the unsigned subtraction from wrapping.
std::string padded_left(uint32_t n, size_t width, char fill) {
  std::string s = std::to_string(n);
  return std::string(width > s.size() ? width - s.size() : 0, fill) + s;
}

std::string port_code(uint32_t p) {
  return "P" + padded_left(p, 3, '0');
}

// Fractions count as part of a day: 1.5 days are 129,600 seconds, or 36 hours.
xb::datetime days_after(const xb::datetime& t, double days) {
  return t.plus_seconds(days * 86400);
}

void make_year_tables(kelt::run& r) {
  for (const kelt::table_decl& t : kelt::all_tables()) {
    // Declarations without a file name and those of the data directory get no table here.
    if (t.file.empty() || t.dir == kelt::table_dir::data) continue;
    const std::string path = kelt::table_path(r, t, t.name, "2005");
    fs::create_directories(fs::path(path).parent_path());
    kelt::create_table(t, path);
  }
}

// Both rates are 1, so amount_dm equals amount. Fields that only some postings have, such as qty
// and pp_kod, are added to the row by the caller.
xb::row_values posting_row(uint32_t serial, const std::string& voy, const char* section,
                           const std::string& act, const char* typ, const char* kind,
                           const char* side, double amount, xb::date day) {
  return {{"p_kod", counter_key(serial)},
          {"r_kod", section},
          {"typ", typ},
          {"typ_frei", kind},
          {"own_exp", side},
          {"kod_voy", voy},
          {"kod_act", act},
          {"dat_exp", day},
          {"cur", "USD"},
          {"amount", amount},
          {"roe", 1.0},
          {"roe_acc", 1.0},
          {"amount_dm", amount}};
}

void new_company(kelt::run& r, const fs::path& dir) {
  const fs::path soft = dir / "soft";
  for (const char* d : {"CLASS", "2005", "TMP", "NEW_YEAR"}) fs::create_directories(soft / d);
  r.spr.spr_soft = soft.string();
  r.spr.spr_klas = (soft / "CLASS").string();
  r.spr.spr_cur = "USD";
  r.cur_year = "2005";
  r.cur_year_fixt = "2005";
  r.dir_tmp = (soft / "TMP").string();
  // These four codes are the typ values of the deductions booked against each freight receipt, so
  // the two places must agree.
  r.kod_com_chr = "CCHR";
  r.kod_com_man = "CMAN";
  r.kod_com_oth = "COTH";
  r.kod_bank = "BANK";
  make_year_tables(r);
}

void open_and_close(kelt::run& r, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    // Each table takes the same alias BENCH, so it is closed before the next is opened; tables
    // held under other aliases stay open.
    const std::string alias = kelt::opn_basa(r, name, 0, false, 0, true, "2005", "BENCH");
    r.areas.close(alias);
  }
}

void generate_voyage_year(kelt::run& r, const fs::path& dir, const voyage_year_shape& s) {
  new_company(r, dir);

  std::vector<xb::row_values> vessels, ports, cargo;
  for (uint32_t v = 1; v <= s.vessels; ++v) {
    vessels.push_back({{"shipname", voyage_year_vessel(v)}, {"bunktyp1", "IFO380"}});
  }
  for (uint32_t p = 1; p <= 40; ++p) {
    ports.push_back({{"kod_port", port_code(p)}, {"name_port", "PORT " + std::to_string(p)}});
  }
  cargo.push_back({{"kod_cargo", "K001"}, {"name_cargo", "WHEAT"}});
  append(r, "VESSEL", vessels);
  append(r, "PORTS", ports);
  append(r, "CARGO", cargo);

  std::vector<xb::row_values> voyages, calls, charts, lines, postings;
  const char* const status = "BLDD";
  const xb::datetime year_start = xb::datetime::from_parts(2005, 1, 1, 0, 0);
  uint32_t serial = 0;
  const xb::date day = xb::date::from_ymd(2005, 6, 1);
  const auto posting = [&](const std::string& voy, const char* section, const std::string& act,
                           const char* typ, const char* kind, const char* side, double amount) {
    postings.push_back(posting_row(++serial, voy, section, act, typ, kind, side, amount, day));
  };
  for (uint32_t n = 1; n <= s.voyages; ++n) {
    const voyage_of at = placed(s, n);
    // The first vessel's voyages are short enough to fit the year.
    const double length = at.vessel == 1 ? 6 : 14;
    const xb::datetime start = days_after(year_start, length * at.trip);
    const std::string key = counter_key(n);
    voyages.push_back({{"kod_voy", key},
                       {"vessel", voyage_year_vessel(at.vessel)},
                       {"num_voy", padded_left(at.trip + 1, 3)},
                       {"kod_chart", key},
                       {"y_chart", "2005"},
                       {"v_fixtn", padded_left(n, 4, '0')},
                       {"v_stch", "S"},
                       {"commen_day", start},
                       {"endvoy_day", days_after(start, length - 0.5)},
                       {"v_dur", length - 1},
                       {"net_inc", 20000.0 + n},
                       {"ves_cost", 800.0}});
    charts.push_back({{"kod_chart", key},
                      {"fixtn", padded_left(n, 4, '0')},
                      {"s_t", "S"},
                      {"vessel", voyage_year_vessel(at.vessel)},
                      {"cpdate", xb::date::from_ymd(2004, 12, 1)}});
    for (uint32_t c = 0; c < s.calls_per_voyage; ++c) {
      // Voyage n owns a run of consecutive call numbers: with 4 calls, voyage 3 has 9 to 12. The
      // postings below compute the same numbers for kod_act.
      calls.push_back({{"kod_act", counter_key((n - 1) * s.calls_per_voyage + c + 1)},
                       {"kod_voy", key},
                       {"num_point", double(c + 1)},
                       {"kod_port", port_code((n + c) % 40 + 1)},
                       {"st_port", std::string(1, status[c % 4])},
                       {"arriv", days_after(start, 1.0 + c)},
                       {"depart", days_after(start, 1.5 + c)}});
    }
    const uint32_t line_count = n % 2 == 1 ? 2 : 1;
    for (uint32_t l = 0; l < line_count; ++l) {
      // The first line takes the voyage's own number, the second a number above all voyages: with
      // 1,000 voyages, n = 1 gives 1001, n = 3 gives 1002 and n = 999 gives 1500, so none collide.
      const std::string line = counter_key(l == 0 ? n : s.voyages + (n + 1) / 2);
      lines.push_back({{"kod_line", line},
                       {"kod_chart", key},
                       {"cargo", "K001"},
                       {"cqtty", 25000.0},
                       {"cunit", "MT"},
                       {"frtrat", 12.5},
                       {"frtcur", "USD"},
                       {"grfrt", 312500.0},
                       {"cmchr", 2.5},
                       {"cmoth", 1.25},
                       {"cmduno", 1.0}});
      // Two receipts of 156,250 make up the line's 312,500 (25,000 at 12.5). The deductions are
      // 2.5 %, 1 % and 1.25 % of a receipt, the last rounded from 1,953.125, and a flat 35.
      for (int k = 0; k < 2; ++k) {
        posting(key, "F", line, "FRT ", "F", "R", 156250);
        postings.back().emplace_back("qty", 50.0);
        // Taken before the deductions advance serial, so it is the receipt's own p_kod, which they
        // store in pp_kod.
        const std::string receipt = counter_key(serial);
        for (const auto& [typ, amount] : std::vector<std::tuple<const char*, double>>{
                 {"CCHR", 3906.25}, {"CMAN", 1562.5}, {"COTH", 1953.13}, {"BANK", 35}}) {
          posting(key, "F", line, typ, "C", "C", amount);
          postings.back().emplace_back("pp_kod", receipt);
        }
      }
    }
    // Each cargo line used 10 postings, two receipts with four deductions each, so 100 leaves 80
    // or 90. The subtraction is unsigned: postings_per_voyage must be at least 20.
    const uint32_t left = s.postings_per_voyage - 10 * line_count;
    const char* const sections = "RDCLOB";
    for (uint32_t i = 0; i < left; ++i) {
      const std::string act =
          counter_key((n - 1) * s.calls_per_voyage + i % s.calls_per_voyage + 1);
      // The sections are dealt in turn: 80 postings give R and D 14 each and the other four 13.
      const char section[] = {sections[i % 6], 0};
      posting(key, section, act, "ITEM", "O", i % 5 == 0 ? "O" : "G", 1000 + 10 * i);
    }
  }
  append(r, "VOYAGE", voyages);
  append(r, "ACT_VOY", calls);
  append(r, "CHART", charts);
  append(r, "CH_CARG", lines);
  append(r, "EXPENS", postings);
}

}  // namespace bench
