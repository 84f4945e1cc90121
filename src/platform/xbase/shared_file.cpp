#include "platform/xbase/shared_file.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "platform/xbase/error.h"

namespace xb {
namespace {

// Opens of one file share one entry. A child process made by fork() must not use its
// parent's entries (their memo descriptor and locks belong to the parent), so the registry
// forgets everything when it finds itself in another process.
struct registry {
  std::mutex mu;
  pid_t pid = 0;
  std::map<std::string, std::weak_ptr<shared_file>> files;

  void check_process() {
    pid_t now = ::getpid();
    if (pid != now) {
      files.clear();
      pid = now;
    }
  }
};

registry& the_registry() {
  static registry* r = new registry;  // never destroyed: tables may close during exit
  return *r;
}

bool marked(const char* header) {
  return std::memcmp(header + dbf::off_pending, dbf::pending_mark, sizeof dbf::pending_mark) == 0;
}

}  // namespace

std::shared_ptr<shared_file> shared_file::acquire(env& e, file& f, bool writable) {
  std::string id = f.identity();
  registry& reg = the_registry();
  {
    std::lock_guard<std::mutex> lock(reg.mu);
    reg.check_process();
    auto it = reg.files.find(id);
    if (it != reg.files.end()) {
      if (auto sf = it->second.lock()) return sf;
      reg.files.erase(it);
    }
  }
  // Loaded outside the registry's lock: a damaged file throws, and the half-made entry's
  // destructor takes that lock.
  std::shared_ptr<shared_file> sf(new shared_file);
  sf->identity_ = id;
  sf->load(e, f, writable);
  std::lock_guard<std::mutex> lock(reg.mu);
  auto& slot = reg.files[id];
  if (auto other = slot.lock()) return other;
  slot = sf;
  return sf;
}

shared_file::~shared_file() {
  registry& reg = the_registry();
  std::lock_guard<std::mutex> lock(reg.mu);
  if (reg.pid != ::getpid()) return;
  auto it = reg.files.find(identity_);
  if (it != reg.files.end() && it->second.expired()) reg.files.erase(it);
}

void shared_file::load(env& e, file& f, bool writable) {
  env_ = &e;
  path_ = f.path();
  meta_ = dbf::read_meta(f);
  blank_ = dbf::blank_record(*meta_.fields, meta_.record_length);
  read_records(f, meta_.count, records_);
  count_ = meta_.count;
  seen_ = meta_.counter;
  open_memo(e, writable);
}

void shared_file::open_memo(env& e, bool writable) {
  memo_.reset();
  dbf::memo_kind kind = meta_.memo();
  if (kind == dbf::memo_kind::none) return;
  dbf::memo_kind other = kind == dbf::memo_kind::fpt ? dbf::memo_kind::dbt : dbf::memo_kind::fpt;
  std::string wanted = dbf::memo_path_for(path_, kind);
  for (dbf::memo_kind k : {kind, other}) {
    if (auto found = e.resolve_case(dbf::memo_path_for(path_, k))) {
      memo_ = memo_file::open(e, *found, k, writable);
      return;
    }
  }
  throw xbase_error(errc::damaged, path_, "memo file " + wanted + " is missing");
}

void shared_file::read_records(file& f, uint32_t count, std::vector<char>& out) const {
  uint64_t bytes = uint64_t{count} * meta_.record_length;
  if (bytes > dbf::max_table_bytes) {
    throw xbase_error(errc::damaged, path_,
                      "record count " + std::to_string(count) + " makes " + std::to_string(bytes) +
                          " bytes of records, more than the " +
                          std::to_string(dbf::max_table_bytes) + " a table may hold");
  }
  try {
    out.resize(bytes);
  } catch (const std::bad_alloc&) {
    throw xbase_error(errc::io, path_,
                      "not enough memory for " + std::to_string(count) + " records");
  }
  if (bytes == 0) return;
  if (f.read_at(meta_.header_length, out.data(), bytes) < bytes) {
    throw xbase_error(errc::damaged, path_,
                      "record count " + std::to_string(count) + " is more than the file holds");
  }
}

std::vector<std::shared_ptr<tag_index>> shared_file::live_tags() {
  std::vector<std::shared_ptr<tag_index>> out;
  size_t keep = 0;
  for (auto& st : tags_) {
    if (auto t = st.tag.lock()) {
      out.push_back(t);
      if (&tags_[keep] != &st) tags_[keep] = std::move(st);
      ++keep;
    }
  }
  tags_.resize(keep);
  return out;
}

std::optional<std::vector<shared_file::span>> shared_file::fields_named(const tag_def& def) const {
  const structure& s = *meta_.fields;
  std::vector<span> reads;
  // Every word of the texts, quoted ones too: a word too many only costs an update.
  auto word_char = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  for (std::string_view t : {std::string_view(def.key), std::string_view(def.for_filter)}) {
    for (size_t i = 0; i < t.size();) {
      if (!word_char(t[i])) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < t.size() && word_char(t[end])) ++end;
      int f = s.find(t.substr(i, end - i));
      if (f >= 0) {
        const field_def& fd = s[static_cast<size_t>(f)];
        if (fd.is_memo()) return std::nullopt;
        reads.push_back({fd.offset, fd.offset + fd.width});
      }
      i = end;
    }
  }
  return reads;
}

