#pragma once
// One index tag held in memory: the key of every record (by record number) and the records
// of the tag sorted by (key, record number), keys compared byte by byte as unsigned. Seeks and
// positioning are binary searches; a changed key moves one entry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/expr.h"
#include "platform/xbase/structure.h"
#include "platform/xbase/table.h"

namespace xb {

class tag_index {
 public:
  // Compiles the key and FOR filter against the structure, their clock (DATE()) e's; throws
  // bad_expression.
  tag_index(tag_def def, const structure& s, env* e = nullptr);
  tag_index(const tag_index&) = delete;
  tag_index& operator=(const tag_index&) = delete;

  const tag_def& def() const { return def_; }
  bool same_as(const tag_def& d) const;

  // Builds over `count` records laid out one after another, `reclen` bytes each.
  void build(const char* records, uint32_t count, uint32_t reclen, const memo_source* memos);
  // Record recno (from 1) now holds rec; recno may be one past the last to append.
  void update(uint32_t recno, const char* rec, const memo_source* memos);
  // Many records changed (and records possibly appended up to count): updates one by one,
  // or rebuilds when that is cheaper.
  void update_many(const std::vector<uint32_t>& changed, const char* records, uint32_t count,
                   uint32_t reclen, const memo_source* memos);

  // Records in the tag (those meeting its FOR filter).
  size_t size() const { return size_; }
  // The record at a position of the order.
  uint32_t at(size_t pos) const;
  bool contains(uint32_t recno) const;
  // The stored key of a record in the tag.
  std::string_view key(uint32_t recno) const;
  std::string compute_key(const char* rec, const memo_source* memos) const;
  // First position whose (key, recno) is not below the pair.
  size_t position(std::string_view key, uint32_t recno) const;
  // First position whose key is not below k.
  size_t lower_bound(std::string_view k) const;

 private:
  static constexpr uint32_t absent = 0xFFFFFFFFu;
  struct slot {
    uint32_t off = 0;
    uint32_t len = absent;  // absent: the record is not in the tag
  };
  // Where the first entry not below the target stands: chunk and place in it.
  struct place {
    size_t chunk;
    size_t index;
  };
  template <typename Less>
  place find(Less less_than_target) const;
  size_t global(place p) const {
    return p.chunk < chunks_.size() ? starts_[p.chunk] + p.index : size_;
  }
  void insert(uint32_t recno, std::string_view k);
  void erase(uint32_t recno, std::string_view k);
  void renumber(size_t from_chunk);
  bool admits(const char* rec, const memo_source* memos) const;
  std::string_view stored(const slot& s) const { return {arena_.data() + s.off, s.len}; }
  void store(slot& s, const std::string& k);
  void compact();

  tag_def def_;
  expression key_;
  std::optional<expression> for_;
  std::vector<slot> slots_;  // by recno - 1
  std::string arena_;        // the keys' bytes
  size_t waste_ = 0;         // arena bytes no slot uses any more
  // The order: record numbers sorted by (key, recno), cut into chunks so that a key that
  // changes moves a few kilobytes, not the whole order.
  static constexpr size_t chunk_size = 512;
  std::vector<std::vector<uint32_t>> chunks_;
  std::vector<size_t> starts_;  // global position of each chunk's first entry
  size_t size_ = 0;
  mutable size_t last_chunk_ = 0;  // sequential reads stay in one chunk
};

}  // namespace xb
