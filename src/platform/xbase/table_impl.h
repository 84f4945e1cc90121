#pragma once
// The state of one open table (table::impl) and the small locks and helpers that the files
// of the table share: table.cpp (open, navigation, fields, records, locks), table_query.cpp
// (tags, seek, filter, locate, count, sum) and table_rewrite.cpp (pack, zap, structure
// changes). Private to the engine.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/dbf_format.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/shared_file.h"
#include "platform/xbase/table.h"
#include "platform/xbase/tag_index.h"
#include "platform/xbase/text.h"

namespace xb {
namespace table_detail {

inline uint64_t record_lock_offset(uint32_t recno) {
  return dbf::lock_record_base + recno;
}

// Engine errors raised without a file name (the codec's, the compiler's) get the table's.
template <typename F>
auto naming(const std::string& path, F&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const xbase_error& e) {
    if (!e.file().empty()) throw;
    throw xbase_error(e.code(), path, e.reason());
  }
}

inline uint32_t memo_type_for(const field_def& f) {
  return f.type == ftype::general ? memo_file::type_picture : memo_file::type_text;
}

// Holds a lock byte for one operation.
class held_lock {
 public:
  held_lock(file* f, uint64_t off) : f_(f), off_(off) {}
  held_lock(const held_lock&) = delete;
  held_lock& operator=(const held_lock&) = delete;
  ~held_lock() {
    if (f_) f_->unlock(off_, 1);
  }

 private:
  file* f_ = nullptr;
  uint64_t off_ = 0;
};

// The header lock with the header read under it; the count and counter written back by
// commit(), dated by the env's today.
class header_guard {
 public:
  header_guard(file& f, env& e) : f_(f), e_(e) {
    if (!dbf::lock_with_retry(f_, dbf::lock_header, e_)) {
      throw xbase_error(errc::record_in_use, f.path(), "table header is locked by another user");
    }
    try {
      if (f_.read_at(0, header_, sizeof header_) < sizeof header_) {
        throw xbase_error(errc::damaged, f.path(), "header is truncated");
      }
    } catch (...) {
      f_.unlock(dbf::lock_header, 1);
      throw;
    }
  }
  ~header_guard() { f_.unlock(dbf::lock_header, 1); }
  header_guard(const header_guard&) = delete;
  header_guard& operator=(const header_guard&) = delete;

  uint32_t count() const { return dbf::get_le32(header_ + dbf::off_count); }
  uint32_t counter() const { return dbf::get_le32(header_ + dbf::off_counter); }
  // Writes date, count and counter+1 in one write; returns the new counter.
  uint32_t commit(uint32_t count) {
    uint32_t next = counter() + 1;
    dbf::stamp_header(header_, count, next, e_.today());
    f_.write_at(1, header_ + 1, 19);
    return next;
  }

 private:
  file& f_;
  env& e_;
  char header_[32];
};

// The text form of a number field that is not stored as text (I, Y, B).
std::string number_text(double n);
// The memo file of a table: the one there whatever its case, else the name it would have.
std::string memo_target(env& e, const std::string& table_path, dbf::memo_kind kind);

}  // namespace table_detail

struct table::impl {
  table* self = nullptr;
  env* e = nullptr;
  std::unique_ptr<file> f;
  std::string path;
  std::shared_ptr<shared_file> sf;
  bool exclusive = false;
  bool read_only = false;

  uint32_t recno = 1;
  bool at_eof = true;
  bool at_bof = true;
  bool found = false;
  bool show_deleted = false;

  std::vector<std::shared_ptr<tag_index>> tags;
  std::shared_ptr<tag_index> order;
  std::string order_name;

  std::string filter_text;
  std::optional<expression> filter_expr;
  std::function<bool(const table&)> filter_pred;

  std::optional<expression> locate_expr;
  std::function<bool(const table&)> locate_pred;

  uint32_t locked_rec = 0;
  bool table_locked = false;
  // Writes made under the held record lock that other processes have not been told of yet.
  bool bump_pending = false;
  // This open holds the pending lock (shared): its mark in the header stands for its writes.
  bool pending_held = false;
  // Positioned by go() without bringing the copy up to date (see settle).
  bool check_due = false;
  std::string scratch;  // the record being rewritten, kept to spare an allocation per write
  // A pack failed after its new files were complete: the next open puts them in place.
  bool pack_unfinished = false;

