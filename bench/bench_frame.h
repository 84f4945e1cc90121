#pragma once
// The frame of a benchmark program over data it generates: a fresh directory in the system's
// temporary folder for the data, removed at the end; the benchmarks timed in milliseconds; a
// summary printed from those times.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "ms_reporter.h"

namespace bench {

using ms_times = std::map<std::string, double>;

// Registers a benchmark timed in milliseconds over a fixed number of iterations.
template <class F, class... Args>
void timed(const char* name, int iterations, F f, Args... args) {
  benchmark::RegisterBenchmark(name, f, args...)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(iterations);
}

// The time of a benchmark that ran, nullptr when it did not.
inline const double* time_of(const ms_times& t, const char* name) {
  const auto it = t.find(name);
  return it == t.end() ? nullptr : &it->second;
}

// Runs a benchmark program named name: setup(dir) generates the data into dir and registers
// the benchmarks, summary(times) prints the figures, finish() closes what setup opened. 1 when
// anything threw (said on stderr), else 0.
inline int run_program(int argc, char** argv, const char* name,
                       const std::function<void(const std::filesystem::path&)>& setup,
                       const std::function<void(const ms_times&)>& summary,
                       const std::function<void()>& finish = {}) {
  namespace fs = std::filesystem;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const fs::path dir =
      fs::temp_directory_path() / ("kelt_" + std::string(name) + "_" + std::to_string(getpid()));
  fs::create_directories(dir);
  int status = 0;
  try {
    setup(dir);
    ms_reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    summary(rep.ms);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    status = 1;
  }
  if (finish) finish();
  std::error_code ec;
  fs::remove_all(dir, ec);
  benchmark::Shutdown();
  return status;
}

}  // namespace bench
