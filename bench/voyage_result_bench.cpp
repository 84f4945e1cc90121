// The voyage result over a generated year, as the voyage analysis runs it: 1,000 voyages of
// 50 vessels with 5,000 port calls, 2,000 sheltering and time-off periods, 1,500 cargo lines
// and 100,000 postings (freight receipts with their deductions and the postings of every
// voyage section); br_down(false) with isfromoper off over every voyage, the year's tables
// held open by the caller; then the same with the cargo lines and the vessels also held open,
// which shows what the result's own opens of them cost. Beside it the least any result must
// do: one pass over the same postings summing amount_dm by voyage and section.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_frame.h"
#include "common/run.h"
#include "data/catalogue.h"
#include "data/tables.h"
#include "expens_data.h"
#include "platform/msg/scripted.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyage_year.h"
#include "voyages/br_down.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kVesselCount = 50;
constexpr uint32_t kVoyageCount = 1000;
constexpr uint32_t kCallsPerVoyage = 5;
constexpr uint32_t kPostingsPerVoyage = 100;
const char* const kVoyageAlias = "VOY2005";

// The result's host as the analysis offers it: no print list, rates of 1, no fixture opener.
struct analysis_host : kelt::br_host {
  kelt::print_bas* print_bas1() override { return nullptr; }
  double get_roe1(std::string_view, xb::date) override { return 1; }
  kelt::chart_dbf* chart_dbf_class(std::string_view) override { return nullptr; }
  std::string mf_ytch() override { return {}; }
  std::string mf_fntch() override { return {}; }
  std::string mvessel() override { return {}; }
};

struct context {
  fs::path dir;
  kelt::run r;
  msg::scripted_scope quiet;
  analysis_host host;
  // Voyages of the last pass with a duration and a net revenue: the runs found their data.
  uint32_t with_result = 0;
  // The first voyage's figures, to see that every part of the result had its data.
  double mdur = 0, nfrei = 0, ndfrei = 0, mnetexp = 0, mbunkcost = 0, mnet = 0;
};

context* ctx = nullptr;

// Puts a field's value into a row given by name.
void set(xb::row_values& row, const char* field, xb::value v) {
  row.emplace_back(field, std::move(v));
}

using bench::days_after;
using bench::padded_left;
using bench::port_code;

std::string vessel_name(uint32_t v) {
  return bench::voyage_year_vessel(v);
}

xb::table& open_year(const char* name) {
  kelt::run& r = ctx->r;
  return r.areas.get(kelt::opn_basa(r, name, 0, false, 0, true));
}

void classifiers() {
  kelt::run& r = ctx->r;
  std::vector<xb::row_values> vessels;
  for (uint32_t v = 1; v <= kVesselCount; ++v) {
    vessels.push_back({{"shipname", vessel_name(v)},
                       {"bunktyp1", "IFO380"},
                       {"bunktyp2", "MGO"},
                       {"sl1", 13.5},
                       {"sb1", 14.0},
                       {"cl1", 30.0},
                       {"cb1", 25.0},
                       {"conprt1", 3.0},
                       {"cl2", 2.0},
                       {"cb2", 2.0},
                       {"conprt2", 1.0}});
  }
  xb::append_rows(r.areas.get(kelt::opn_basa(r, "VESSEL", 0, false, 0, true)), vessels);
  std::vector<xb::row_values> ports;
  for (uint32_t p = 1; p <= 40; ++p) {
    ports.push_back({{"kod_port", port_code(p)}, {"name_port", "PORT " + std::to_string(p)}});
  }
  xb::append_rows(r.areas.get(kelt::opn_basa(r, "PORTS", 0, false, 0, true)), ports);
  r.areas.close_all();
}

