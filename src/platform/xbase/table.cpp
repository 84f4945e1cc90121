// The table: opening and creating, navigation, fields, record objects, appends and
// deletions, and locks. Tags and searches are in table_query.cpp, rewrites of the whole file
// in table_rewrite.cpp.
#include "platform/xbase/table.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/xbase/field_codec.h"
#include "platform/xbase/table_impl.h"

namespace xb {

using namespace table_detail;

// ---------------------------------------------------------------- shared helpers

std::string table_detail::number_text(double n) {
  if (n == std::trunc(n) && std::fabs(n) < 1e15) {
    return std::to_string(static_cast<long long>(n));
  }
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

std::string table_detail::memo_target(env& e, const std::string& table_path, dbf::memo_kind kind) {
  std::string want = dbf::memo_path_for(table_path, kind);
  return e.resolve_case(want).value_or(want);
}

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

value& record::at(size_t index) {
  if (!structure_ || index >= values_.size()) {
    throw xbase_error(errc::not_found, "", "the record has no field " + std::to_string(index + 1));
  }
  return values_[index];
}

const value& record::at(size_t index) const {
  return const_cast<record&>(*this).at(index);
}

// ---------------------------------------------------------------- impl: writes

void table::impl::mark_pending() {
  if (pending_held) return;
  if (!dbf::lock_with_retry(*f, dbf::lock_pending, *e, std::chrono::seconds(5),
                            lock_kind::shared)) {
    throw xbase_error(errc::record_in_use, path, "table header is locked by another user");
  }
  pending_held = true;
  f->write_at(dbf::off_pending, dbf::pending_mark, sizeof dbf::pending_mark);
}

bool table::impl::count_write(uint32_t release_rec) {
  // The header lock, and with it the pending lock exclusively when this open holds it shared:
  // granted, no other writer's writes stand behind the mark, and the bump clears it.
  bool sole = pending_held && f->try_lock(dbf::lock_pending, 2, lock_kind::exclusive);
  if (!sole) {
    if (!dbf::lock_with_retry(*f, dbf::lock_header, *e)) {
      throw xbase_error(errc::record_in_use, path, "table header is locked by another user");
    }
    sole = pending_held && f->try_lock(dbf::lock_pending, 1, lock_kind::exclusive);
  }
  const uint64_t first = pending_held ? dbf::lock_pending : dbf::lock_header;
  char h[32];
  uint32_t before;
  try {
    if (f->read_at(0, h, sizeof h) < sizeof h) {
      throw xbase_error(errc::damaged, path, "header is truncated");
    }
    before = dbf::get_le32(h + dbf::off_counter);
    dbf::stamp_header(h, dbf::get_le32(h + dbf::off_count), before + 1, e->today());
    std::memset(h + dbf::off_pending, 0, sizeof dbf::pending_mark);
    const size_t end = sole ? dbf::off_pending + sizeof dbf::pending_mark : dbf::off_pending;
    f->write_at(1, h + 1, end - 1);
  } catch (...) {
    if (sole) f->try_lock(dbf::lock_pending, 1, lock_kind::shared);  // the mark stands
    f->unlock(dbf::lock_header, 1);
    throw;
  }
  sf->counted(before, before + 1);
  bump_pending = false;
  pending_held = false;
  // One unlock for the record's lock, the pending lock and the header lock when no other
  // lock of this open lies between them.
  const uint64_t rec = release_rec ? record_lock_offset(release_rec) : 0;
  const bool merged = rec != 0 && rec < first && (locked_rec == 0 || locked_rec <= release_rec);
  const uint64_t from = merged ? rec : first;
  f->unlock(from, dbf::lock_header - from + 1);
  return merged;
}

// Writes made under the record lock are told of by one counter bump when a lock goes:
// other processes refresh on the counter and take the record lock before they write, so
// none acts on a record half rewritten. The table lock counts too: what others decide under
// it (whether a record exists yet) must see every write made while it was held. Never
// throws: it runs from destructors, and a bump that fails leaves the writes in the file to
// be told of by the next bump, or by the mark when this open is gone.
void table::impl::announce() noexcept {
  if (!bump_pending && !pending_held) return;
  try {
    count_write();
  } catch (const std::exception&) {
  }
}

void table::impl::release_record(uint32_t also_held) noexcept {
  if (!locked_rec) return;
  if (bump_pending || pending_held) {
    try {
      if (count_write(also_held > locked_rec ? 0 : locked_rec)) {
        locked_rec = 0;
        return;
      }
    } catch (const std::exception&) {
    }
  }
  f->unlock(record_lock_offset(locked_rec), 1);
  locked_rec = 0;
}

void table::impl::release_table() noexcept {
  if (!table_locked) return;
  announce();
  f->unlock(dbf::lock_table, 1);
  table_locked = false;
}

void table::impl::store_memo(const field_def& fd, std::string& buf, const value& v) {
  if (v.kind() != vkind::text && !v.is_none()) {
    throw xbase_error(errc::wrong_type, path, "memo field " + fd.name + " takes a text");
  }
  const std::string empty;
  const std::string& text = v.is_none() ? empty : v.as_text();
  uint32_t old = dbf::memo_block(fd, buf.data());
  if (text.empty() && old == 0) return;
  // Others may be reading the old text while the record they hold points at it: on a shared
  // table a changed text goes to new blocks, and the record written after points at them.
  uint32_t block =
      text.empty() ? 0 : sf->memo_for_write().write(old, text, memo_type_for(fd), exclusive);
  dbf::set_memo_block(fd, buf.data(), block);
}

void table::impl::append_record(std::string buf,
                                const std::function<void(std::string&)>& store_memos) {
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
    header_guard h(*f, *e);
    // The memo texts only now that the append cannot be refused: a busy table writes nothing.
    if (store_memos) store_memos(buf);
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
  if (!current) sf->check(*f, !read_only, pending_held);
  set_at(recno);
}

void table::impl::rebuild_tags() {
  for (auto& t : tags) {
    tag_def d = t->def();
    t = sf->tag(d);
    if (upper(d.name) == order_name) order = t;
  }
}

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
    // A rewrite may have renamed a new file over the one opened before the lock was taken;
    // and another open may finish a pending pack while this one looks: the file is the path's
    // only once the marker is handled.
    auto current = [&] {
      try {
        return e.open(path, open_mode::read_only)->identity() == f->identity();
      } catch (const xbase_error& err) {
        if (err.code() != errc::not_found) throw;
        return false;
      }
    };
    if (current() && !dbf::finish_pack(e, path) && current()) return f;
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

// The memo file beside a table made under a name of its own, and its kind.
std::optional<std::pair<std::string, dbf::memo_kind>> made_memo(env& e, const std::string& made) {
  for (dbf::memo_kind kind : {dbf::memo_kind::fpt, dbf::memo_kind::dbt}) {
    std::string m = dbf::memo_path_for(made, kind);
    if (e.exists(m)) return std::make_pair(m, kind);
  }
  return std::nullopt;
}

void remove_made(env& e, const std::string& made) noexcept {
  try {
    if (auto m = made_memo(e, made)) e.remove(m->first);
    e.remove(made);
  } catch (const xbase_error&) {
  }
}

// Whether path names the file f has open.
bool names(env& e, const std::string& path, file& f) {
  try {
    return e.open(path, open_mode::read_only)->identity() == f.identity();
  } catch (const xbase_error&) {
    return false;
  }
}

// Puts a made memo file at target while the name is free. One there already belongs to a
// maker between its two steps (it holds the making lock: wait for its table) or to one gone
// (nobody holds the lock: replace it). False when the table appeared meanwhile.
bool place_memo(env& e, const std::string& made, const std::string& target,
                const std::string& table_path) {
  constexpr int tries = 500;  // 10 ms apart: a maker between its two renames takes far less
  for (int i = 0;; ++i) {
    if (e.resolve_case(table_path)) return false;
    try {
      e.rename_noreplace(made, target);
      return true;
    } catch (const xbase_error& err) {
      if (err.code() != errc::exists) throw;
    }
    std::unique_ptr<file> there;
    try {
      there = e.open(target, open_mode::read_write);
    } catch (const xbase_error& err) {
      if (err.code() != errc::not_found) throw;
      continue;
    }
    if (there->try_lock(dbf::lock_making, 1, lock_kind::exclusive)) {
      // Checked again under its lock: the table may have come, or the file be another by now.
      if (e.resolve_case(table_path)) return false;
      if (names(e, target, *there)) {
        e.rename(made, target);
        return true;
      }
      continue;
    }
    if (i == tries) {
      throw xbase_error(errc::file_in_use, table_path, "table is being made by another user");
    }
    e.sleep(0.01);
  }
}

}  // namespace

bool table::place_new(const std::string& made, const std::string& path, env& e) {
  auto memo = made_memo(e, made);
  std::unique_ptr<file> held;
  std::string memo_path;
  try {
    if (memo) {
      held = e.open(memo->first, open_mode::read_write);
      if (!held->try_lock(dbf::lock_making, 1, lock_kind::exclusive)) {
        throw xbase_error(errc::file_in_use, memo->first, "memo file is held by another user");
      }
      memo_path = memo_target(e, path, memo->second);
      if (!place_memo(e, memo->first, memo_path, path)) {
        remove_made(e, made);
        return false;
      }
    }
    e.rename_noreplace(made, path);
    return true;
  } catch (const xbase_error& err) {
    // Only what this call made goes: the memo file it put in place while it still names it.
    if (held && !memo_path.empty() && names(e, memo_path, *held)) e.remove(memo_path);
    remove_made(e, made);
    if (err.code() == errc::exists) return false;
    throw;
  }
}

bool table::make(const std::string& path, const structure& s, placing how, env& e,
                 const std::function<void(table&)>& fill, uint8_t codepage) {
  const std::string target = e.resolve_case(path).value_or(path);
  std::string bytes =
      naming(target, [&] { return dbf::build_header(s, 0x30, codepage, 0, 0, e.today()); });
  bytes.push_back(dbf::eof_mark);
  const std::string made = dbf::fresh_path(target, e);
  try {
    if (s.has_memo()) {
      memo_file::create(e, dbf::memo_path_for(made, dbf::memo_kind::fpt), dbf::memo_kind::fpt, 64);
    }
    e.open(made, open_mode::create_new)->write_at(0, bytes.data(), bytes.size());
    if (fill) fill(*open(made, {.exclusive = true}, e));
    if (how == placing::if_free) return place_new(made, target, e);
    // A rebuild: memo file first, so the old table never stands beside the new memo file.
    const std::string memo = memo_target(e, target, dbf::memo_kind::fpt);
    if (s.has_memo()) {
      e.rename(dbf::memo_path_for(made, dbf::memo_kind::fpt), memo);
    } else {
      e.remove(memo);
    }
    e.rename(made, target);
    return true;
  } catch (...) {
    remove_made(e, made);
    throw;
  }
}

void table::create(const std::string& path, const structure& s, env& e, uint8_t codepage) {
  make(path, s, placing::replace, e, {}, codepage);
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
env& table::environment() const {
  return *p_->e;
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
  return get(p_->field(name));
}

value table::get(const field_def& field) const {
  p_->settle(true);
  const field_def& f = p_->field(field);
  if (f.is_memo()) return value(p_->sf->read_memo(f, p_->current()));
  return decode_field(f, p_->current());
}

std::string table::text(std::string_view name) const {
  return text(p_->field(name));
}

std::string table::text(const field_def& field) const {
  p_->settle(true);
  const field_def& f = p_->field(field);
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
  return num(p_->field(name));
}

double table::num(const field_def& f) const {
  return naming(p_->path, [&] { return get(f).as_number(); });
}

date table::dat(std::string_view name) const {
  return dat(p_->field(name));
}

date table::dat(const field_def& f) const {
  value v = get(f);
  if (v.kind() == vkind::datetime) return v.as_datetime().day();
  return naming(p_->path, [&] { return v.as_date(); });
}

datetime table::dtm(std::string_view name) const {
  return dtm(p_->field(name));
}

datetime table::dtm(const field_def& f) const {
  value v = get(f);
  if (v.kind() == vkind::date) return datetime(v.as_date(), 0);
  return naming(p_->path, [&] { return v.as_datetime(); });
}

bool table::logic(std::string_view name) const {
  return naming(p_->path, [&] { return get(name).as_logic(); });
}

std::string table::memo(std::string_view name) const {
  return memo(p_->field(name));
}

std::string table::memo(const field_def& field) const {
  p_->settle(true);
  const field_def& f = p_->field(field);
  if (!f.is_memo()) return text(f);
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
  std::vector<std::pair<const field_def*, const value*>> memos;
  if (r.structure_) {
    memos = naming(p.path, [&] { return fill(p.fields(), r, r.values_, buf.data()); });
  }
  std::function<void(std::string&)> store;
  if (!memos.empty()) {
    store = [&](std::string& b) {
      for (auto& [f, v] : memos) p.store_memo(*f, b, *v);
    };
  }
  p.append_record(std::move(buf), store);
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

// ---------------------------------------------------------------- locks

bool table::try_lock() {
  impl& p = *p_;
  p.need_record();
  if (p.exclusive) return true;
  p.need_writable();
  if (p.locked_rec != p.recno) {
    if (!p.f->try_lock(record_lock_offset(p.recno), 1, lock_kind::exclusive)) return false;
    p.release_record(p.recno);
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

}  // namespace xb
