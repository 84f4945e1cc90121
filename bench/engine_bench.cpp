// The table engine against SQLite doing the same work on the same generated postings table:
// open with the tags built, seeks, a filtered sum, appends and rewrites. After the Google
// Benchmark run a summary puts both side by side.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "expens_data.h"
#include "ms_reporter.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "sqlite_db.h"

namespace {

// The first table holds key numbers 1 to 100000. Rows kept for appending carry on from 100001, so
// an appended posting has a key of its own.
constexpr uint32_t kRecords = 100000;
constexpr int kOps = 10000;  // seeks, appends and rewrites per iteration
// Used both to size the stock of append rows and to register the append benchmarks; 3 iterations
// of 10000 appends use the 30000 prepared rows once.
constexpr int kAppendIterations = 3;

// Everything the benchmarks share: the files, the lookups and writes to make, the open table
// and connection, and what each side found (so the summary can show that both did the same).
struct context {
  std::filesystem::path dir;
  std::string dbf, sqlite;
  std::vector<std::string> seek_keys, seek_voyages;
  // Record numbers counted from 1. SQLite takes the same numbers as rowids, so both sides change
  // the same postings.
  std::vector<uint32_t> rewrite_recnos;
  std::vector<std::vector<xb::value>> append_rows;
  std::unique_ptr<xb::table> table;
  std::unique_ptr<bench::sqlite_db> db;
  // Keyed by the name of a check. print_summary compares only names found in both maps, so the two
  // sides must spell them alike.
  std::map<std::string, double> engine_result, sqlite_result;
  // Each counter is the next index into append_rows and also the number of appends made; main
  // compares the two before it trusts a comparison of totals.
  size_t engine_appended = 0, sqlite_appended = 0;
};

// Global because the benchmarks are plain functions. Its table and connection stay open from one
// benchmark to the next, so writes pile up in the same data until main closes them.
context ctx;

// Name and column list of each SQLite index, the counterparts of the tags in expens_tags. A tag
// joins its fields into one string, with DTOS for the date; here the columns are listed, and the
// date is already stored as dtos text.
const char* const kIndexes[][2] = {
    {"P_KOD", "p_kod"},           {"KOD_VOY", "kod_voy, r_kod, kod_act, dat_exp, own_exp"},
    {"KOD_TCH", "kod_tch"},       {"VESSEL", "p_vessel, r_kod, p_sown, dat_exp"},
    {"DAT_EXP", "acct, dat_exp"}, {"KOD_CHART", "kod_chart, r_kod, kod_act, typ"},
};

// Call this on each new connection: synchronous and cache_size belong to the connection and are
// not kept in the database file.
void sqlite_settings(bench::sqlite_db& db) {
  // The engine writes each change at once without fsync and keeps its records and tags in
  // memory; SQLite is asked for the same: no sync, and a cache that holds the whole file.
  db.exec("PRAGMA journal_mode=WAL");
  db.exec("PRAGMA synchronous=OFF");
  // A negative cache_size counts KiB, not pages: 262144 KiB is 256 MiB, the figure the summary
  // prints.
  db.exec("PRAGMA cache_size=-262144");
}

// Builds one placeholder per field of the structure, 28 at present, so the statement follows the
// structure when a field is added. Only the first goes without a comma.
std::string insert_sql() {
  std::string sql = "INSERT INTO expens VALUES (";
  for (size_t i = 0; i < bench::expens_structure().size(); ++i) sql += i ? ",?" : "?";
  return sql + ")";
}

// Needs a row in structure order with a value for every field. SQLite numbers its parameters from
// 1, hence the shift: field 0 binds to ?1. Dates go in as dtos text, whose order as text is also
// their order in time.
void bind_row(bench::sqlite_stmt& st, const std::vector<xb::value>& row) {
  const auto& s = bench::expens_structure();
  for (size_t i = 0; i < s.size(); ++i) {
    int col = static_cast<int>(i) + 1;
    switch (s[i].type) {
      case xb::ftype::date:
        st.bind_text(col, row[i].as_date().dtos());
        break;
      case xb::ftype::numeric:
        st.bind_double(col, row[i].as_number());
        break;
      default:
        st.bind_text(col, row[i].as_text());
        break;
    }
  }
}

// Pairs values with fields by position and stores them by name, so the row must follow the order
// of expens_structure.
void fill_record(xb::record& r, const std::vector<xb::value>& row) {
  const auto& s = bench::expens_structure();
  for (size_t i = 0; i < s.size(); ++i) r[s[i].name] = row[i];
}

// Opens the shared table at the first call and does nothing later. The benchmarks call it before
// their timed loop, so building the tags does not count in their figures.
void open_engine_table() {
  if (ctx.table) return;
  ctx.table = xb::table::open(ctx.dbf);
  for (const auto& tag : bench::expens_tags()) ctx.table->add_tag(tag);
}

// The SQLite counterpart: one connection, opened once outside the timed loops, with the settings
// applied before its first use.
void open_sqlite_db() {
  if (ctx.db) return;
  ctx.db = std::make_unique<bench::sqlite_db>(ctx.sqlite);
  sqlite_settings(*ctx.db);
}

// --- the data, made once before the run ---

void generate() {
  // A fixed seed makes the same postings on each run with the same standard library, so figures
  // from different runs rest on the same data.
  bench::expens_generator gen(20240101);
  std::vector<std::vector<xb::value>> rows;
  rows.reserve(kRecords);
  for (uint32_t n = 1; n <= kRecords; ++n) rows.push_back(gen.row(n));
  // Taken from the same generator after the table's rows and held in memory, so that the append
  // benchmarks do not time the making of postings.
  for (uint32_t n = kRecords + 1; n <= kRecords + kOps * kAppendIterations; ++n) {
    ctx.append_rows.push_back(gen.row(n));
  }

  xb::table::create(ctx.dbf, bench::expens_structure());
  {
    // The inner block closes this exclusive table before the benchmarks open the file again.
    auto t = xb::table::open(ctx.dbf, {.exclusive = true, .read_only = false});
    for (const auto& row : rows) {
      xb::record r = t->blank_record(true);
      fill_record(r, row);
      t->append(r);
    }
  }

  bench::sqlite_db db(ctx.sqlite);
  sqlite_settings(db);
  std::string cols;
  for (const auto& f : bench::expens_structure().fields()) {
    cols +=
        (cols.empty() ? "" : ", ") + f.name + (f.type == xb::ftype::numeric ? " REAL" : " TEXT");
  }
  // Numeric fields become REAL and all others TEXT, matching the way bind_row binds them.
  db.exec("CREATE TABLE expens (" + cols + ")");
  // One transaction for the whole load; without it each of the 100000 inserts would be committed
  // by itself.
  db.exec("BEGIN");
  bench::sqlite_stmt ins(db.handle(), insert_sql());
  // Rows go in by the same order as into the engine's table, into an empty table, so rowid n is
  // record number n. The UPDATE statements of the rewrites and saves depend on this.
  for (const auto& row : rows) {
    bind_row(ins, row);
    ins.step();
    ins.reset();
  }
  db.exec("COMMIT");
  // Built after the load, which spares the inserts the upkeep of six indexes.
  for (const auto& [name, columns] : kIndexes) {
    db.exec(std::string("CREATE INDEX ") + name + " ON expens (" + columns + ")");
  }

  // A generator of its own, so the choice of lookups does not disturb the sequence of postings.
  std::mt19937 rng(7);
  std::uniform_int_distribution<uint32_t> any(1, kRecords);
  for (int i = 0; i < kOps; ++i) {
    // Field 0 is p_kod and field 7 below is kod_voy. The numbers drawn start at 1 and the vector
    // at 0, hence the minus one. Keys come from stored rows, so each has a match, and a key may be
    // drawn twice.
    ctx.seek_keys.push_back(rows[any(rng) - 1][0].as_text());
    ctx.seek_voyages.push_back(rows[any(rng) - 1][7].as_text());
    ctx.rewrite_recnos.push_back(any(rng));
  }
}

// --- the benchmarks, each side by side ---

template <class F>
void guarded(benchmark::State& state, F&& body) {
  // Turns an exception into a skipped benchmark with its message, so the remaining benchmarks
  // still run.
  try {
    body();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// Uses a table of its own, not the shared one, since opening and building the tags is what is
// timed. The table goes out of scope inside the iteration, so closing it counts too.
void open_engine(benchmark::State& state) {
  guarded(state, [&] {
    for (auto _ : state) {
      auto t = xb::table::open(ctx.dbf);
      for (const auto& tag : bench::expens_tags()) t->add_tag(tag);
      benchmark::DoNotOptimize(t->reccount());
    }
  });
}

void open_sqlite(benchmark::State& state) {
  guarded(state, [&] {
    for (auto _ : state) {
      // The indexes are stored in the file, so they are dropped off the clock to make each
      // iteration build them anew. The first iteration drops those made by generate, later ones
      // those of the iteration before. The last set remains for the seeks that follow.
      state.PauseTiming();
      {
        // The block closes this connection before the clock starts again, so the timed part begins
        // with a fresh open.
        bench::sqlite_db db(ctx.sqlite);
        for (const auto& idx : kIndexes) db.exec(std::string("DROP INDEX ") + idx[0]);
      }
      state.ResumeTiming();
      bench::sqlite_db db(ctx.sqlite);
      sqlite_settings(db);
      for (const auto& [name, columns] : kIndexes) {
        db.exec(std::string("CREATE INDEX ") + name + " ON expens (" + columns + ")");
      }
    }
  });
}

// The keys come by pointer because registration copies its arguments; the vector in ctx must be
// filled before the run and stay unchanged during it.
void seek_engine(benchmark::State& state, const char* tag, const std::vector<std::string>* keys) {
  guarded(state, [&] {
    open_engine_table();
    xb::table& t = *ctx.table;
    t.set_order(tag);
    double found = 0, sum = 0;
    for (auto _ : state) {
      for (const auto& k : *keys) {
        if (t.seek(xb::value(k))) {
          ++found;
          // Reading a field makes the seek reach the record itself, and the sum shows whether both
          // sides landed on records with the same amounts.
          sum += t.num("amount");
        }
      }
    }
    // Each iteration repeats the same seeks, so dividing gives the totals of one pass: 50000 found
    // over 5 iterations is 10000. The checks thus do not depend on the iteration count.
    ctx.engine_result[std::string("seek ") + tag] = sum / state.iterations();
    ctx.engine_result[std::string("found ") + tag] = found / state.iterations();
  });
}

// Here tag only names the results so that they pair with the engine's; the search itself is in
// sql, whose first column must be the amount. The statement is prepared once, outside the timed
// loop.
void seek_sqlite(benchmark::State& state, const char* tag, const std::vector<std::string>* keys,
                 const char* sql) {
  guarded(state, [&] {
    open_sqlite_db();
    bench::sqlite_stmt st(ctx.db->handle(), sql);
    double found = 0, sum = 0;
    for (auto _ : state) {
      for (const auto& k : *keys) {
        st.bind_text(1, k);
        if (st.step()) {
          ++found;
          sum += st.column_double(0);
        }
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // runs whether or not a row was found.
        st.reset();
      }
    }
    ctx.sqlite_result[std::string("seek ") + tag] = sum / state.iterations();
    ctx.sqlite_result[std::string("found ") + tag] = found / state.iterations();
  });
}

void scan_engine(benchmark::State& state) {
  guarded(state, [&] {
    open_engine_table();
    xb::table& t = *ctx.table;
    // The table is shared and may still have the order of a seek benchmark; the scan goes without
    // a tag.
    t.set_order("");
    double sum = 0;
    for (auto _ : state) {
      t.set_filter("r_kod = 'F'");
      sum = t.sum("amount_dm");
      // The filter would otherwise stay on the shared table and narrow what later benchmarks and
      // the closing total see.
      t.set_filter("");
    }
    // Each pass computes the same sum, so the last one is kept as it is, with no division.
    ctx.engine_result["scan"] = sum;
  });
}

void scan_sqlite(benchmark::State& state) {
  guarded(state, [&] {
    open_sqlite_db();
    bench::sqlite_stmt st(ctx.db->handle(), "SELECT SUM(amount_dm) FROM expens WHERE r_kod = 'F'");
    double sum = 0;
    for (auto _ : state) {
      // An aggregate without GROUP BY gives exactly one row, so a single step is enough before
      // reading the column.
      st.step();
      sum = st.column_double(0);
      st.reset();
    }
    ctx.sqlite_result["scan"] = sum;
  });
}

void append_engine(benchmark::State& state) {
  guarded(state, [&] {
    open_engine_table();
    xb::table& t = *ctx.table;
    for (auto _ : state) {
      for (int i = 0; i < kOps; ++i) {
        xb::record r = t.blank_record(true);
        // The counter runs on across iterations, so the second starts at row 10000. The remainder
        // starts over at row 0 after 30000 appends, as happens when the benchmark is repeated.
        fill_record(r, ctx.append_rows[ctx.engine_appended++ % ctx.append_rows.size()]);
        t.append(r);
      }
    }
  });
}

void append_sqlite(benchmark::State& state) {
  guarded(state, [&] {
    open_sqlite_db();
    bench::sqlite_stmt ins(ctx.db->handle(), insert_sql());
    for (auto _ : state) {
      for (int i = 0; i < kOps; ++i) {  // one transaction each, as each append of ours stands
        bind_row(ins, ctx.append_rows[ctx.sqlite_appended++ % ctx.append_rows.size()]);
        ins.step();
        ins.reset();
      }
    }
  });
}

// Runs from -500 at i = 0 to 9739.75 at i = 999, then repeats. Steps of 10.25 fit the two decimals
// of the field and are exact in a double, so both sides store equal values.
double rewrite_amount(int i) {
  return (i % 1000) * 10.25 - 500;
}

void rewrite_engine(benchmark::State& state) {
  guarded(state, [&] {
    open_engine_table();
    xb::table& t = *ctx.table;
    t.set_order("");
    for (auto _ : state) {
      for (int i = 0; i < kOps; ++i) {
        // Record numbers may repeat within a pass. Both sides go through the list in the same
        // order, so the last write to a record is the same on each.
        t.go(ctx.rewrite_recnos[i]);
        // A refusal ends the benchmark through guarded, so a run with unwritten records is not
        // reported as a time.
        if (!t.try_lock()) throw std::runtime_error("record lock refused");
        t.put("amount", rewrite_amount(i));
        t.put("amount_dm", rewrite_amount(i) * 2);
        t.unlock();
      }
    }
  });
}

void rewrite_sqlite(benchmark::State& state) {
  guarded(state, [&] {
    open_sqlite_db();
    bench::sqlite_stmt up(ctx.db->handle(),
                          "UPDATE expens SET amount = ?1, amount_dm = ?2 WHERE rowid = ?3");
    for (auto _ : state) {
      for (int i = 0; i < kOps; ++i) {
        up.bind_double(1, rewrite_amount(i));
        up.bind_double(2, rewrite_amount(i) * 2);
        // Works as a record number because the load filled the rowids from 1 in record order.
        up.bind_int(3, ctx.rewrite_recnos[i]);
        up.step();
        up.reset();
      }
    }
  });
}

// The record editor's Save: the record object the editor holds (memo text included), two
// fields changed, written back in one gather under the record lock; SQLite updates the same
// two fields.
double saved_amount(int i) {
  // From 1 at i = 0 to 2447.5 at i = 699, then over again; i = 10 gives 36. A formula other than
  // rewrite_amount, so the saves do not simply store the rewrites' sequence again.
  return (i % 700) * 3.5 + 1;
}

void gather_engine(benchmark::State& state) {
  guarded(state, [&] {
    open_engine_table();
    xb::table& t = *ctx.table;
    t.set_order("");
    for (auto _ : state) {
      for (int i = 0; i < kOps; ++i) {
        t.go(ctx.rewrite_recnos[i]);
        // Reads the whole record, not just the two fields to change, and the gather below takes
        // that whole object; this is where the work differs from the two puts of rewrite_engine.
        xb::record r = t.scatter(true);
        r["amount"] = saved_amount(i);
        r["amount_dm"] = saved_amount(i) * 2;
        if (!t.try_lock()) throw std::runtime_error("record lock refused");
        t.gather(r);
        t.unlock();
      }
    }
  });
}

void gather_sqlite(benchmark::State& state) {
  guarded(state, [&] {
    open_sqlite_db();
    bench::sqlite_stmt up(ctx.db->handle(),
                          "UPDATE expens SET amount = ?1, amount_dm = ?2 WHERE rowid = ?3");
    for (auto _ : state) {
      for (int i = 0; i < kOps; ++i) {
        up.bind_double(1, saved_amount(i));
        up.bind_double(2, saved_amount(i) * 2);
        up.bind_int(3, ctx.rewrite_recnos[i]);
        up.step();
        up.reset();
      }
    }
  });
}

// --- the summary ---

bool close_enough(double a, double b) {
  // The tolerance grows with the values, since sums of many doubles differ in their last digits by
  // the order of adding. Around 1e9 a difference of 1 passes; for values below 1 in size the limit
  // stays at 1e-9.
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// The first string of each row must be the part of a registered name before the slash; both sides
// are looked up by adding /engine and /sqlite.
void print_summary(const bench::ms_reporter& rep) {
  const std::pair<const char*, const char*> rows[] = {
      {"open", "open, 6 tags built (SQLite: 6 indexes built)"},
      {"seek_pkod", "10000 seeks on P_KOD"},
      {"seek_kodvoy", "10000 seeks on KOD_VOY (a voyage's first)"},
      {"scan", "scan, filter r_kod = 'F', sum amount_dm"},
      {"append", "10000 appends (table lock / 1 txn each)"},
      {"rewrite", "10000 rewrites (record lock / 1 txn each)"},
      {"gather", "10000 editor saves (gather / 1 txn each)"},
  };
  std::printf("\nEngine against SQLite %s on %u generated postings (%zu fields, one memo).\n",
              sqlite3_libversion(), kRecords, bench::expens_structure().size());
  std::printf(
      "SQLite runs with journal_mode=WAL, synchronous=OFF (the engine does not fsync "
      "either)\nand a 256 MB page cache (the engine holds its records and tags in "
      "memory).\n\n");
  std::printf("%-46s %10s %10s %8s\n", "operation", "engine_ms", "sqlite_ms", "ratio");
  for (const auto& [key, label] : rows) {
    auto e = rep.ms.find(std::string(key) + "/engine");
    auto s = rep.ms.find(std::string(key) + "/sqlite");
    // A benchmark filter can leave out one side or both. The line is still printed, with "ran" for
    // a side that has a time, but without a ratio.
    if (e == rep.ms.end() || s == rep.ms.end()) {
      std::printf("%-46s %10s %10s %8s\n", label, e == rep.ms.end() ? "-" : "ran",
                  s == rep.ms.end() ? "-" : "ran", "-");
      continue;
    }
    std::printf("%-46s %10.2f %10.2f %8.2f\n", label, e->second, s->second, e->second / s->second);
  }
  std::printf("ratio = engine_ms / sqlite_ms; below 1 the engine is faster.\n\n");

  for (const auto& [what, v] : ctx.engine_result) {
    auto other = ctx.sqlite_result.find(what);
    // A check needs a result from both sides, so one recorded by a single side is passed over.
    if (other == ctx.sqlite_result.end()) continue;
    std::printf("check %-16s engine %.2f, sqlite %.2f: %s\n", what.c_str(), v, other->second,
                close_enough(v, other->second) ? "same" : "DIFFERENT");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken its own flags out of argv; anything left ends the program before a
  // directory is made.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // The process id keeps two runs at the same time out of each other's files.
  ctx.dir =
      std::filesystem::temp_directory_path() / ("kelt_engine_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(ctx.dir);
  ctx.dbf = (ctx.dir / "expens.dbf").string();
  ctx.sqlite = (ctx.dir / "expens.sqlite").string();
  int status = 0;
  try {
    std::fprintf(stderr, "generating %u postings in %s ...\n", kRecords, ctx.dir.c_str());
    generate();

    using benchmark::kMillisecond;
    // Benchmarks run in the order they are registered: seeks and scans come before the writes, so
    // they see the generated data. The fixed iteration counts give both sides the same number of
    // writes, which the totals below rely on.
    benchmark::RegisterBenchmark("open/engine", open_engine)->Unit(kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("open/sqlite", open_sqlite)->Unit(kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("seek_pkod/engine", seek_engine, "P_KOD", &ctx.seek_keys)
        ->Unit(kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("seek_pkod/sqlite", seek_sqlite, "P_KOD", &ctx.seek_keys,
                                 "SELECT amount FROM expens WHERE p_kod = ?1 LIMIT 1")
        ->Unit(kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("seek_kodvoy/engine", seek_engine, "KOD_VOY", &ctx.seek_voyages)
        ->Unit(kMillisecond)
        ->Iterations(5);
    // About 50 postings share a voyage (100000 over 2000 keys). Ordering by the index columns
    // makes SQLite return the first in the order of the KOD_VOY tag, the one the engine's seek
    // stops at, so the amounts can be compared.
    benchmark::RegisterBenchmark("seek_kodvoy/sqlite", seek_sqlite, "KOD_VOY", &ctx.seek_voyages,
                                 "SELECT amount FROM expens WHERE kod_voy = ?1 "
                                 "ORDER BY kod_voy, r_kod, kod_act, dat_exp, own_exp LIMIT 1")
        ->Unit(kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("scan/engine", scan_engine)->Unit(kMillisecond)->Iterations(10);
    benchmark::RegisterBenchmark("scan/sqlite", scan_sqlite)->Unit(kMillisecond)->Iterations(10);
    benchmark::RegisterBenchmark("append/engine", append_engine)
        ->Unit(kMillisecond)
        ->Iterations(kAppendIterations);
    benchmark::RegisterBenchmark("append/sqlite", append_sqlite)
        ->Unit(kMillisecond)
        ->Iterations(kAppendIterations);
    benchmark::RegisterBenchmark("rewrite/engine", rewrite_engine)
        ->Unit(kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("rewrite/sqlite", rewrite_sqlite)
        ->Unit(kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("gather/engine", gather_engine)->Unit(kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("gather/sqlite", gather_sqlite)->Unit(kMillisecond)->Iterations(3);

    bench::ms_reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    // Both sides made the same writes: their totals must agree.
    if (ctx.table && ctx.db && ctx.engine_appended == ctx.sqlite_appended) {
      // Sums the whole table after all writes, so a lost or misplaced append or rewrite on one
      // side shows up as a difference.
      ctx.table->set_order("");
      ctx.engine_result["total amount"] = ctx.table->sum("amount");
      bench::sqlite_stmt st(ctx.db->handle(), "SELECT SUM(amount) FROM expens");
      st.step();
      ctx.sqlite_result["total amount"] = st.column_double(0);
    }
    print_summary(rep);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "engine_bench: %s\n", e.what());
    status = 1;
  }
  // Both are closed before the directory with their files is removed; being global, they would
  // otherwise stay open until after main.
  ctx.table.reset();
  ctx.db.reset();
  benchmark::Shutdown();
  std::error_code ec;
  // With an error code a failed removal does not throw, so it cannot change the status already
  // found.
  std::filesystem::remove_all(ctx.dir, ec);
  return status;
}
