#pragma once
// A thin owner of a SQLite connection and its prepared statements for the reference runs; any
// failure throws with SQLite's message.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bench {

class sqlite_stmt {
 public:
  sqlite_stmt(sqlite3* db, std::string_view sql);
  sqlite_stmt(const sqlite_stmt&) = delete;
  sqlite_stmt& operator=(const sqlite_stmt&) = delete;
  ~sqlite_stmt() { sqlite3_finalize(s_); }

  // Texts are bound as their bytes (the keys are not UTF-8 and need not be).
  void bind_text(int i, std::string_view text);
  void bind_double(int i, double v);
  void bind_int(int i, int64_t v);
  // True while a row is there; false when done.
  bool step();
  void reset();
  double column_double(int i) { return sqlite3_column_double(s_, i); }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

class sqlite_db {
 public:
  explicit sqlite_db(const std::string& path);
  sqlite_db(const sqlite_db&) = delete;
  sqlite_db& operator=(const sqlite_db&) = delete;
  ~sqlite_db() { sqlite3_close(db_); }

  void exec(std::string_view sql);
  sqlite3* handle() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace bench
