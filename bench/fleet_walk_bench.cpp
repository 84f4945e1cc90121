// The position ticker's fleet walk over a generated year of 40 vessels, 1,000 voyages, 4,000
// port calls, 1,500 cargo lines and 100,000 postings: every vessel's last voyage with its
// cargo and calls, and every cargo line's freight looked for among the postings. Beside it the
// time of opening and closing the tables it reads, in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/run.h"
#include "data/catalogue.h"
#include "ms_reporter.h"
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
  for (auto _ : state) {
    for (const char* name : {"VOYAGE", "ACT_VOY", "EXPENS", "CH_CARG", "PORTS", "CARGO"}) {
      const std::string alias = kelt::opn_basa(r, name, 0, false, 0, true, "2005", "BENCH");
      r.areas.close(alias);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  context c;
  ctx = &c;
  c.dir = fs::temp_directory_path() / ("kelt_fleet_walk_bench_" + std::to_string(getpid()));
  fs::create_directories(c.dir);
  int status = 0;
  try {
    std::fprintf(stderr, "generating a year of 1000 voyages and 100000 postings in %s ...\n",
                 c.dir.c_str());
    bench::generate_voyage_year(c.r, c.dir);
    c.r.areas.set_environment(c.clock);
    benchmark::RegisterBenchmark("ticker/fleet_walk", fleet_walk)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("baseline/open_tables", open_tables)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    bench::ms_reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    const auto walk = rep.ms.find("ticker/fleet_walk");
    const auto open = rep.ms.find("baseline/open_tables");
    if (walk != rep.ms.end() && open != rep.ms.end()) {
      std::printf("\nFleet walk over a year of 1000 voyages, 4000 calls, 100000 postings.\n");
      std::printf("%-52s %10s\n", "run", "ms");
      std::printf("%-52s %10.1f\n", "fleet walk and ticker rows (posit_walk)", walk->second);
      std::printf("%-52s %10.1f\n", "opening the tables it reads", open->second);
      std::printf("wanted: under 200 ms; vessels %zu, freight rows %zu\n", c.vessels, c.freight);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fleet_walk_bench: %s\n", e.what());
    status = 1;
  }
  c.r.areas.close_all();
  std::error_code ec;
  fs::remove_all(c.dir, ec);
  benchmark::Shutdown();
  return status;
}
