#pragma once
// The memo file beside a table: FPT (block chains with a big-endian type and length) or the
// older DBT (512-byte blocks, text ended by 0x1A 0x1A). Reads check every pointer against the
// file; writes go to the file at once, new blocks allocated under the memo file's own lock.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xbase/dbf_format.h"
#include "platform/xbase/env.h"

namespace xb {

// One open memo file. Not copyable.
class memo_file {
 public:
  static constexpr uint32_t type_picture = 0;
  static constexpr uint32_t type_text = 1;
  static constexpr uint32_t fpt_header_size = 512;

  // Opens an existing memo file; damaged when its header is truncated or its block size 0.
  static std::unique_ptr<memo_file> open(env& e, const std::string& path, dbf::memo_kind kind,
                                         bool writable);
  // Writes a new empty memo file (replacing one of that name).
  static void create(env& e, const std::string& path, dbf::memo_kind kind,
                     uint32_t block_size = 64);

  memo_file(const memo_file&) = delete;
  memo_file& operator=(const memo_file&) = delete;

  // The data of the memo starting at this block; "" for block 0. Damaged when the block or
  // its length runs past the file. type, when given, receives the block's type (FPT).
  std::string read(uint32_t block, uint32_t* type = nullptr);
  // Stores data for a field that pointed at old_block and returns the block to point at now
  // (0 for empty data). Data equal to what old_block holds stays there; other data goes to
  // new blocks, or with in_place to old_block's when it fits (FPT; only where nobody else
  // reads the file).
  uint32_t write(uint32_t old_block, std::string_view data, uint32_t type = type_text,
                 bool in_place = true);

  const std::string& path() const { return path_; }
  dbf::memo_kind kind() const { return kind_; }
  uint32_t block_size() const { return block_size_; }
  bool writable() const { return writable_; }

 private:
  memo_file(env& e, std::unique_ptr<file> f, std::string path, dbf::memo_kind kind, uint32_t bs,
            bool writable, uint64_t size)
      : e_(&e),
        f_(std::move(f)),
        path_(std::move(path)),
        kind_(kind),
        block_size_(bs),
        writable_(writable),
        known_size_(size) {}
  uint32_t append(std::string_view data, uint32_t type);
  // Whether the file holds `end` bytes, asking the file only when known_size_ is shorter.
  bool holds(uint64_t end);
  [[noreturn]] void damaged(const std::string& what) const;

  env* e_;  // the pauses of the allocation lock's retries
  std::unique_ptr<file> f_;
  std::string path_;
  dbf::memo_kind kind_;
  uint32_t block_size_;
  bool writable_;
  uint64_t known_size_;  // the file is at least this long: it only grows while tables are open
};

}  // namespace xb
