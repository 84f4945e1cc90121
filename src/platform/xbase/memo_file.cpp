/*
 * Memo texts lie in whole blocks of a side file, found by the number of their first block. A save
 * goes through write, which keeps the old block where it can and otherwise hands over to append;
 * append puts the text behind everything in the file and stores the next free block number in the
 * header's first four bytes. Reading turns a block number back into a byte offset and checks it
 * against the file's length. Blocks left behind by a text that moved are not reclaimed here.
 */
#include "platform/xbase/memo_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/xbase/error.h"

namespace xb {
namespace {

constexpr uint32_t dbt_block = 512;

// Rounds up to whole blocks: 513 bytes in 512-byte blocks give (513 + 511) / 512 = 2, and 0 bytes
// give 0.
uint64_t blocks_for(uint64_t bytes, uint32_t bs) {
  return (bytes + bs - 1) / bs;
}

// Holds the memo file's allocation lock for one append.
class alloc_lock {
 public:
  // When the lock is not obtained the constructor throws, so the destructor does not run and
  // nothing is unlocked that was not held.
  alloc_lock(file& f, env& e) : f_(f) {
    if (!dbf::lock_with_retry(f_, dbf::lock_header, e)) {
      throw xbase_error(errc::record_in_use, f.path(), "memo file is locked by another user");
    }
  }
  ~alloc_lock() { f_.unlock(dbf::lock_header, 1); }
  alloc_lock(const alloc_lock&) = delete;
  alloc_lock& operator=(const alloc_lock&) = delete;