// The voyages of the year: each vessel sails 20 voyages of 18 days one after the other, each
// with its calls B L D L D (a ballast leg, two laden legs, a ballast leg, a laden leg), a
// sheltering period on its second leg and a time off in its third port.
void voyages_and_calls() {
  kelt::run& r = ctx->r;
  std::vector<xb::row_values> voyages, calls, periods, lines;
  const char* const status = "BLDLD";
  const xb::datetime year_start = xb::datetime::from_parts(2005, 1, 1, 0, 0);
  for (uint32_t n = 1; n <= kVoyageCount; ++n) {
    const uint32_t vessel = (n - 1) % kVesselCount + 1;
    const uint32_t trip = (n - 1) / kVesselCount;
    const xb::datetime start = days_after(year_start, 18.0 * trip);
    const std::string key = bench::counter_key(n);
    voyages.push_back({{"kod_voy", key},
                       {"vessel", vessel_name(vessel)},
                       {"num_voy", padded_left(trip + 1, 3)},
                       {"kod_chart", key},
                       {"y_chart", "2005"},
                       {"v_fixtn", padded_left(n, 4, '0')},
                       {"v_stch", "S"},
                       {"commen_day", start},
                       {"bq_bunk1", 500.0},
                       {"bp_bunk1", 290.0},
                       {"eq_bunk1", 180.0},
                       {"ep_bunk1", 300.0},
                       {"bq_bunk2", 40.0},
                       {"bp_bunk2", 590.0},
                       {"eq_bunk2", 25.0},
                       {"ep_bunk2", 600.0}});
    for (uint32_t c = 0; c < kCallsPerVoyage; ++c) {
      calls.push_back({{"kod_act", bench::counter_key((n - 1) * kCallsPerVoyage + c + 1)},
                       {"kod_voy", key},
                       {"num_point", double(c + 1)},
                       {"kod_port", port_code((n + c) % 40 + 1)},
                       {"st_port", std::string(1, status[c])},
                       {"arriv", days_after(start, 2.0 + 3.5 * c)},
                       {"depart", days_after(start, 3.25 + 3.5 * c)}});
    }
    periods.push_back({{"kod_set", bench::counter_key(2 * n - 1)},
                       {"kod_voy", key},
                       {"typ_set", "S"},
                       {"kod_port", port_code(1)},
                       {"d_from", days_after(start, 4.0)},
                       {"d_till", days_after(start, 4.75)}});
    periods.push_back({{"kod_set", bench::counter_key(2 * n)},
                       {"kod_voy", key},
                       {"typ_set", "H"},
                       {"kod_port", port_code(2)},
                       {"d_from", days_after(start, 9.25)},
                       {"d_till", days_after(start, 9.75)}});
    // One cargo line a fixture, a second for every other one: 1,500.
    for (uint32_t l = 0; l < (n % 2 == 1 ? 2u : 1u); ++l) {
      lines.push_back({{"kod_line", bench::counter_key(l == 0 ? n : kVoyageCount + (n + 1) / 2)},
                       {"kod_chart", key},
                       {"cargo", "K001"},
                       {"cqtty", 25000.0},
                       {"cunit", "MT"},
                       {"frtrat", 12.5},
                       {"frtcur", "USD"},
                       {"frtun", "MT"},
                       {"grfrt", 312500.0},
                       {"cmchr", 2.5},
                       {"cmoth", 1.25},
                       {"cmduno", 1.0},
                       {"dunor", 1.0},
                       {"chrs", "F001"}});
    }
  }
  xb::append_rows(open_year("VOYAGE"), voyages);
  xb::append_rows(open_year("ACT_VOY"), calls);
  xb::append_rows(open_year("SHELT"), periods);
  xb::append_rows(open_year("CH_CARG"), lines);
  r.areas.close_all();
}

// 100 postings a voyage: per cargo line two receipts of 50 % with their four deductions, then
// the sections R, D, C, L, O and B spread over the voyage's calls (bunker purchases of both
// types among section B), the sides and kinds as the editors book them.
void postings() {
  kelt::run& r = ctx->r;
  std::vector<xb::row_values> rows;
  rows.reserve(kVoyageCount * kPostingsPerVoyage);
  uint32_t serial = 0;
  const xb::date day = xb::date::from_ymd(2005, 6, 1);
  const auto posting = [&](const std::string& voy, const char* section, const std::string& act,
                           const char* typ, const char* kind, const char* side, double amount) {
    rows.push_back(bench::posting_row(++serial, voy, section, act, typ, kind, side, amount, day));
    return serial;
  };
  for (uint32_t n = 1; n <= kVoyageCount; ++n) {
    const std::string voy = bench::counter_key(n);
    const uint32_t line_count = n % 2 == 1 ? 2 : 1;
    for (uint32_t l = 0; l < line_count; ++l) {
      const std::string line = bench::counter_key(l == 0 ? n : kVoyageCount + (n + 1) / 2);
      for (int k = 0; k < 2; ++k) {
        posting(voy, "F", line, "FRT ", "F", "R", 156250);
        set(rows.back(), "qty", 50.0);
        const std::string receipt = bench::counter_key(serial);
        for (const auto& [typ, qty, amount] :
             std::vector<std::tuple<const char*, double, double>>{{"CCHR", 2.5, 3906.25},
                                                                  {"CMAN", 1, 1562.5},
                                                                  {"COTH", 1.25, 1953.13},
                                                                  {"BANK", 0, 35}}) {
          posting(voy, "F", line, typ, "C", "C", amount);
          set(rows.back(), "pp_kod", receipt);
          set(rows.back(), "qty", qty);
          set(rows.back(), "price", 156250.0);
        }
      }
    }
    // What the cargo lines left of the voyage's 100, over its sections.
    const uint32_t left = kPostingsPerVoyage - 10 * line_count;
    const char* const sections = "RDCLOB";
    const uint32_t share[] = {10, left - 55, 5, 5, 20, 15};
    for (int s = 0; s < 6; ++s) {
      for (uint32_t i = 0; i < share[s]; ++i) {
        const std::string act =
            bench::counter_key((n - 1) * kCallsPerVoyage + i % kCallsPerVoyage + 1);
        const char section[] = {sections[s], 0};
        if (sections[s] == 'B' && i % 3 != 2) {
          posting(voy, section, act, "BUNK", "B", "G", 30000 + i);
          set(rows.back(), "kuda", i % 3 == 0 ? "1" : "2");
          set(rows.back(), "qty", i % 3 == 0 ? 100.0 : 10.0);
          set(rows.back(), "edgr", "MT");
          set(rows.back(), "price", i % 3 == 0 ? 300.0 : 600.0);
        } else {
          const char* side = sections[s] == 'R' ? (i % 4 == 0 ? "C" : "R") : i % 5 == 0 ? "O" : "G";
          posting(voy, section, act, "ITEM", i % 7 == 0 ? "C" : "O", side, 1000 + 10 * i);
        }
      }
    }
  }
  xb::append_rows(open_year("EXPENS"), rows);
  r.areas.close_all();
}