  struct position {
    uint32_t recno;
    bool eof, bof;
  };
  position save() const { return {recno, at_eof, at_bof}; }
  void restore(const position& p) {
    recno = p.recno;
    at_eof = p.eof;
    at_bof = p.bof;
  }

  uint32_t count() const { return sf->count(); }
  const structure& fields() const { return sf->fields(); }
  const char* current() const {
    if (at_eof || recno < 1 || recno > count()) return sf->blank().data();
    return sf->record(recno);
  }
  bool on_record() const { return !at_eof && recno >= 1 && recno <= count(); }

  void check() {
    check_due = false;
    if (!exclusive) sf->check(*f, !read_only, pending_held);
    if (!at_eof && recno > count()) set_eof();
  }
  // Brings the copy up to date before it is read. Going to a record does not, so that a
  // record visited to be locked and rewritten costs no header read (locking rereads it);
  // a current record this open holds locked is up to date for reading its fields.
  void settle(bool fields_only = false) {
    if (!check_due) return;
    if (fields_only && locked_rec != 0 && locked_rec == recno && !at_eof) return;
    check();
  }
  void set_eof() {
    at_eof = true;
    at_bof = false;
    recno = count() + 1;
  }
  void set_at(uint32_t r) {
    recno = r;
    at_eof = false;
    at_bof = false;
  }
  void set_empty() {
    at_eof = true;
    at_bof = true;
    recno = count() + 1;
  }

  const field_def& field(std::string_view name) const {
    int i = fields().find(name);
    if (i < 0) throw xbase_error(errc::not_found, path, "no field " + upper(name));
    return fields()[static_cast<size_t>(i)];
  }
  // A field given by its definition: one of this table's by position (so a name that repeats
  // reaches each of its fields), else looked up by its name.
  const field_def& field(const field_def& f) const {
    const auto& all = fields().fields();
    if (!all.empty() && &f >= all.data() && &f < all.data() + all.size()) return f;
    return field(f.name);
  }

  void need_writable() const {
    if (read_only) throw xbase_error(errc::access_denied, path, "table is open read-only");
    if (pack_unfinished) {
      throw xbase_error(errc::io, path, "a pack was left unfinished; open the table again");
    }
  }
  void need_exclusive(const char* what) const {
    need_writable();
    if (!exclusive) {
      throw xbase_error(errc::not_exclusive, path, std::string(what) + " needs exclusive use");
    }
  }
  void need_record() const {
    if (!on_record()) throw xbase_error(errc::invalid, path, "no current record");
  }

  // Runs a condition with the table standing on record r.
  bool on(uint32_t r, const std::function<bool(const table&)>& pred) {
    position p = save();
    set_at(r);
    try {
      bool ok = pred(*self);
      restore(p);
      return ok;
    } catch (...) {
      restore(p);
      throw;
    }
  }

  bool visible(uint32_t r) {
    const char* rec = sf->record(r);
    if (!show_deleted && rec[0] == '*') return false;
    if (filter_expr &&
        !table_detail::naming(path, [&] { return filter_expr->eval_logic(rec, sf.get()); })) {
      return false;
    }
    if (filter_pred && !on(r, filter_pred)) return false;
    return true;
  }

  // Positions in the current order: the tag's, or record numbers less one.
  size_t order_size() const { return order ? order->size() : count(); }
  uint32_t order_at(size_t i) const { return order ? order->at(i) : static_cast<uint32_t>(i + 1); }
  // Where the current record stands in the order; exact false when it is not in the tag and
  // pos is where it would go.
  size_t order_pos(bool& exact) const {
    if (!order) {
      exact = true;
      return recno - 1;
    }
    exact = order->contains(recno);
    if (exact) return order->position(order->key(recno), recno);
    std::string k =
        table_detail::naming(path, [&] { return order->compute_key(sf->record(recno), sf.get()); });
    return order->position(k, recno);
  }
  std::optional<uint32_t> scan(int64_t i, int dir) {
    for (int64_t n = static_cast<int64_t>(order_size()); i >= 0 && i < n; i += dir) {
      uint32_t r = order_at(static_cast<size_t>(i));
      if (visible(r)) return r;
    }
    return std::nullopt;
  }
  std::optional<uint32_t> first() { return scan(0, 1); }
  std::optional<uint32_t> last() { return scan(static_cast<int64_t>(order_size()) - 1, -1); }
  std::optional<uint32_t> next() {
    bool exact;
    size_t pos = order_pos(exact);
    return scan(static_cast<int64_t>(pos) + (exact ? 1 : 0), 1);
  }
  std::optional<uint32_t> prev() {
    bool exact;
    size_t pos = order_pos(exact);
    return scan(static_cast<int64_t>(pos) - 1, -1);
  }

