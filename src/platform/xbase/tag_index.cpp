/*
 * Keeps the sorted order of one tag in memory and moves single entries as records change. Each
 * record number has a slot pointing at its key bytes in a shared arena, while the chunks hold just
 * record numbers in key order. Searches go through find(), which reads keys back through the
 * slots, so a key's bytes must stay unchanged while its record stands in the chunks. A change
 * therefore runs as erase, store, insert, and renumber() then brings the chunk starts and the size
 * back in step.
 */
#include "platform/xbase/tag_index.h"

#include <algorithm>

#include "platform/xbase/text.h"

namespace xb {

tag_index::tag_index(tag_def def, const structure& s, env* e) : def_(std::move(def)) {
  compile_options o;
  o.fields = &s;
  o.environment = e;
  key_ = expression::compile(def_.key, o);
  // With a blank filter for_ stays empty, which admits() takes as letting every record in.
  if (!is_blank(def_.for_filter)) for_ = expression::compile(def_.for_filter, o);
}

// Names compare without regard to case, but key and filter must match as text, so a difference in
// spacing makes another tag.
bool tag_index::same_as(const tag_def& d) const {
  return upper(d.name) == upper(def_.name) && d.key == def_.key && d.for_filter == def_.for_filter;
}

bool tag_index::admits(const char* rec, const memo_source* memos) const {
  return !for_ || for_->eval_logic(rec, memos);
}

std::string tag_index::compute_key(const char* rec, const memo_source* memos) const {
  return key_.key(rec, memos);
}

// Changes the slot and arena but not the order. A 7-byte key replacing one of 10 stays in place
// and adds 3 to waste_; a longer key goes to the arena's end and all of the old length is waste.
void tag_index::store(slot& s, const std::string& k) {
  if (s.len != absent && k.size() <= s.len) {
    // Fits where the old key was: overwrite in place.
    waste_ += s.len - k.size();
    std::copy(k.begin(), k.end(), arena_.begin() + s.off);
    s.len = static_cast<uint32_t>(k.size());
    return;
  }
  if (s.len != absent) waste_ += s.len;
  s.off = static_cast<uint32_t>(arena_.size());
  s.len = static_cast<uint32_t>(k.size());
  arena_.append(k);
}

// Moves key bytes but no record numbers, so the chunks stay valid; views returned earlier by key()
// do not.
void tag_index::compact() {
  std::string fresh;
  fresh.reserve(arena_.size() - waste_);
  for (slot& s : slots_) {
    if (s.len == absent) continue;
    uint32_t off = static_cast<uint32_t>(fresh.size());
    fresh.append(arena_, s.off, s.len);
    s.off = off;
  }
  arena_.swap(fresh);
  waste_ = 0;
}

namespace {

// The first eight bytes of a key as a number that sorts as the bytes do.
uint64_t prefix_of(std::string_view k) {
  uint64_t v = 0;
  // A short key is padded with zero bytes: AB gives 0x4142000000000000. The unsigned cast keeps
  // bytes from 0x80 up from sorting below the others.
  for (size_t i = 0; i < 8; ++i) {
    v = v << 8 | (i < k.size() ? static_cast<unsigned char>(k[i]) : 0u);
  }
  return v;
}

}  // namespace

void tag_index::build(const char* records, uint32_t count, uint32_t reclen,
                      const memo_source* memos) {
  slots_.assign(count, slot{});
  arena_.clear();
  waste_ = 0;
  struct entry {
    uint64_t prefix;
    uint32_t recno;
  };
  std::vector<entry> entries;
  entries.reserve(count);
  std::string k;
  for (uint32_t i = 0; i < count; ++i) {
    const char* rec = records + uint64_t{i} * reclen;
    if (!admits(rec, memos)) continue;
    k = key_.key(rec, memos);
    // Sizes the arena as if the remaining keys were as long as the first: 10 bytes with 1000
    // records left reserves 10016.
    if (entries.empty()) arena_.reserve(k.size() * (count - i) + 16);
    store(slots_[i], k);
    entries.push_back({prefix_of(k), i + 1});
  }
  // Sorting on the keys' first bytes held beside the record numbers keeps most comparisons
  // away from the scattered key bytes.
  std::sort(entries.begin(), entries.end(), [this](const entry& a, const entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    std::string_view ka = stored(slots_[a.recno - 1]);
    std::string_view kb = stored(slots_[b.recno - 1]);
    // Equal prefixes settle keys of up to 8 bytes, apart from their length; longer ones need the
    // full comparison. The result must be the same (key, recno) order that find() is later asked
    // to search.
    if (ka.size() > 8 || kb.size() > 8) {
      int c = ka.compare(kb);
      if (c != 0) return c < 0;
    } else if (ka.size() != kb.size()) {
      return ka.size() < kb.size();  // equal prefixes, one key a zero-padded copy
    }
    return a.recno < b.recno;
  });
  chunks_.clear();
  for (size_t i = 0; i < entries.size(); i += chunk_size) {
    std::vector<uint32_t> c;
    size_t end = std::min(entries.size(), i + chunk_size);
    // Room to grow to the size at which insert() splits a chunk, without reallocating.
    c.reserve(chunk_size * 2);
    for (size_t j = i; j < end; ++j) c.push_back(entries[j].recno);
    chunks_.push_back(std::move(c));
  }
  size_ = entries.size();
  renumber(0);
}

// Starts before from_chunk are taken as right. Chunks of 512, 512 and 300 renumbered from 1 get
// starts 0, 512 and 1024, and size_ becomes 1324.
void tag_index::renumber(size_t from_chunk) {
  starts_.resize(chunks_.size());
  size_t from = std::min(from_chunk, chunks_.size());
  size_t pos = from == 0 ? 0 : starts_[from - 1] + chunks_[from - 1].size();
  for (size_t c = from; c < chunks_.size(); ++c) {
    starts_[c] = pos;
    pos += chunks_[c].size();
  }
  size_ = pos;
  if (last_chunk_ >= chunks_.size()) last_chunk_ = 0;
}

// pos must be below size(). With starts 0, 512 and 1024, position 600 falls in chunk 1 at index
// 88.
uint32_t tag_index::at(size_t pos) const {
  size_t c = last_chunk_;
  if (c >= chunks_.size() || pos < starts_[c] || pos >= starts_[c] + chunks_[c].size()) {
    c = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), pos) -
                            starts_.begin()) -
        1;
    last_chunk_ = c;
  }
  return chunks_[c][pos - starts_[c]];
}

