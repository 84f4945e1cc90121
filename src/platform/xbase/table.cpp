#include "platform/xbase/table.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/xbase/dbf_format.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/shared_file.h"
#include "platform/xbase/tag_index.h"
#include "platform/xbase/text.h"

namespace xb {
namespace {

uint64_t record_lock_offset(uint32_t recno) {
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

uint32_t memo_type_for(const field_def& f) {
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
// commit().
class header_guard {
 public:
  explicit header_guard(file& f) : f_(f) {
    if (!dbf::lock_with_retry(f_, dbf::lock_header)) {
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
    dbf::stamp_header(header_, count, next);
    f_.write_at(1, header_ + 1, 19);
    return next;
  }

 private:
  file& f_;
  char header_[32];
};

std::string number_text(double n) {
  if (n == std::trunc(n) && std::fabs(n) < 1e15) {
    return std::to_string(static_cast<long long>(n));
  }
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

double leading_number(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  double n = 0;
  std::from_chars(s.data(), s.data() + s.size(), n, std::chars_format::fixed);
  return n;
}

}  // namespace

// ---------------------------------------------------------------- record

record::record(std::shared_ptr<const structure> s)
    : structure_(std::move(s)), values_(structure_->size()) {}

bool record::has(std::string_view field) const {
  return structure_ && structure_->find(field) >= 0;
}

value& record::operator[](std::string_view field) {
  int i = structure_ ? structure_->find(field) : -1;
  if (i < 0) {
    throw xbase_error(errc::not_found, "", "the record has no field " + upper(field));
  }
  return values_[static_cast<size_t>(i)];
}

const value& record::operator[](std::string_view field) const {
  return const_cast<record&>(*this)[field];
}

// ---------------------------------------------------------------- impl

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
    if (!exclusive) sf->check(*f);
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
    if (filter_expr && !naming(path, [&] { return filter_expr->eval_logic(rec, sf.get()); })) {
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
    std::string k = naming(path, [&] { return order->compute_key(sf->record(recno), sf.get()); });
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
    if (e) return naming(path, [&] { return e->eval_logic(sf->record(r), sf.get()); });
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

  expression compile(std::string_view text) const {
    compile_options o;
    o.fields = &fields();
    return naming(path, [&] { return expression::compile(text, o); });
  }

  // --- writes ---

  // Counter bump for a write that is not an append; it tells of every earlier write too.
  void count_write() {
    header_guard h(*f);
    uint32_t before = h.counter();
    uint32_t after = h.commit(h.count());
    sf->counted(before, after);
    bump_pending = false;
  }

  // Writes made under the record lock are told of by one counter bump when a lock goes:
  // other processes refresh on the counter and take the record lock before they write, so
  // none acts on a record half rewritten. The table lock counts too: what others decide under
  // it (whether a record exists yet) must see every write made while it was held. Never
  // throws: it runs from destructors, and a bump that fails leaves the writes in the file to
  // be told of by the next bump.
  void announce() noexcept {
    if (!bump_pending) return;
    try {
      count_write();
    } catch (const std::exception&) {
    }
  }
  void release_record() noexcept {
    if (!locked_rec) return;
    announce();
    f->unlock(record_lock_offset(locked_rec), 1);
    locked_rec = 0;
  }
  void release_table() noexcept {
    if (!table_locked) return;
    announce();
    f->unlock(dbf::lock_table, 1);
    table_locked = false;
  }

  // Rewrites record r from the copy after `change` edited it. On a shared table the record
  // is locked for the write when this open does not hold its lock (and reread under it), so
  // no write is ever made under someone else's lock.
  template <typename F>
  void write_record(uint32_t r, F&& change) {
    need_writable();
    const bool under_own_lock = !exclusive && locked_rec == r;
    std::optional<held_lock> temp;
    if (!exclusive && !under_own_lock) {
      if (!f->try_lock(record_lock_offset(r), 1, lock_kind::exclusive)) {
        throw xbase_error(errc::record_in_use, path,
                          "record " + std::to_string(r) + " is locked by another user");
      }
      temp.emplace(f.get(), record_lock_offset(r));
      sf->reread(*f, r);
    }
    std::string& buf = scratch;
    buf.assign(sf->record(r), sf->record_length());
    change(buf);  // a refused value throws here, before anything is written
    f->write_at(sf->record_offset(r), buf.data(), buf.size());
    sf->wrote(r, buf.data());
    if (under_own_lock) {
      bump_pending = true;  // told of when the lock goes
    } else {
      count_write();
    }
  }

  // Memo texts stored for a record buffer; pointers set in buf.
  void store_memo(const field_def& fd, std::string& buf, const value& v) {
    if (v.kind() != vkind::text && !v.is_none()) {
      throw xbase_error(errc::wrong_type, path, "memo field " + fd.name + " takes a text");
    }
    const std::string empty;
    const std::string& text = v.is_none() ? empty : v.as_text();
    uint32_t old = dbf::memo_block(fd, buf.data());
    if (text.empty() && old == 0) return;
    uint32_t block = text.empty() ? 0 : sf->memo_for_write().write(old, text, memo_type_for(fd));
    dbf::set_memo_block(fd, buf.data(), block);
  }

  // Appends buf (a whole record) under the table lock; the new record becomes current.
  void append_record(std::string buf) {
    need_writable();
    std::optional<held_lock> tlock;
    if (!exclusive && !table_locked) {
      if (!f->try_lock(dbf::lock_table, 1, lock_kind::exclusive)) {
        throw xbase_error(errc::record_in_use, path, "table is locked by another user");
      }
      tlock.emplace(f.get(), dbf::lock_table);
    }
    uint32_t recno;
    bool current;
    {
      header_guard h(*f);
      uint32_t n = h.count();
      recno = n + 1;
      current = n == count() && h.counter() == seen_counter();
      buf.push_back(dbf::eof_mark);
      f->write_at(sf->record_offset(recno), buf.data(), buf.size());
      uint32_t before = h.counter();
      uint32_t after = h.commit(recno);
      bump_pending = false;
      if (current) {
        sf->wrote(recno, buf.data());
        sf->counted(before, after);
      }
    }
    tlock.reset();
    if (!current) sf->check(*f);
    set_at(recno);
  }
  uint32_t seen_counter() const { return sf->seen(); }

  void rebuild_tags() {
    for (auto& t : tags) {
      tag_def d = t->def();
      t = sf->tag(d);
      if (upper(d.name) == order_name) order = t;
    }
  }
};

// ---------------------------------------------------------------- open / create

table::table(std::unique_ptr<impl> p) : p_(std::move(p)) {
  p_->self = this;
}

table::~table() {
  if (!p_ || !p_->f) return;
  p_->release_record();
  p_->release_table();
}

namespace {

// The table file at path, opened and held in the open mode asked for. A pack that stopped
// between its renames is finished first: no live pack can be at work on a file that this open
// holds (packing holds it exclusively), so its marker means the packing process is gone.
std::unique_ptr<file> open_current(env& e, const std::string& path, bool read_only,
                                   bool exclusive) {
  for (int attempt = 0;; ++attempt) {
    auto f = e.open(path, read_only ? open_mode::read_only : open_mode::read_write);
    if (!f->try_lock(dbf::lock_open_mode, 1,
                     exclusive ? lock_kind::exclusive : lock_kind::shared)) {
      throw xbase_error(errc::file_in_use, path,
                        exclusive ? "table is open by another user"
                                  : "table is open exclusively by another user");
    }
    // A rewrite may have renamed a new file over the one opened before the lock was taken.
    bool current;
    try {
      current = e.open(path, open_mode::read_only)->identity() == f->identity();
    } catch (const xbase_error& err) {
      if (err.code() != errc::not_found) throw;
      current = false;
    }
    if (current && !dbf::finish_pack(e, path)) return f;
    if (attempt == 5) throw xbase_error(errc::file_in_use, path, "table is being rewritten");
  }
}

}  // namespace

std::unique_ptr<table> table::open(const std::string& path, open_options options, env& e) {
  auto found = e.resolve_case(path);
  if (!found) throw xbase_error(errc::not_found, path, "table not found");
  auto f = open_current(e, *found, options.read_only && !options.exclusive, options.exclusive);
  auto p = std::make_unique<impl>();
  p->e = &e;
  p->path = *found;
  p->exclusive = options.exclusive;
  p->read_only = options.read_only;
  p->sf = shared_file::acquire(e, *f, !options.read_only);
  p->f = std::move(f);
  if (options.exclusive) {
    // Without a complete marker an unfinished pack is undone: its files are not in place yet.
    dbf::discard_unfinished_pack(e, p->path, p->sf->memo() ? p->sf->memo()->path() : "");
  }
  std::unique_ptr<table> t(new table(std::move(p)));
  t->go_top();  // checks first: another open in this process may have an older copy
  return t;
}

namespace {

// Writes bytes as a new file beside target and renames it over target, so a failure leaves
// either the old file or the new one whole.
void replace_file(env& e, const std::string& target, const std::string& bytes) {
  std::string tmp = dbf::temp_path(target);
  e.remove(tmp);
  {
    auto f = e.open(tmp, open_mode::create_new);
    f->write_at(0, bytes.data(), bytes.size());
  }
  e.rename(tmp, target);
}

std::string memo_target(env& e, const std::string& table_path, dbf::memo_kind kind) {
  std::string want = dbf::memo_path_for(table_path, kind);
  return e.resolve_case(want).value_or(want);
}

}  // namespace

void table::create(const std::string& path, const structure& s, env& e, uint8_t codepage) {
  const std::string target = e.resolve_case(path).value_or(path);
  std::string bytes = naming(target, [&] { return dbf::build_header(s, 0x30, codepage, 0, 0); });
  bytes.push_back(dbf::eof_mark);
  const std::string memo = memo_target(e, target, dbf::memo_kind::fpt);
  if (s.has_memo()) {
    std::string tmp = dbf::temp_path(memo);
    e.remove(tmp);
    memo_file::create(e, tmp, dbf::memo_kind::fpt, 64);
    e.rename(tmp, memo);
  } else {
    e.remove(memo);
  }
  replace_file(e, target, bytes);
}

bool write_codepage_mark(const std::string& path, uint8_t mark, env& e) {
  auto found = e.resolve_case(path);
  if (!found) return false;
  std::unique_ptr<file> f;
  try {
    f = e.open(*found, open_mode::read_write);
  } catch (const xbase_error&) {
    return false;
  }
  unsigned char h[32];
  if (f->read_at(0, h, 32) < 32) return false;
  if (h[0] == 139 || h[0] == 203 || h[30] != 0 || h[31] != 0) return false;
  f->write_at(dbf::off_codepage, &mark, 1);
  return true;
}

// ---------------------------------------------------------------- basics

const std::string& table::path() const {
  return p_->path;
}
const structure& table::fields() const {
  return p_->fields();
}
std::shared_ptr<const structure> table::fields_ptr() const {
  return p_->sf->fields_ptr();
}
bool table::exclusive() const {
  return p_->exclusive;
}
uint8_t table::version() const {
  return p_->sf->meta().version;
}
uint8_t table::codepage() const {
  return p_->sf->meta().codepage;
}
std::string table::identity() const {
  return p_->f->identity();
}

std::string table::memo_text(int field_index, const char* record) const {
  return p_->sf->memo_text(field_index, record);
}

// ---------------------------------------------------------------- navigation

void table::go_top() {
  p_->check();
  p_->top();
}

void table::go_bottom() {
  p_->check();
  p_->bottom();
}

void table::go(uint32_t recno) {
  impl& p = *p_;
  if (recno >= 1 && recno <= p.count()) {
    p.set_at(recno);  // records are only ever added while others share the table
    p.check_due = !p.exclusive;
    return;
  }
  p.check();
  if (recno >= 1 && recno <= p.count()) {
    p.set_at(recno);
  } else {
    p.set_eof();
  }
}

void table::skip(int64_t n) {
  impl& p = *p_;
  p.settle();
  if (!p.at_eof && p.recno > p.count()) p.set_eof();
  for (; n > 0; --n) {
    if (p.at_eof) return;
    auto r = p.next();
    if (!r) {
      p.set_eof();
      return;
    }
    p.set_at(*r);
  }
  for (; n < 0; ++n) {
    std::optional<uint32_t> r = p.at_eof ? p.last() : p.prev();
    if (!r) {
      // Before the first: stay on the first visible record, if there is one.
      if (p.at_eof || !p.visible(p.recno)) {
        if (auto f = p.first()) {
          p.set_at(*f);
        } else {
          p.set_empty();
        }
      }
      p.at_bof = true;
      return;
    }
    p.set_at(*r);
  }
}

bool table::eof() const {
  return p_->at_eof;
}
bool table::bof() const {
  return p_->at_bof;
}
uint32_t table::recno() const {
  return p_->at_eof ? p_->count() + 1 : p_->recno;
}
uint32_t table::reccount() const {
  p_->settle();
  return p_->count();
}

// ---------------------------------------------------------------- fields

value table::get(std::string_view name) const {
  p_->settle(true);
  const field_def& f = p_->field(name);
  if (f.is_memo()) return value(p_->sf->read_memo(f, p_->current()));
  return decode_field(f, p_->current());
}

std::string table::text(std::string_view name) const {
  p_->settle(true);
  const field_def& f = p_->field(name);
  const char* rec = p_->current();
  switch (f.type) {
    case ftype::memo:
    case ftype::general:
      return p_->sf->read_memo(f, rec);
    case ftype::datetime:
      return decode_field(f, rec).as_datetime().text();
    case ftype::integer:
    case ftype::currency:
    case ftype::double_:
      return number_text(decode_field(f, rec).as_number());
    default:
      return std::string(raw_field(f, rec));
  }
}

double table::num(std::string_view name) const {
  return naming(p_->path, [&] { return get(name).as_number(); });
}

date table::dat(std::string_view name) const {
  value v = get(name);
  if (v.kind() == vkind::datetime) return v.as_datetime().day();
  return naming(p_->path, [&] { return v.as_date(); });
}

datetime table::dtm(std::string_view name) const {
  value v = get(name);
  if (v.kind() == vkind::date) return datetime(v.as_date(), 0);
  return naming(p_->path, [&] { return v.as_datetime(); });
}

bool table::logic(std::string_view name) const {
  return naming(p_->path, [&] { return get(name).as_logic(); });
}

std::string table::memo(std::string_view name) const {
  p_->settle(true);
  const field_def& f = p_->field(name);
  if (!f.is_memo()) return text(name);
  return p_->sf->read_memo(f, p_->current());
}

void table::put(std::string_view name, const value& v) {
  impl& p = *p_;
  const field_def& f = p.field(name);
  p.need_writable();
  p.need_record();
  p.write_record(p.recno, [&](std::string& buf) {
    if (f.is_memo()) {
      p.store_memo(f, buf, v);
    } else {
      naming(p.path, [&] { encode_field(f, v, buf.data()); });
    }
  });
}

// ---------------------------------------------------------------- record objects

record table::scatter(bool with_memo) const {
  p_->settle(true);
  record r(p_->sf->fields_ptr());
  const char* rec = p_->current();
  const structure& s = r.fields();
  for (size_t i = 0; i < s.size(); ++i) {
    const field_def& f = s[i];
    if (f.type == ftype::nullflags) continue;
    if (f.is_memo() && with_memo) {
      r.values_[i] = value(p_->sf->read_memo(f, rec));
    } else if (f.is_memo()) {
      r.values_[i] = value(static_cast<double>(dbf::memo_block(f, rec)));
    } else {
      r.values_[i] = decode_field(f, rec);
    }
  }
  r.with_memo_ = with_memo;
  return r;
}

record table::blank_record(bool with_memo) const {
  record r(p_->sf->fields_ptr());
  const char* rec = p_->sf->blank().data();
  const structure& s = r.fields();
  for (size_t i = 0; i < s.size(); ++i) {
    const field_def& f = s[i];
    if (f.type == ftype::nullflags) continue;
    if (f.is_memo()) {
      r.values_[i] = with_memo ? value(std::string()) : value(0.0);
    } else {
      r.values_[i] = decode_field(f, rec);
    }
  }
  r.with_memo_ = with_memo;
  return r;
}

namespace {

// Whether a field already holds what the record object has for it, so that encoding it can
// be spared: an editor's save changes few fields, and formatting numbers is most of its work.
// A text is unchanged when its bytes and blanks are the field's; a number when the field
// reads as it (zero is always written, so that blanks and unreadable texts become "0").
bool unchanged(const field_def& f, const value& v, const char* buf) {
  switch (f.type) {
    case ftype::character: {
      if (v.kind() != vkind::text) return false;
      const std::string& t = v.as_text();
      std::string_view raw = raw_field(f, buf);
      return t.size() <= raw.size() && raw.substr(0, t.size()) == t &&
             raw.find_first_not_of(' ', t.size()) == std::string_view::npos;
    }
    case ftype::numeric:
    case ftype::floating:
      if (v.kind() != vkind::number || v.as_number() == 0) return false;
      return decode_field(f, buf).as_number() == v.as_number();
    default:
      return false;
  }
}

// Fields of a record object (its structure rs and values) written into buf; memo texts are
// collected for writing after every other field encoded without complaint. A record made by
// this table has its fields in the table's order, so no name is looked up.
std::vector<std::pair<const field_def*, const value*>> fill(const structure& s, const record& r,
                                                            const std::vector<value>& values,
                                                            char* buf) {
  std::vector<std::pair<const field_def*, const value*>> memos;
  const structure& rs = r.fields();
  const bool same = &rs == &s;
  for (size_t i = 0; i < rs.size(); ++i) {
    if (rs[i].type == ftype::nullflags) continue;
    int j = same ? static_cast<int>(i) : s.find(rs[i].name);
    if (j < 0) continue;
    const field_def& f = s[static_cast<size_t>(j)];
    const value& v = values[i];
    if (f.is_memo()) {
      if (r.with_memo()) memos.emplace_back(&f, &v);
      continue;
    }
    if (unchanged(f, v, buf)) continue;
    encode_field(f, v, buf);
  }
  return memos;
}

}  // namespace

void table::gather(const record& r) {
  impl& p = *p_;
  p.need_writable();
  p.need_record();
  if (!r.structure_) return;
  p.write_record(p.recno, [&](std::string& buf) {
    auto memos = naming(p.path, [&] { return fill(p.fields(), r, r.values_, buf.data()); });
    for (auto& [f, v] : memos) p.store_memo(*f, buf, *v);
  });
}

// ---------------------------------------------------------------- records

void table::append_blank() {
  p_->check();
  p_->append_record(p_->sf->blank());
}

void table::append(const record& r) {
  impl& p = *p_;
  p.need_writable();
  p.check();
  std::string buf = p.sf->blank();
  if (r.structure_) {
    auto memos = naming(p.path, [&] { return fill(p.fields(), r, r.values_, buf.data()); });
    for (auto& [f, v] : memos) p.store_memo(*f, buf, *v);
  }
  p.append_record(std::move(buf));
}

void table::remove() {
  p_->need_writable();
  p_->need_record();
  p_->write_record(p_->recno, [](std::string& buf) { buf[0] = '*'; });
}

void table::recall() {
  p_->need_writable();
  p_->need_record();
  p_->write_record(p_->recno, [](std::string& buf) { buf[0] = ' '; });
}

bool table::deleted() const {
  p_->settle(true);
  return p_->on_record() && p_->current()[0] == '*';
}

void table::show_deleted(bool on) {
  p_->show_deleted = on;
}
bool table::deleted_shown() const {
  return p_->show_deleted;
}

// ---------------------------------------------------------------- tags

void table::add_tag(const tag_def& tag) {
  impl& p = *p_;
  p.check();
  tag_def d = tag;
  d.name = upper(d.name);
  auto t = naming(p.path, [&] { return p.sf->tag(d); });
  for (auto& existing : p.tags) {
    if (upper(existing->def().name) == d.name) {
      existing = t;
      if (p.order_name == d.name) p.order = t;
      return;
    }
  }
  p.tags.push_back(t);
}

bool table::has_tag(std::string_view name) const {
  std::string n = upper(name);
  for (auto& t : p_->tags) {
    if (upper(t->def().name) == n) return true;
  }
  return false;
}

std::vector<tag_def> table::tags() const {
  std::vector<tag_def> out;
  for (auto& t : p_->tags) out.push_back(t->def());
  return out;
}

void table::drop_tags() {
  p_->tags.clear();
  p_->order.reset();
  p_->order_name.clear();
}

void table::set_order(std::string_view tag) {
  impl& p = *p_;
  p.check();
  if (is_blank(tag)) {
    p.order.reset();
    p.order_name.clear();
    return;
  }
  std::string n = upper(trim(tag));
  for (auto& t : p.tags) {
    if (upper(t->def().name) == n) {
      p.order = t;
      p.order_name = n;
      return;
    }
  }
  throw xbase_error(errc::not_found, p.path, "no tag " + n);
}

const std::string& table::order() const {
  return p_->order_name;
}

bool table::seek(const value& v) {
  impl& p = *p_;
  p.check();
  if (!p.order) throw xbase_error(errc::invalid, p.path, "seek needs an order");
  std::string k = naming(p.path, [&] { return key_of(v); });
  for (size_t i = p.order->lower_bound(k); i < p.order->size(); ++i) {
    uint32_t r = p.order->at(i);
    std::string_view key = p.order->key(r);
    if (key.substr(0, k.size()) != k) break;
    if (p.visible(r)) {
      p.set_at(r);
      p.found = true;
      return true;
    }
  }
  p.set_eof();
  p.found = false;
  return false;
}

bool table::found() const {
  return p_->found;
}

std::string table::current_key() const {
  impl& p = *p_;
  p.settle();
  if (!p.order || !p.on_record()) return {};
  if (p.order->contains(p.recno)) return std::string(p.order->key(p.recno));
  return naming(p.path, [&] { return p.order->compute_key(p.current(), p.sf.get()); });
}

// ---------------------------------------------------------------- filters

void table::set_filter(std::string_view expr) {
  impl& p = *p_;
  p.check();
  if (is_blank(expr)) {
    p.filter_pred = nullptr;
    p.filter_expr.reset();
    p.filter_text.clear();
    return;
  }
  expression e = p.compile(expr);  // a filter that does not compile changes nothing
  p.filter_pred = nullptr;
  p.filter_expr = std::move(e);
  p.filter_text = std::string(expr);
}

void table::set_filter(std::function<bool(const table&)> pred) {
  impl& p = *p_;
  p.check();
  p.filter_expr.reset();
  p.filter_text.clear();
  p.filter_pred = std::move(pred);
}

const std::string& table::filter() const {
  return p_->filter_text;
}

bool table::locate(std::string_view expr) {
  impl& p = *p_;
  p.check();
  p.locate_expr = p.compile(expr);
  p.locate_pred = nullptr;
  return p.locate_from(p.first());
}

bool table::locate(std::function<bool(const table&)> pred) {
  impl& p = *p_;
  p.check();
  p.locate_expr.reset();
  p.locate_pred = std::move(pred);
  return p.locate_from(p.first());
}

bool table::continue_locate() {
  impl& p = *p_;
  p.settle();
  if (!p.locate_expr && !p.locate_pred) {
    throw xbase_error(errc::invalid, p.path, "continue without a locate");
  }
  if (p.at_eof) {
    p.found = false;
    return false;
  }
  return p.locate_from(p.next());
}

uint32_t table::count(std::string_view for_expr) {
  impl& p = *p_;
  p.check();
  std::optional<expression> cond;
  if (!is_blank(for_expr)) cond = p.compile(for_expr);
  uint32_t n = 0;
  p.each_visible([&](uint32_t r) {
    if (p.meets(r, cond, nullptr)) ++n;
  });
  return n;
}

uint32_t table::count(const std::function<bool(const table&)>& pred) {
  impl& p = *p_;
  p.check();
  uint32_t n = 0;
  p.each_visible([&](uint32_t r) {
    if (p.meets(r, std::nullopt, pred)) ++n;
  });
  return n;
}

namespace {

double as_sum_term(const std::string& path, const value& v) {
  if (v.is_none()) return 0;
  return naming(path, [&] { return v.as_number(); });
}

}  // namespace

double table::sum(std::string_view field_or_expr, std::string_view for_expr) {
  impl& p = *p_;
  p.check();
  expression what = p.compile(field_or_expr);
  std::optional<expression> cond;
  if (!is_blank(for_expr)) cond = p.compile(for_expr);
  double total = 0;
  p.each_visible([&](uint32_t r) {
    if (!p.meets(r, cond, nullptr)) return;
    total +=
        as_sum_term(p.path, naming(p.path, [&] { return what.eval(p.sf->record(r), p.sf.get()); }));
  });
  return total;
}

double table::sum(std::string_view field_or_expr, const std::function<bool(const table&)>& pred) {
  impl& p = *p_;
  p.check();
  expression what = p.compile(field_or_expr);
  double total = 0;
  p.each_visible([&](uint32_t r) {
    if (!p.meets(r, std::nullopt, pred)) return;
    total +=
        as_sum_term(p.path, naming(p.path, [&] { return what.eval(p.sf->record(r), p.sf.get()); }));
  });
  return total;
}

expression table::compile(std::string_view expr) const {
  return p_->compile(expr);
}

value table::eval(const expression& e) const {
  p_->settle(true);
  return naming(p_->path, [&] { return e.eval(p_->current(), p_->sf.get()); });
}

// ---------------------------------------------------------------- locks

bool table::try_lock() {
  impl& p = *p_;
  p.need_record();
  if (p.exclusive) return true;
  p.need_writable();
  if (p.locked_rec != p.recno) {
    if (!p.f->try_lock(record_lock_offset(p.recno), 1, lock_kind::exclusive)) return false;
    p.release_record();
    p.locked_rec = p.recno;
  }
  // Reading the record under the lock makes it current whoever wrote it, even a program that
  // keeps no change counter; the rest of the copy is brought up to date by navigation.
  p.sf->reread(*p.f, p.recno);
  return true;
}

void table::unlock() {
  p_->release_record();
}

bool table::locked() const {
  const impl& p = *p_;
  if (p.exclusive) return true;
  return p.locked_rec != 0 && p.on_record() && p.locked_rec == p.recno;
}

bool table::try_lock_table() {
  impl& p = *p_;
  if (p.exclusive || p.table_locked) return true;
  p.need_writable();
  if (!p.f->try_lock(dbf::lock_table, 1, lock_kind::exclusive)) return false;
  p.table_locked = true;
  return true;
}

void table::unlock_table() {
  p_->release_table();
}

void table::refresh() {
  p_->check();
}

// ---------------------------------------------------------------- rewrites

namespace {

// A file opened under a temporary name and renamed into place: it answers with the name it
// has now.
class renamed_file final : public file {
 public:
  renamed_file(std::unique_ptr<file> inner, std::string path) : inner_(std::move(inner)) {
    path_ = std::move(path);
  }
  size_t read_at(uint64_t off, void* buf, size_t n) override {
    return inner_->read_at(off, buf, n);
  }
  void write_at(uint64_t off, const void* buf, size_t n) override { inner_->write_at(off, buf, n); }
  uint64_t size() override { return inner_->size(); }
  void truncate(uint64_t size) override { inner_->truncate(size); }
  bool try_lock(uint64_t off, uint64_t len, lock_kind kind) override {
    return inner_->try_lock(off, len, kind);
  }
  void unlock(uint64_t off, uint64_t len) override { inner_->unlock(off, len); }
  std::string identity() override { return inner_->identity(); }

 private:
  std::unique_ptr<file> inner_;
};

// The new content of a table, written beside it under the temporary name tmp and held open
// exclusively, so that it is ours from the moment it takes the table's name.
std::unique_ptr<file> write_beside(env& e, const std::string& tmp, const std::string& bytes) {
  e.remove(tmp);
  auto f = e.open(tmp, open_mode::create_new);
  if (!f->try_lock(dbf::lock_open_mode, 1, lock_kind::exclusive)) {
    throw xbase_error(errc::file_in_use, tmp, "temporary file is in use");
  }
  try {
    f->write_at(0, bytes.data(), bytes.size());
  } catch (...) {
    f.reset();
    e.remove(tmp);
    throw;
  }
  return f;
}

std::string text_form(const shared_file& sf, const field_def& f, const char* rec) {
  switch (f.type) {
    case ftype::character:
      return std::string(trim_right(raw_field(f, rec)));
    case ftype::numeric:
    case ftype::floating:
    case ftype::logical:
      return std::string(trim(raw_field(f, rec)));
    case ftype::date: {
      date d = decode_field(f, rec).as_date();
      return d.empty() ? std::string() : d.text();
    }
    case ftype::datetime: {
      datetime t = decode_field(f, rec).as_datetime();
      return t.empty() ? std::string() : t.text();
    }
    case ftype::integer:
    case ftype::currency:
    case ftype::double_:
      return number_text(decode_field(f, rec).as_number());
    case ftype::memo:
    case ftype::general:
      return std::string(trim_right(sf.read_memo(f, rec)));
    case ftype::nullflags:
      break;
  }
  return {};
}

bool is_number_type(ftype t) {
  return t == ftype::numeric || t == ftype::floating || t == ftype::integer ||
         t == ftype::currency || t == ftype::double_;
}
bool is_text_type(ftype t) {
  return t == ftype::character || t == ftype::memo;
}

// The value of field `from` of rec as field `to` will hold it.
value convert(const std::string& path, const shared_file& sf, const field_def& from,
              const char* rec, const field_def& to) {
  auto refuse = [&]() -> value {
    throw xbase_error(errc::wrong_type, path,
                      "field " + from.name + " cannot change from type " +
                          static_cast<char>(from.type) + " to " + static_cast<char>(to.type));
  };
  const ftype ft = from.type;
  switch (to.type) {
    case ftype::character:
    case ftype::memo:
    case ftype::general:
      return value(text_form(sf, from, rec));
    case ftype::numeric:
    case ftype::floating:
    case ftype::integer:
    case ftype::currency:
    case ftype::double_: {
      double n;
      if (is_number_type(ft)) {
        n = decode_field(from, rec).as_number();
      } else if (is_text_type(ft)) {
        n = leading_number(text_form(sf, from, rec));
      } else if (ft == ftype::logical) {
        n = decode_field(from, rec).as_logic() ? 1 : 0;
      } else {
        return refuse();
      }
      if (to.type == ftype::integer) n = round_half_away(n, 0);
      return value(n);
    }
    case ftype::date:
      if (ft == ftype::date) return decode_field(from, rec);
      if (ft == ftype::datetime) return value(decode_field(from, rec).as_datetime().day());
      if (is_text_type(ft)) {
        std::string s = text_form(sf, from, rec);
        if (auto d = date::parse(s)) return value(*d);
        if (auto d = date::parse_dtos(s)) return value(*d);
        return value(date());
      }
      return refuse();
    case ftype::datetime:
      if (ft == ftype::datetime) return decode_field(from, rec);
      if (ft == ftype::date) return value(datetime(decode_field(from, rec).as_date(), 0));
      if (is_text_type(ft)) {
        auto t = datetime::parse(text_form(sf, from, rec));
        return value(t ? *t : datetime());
      }
      return refuse();
    case ftype::logical:
      if (ft == ftype::logical) return decode_field(from, rec);
      if (is_number_type(ft)) return value(decode_field(from, rec).as_number() != 0);
      if (is_text_type(ft)) {
        std::string s = text_form(sf, from, rec);
        return value(!s.empty() && std::strchr("TtYy", s[0]) != nullptr);
      }
      return refuse();
    case ftype::nullflags:
      break;
  }
  return refuse();
}

}  // namespace

struct table_rewriter {
  // Makes this open read the new file (held open as nf), renamed over the table already.
  static void install(table::impl& p, std::unique_ptr<file> nf) {
    p.locked_rec = 0;
    p.table_locked = false;
    p.f = std::make_unique<renamed_file>(std::move(nf), p.path);
    p.sf->reload_all(*p.e, *p.f, true);
  }
};

namespace {

// Removes what a pack leaves, passing over failures: the error that counts is the one being
// thrown already, or none (an open removes what is left).
void remove_quietly(env& e, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    try {
      e.remove(path);
    } catch (const xbase_error&) {
    }
  }
}

}  // namespace

void table::pack() {
  impl& p = *p_;
  p.need_exclusive("pack");
  const dbf::meta& m = p.sf->meta();
  const structure& s = p.fields();
  const uint32_t len = p.sf->record_length();
  std::vector<const field_def*> memo_fields;
  for (const field_def& f : s.fields()) {
    if (f.is_memo()) memo_fields.push_back(&f);
  }

  memo_file* old_memo = p.sf->memo();
  const std::string memo_path = old_memo ? old_memo->path() : std::string();
  const std::string marker = dbf::pack_marker_path(p.path);
  dbf::pack_files files{dbf::temp_path(p.path), old_memo ? dbf::temp_path(memo_path) : ""};
  std::unique_ptr<file> nf;
  try {
    p.e->remove(marker);
    std::unique_ptr<memo_file> new_memo;
    if (old_memo) {
      p.e->remove(files.memo_temp);
      memo_file::create(*p.e, files.memo_temp, old_memo->kind(),
                        old_memo->kind() == dbf::memo_kind::fpt ? old_memo->block_size() : 512);
      new_memo = memo_file::open(*p.e, files.memo_temp, old_memo->kind(), true);
    }

    std::string out = m.header;
    uint32_t kept = 0;
    for (uint32_t r = 1; r <= p.count(); ++r) {
      const char* rec = p.sf->record(r);
      if (rec[0] == '*') continue;
      size_t at = out.size();
      out.append(rec, len);
      for (const field_def* f : memo_fields) {
        uint32_t block = dbf::memo_block(*f, rec);
        if (block == 0 || !old_memo) continue;
        uint32_t type;
        std::string text = old_memo->read(block, &type);
        dbf::set_memo_block(*f, out.data() + at, new_memo->write(0, text, type));
      }
      ++kept;
    }
    out.push_back(dbf::eof_mark);
    dbf::stamp_header(out, kept, p.sf->seen() + 1);
    out[dbf::off_flags] &= ~0x01;  // an index file left beside the table no longer fits it

    nf = write_beside(*p.e, files.table_temp, out);
    new_memo.reset();
    dbf::write_pack_marker(*p.e, p.path, files);
  } catch (...) {
    nf.reset();
    remove_quietly(*p.e, {marker, files.table_temp, files.memo_temp});
    throw;
  }
  // The new files are complete and the marker says so: a failure from here on leaves them for
  // the next open to put in place, and this open takes no more writes, which that would undo.
  try {
    if (old_memo) p.e->rename(files.memo_temp, memo_path);
    p.e->rename(files.table_temp, p.path);
  } catch (...) {
    p.pack_unfinished = true;
    throw;
  }
  remove_quietly(*p.e, {marker});  // else the next open removes it
  table_rewriter::install(p, std::move(nf));
  p.rebuild_tags();
  p.top();
}

void table::zap() {
  impl& p = *p_;
  p.need_exclusive("zap");
  std::string h = p.sf->meta().header;
  dbf::stamp_header(h, 0, p.sf->seen() + 1);
  p.f->write_at(0, h.data(), 32);
  const char mark = dbf::eof_mark;
  p.f->write_at(h.size(), &mark, 1);
  p.f->truncate(h.size() + 1);
  if (memo_file* m = p.sf->memo()) {
    memo_file::create(*p.e, m->path(), m->kind(),
                      m->kind() == dbf::memo_kind::fpt ? m->block_size() : 512);
  }
  p.locked_rec = 0;
  p.sf->reload_all(*p.e, *p.f, true);
  p.rebuild_tags();
  p.top();
}

void table::restructure(std::vector<field_def> defs, const std::vector<int>& source) {
  impl& p = *p_;
  const dbf::meta& m = p.sf->meta();
  const structure& os = p.fields();
  const uint32_t n = p.count();
  bool any_memo = false;
  for (const field_def& f : defs) any_memo = any_memo || f.is_memo();
  uint8_t version = m.version;
  if (version == 0x03 && any_memo) version = 0x30;
  const bool ascii_pointers = version == 0x83 || version == 0xF5;
  for (size_t j = 0; j < defs.size(); ++j) {
    if (!defs[j].is_memo()) continue;
    int src = source[j];
    if (src >= 0 && os[static_cast<size_t>(src)].is_memo()) {
      defs[j].width = os[static_cast<size_t>(src)].width;
    } else {
      defs[j].width = ascii_pointers ? 10 : 4;
    }
  }
  auto ns = naming(p.path, [&] { return std::make_shared<structure>(defs); });
  const uint32_t nlen = ns->record_length();
  std::string header = naming(
      p.path, [&] { return dbf::build_header(*ns, version, m.codepage, n, p.sf->seen() + 1); });

  // Every value converted before anything is written, so a refusal changes nothing.
  const std::string blank = dbf::blank_record(*ns, nlen);
  std::string body;
  body.reserve(uint64_t{n} * nlen + 1);
  struct pending {
    uint32_t recno;
    size_t field;
    std::string text;
  };
  std::vector<pending> memos;
  for (uint32_t r = 1; r <= n; ++r) {
    const char* orec = p.sf->record(r);
    size_t at = body.size();
    body.append(blank);
    char* nrec = body.data() + at;
    nrec[0] = orec[0];
    for (size_t j = 0; j < ns->size(); ++j) {
      if (source[j] < 0) continue;
      const field_def& of = os[static_cast<size_t>(source[j])];
      const field_def& nf = (*ns)[j];
      if (nf.is_memo() && of.is_memo()) {
        dbf::set_memo_block(nf, nrec, dbf::memo_block(of, orec));
      } else if (nf.is_memo()) {
        std::string t = text_form(*p.sf, of, orec);
        if (!t.empty()) memos.push_back({r, j, std::move(t)});
      } else {
        value v = convert(p.path, *p.sf, of, orec, nf);
        naming(p.path, [&] { encode_field(nf, v, nrec); });
      }
    }
  }
  body.push_back(dbf::eof_mark);

  const dbf::memo_kind old_kind = p.sf->memo() ? p.sf->memo()->kind() : dbf::memo_kind::none;
  const dbf::memo_kind new_kind =
      !ns->has_memo() ? dbf::memo_kind::none
                      : (version == 0x83 ? dbf::memo_kind::dbt : dbf::memo_kind::fpt);
  std::unique_ptr<memo_file> created;
  memo_file* mf = nullptr;
  if (new_kind != dbf::memo_kind::none) {
    if (old_kind == new_kind) {
      mf = &p.sf->memo_for_write();
    } else {
      std::string mp = memo_target(*p.e, p.path, new_kind);
      memo_file::create(*p.e, mp, new_kind, new_kind == dbf::memo_kind::fpt ? 64 : 512);
      created = memo_file::open(*p.e, mp, new_kind, true);
      mf = created.get();
    }
  }
  // Extra blocks written here before the table is replaced are harmless if it never is.
  for (pending& pm : memos) {
    const field_def& nf = (*ns)[pm.field];
    char* nrec = body.data() + uint64_t{pm.recno - 1} * nlen;
    dbf::set_memo_block(nf, nrec, mf->write(0, pm.text, memo_type_for(nf)));
  }
  created.reset();

  std::string old_memo_path = p.sf->memo() ? p.sf->memo()->path() : std::string();
  auto nfile = write_beside(*p.e, dbf::temp_path(p.path), header + body);
  p.e->rename(nfile->path(), p.path);
  table_rewriter::install(p, std::move(nfile));
  if (new_kind == dbf::memo_kind::none && !old_memo_path.empty()) p.e->remove(old_memo_path);

  std::vector<std::shared_ptr<tag_index>> kept;
  for (auto& t : p.tags) {
    tag_def d = t->def();
    try {
      kept.push_back(p.sf->tag(d));
    } catch (const xbase_error&) {
      // A key that no longer compiles over the new fields is dropped with its tag.
    }
  }
  p.tags = std::move(kept);
  p.order.reset();
  for (auto& t : p.tags) {
    if (upper(t->def().name) == p.order_name) p.order = t;
  }
  if (!p.order) p.order_name.clear();
  if (!p.at_eof && p.recno > p.count()) p.set_eof();
}

void table::add_field(const field_def& f) {
  impl& p = *p_;
  p.need_exclusive("adding a field");
  std::vector<field_def> defs = p.fields().fields();
  std::vector<int> source;
  for (size_t i = 0; i < defs.size(); ++i) source.push_back(static_cast<int>(i));
  defs.push_back(f);
  source.push_back(-1);
  restructure(std::move(defs), source);
}

void table::alter_field(std::string_view name, const field_def& f) {
  impl& p = *p_;
  p.need_exclusive("changing a field");
  const int idx = p.fields().find(name);
  if (idx < 0) throw xbase_error(errc::not_found, p.path, "no field " + upper(name));
  std::vector<field_def> defs = p.fields().fields();
  std::vector<int> source;
  for (size_t i = 0; i < defs.size(); ++i) source.push_back(static_cast<int>(i));
  field_def nf = f;
  if (nf.name.empty()) nf.name = defs[static_cast<size_t>(idx)].name;
  defs[static_cast<size_t>(idx)] = nf;
  restructure(std::move(defs), source);
}

}  // namespace xb