void generate() {
  bench::new_company(ctx->r, ctx->dir);
  classifiers();
  voyages_and_calls();
  postings();
}

// The year's tables as the analysis holds them open around its runs.
void hold_year_open() {
  kelt::run& r = ctx->r;
  kelt::opn_basa(r, "VOYAGE", 0, false, 0, true, "2005", kVoyageAlias);
  for (const char* name : {"ACT_VOY", "SHELT", "EXPENS"}) open_year(name);
}

// held_lines: the cargo lines and the vessels are held open too, so the result's own opens of
// them find their records and tags in memory.
void result_of_every_voyage(benchmark::State& state, bool held_lines) {
  kelt::run& r = ctx->r;
  std::vector<std::string> held;
  if (held_lines) {
    for (const char* name : {"CH_CARG", "VESSEL"}) {
      held.push_back(kelt::opn_basa(r, name, 0, false, 0, true));
    }
  }
  kelt::br_down br_down1(r, ctx->host);
  br_down1.isfromoper = false;
  br_down1.ali_voy = kVoyageAlias;
  xb::table& voyages = r.areas.get(kVoyageAlias);
  const uint32_t count = voyages.reccount();
  for (auto _ : state) {
    uint32_t with_result = 0;
    for (uint32_t n = 1; n <= count; ++n) {
      voyages.go(n);
      br_down1();
      if (br_down1.mdur > 0 && br_down1.mnet != 0) ++with_result;
      if (n == 1) {
        ctx->mdur = br_down1.mdur;
        ctx->nfrei = br_down1.nfrei;
        ctx->ndfrei = br_down1.ndfrei;
        ctx->mnetexp = br_down1.mnetexp;
        ctx->mbunkcost = br_down1.mbunkcost;
        ctx->mnet = br_down1.mnet;
      }
    }
    ctx->with_result = with_result;
  }
  state.counters["voyages"] = count;
  for (const std::string& alias : held) r.areas.close(alias);
}

void postings_pass(benchmark::State& state) {
  xb::table& expens = ctx->r.areas.get("EXPENS");
  for (auto _ : state) {
    std::map<std::string, double> by_section;
    for (expens.go_top(); !expens.eof(); expens.skip()) {
      by_section[expens.text("kod_voy") + expens.text("r_kod")] += expens.num("amount_dm");
    }
    benchmark::DoNotOptimize(by_section);
  }
}

}  // namespace

int main(int argc, char** argv) {
  context c;
  ctx = &c;
  return bench::run_program(
      argc, argv, "voyage_result_bench",
      [&](const fs::path& dir) {
        c.dir = dir;
        std::fprintf(stderr, "generating %u voyages and %u postings in %s ...\n", kVoyageCount,
                     kVoyageCount * kPostingsPerVoyage, dir.c_str());
        generate();
        hold_year_open();
        bench::timed("result/every_voyage", 3, result_of_every_voyage, false);
        bench::timed("result/every_voyage_lines_held", 3, result_of_every_voyage, true);
        bench::timed("baseline/postings_pass", 5, postings_pass);
      },
      [&](const bench::ms_times& t) {
        const double* result = bench::time_of(t, "result/every_voyage");
        const double* held = bench::time_of(t, "result/every_voyage_lines_held");
        const double* pass = bench::time_of(t, "baseline/postings_pass");
        if (!result || !pass) return;
        std::printf("\nVoyage result of one year: %u voyages, %u postings.\n", kVoyageCount,
                    kVoyageCount * kPostingsPerVoyage);
        std::printf("%-52s %10s\n", "run", "ms");
        std::printf("%-52s %10.1f\n", "br_down(false) over every voyage", *result);
        if (held) {
          std::printf("%-52s %10.1f\n", "the same, cargo lines and vessels also held open", *held);
        }
        std::printf("%-52s %10.1f\n", "one pass summing amount_dm by voyage and section", *pass);
        std::printf("result / pass = %.1f (wanted: the whole year under 1000 ms)\n",
                    *result / *pass);
        std::printf("voyages with a duration and a net revenue: %u\n", c.with_result);
        std::printf(
            "first voyage: %.3f days, freight net %.2f + due %.2f, expenses %.2f, bunkers "
            "%.2f, net revenue %.2f\n",
            c.mdur, c.nfrei, c.ndfrei, c.mnetexp, c.mbunkcost, c.mnet);
      },
      [&] { c.r.areas.close_all(); });
}
