// The position ticker's fleet walk over a generated year of 40 vessels, 1,000 voyages, 4,000
// port calls, 1,500 cargo lines and 100,000 postings: every vessel's last voyage with its
// cargo and calls, and every cargo line's freight looked for among the postings. Beside it the
// time of opening and closing the tables it reads, in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_frame.h"
#include "common/run.h"
#include "data/catalogue.h"
#include "platform/msg/scripted.h"
#include "platform/xbase/env.h"
#include "voyage_year.h"
#include "voyages/posit_text.h"

namespace {

namespace fs = std::filesystem;

// The generated year is 2005: the walk reads the calendar year, so the clock stands in it.
class clock_2005 final : public xb::env_wrapper {
 public:
  xb::datetime now() override { return xb::datetime::from_parts(2005, 12, 30, 12, 0); }
};

struct context {
  fs::path dir;
  kelt::run r;
  msg::scripted_scope quiet;
  clock_2005 clock;
  size_t vessels = 0, freight = 0;
};

context* ctx = nullptr;

void fleet_walk(benchmark::State& state) {
  for (auto _ : state) {
    const kelt::posit_fleet f = kelt::posit_walk(ctx->r, true, true);
    const std::vector<kelt::rupor_line> rows = kelt::posit_rows(f, true);
    ctx->vessels = f.vessels.size();
    ctx->freight = f.freight.size();
    benchmark::DoNotOptimize(rows.data());
  }
}

// What the walk opens, opened and closed.
void open_tables(benchmark::State& state) {
  kelt::run& r = ctx->r;
  for (auto _ : state)
    bench::open_and_close(r, {"VOYAGE", "ACT_VOY", "EXPENS", "CH_CARG", "PORTS", "CARGO"});
}

}  // namespace

int main(int argc, char** argv) {
  context c;
  ctx = &c;
  return bench::run_program(
      argc, argv, "fleet_walk_bench",
      [&](const fs::path& dir) {
        c.dir = dir;
        std::fprintf(stderr, "generating a year of 1000 voyages and 100000 postings in %s ...\n",
                     dir.c_str());
        bench::generate_voyage_year(c.r, dir);
        c.r.areas.set_environment(c.clock);
        bench::timed("ticker/fleet_walk", 5, fleet_walk);
        bench::timed("baseline/open_tables", 5, open_tables);
      },
      [&](const bench::ms_times& t) {
        const double* walk = bench::time_of(t, "ticker/fleet_walk");
        const double* open = bench::time_of(t, "baseline/open_tables");
        if (!walk || !open) return;
        std::printf("\nFleet walk over a year of 1000 voyages, 4000 calls, 100000 postings.\n");
        std::printf("%-52s %10s\n", "run", "ms");
        std::printf("%-52s %10.1f\n", "fleet walk and ticker rows (posit_walk)", *walk);
        std::printf("%-52s %10.1f\n", "opening the tables it reads", *open);
        std::printf("wanted: under 200 ms; vessels %zu, freight rows %zu\n", c.vessels, c.freight);
      },
      [&] { c.r.areas.close_all(); });
}