void shared_file::check(file& f, bool writable, bool writing) {
  char h[24];
  const size_t got = f.read_at(0, h, sizeof h);
  if (got < 20) throw xbase_error(errc::damaged, path_, "header is truncated");
  uint32_t count = dbf::get_le32(h + dbf::off_count);
  uint32_t counter = dbf::get_le32(h + dbf::off_counter);
  bool others_writing = false;
  if (got == sizeof h && marked(h)) {
    others_writing = !f.lock_free(dbf::lock_pending, 1);
    if (!others_writing && !writing) {
      // A writer marked the header and is gone without bumping the counter: what it wrote is
      // in the file, and nothing else will tell of it.
      if (writable) {
        settle_mark(f);
      } else {
        refresh(f, count, counter, false);  // the mark stays for a writable open to clear
      }
      return;
    }
  }
  if (counter == seen_ && count == count_) return;
  refresh(f, count, counter, others_writing);
}

void shared_file::settle_mark(file& f) {
  struct held {
    file& f;
    uint64_t off;
    ~held() { f.unlock(off, 1); }
  };
  // The pending lock held exclusively keeps new writers from marking meanwhile; then the
  // header lock, as for every bump.
  if (!f.try_lock(dbf::lock_pending, 1, lock_kind::exclusive)) return check(f, true, true);
  held pending{f, dbf::lock_pending};
  if (!dbf::lock_with_retry(f, dbf::lock_header, *env_)) {
    throw xbase_error(errc::record_in_use, path_, "table header is locked by another user");
  }
  held header{f, dbf::lock_header};
  char h[24];
  if (f.read_at(0, h, sizeof h) < sizeof h) {
    throw xbase_error(errc::damaged, path_, "header is truncated");
  }
  const uint32_t count = dbf::get_le32(h + dbf::off_count);
  const uint32_t counter = dbf::get_le32(h + dbf::off_counter);
  if (!marked(h)) {
    if (counter != seen_ || count != count_) refresh(f, count, counter, false);
    return;
  }
  refresh(f, count, counter, false);
  char bump[8] = {};
  dbf::put_le32(bump, counter + 1);
  f.write_at(dbf::off_counter, bump, sizeof bump);
  seen_ = counter + 1;
}

void shared_file::refresh(file& f, uint32_t count, uint32_t counter, bool others_writing) {
  std::vector<char> fresh;
  uint64_t need = meta_.header_length + uint64_t{count} * meta_.record_length;
  if (need > f.size()) {
    throw xbase_error(errc::damaged, path_,
                      "record count " + std::to_string(count) + " is more than the file holds");
  }
  read_records(f, count, fresh);
  std::vector<uint32_t> changed;
  uint32_t common = std::min(count, count_);
  const uint32_t len = meta_.record_length;
  std::string again(len, '\0');
  bool kept_old = false;
  for (uint32_t r = 0; r < common; ++r) {
    char* got = fresh.data() + uint64_t{r} * len;
    if (std::memcmp(got, records_.data() + uint64_t{r} * len, len) == 0) continue;
    // A record being rewritten may have been read half old, half new where its write crosses
    // a page: it is read again until two reads agree.
    for (int tries = 0; tries < 100; ++tries) {
      if (f.read_at(record_offset(r + 1), again.data(), len) < len) break;
      if (std::memcmp(again.data(), got, len) == 0) break;
      std::memcpy(got, again.data(), len);
    }
    // A record locked by a writer whose writes are not told of yet may be half edited: the old
    // copy stays, and so does the old counter, so that the next check reads it again.
    if (others_writing && !f.lock_free(dbf::lock_record_base + r + 1, 1)) {
      std::memcpy(got, records_.data() + uint64_t{r} * len, len);
      kept_old = true;
      continue;
    }
    changed.push_back(r + 1);
  }
  records_.swap(fresh);
  count_ = count;
  if (!kept_old) seen_ = counter;
  for (auto& t : live_tags()) t->update_many(changed, records_.data(), count_, len, this);
}