  void top() {
    if (auto r = first()) {
      set_at(*r);
    } else {
      set_empty();
    }
  }
  void bottom() {
    if (auto r = last()) {
      set_at(*r);
    } else {
      set_empty();
    }
  }

  // Every visible record in the current order.
  template <typename F>
  void each_visible(F&& fn) {
    for (size_t i = 0; i < order_size(); ++i) {
      uint32_t r = order_at(i);
      if (visible(r)) fn(r);
    }
  }

  bool meets(uint32_t r, const std::optional<expression>& e,
             const std::function<bool(const table&)>& pred) {
    if (e)
      return table_detail::naming(path, [&] { return e->eval_logic(sf->record(r), sf.get()); });
    if (pred) return on(r, pred);
    return true;
  }

  // From start on (start included), the first visible record meeting the locate condition;
  // at the end when there is none.
  bool locate_from(std::optional<uint32_t> start) {
    for (std::optional<uint32_t> r = start; r;) {
      if (meets(*r, locate_expr, locate_pred)) {
        set_at(*r);
        found = true;
        return true;
      }
      set_at(*r);
      r = next();
    }
    set_eof();
    found = false;
    return false;
  }

  // Against this table's fields; DATE() and DATETIME() read the clock of this open's env.
  expression compile(std::string_view text) const {
    compile_options o;
    o.fields = &fields();
    o.environment = e;
    return table_detail::naming(path, [&] { return expression::compile(text, o); });
  }

  // --- writes (table.cpp) ---

  // Marks the header before a write on a shared table; see dbf::off_pending.
  void mark_pending();
  // Counter bump for a write that is not an append; it tells of every earlier write too.
  // With release_rec, that record's lock goes with the header lock (one unlock); returns
  // whether it did.
  bool count_write(uint32_t release_rec = 0);
  // Tells others of the writes made under a lock when the lock goes; see table.cpp.
  void announce() noexcept;
  // Releases the record lock; `also_held`: a record this open has locked besides.
  void release_record(uint32_t also_held = 0) noexcept;
  void release_table() noexcept;

  // Rewrites record r from the copy after `change` edited it. On a shared table the record
  // is locked for the write when this open does not hold its lock (and reread under it), so
  // no write is ever made under someone else's lock.
  template <typename F>
  void write_record(uint32_t r, F&& change) {
    need_writable();
    const bool under_own_lock = !exclusive && locked_rec == r;
    std::optional<table_detail::held_lock> temp;
    if (!exclusive && !under_own_lock) {
      if (!f->try_lock(table_detail::record_lock_offset(r), 1, lock_kind::exclusive)) {
        throw xbase_error(errc::record_in_use, path,
                          "record " + std::to_string(r) + " is locked by another user");
      }
      temp.emplace(f.get(), table_detail::record_lock_offset(r));
      sf->reread(*f, r);
    }
    std::string& buf = scratch;
    buf.assign(sf->record(r), sf->record_length());
    change(buf);  // a refused value throws here, before anything is written
    if (!exclusive) mark_pending();
    f->write_at(sf->record_offset(r), buf.data(), buf.size());
    sf->wrote(r, buf.data());
    if (under_own_lock) {
      bump_pending = true;  // told of when the lock goes
    } else {
      count_write();
    }
  }

  // Memo texts stored for a record buffer; pointers set in buf.
  void store_memo(const field_def& fd, std::string& buf, const value& v);
  // Appends buf (a whole record) under the table lock; the new record becomes current.
  // store_memos writes the record's memo texts into buf once nothing can refuse the append.
  void append_record(std::string buf, const std::function<void(std::string&)>& store_memos = {});
  uint32_t seen_counter() const { return sf->seen(); }
  // The tags made again over the records read anew (after a pack or zap).
  void rebuild_tags();
};

}  // namespace xb
