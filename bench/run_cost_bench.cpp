// The reported running cost of one voyage as the window computes it: the postings of every
// year from 1994 to next year, of which the last 15 have a postings table of 20,000
// generated postings of 40 vessels each, read through each year's VESSEL tag. Beside it the
// least it can cost: merely opening those 15 tables (the tags are built at each open).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_frame.h"
#include "common/run.h"
#include "data/catalogue.h"
#include "data/own_open.h"
#include "data/tables.h"
#include "expens_data.h"
#include "platform/msg/scripted.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyage_accounts/run_cost_calc.h"

namespace {

namespace fs = std::filesystem;

// The label baseline/open_15_tables and the report's text spell this number out, so they have to
// change with it.
constexpr int kYearsWithTables = 15;
// Dealt to the 40 vessels in turn, this gives each vessel 20,000 / 40 = 500 postings a year.
constexpr uint32_t kPostingsPerYear = 20000;
constexpr int kVesselCount = 40;

// Lives in main for the whole run; the benchmark functions take only a state, so they reach it
// through ctx.
struct context {
  fs::path dir;
  kelt::run r;
  msg::scripted_scope quiet;
  std::vector<std::string> years;  // those with a table
  std::string vessel;
  xb::date from, to;
  kelt::run_cost_result last;
};

context* ctx = nullptr;

// Called with n % 40 for the postings, so the fleet is numbered from 0 to 39.
std::string vessel_name(int v) {
  return "MV NORTHERN " + std::to_string(v);
}

// The generator's posting as the year's table stores it: one of 40 vessels, dated in the
// year, a vessel payment over 1 to 60 days.
xb::row_values year_posting(bench::expens_generator& g, uint32_t n, int year) {
  // g.row gives values by position, in the order of expens_structure; pairing them with the field
  // names lets the changes below go by name. set overwrites a field already in the row and does
  // nothing when the name is not found.
  const std::vector<xb::value> values = g.row(n);
  const xb::structure& s = bench::expens_structure();
  xb::row_values row;
  for (size_t i = 0; i < s.size(); ++i) row.emplace_back(s[i].name, values[i]);
  const auto set = [&row](const char* field, xb::value v) {
    for (auto& [name, value] : row) {
      if (name == xb::upper(field)) value = std::move(v);
    }
  };
  // The generated date keeps its distance from 1 January 2024: 1 March 2024 is 60 days on, which
  // in 2023 gives 2 March.
  const xb::date generated = values[13].as_date();
  set("dat_exp", xb::date::from_ymd(year, 1, 1) + (generated - xb::date::from_ymd(2024, 1, 1)));
  set("p_vessel", vessel_name(static_cast<int>(n % kVesselCount)));
  set("edgr", std::string(xb::trim(values[23].as_text())).substr(0, 2));
  set("price", std::round(values[24].as_number() * 100) / 100);
  // n = 59 gives 60 days and n = 60 starts again at 1; postings of another kind keep the generated
  // quantity.
  if (values[2].as_text() == "V") set("qty", static_cast<double>(n % 60 + 1));
  return row;
}

void generate() {
  kelt::run& r = ctx->r;
  // Directories and settings go into r before the first table_path call, which works from r.
  const fs::path soft = ctx->dir / "soft";
  for (const char* d : {"CLASS", "TMP", "NEW_YEAR"}) fs::create_directories(soft / d);
  r.spr.spr_soft = soft.string();
  r.spr.spr_klas = (soft / "CLASS").string();
  r.spr.spr_cur = "USD";
  r.dir_tmp = (soft / "TMP").string();
  // Next year: with today in 2025, last is 2026 and cur_year is 2025.
  const int last = r.today().year() + 1;
  r.cur_year = std::to_string(last - 1);
  const kelt::table_decl& mtyp = *kelt::find_table("MTYP");
  const std::string mtyp_path = kelt::table_path(r, mtyp, "MTYP");
  kelt::create_table(mtyp, mtyp_path);
  {
    std::vector<xb::row_values> items;
    for (uint32_t i = 0; i < 220; ++i) {
      items.push_back(
          {{"typ", bench::counter_key(100 + i)}, {"acc_name", "ITEM " + std::to_string(i)}});
    }
    xb::append_rows(*xb::table::open(mtyp_path), items);
  }
  const kelt::table_decl& expens = *kelt::find_table("EXPENS");
  // With last = 2026 this makes tables for 2012 to 2026; earlier years get none.
  for (int y = last - kYearsWithTables + 1; y <= last; ++y) {
    const std::string year = std::to_string(y);
    const std::string path = kelt::table_path(r, expens, "EXPENS", year);
    fs::create_directories(fs::path(path).parent_path());
    kelt::create_table(expens, path);
    bench::expens_generator g(static_cast<uint32_t>(y));
    std::vector<xb::row_values> rows;
    rows.reserve(kPostingsPerYear);
    for (uint32_t n = 1; n <= kPostingsPerYear; ++n) rows.push_back(year_posting(g, n, y));
    xb::append_rows(*xb::table::open(path), rows);
    ctx->years.push_back(year);
  }
  // A voyage of two months in the middle of the last full year.
  ctx->vessel = xb::padr(vessel_name(7), 20);
  // 1 May to 30 June is 61 days counting both ends, in the year of cur_year; vessel 7 has 500
  // postings in each year's table.
  ctx->from = xb::date::from_ymd(last - 1, 5, 1);
  ctx->to = xb::date::from_ymd(last - 1, 6, 30);
}

void running_cost(benchmark::State& state) {
  for (auto _ : state) {
    // Kept in ctx because the report prints the figures of the last pass after the timing ends.
    ctx->last = kelt::run_cost_calc(ctx->r, ctx->vessel, ctx->from, ctx->to);
    benchmark::DoNotOptimize(ctx->last);
  }
}

void open_tables(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& year : ctx->years) {
      // t ends with each turn of the inner loop, so these tables are opened one after another, not
      // held together.
      kelt::own_open t(ctx->r, "EXPENS", {.year = year});
      benchmark::DoNotOptimize(t.is_open());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  context c;
  // Set before run_program, since generate and both benchmarks go through ctx.
  ctx = &c;
  return bench::run_program(
      argc, argv, "run_cost_bench",
      [&](const fs::path& dir) {
        c.dir = dir;
        std::fprintf(stderr, "generating %d years of %u postings in %s ...\n", kYearsWithTables,
                     kPostingsPerYear, dir.c_str());
        generate();
        bench::timed("run_cost/one_voyage", 5, running_cost);
        bench::timed("baseline/open_15_tables", 5, open_tables);
      },
      [&](const bench::ms_times& t) {
        const double* cost = bench::time_of(t, "run_cost/one_voyage");
        const double* open = bench::time_of(t, "baseline/open_15_tables");
        // The names must match those given to bench::timed; the ratio needs both times, so if
        // either is absent nothing is printed.
        if (!cost || !open) return;
        std::printf("\nReported running cost: years %d to %d, %d of them with %u postings.\n",
                    kelt::first_posting_year, c.r.today().year() + 1, kYearsWithTables,
                    kPostingsPerYear);
        std::printf("%-52s %10s\n", "run", "ms");
        std::printf("%-52s %10.1f\n", "the running cost of one voyage", *cost);
        std::printf("%-52s %10.1f\n", "merely opening the 15 postings tables", *open);
        std::printf("cost / open = %.2f (wanted: the running cost under 1000 ms)\n", *cost / *open);
        std::printf("postings counted: %zu, total %.2f over %d days, %.2f a day\n",
                    c.last.lines.size(), c.last.total, c.last.days, c.last.cost_per_day);
      },
      [&] { c.r.areas.close_all(); });
}