void shared_file::reread(file& f, uint32_t recno) {
  if (recno == 0 || recno > count_) return;
  const size_t len = meta_.record_length;
  char small[1024];
  std::string large;
  char* buf = small;
  if (len > sizeof small) {
    large.resize(len);
    buf = large.data();
  }
  if (f.read_at(record_offset(recno), buf, len) < len) {
    throw xbase_error(errc::damaged, path_, "record " + std::to_string(recno) + " is truncated");
  }
  if (std::memcmp(buf, record(recno), len) != 0) wrote(recno, buf);
}

void shared_file::wrote(uint32_t recno, const char* rec) {
  const uint32_t len = meta_.record_length;
  // The bytes that changed, [from, to); a tag whose fields lie outside them keeps its key.
  // The delete flag (byte 0) counts for every tag.
  uint32_t from = 0, to = len;
  if (recno == count_ + 1) {
    records_.insert(records_.end(), rec, rec + len);
    ++count_;
  } else if (recno >= 1 && recno <= count_) {
    char* old = records_.data() + uint64_t{recno - 1} * len;
    if (std::memcmp(old, rec, len) == 0) {
      from = len;  // the bytes are the same; only a memo text can have changed
    } else {
      if (old[0] == rec[0]) {
        while (from < to && old[from] == rec[from]) ++from;
        while (to > from && old[to - 1] == rec[to - 1]) --to;
      }
      std::memcpy(old, rec, len);
    }
  } else {
    return;
  }
  for (auto& st : tags_) {
    bool touched = from == 0 || !st.reads;
    if (!touched) {
      for (const span& sp : *st.reads) touched = touched || (sp.from < to && from < sp.to);
    }
    if (!touched) continue;
    if (auto t = st.tag.lock()) t->update(recno, record(recno), this);
  }
}

void shared_file::counted(uint32_t before, uint32_t after) {
  // Only when nobody else wrote since this copy was read does it reflect the new counter;
  // otherwise the next check rereads.
  if (before == seen_) seen_ = after;
}

std::shared_ptr<tag_index> shared_file::tag(const tag_def& def) {
  for (auto& t : live_tags()) {
    if (t->same_as(def)) return t;
  }
  auto t = std::make_shared<tag_index>(def, *meta_.fields, env_);
  t->build(records_.data(), count_, meta_.record_length, this);
  tags_.push_back({t, fields_named(def)});
  return t;
}

void shared_file::reload_all(env& e, file& f, bool writable) {
  std::string id = f.identity();
  if (id != identity_) {
    registry& reg = the_registry();
    std::lock_guard<std::mutex> lock(reg.mu);
    reg.check_process();
    auto it = reg.files.find(identity_);
    std::weak_ptr<shared_file> self;
    if (it != reg.files.end()) {
      self = it->second;
      reg.files.erase(it);
    }
    identity_ = id;
    if (!self.expired()) reg.files[id] = self;
  }
  tags_.clear();
  memo_.reset();
  load(e, f, writable);
}

memo_file& shared_file::memo_for_write() {
  if (!memo_) throw xbase_error(errc::damaged, path_, "memo file is missing");
  if (!memo_->writable()) {
    auto again = memo_file::open(*env_, memo_->path(), memo_->kind(), true);
    if (!again->writable()) {
      throw xbase_error(errc::access_denied, memo_->path(), "memo file cannot be written");
    }
    memo_ = std::move(again);
  }
  return *memo_;
}

std::string shared_file::read_memo(const field_def& f, const char* record) const {
  uint32_t block = dbf::memo_block(f, record);
  if (block == 0) return {};
  if (!memo_) throw xbase_error(errc::damaged, path_, "memo file is missing");
  return memo_->read(block);
}

std::string shared_file::memo_text(int field_index, const char* record) const {
  if (field_index < 0 || static_cast<size_t>(field_index) >= meta_.fields->size()) return {};
  const field_def& f = (*meta_.fields)[static_cast<size_t>(field_index)];
  if (!f.is_memo()) return {};
  return read_memo(f, record);
}

}  // namespace xb
