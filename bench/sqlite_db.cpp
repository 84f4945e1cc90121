/*
 * Runs SQL through SQLite connections and prepared statements, throwing std::runtime_error on the
 * error codes it checks. A statement is prepared once, bound, stepped until step() returns false,
 * and reset before the next values. It borrows its connection, so it must be destroyed first.
 */
#include "sqlite_db.h"

namespace bench {

namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

sqlite_stmt::sqlite_stmt(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &s_, nullptr) != SQLITE_OK) {
    fail(db, sql);
  }
}

void sqlite_stmt::bind_text(int i, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go before
  // step(). Parameters count from 1.
  if (sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK) {
    fail(db_, "bind");
  }
}

void sqlite_stmt::bind_double(int i, double v) {
  if (sqlite3_bind_double(s_, i, v) != SQLITE_OK) fail(db_, "bind");
}

void sqlite_stmt::bind_int(int i, int64_t v) {
  if (sqlite3_bind_int64(s_, i, v) != SQLITE_OK) fail(db_, "bind");
}

bool sqlite_stmt::step() {
  int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "step");
}

void sqlite_stmt::reset() {
  sqlite3_reset(s_);
  sqlite3_clear_bindings(s_);
}

sqlite_db::sqlite_db(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    std::string msg = path + ": " + sqlite3_errmsg(db_);
    // A failed open still leaves a handle to close, and the destructor does not run when the
    // constructor throws; the message is copied first because it belongs to the handle.
    sqlite3_close(db_);
    throw std::runtime_error(msg);
  }
}

void sqlite_db::exec(std::string_view sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = std::string(sql) + ": " + (err ? err : "?");
    sqlite3_free(err);
    throw std::runtime_error(msg);
  }
}

}  // namespace bench