// The predicate must hold for a leading run of the order and for nothing after it. No chunk may be
// empty, since back() is read. If every entry is below the target, the chunk returned is
// chunks_.size(), which global() turns into size_.
template <typename Less>
tag_index::place tag_index::find(Less less_than_target) const {
  // The first chunk whose last entry is not below the target holds the answer.
  size_t lo = 0, hi = chunks_.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (less_than_target(chunks_[mid].back())) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == chunks_.size()) return {lo, 0};
  const auto& c = chunks_[lo];
  size_t i =
      static_cast<size_t>(std::partition_point(c.begin(), c.end(), less_than_target) - c.begin());
  return {lo, i};
}

bool tag_index::contains(uint32_t recno) const {
  return recno >= 1 && recno <= slots_.size() && slots_[recno - 1].len != absent;
}

std::string_view tag_index::key(uint32_t recno) const {
  if (!contains(recno)) return {};
  return stored(slots_[recno - 1]);
}

// The pair need not be in the tag: among (A,3), (A,7) and (B,1), the pair (A,5) gives position 1.
size_t tag_index::position(std::string_view k, uint32_t recno) const {
  return global(find([this, k, recno](uint32_t a) {
    int c = stored(slots_[a - 1]).compare(k);
    return c < 0 || (c == 0 && a < recno);
  }));
}

