// The voyage journal's freight list and summary of one vessel over a generated year of 40
// vessels, 1,000 voyages, 4,000 port calls, 1,500 cargo lines and 100,000 postings, the
// vessel sailing 60 of the voyages; the voyage table held open as the voyage list holds it.
// Beside them the time of opening and closing the tables they read, in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_frame.h"
#include "common/run.h"
#include "data/catalogue.h"
#include "platform/msg/scripted.h"
#include "voyage_accounts/jour_frt.h"
#include "voyage_accounts/jour_sum.h"
#include "voyage_year.h"

namespace {

namespace fs = std::filesystem;

struct context {
  fs::path dir;
  kelt::run r;
  msg::scripted_scope quiet;
  size_t freight_rows = 0, summary_rows = 0;
  int voyages = 0;
};

context* ctx = nullptr;

void freight_list(benchmark::State& state) {
  for (auto _ : state) {
    const kelt::jour_freight f =
        kelt::jour_frt(ctx->r, {.vessel = bench::voyage_year_vessel(1), .mf_typef = "S"});
    ctx->freight_rows = f.rows.size();
    ctx->voyages = f.voyages;
    benchmark::DoNotOptimize(f.total);
  }
}

void summary(benchmark::State& state) {
  for (auto _ : state) {
    const kelt::jour_summary s =
        kelt::jour_sum(ctx->r, {.vessel = bench::voyage_year_vessel(1), .mf_typef = "S"},
                       [](const std::string&, xb::date) { return 1.0; });
    ctx->summary_rows = s.rows.size();
    benchmark::DoNotOptimize(s.average);
  }
}

// What the two lists open besides the voyage table, opened and closed.
void open_tables(benchmark::State& state) {
  kelt::run& r = ctx->r;
  for (auto _ : state) bench::open_and_close(r, {"CARGO", "EXPENS", "CH_CARG", "ACT_VOY", "PORTS"});
}

}  // namespace

int main(int argc, char** argv) {
  context c;
  ctx = &c;
  return bench::run_program(
      argc, argv, "journal_bench",
      [&](const fs::path& dir) {
        c.dir = dir;
        std::fprintf(stderr, "generating a year of 1000 voyages and 100000 postings in %s ...\n",
                     dir.c_str());
        bench::generate_voyage_year(c.r, dir);
        kelt::opn_basa(c.r, "VOYAGE", 0, false, 0, true);
        bench::timed("journal/freight_list", 5, freight_list);
        bench::timed("journal/summary", 5, summary);
        bench::timed("baseline/open_tables", 5, open_tables);
      },
      [&](const bench::ms_times& t) {
        const double* frt = bench::time_of(t, "journal/freight_list");
        const double* sum = bench::time_of(t, "journal/summary");
        const double* open = bench::time_of(t, "baseline/open_tables");
        if (!frt || !sum || !open) return;
        std::printf(
            "\nJournal of a 60-voyage vessel in a year of 1000 voyages, 100000 postings.\n");
        std::printf("%-52s %10s\n", "run", "ms");
        std::printf("%-52s %10.1f\n", "freight list (jour_frt)", *frt);
        std::printf("%-52s %10.1f\n", "summary (jour_sum)", *sum);
        std::printf("%-52s %10.1f\n", "opening the tables they read", *open);
        std::printf("freight list + summary = %.1f ms (wanted: under 200 ms)\n", *frt + *sum);
        std::printf("voyages %d, freight rows %zu, summary rows %zu\n", c.voyages, c.freight_rows,
                    c.summary_rows);
      },
      [&] { c.r.areas.close_all(); });
}
