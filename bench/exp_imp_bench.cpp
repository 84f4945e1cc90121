// The export of one generated year (1,000 voyages with their port calls, 100,000 postings):
// "Select Data" of one vessel and one account beside "ALL" of the same year, each packed
// into the zip. A summary puts the two side by side.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench_frame.h"
#include "common/run.h"
#include "data/exp_imp.h"
#include "data/tables.h"
#include "expens_data.h"
#include "platform/msg/scripted.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"

namespace {

constexpr uint32_t kPostings = 100000;
constexpr uint32_t kVoyages = 1000;
// One of the 45 numbered vessels the generator uses. generate gives it the voyages with n % 45 ==
// 7: 7, 52 and so on up to 997, 23 in all.
const char* const kVessel = "MV NORTHERN 7";
const char* const kAccount = "NOK";

namespace fs = std::filesystem;

struct context {
  fs::path dir;
  kelt::run r;
  msg::scripted_scope quiet;
  // Size of the zip by choice, under "all" and "select"; export_year fills it and the summary
  // reads it.
  std::map<std::string, uintmax_t> archive_bytes;
};

// Lets the plain benchmark functions reach the context, a local of main. It is set before the
// frame runs anything and holds good as long as main does.
context* ctx = nullptr;

// Fills with blanks up to n characters and cuts what is longer: "MV NORTHERN 7" has 13 and gets 7
// blanks for a width of 20.
std::string padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

void generate() {
  const fs::path soft = ctx->dir / "soft";
  for (const char* d : {"CLASS", "2005", "TMP", "BACK", "home"}) fs::create_directories(soft / d);
  kelt::run& r = ctx->r;
  r.spr.spr_soft = soft.string();
  r.spr.spr_klas = (soft / "CLASS").string();
  r.spr.spr_back = (soft / "BACK").string();
  r.cur_year = "2005";
  r.dir_tmp = (soft / "TMP").string();
  // The one path here that is stored with a slash at its end.
  r.homedir = (soft / "home").string() + "/";
  for (const std::string& name : kelt::exported_tables()) {
    // The other tables are created from their own declarations, and all but voyage and act_voy
    // stay empty. EXPENS is made below with the generator's structure, which its rows must match
    // field by field.
    if (name == "EXPENS") continue;
    const kelt::table_decl& t = *kelt::find_table(name);
    kelt::create_table(t, (soft / "2005" / t.file_for(name)).string());
  }
  // The postings in the shape the generator gives them.
  bench::expens_generator gen(20240101);
  const std::string expens = (soft / "2005/expens.dbf").string();
  xb::table::create(expens, bench::expens_structure());
  {
    // The block ends the exclusive use of the postings before the export needs them.
    auto t = xb::table::open(expens, {.exclusive = true});
    const auto& s = bench::expens_structure();
    for (uint32_t n = 1; n <= kPostings; ++n) {
      const std::vector<xb::value> row = gen.row(n);
      xb::record rec = t->blank_record(true);
      for (size_t i = 0; i < s.size(); ++i) rec[s[i].name] = row[i];
      t->append(rec);
    }
  }
  // Voyages of the generator's vessels, each with four port calls.
  auto voyage = xb::table::open((soft / "2005/voyage.dbf").string(), {.exclusive = true});
  auto calls = xb::table::open((soft / "2005/act_voy.dbf").string(), {.exclusive = true});
  for (uint32_t n = 1; n <= kVoyages; ++n) {
    // Voyage keys 1 to 1000 are half of the 2000 the generator draws from, so about half of the
    // postings point to a voyage that exists here.
    const std::string key = bench::counter_key(n);
    // The vessel changes with each n and the voyage number goes up every 45: n = 7 is voyage 1 of
    // vessel 7, n = 52 its voyage 2. No vessel gets the same number twice.
    xb::append_rows(*voyage, {{{"kod_voy", key},
                               {"vessel", padded("MV NORTHERN " + std::to_string(n % 45), 20)},
                               {"num_voy", std::to_string(n / 45 + 1)}}});
    for (int p = 1; p <= 4; ++p) {
      // Four keys in a row per voyage without overlap: voyage 1 has 5 to 8, voyage 2 has 9 to 12.
      xb::append_rows(*calls, {{{"kod_act", bench::counter_key(n * 4 + p)},
                                {"kod_voy", key},
                                {"num_point", double(p)}}});
    }
  }
}

void export_year(benchmark::State& state, bool all) {
  kelt::exp_imp_choice c;
  c.entry = "2005";
  c.all = all;
  if (!all) {
    c.vessels = {kVessel};
    c.accounts = {kAccount};
  }
  // Named once before the loop, so all iterations export to the same archive name and the size
  // read afterwards belongs to that file.
  c.archive = kelt::archive_name(ctx->r, all ? "ALL" : "SELECT");
  for (auto _ : state) {
    if (!kelt::kt_export(ctx->r, c)) state.SkipWithError("the export failed");
  }
  ctx->archive_bytes[all ? "all" : "select"] = fs::file_size(c.archive);
}

}  // namespace

int main(int argc, char** argv) {
  context c;
  ctx = &c;
  return bench::run_program(
      argc, argv, "exp_imp_bench",
      [&](const fs::path& dir) {
        // generate builds its paths from the context, so the directory has to be set first.
        c.dir = dir;
        std::fprintf(stderr, "generating %u voyages and %u postings in %s ...\n", kVoyages,
                     kPostings, dir.c_str());
        generate();
        bench::timed("export/select", 5, export_year, false);
        bench::timed("export/all", 5, export_year, true);
      },
      [&](const bench::ms_times& t) {
        const double* select = bench::time_of(t, "export/select");
        const double* all = bench::time_of(t, "export/all");
        // When a filter left out either export there is nothing to compare, and no figures are
        // printed.
        if (!select || !all) return;
        std::printf("\nExport of one year: %u voyages, %u postings.\n", kVoyages, kPostings);
        std::printf("%-44s %10s %12s\n", "run", "ms", "zip bytes");
        std::printf("%-44s %10.1f %12ju\n", "Select Data (one vessel, one account)", *select,
                    c.archive_bytes["select"]);
        std::printf("%-44s %10.1f %12ju\n", "ALL", *all, c.archive_bytes["all"]);
        // 30 ms against 20 ms prints 1.50. The limits are only shown; missing them does not change
        // the exit status.
        std::printf("Select Data / ALL = %.2f (wanted: at most 2, and under 2000 ms)\n",
                    *select / *all);
      });
}