size_t tag_index::lower_bound(std::string_view k) const {
  return global(find([this, k](uint32_t a) { return stored(slots_[a - 1]).compare(k) < 0; }));
}

void tag_index::insert(uint32_t recno, std::string_view k) {
  place p = find([this, k, recno](uint32_t a) {
    int c = stored(slots_[a - 1]).compare(k);
    return c < 0 || (c == 0 && a < recno);
  });
  if (chunks_.empty()) {
    chunks_.emplace_back();
    p = {0, 0};
  } else if (p.chunk == chunks_.size()) {
    // An entry above all others joins the last chunk instead of starting a new one.
    p = {chunks_.size() - 1, chunks_.back().size()};
  }
  auto& c = chunks_[p.chunk];
  c.insert(c.begin() + static_cast<std::ptrdiff_t>(p.index), recno);
  // At 1024 entries the upper 512 become a chunk of their own. They are copied out first, because
  // inserting into chunks_ can invalidate c.
  if (c.size() >= 2 * chunk_size) {
    std::vector<uint32_t> upper(c.begin() + chunk_size, c.end());
    c.resize(chunk_size);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(p.chunk) + 1, std::move(upper));
  }
  renumber(p.chunk);
}

// k must be the key the record is filed under; if the entry found is another record, nothing is
// removed.
void tag_index::erase(uint32_t recno, std::string_view k) {
  place p = find([this, k, recno](uint32_t a) {
    int c = stored(slots_[a - 1]).compare(k);
    return c < 0 || (c == 0 && a < recno);
  });
  if (p.chunk >= chunks_.size()) return;
  auto& c = chunks_[p.chunk];
  if (p.index >= c.size() || c[p.index] != recno) return;
  c.erase(c.begin() + static_cast<std::ptrdiff_t>(p.index));
  // An empty chunk would break find(), which reads each probed chunk's last entry.
  if (c.empty()) chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(p.chunk));
  renumber(p.chunk);
}

void tag_index::update(uint32_t recno, const char* rec, const memo_source* memos) {
  if (recno == 0) return;
  if (recno > slots_.size()) slots_.resize(recno);
  bool in = admits(rec, memos);
  std::string k;
  slot& s = slots_[recno - 1];
  if (in) {
    k = key_.key(rec, memos);
    if (s.len != absent && stored(s) == k) return;
  } else if (s.len == absent) {
    return;
  }
  if (s.len != absent) {
    // Must come before store(), which may overwrite the old key's bytes that this search compares
    // with.
    erase(recno, stored(s));
    if (!in) {
      waste_ += s.len;
      s.len = absent;
    }
  }
  if (in) {
    store(s, k);
    insert(recno, k);
  }
  // Compacts once waste passes both 4096 bytes and half the arena: 5001 of 10000 does, 5000 does
  // not.
  if (waste_ > 4096 && waste_ * 2 > arena_.size()) compact();
}

void tag_index::update_many(const std::vector<uint32_t>& changed, const char* records,
                            uint32_t count, uint32_t reclen, const memo_source* memos) {
  size_t added = count > slots_.size() ? count - slots_.size() : 0;
  size_t work = changed.size() + added;
  // Fewer records than slots needs a rebuild, as update() never shrinks slots_. Otherwise it takes
  // more than 256 changes that also exceed an eighth of the tag: with 4000 entries, 501 rebuild
  // and 500 do not.
  if (count < slots_.size() || (work > 256 && work * 8 > size_)) {
    build(records, count, reclen, memos);
    return;
  }
  for (uint32_t r : changed) {
    if (r >= 1 && r <= count) update(r, records + uint64_t{r - 1} * reclen, memos);
  }
  for (uint32_t r = static_cast<uint32_t>(slots_.size()) + 1; r <= count; ++r) {
    update(r, records + uint64_t{r - 1} * reclen, memos);
  }
}

}  // namespace xb