 private:
  file& f_;
};

}  // namespace

void memo_file::damaged(const std::string& what) const {
  throw xbase_error(errc::damaged, path_, what);
}

std::unique_ptr<memo_file> memo_file::open(env& e, const std::string& path, dbf::memo_kind kind,
                                           bool writable) {
  std::unique_ptr<file> f;
  if (writable) {
    try {
      f = e.open(path, open_mode::read_write);
    } catch (const xbase_error& err) {
      // Only a refusal of write access falls through to the read-only open below; other errors go
      // to the caller.
      if (err.code() != errc::access_denied) throw;
    }
  }
  const bool can_write = f != nullptr;
  if (!f) f = e.open(path, open_mode::read_only);
  unsigned char h[8];
  size_t got = f->read_at(0, h, sizeof h);
  const uint64_t size = f->size();
  uint32_t bs = dbt_block;
  if (kind == dbf::memo_kind::fpt) {
    if (got < sizeof h || size < fpt_header_size) {
      throw xbase_error(errc::damaged, path, "memo file header is truncated");
    }
    // The block size is stored high byte first: 0x00 0x40 gives 64. A DBT keeps the fixed 512.
    bs = static_cast<uint32_t>(h[6] << 8 | h[7]);
    if (bs == 0) throw xbase_error(errc::damaged, path, "memo block size is 0");
  } else if (got < 4) {
    throw xbase_error(errc::damaged, path, "memo file header is truncated");
  }
  return std::unique_ptr<memo_file>(
      new memo_file(e, std::move(f), path, kind, bs, can_write, size));
}

bool memo_file::holds(uint64_t end) {
  if (end <= known_size_) return true;
  known_size_ = f_->size();
  return end <= known_size_;
}

void memo_file::create(env& e, const std::string& path, dbf::memo_kind kind, uint32_t block_size) {
  auto f = e.open(path, open_mode::create_always);
  std::vector<unsigned char> h(fpt_header_size, 0);
  if (kind == dbf::memo_kind::fpt) {
    // The first free block follows the header: with 64-byte blocks it is 512 / 64 = 8, stored
    // big-endian. A DBT starts at block 1, stored little-endian.
    dbf::put_be32(h.data(), static_cast<uint32_t>(blocks_for(fpt_header_size, block_size)));
    h[6] = static_cast<unsigned char>(block_size >> 8);
    h[7] = static_cast<unsigned char>(block_size);
  } else {
    dbf::put_le32(h.data(), 1);
    h[16] = 0x03;
  }
  f->write_at(0, h.data(), h.size());
}

std::string memo_file::read(uint32_t block, uint32_t* type) {
  if (type) *type = type_text;
  if (block == 0) return {};
  // Widened before multiplying, as the offset can pass 32 bits: block 0x08000000 of 64 bytes
  // starts at 0x200000000.
  const uint64_t off = uint64_t{block} * block_size_;
  auto where = [&] { return "memo block " + std::to_string(block); };
  if (kind_ == dbf::memo_kind::fpt) {
    // With 64-byte blocks this refuses blocks 1 to 7.
    if (off < fpt_header_size) damaged(where() + " lies in the memo file's header");
    // One read brings the block header and, for the usual short text, the text with it.
    char first[512];
    const size_t got = f_->read_at(off, first, sizeof first);
    if (got < 8) damaged(where() + " lies past the end of the memo file");
    const uint64_t len = dbf::get_be32(first + 4);
    if (type) *type = dbf::get_be32(first);
    // got counts the 8 header bytes too, so a text of up to 504 bytes is complete after this one
    // read.
    if (8 + len <= got) return std::string(first + 8, len);
    // A long text: its length is checked against the file before it is allocated.
    if (got < sizeof first || !holds(off + 8 + len)) {
      damaged(where() + " runs past the end of the memo file");
    }
    std::string data(first + 8, got - 8);
    data.resize(len);
    const uint64_t rest = len - (got - 8);
    if (f_->read_at(off + got, data.data() + (got - 8), rest) < rest) {
      damaged(where() + " is truncated");
    }
    return data;
  }
  // A DBT block stores no length, so the text is gathered block by block up to the first end mark;
  // one mark is enough although append writes two.
  const uint64_t size = f_->size();
  if (off >= size) damaged(where() + " lies past the end of the memo file");
  std::string data;
  char buf[dbt_block];
  for (uint64_t pos = off; pos < size; pos += dbt_block) {
    size_t got = f_->read_at(pos, buf, dbt_block);
    const void* end = std::memchr(buf, dbf::eof_mark, got);
    if (end) {
      data.append(buf, static_cast<const char*>(end) - buf);
      return data;
    }
    data.append(buf, got);
    if (got < dbt_block) break;
  }
  return data;  // no end mark before the end of the file: the text runs to it
}

uint32_t memo_file::write(uint32_t old_block, std::string_view data, uint32_t type, bool in_place) {
  if (data.empty()) return 0;
  if (kind_ == dbf::memo_kind::fpt && old_block != 0) {
    const uint64_t off = uint64_t{old_block} * block_size_;
    // The old block's header, and for a short text the text: a save that leaves the text as
    // it was writes nothing.
    char h[512];
    // A pointer into the header is treated as no old block: got stays 0 and the text is appended.
    const size_t got = off >= fpt_header_size ? f_->read_at(off, h, sizeof h) : 0;
    if (got >= 8) {
      uint64_t old_len = dbf::get_be32(h + 4);
      if (dbf::get_be32(h) == type && old_len == data.size() && 8 + old_len <= got &&
          std::memcmp(h + 8, data.data(), data.size()) == 0) {
        return old_block;
      }
      // The old text may be overwritten up to its last block's end: 50 bytes in 64-byte blocks
      // leave room for 64 - 8 = 56, so 57 bytes are appended. Room follows the stored length, so a
      // text that shrank to fewer blocks cannot grow back into the ones it gave up.
      uint64_t room = blocks_for(8 + old_len, block_size_) * block_size_;
      if (in_place && 8 + data.size() <= room && holds(off + 8 + old_len)) {
        std::string buf(8 + data.size(), '\0');
        dbf::put_be32(buf.data(), type);
        dbf::put_be32(buf.data() + 4, static_cast<uint32_t>(data.size()));
        std::memcpy(buf.data() + 8, data.data(), data.size());
        f_->write_at(off, buf.data(), buf.size());
        return old_block;
      }
    }
  }
  return append(data, type);
}

uint32_t memo_file::append(std::string_view data, uint32_t type) {
  // The length field has 32 bits, so a longer text is refused before the lock is taken.
  if (data.size() > 0xFFFFFFF0u) {
    throw xbase_error(errc::value_too_wide, path_, "memo text is too long");
  }
  // Held until the function returns: the next free number is read, used and stored under it, or
  // two writers could be given the same blocks.
  alloc_lock lock(*f_, *e_);
  const bool fpt = kind_ == dbf::memo_kind::fpt;
  unsigned char h[4];
  uint64_t next = 0;
  if (f_->read_at(0, h, 4) == 4) next = fpt ? dbf::get_be32(h) : dbf::get_le32(h);
  uint64_t first = fpt ? blocks_for(fpt_header_size, block_size_) : 1;
  // Never trust a next-free pointer that would overwrite what is in the file.
  uint64_t block = std::max({next, first, blocks_for(f_->size(), block_size_)});

  std::string buf;
  if (fpt) {
    buf.assign(8, '\0');
    dbf::put_be32(buf.data(), type);
    dbf::put_be32(buf.data() + 4, static_cast<uint32_t>(data.size()));
    buf.append(data);
  } else {
    buf.assign(data);
    buf.append(2, dbf::eof_mark);
  }
  uint64_t used = blocks_for(buf.size(), block_size_);
  if (block + used > 0xFFFFFFFFu) damaged("memo file is full");
  // Zero padding ends the file on a block boundary, where the next append can start.
  buf.resize(used * block_size_, '\0');
  f_->write_at(block * block_size_, buf.data(), buf.size());
  known_size_ = std::max(known_size_, (block + used) * block_size_);
  unsigned char nh[4];
  if (fpt) {
    dbf::put_be32(nh, static_cast<uint32_t>(block + used));
  } else {
    dbf::put_le32(nh, static_cast<uint32_t>(block + used));
  }
  // The header is written after the text: if the program stops in between, the number is too low,
  // but the next append still goes by the file's size.
  f_->write_at(0, nh, 4);
  return static_cast<uint32_t>(block);
}

}  // namespace xb
