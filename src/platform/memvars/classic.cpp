/*
 * Turns the bytes of a binary variable file into a set, refusing damaged input with the path and
 * the variable concerned. The reader walks the bytes with one shared position: each variable is a
 * 32-byte header, then a long name if it has one, then its value. Each piece passes need before it
 * is read, so the position stays within the bytes.
 */
#include "platform/memvars/classic.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/xbase/error.h"

namespace memvars::detail {

namespace {

constexpr size_t header_size = 32;
constexpr unsigned char end_mark = 0x1A;
// 31.12.9999, the last day a date can be written back as yyyymmdd.
constexpr double last_julian_day = 5373484;

[[noreturn]] void damaged(const std::string& path, const std::string& reason) {
  throw xb::xbase_error(xb::errc::damaged, path, reason);
}

std::string hex_byte(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", c);
  return buf;
}

// The files were written on little-endian machines; assemble the bytes so the host's order
// does not matter.
double le_double(const unsigned char* p) {
  uint64_t bits = 0;
  // The last byte ends up on top: 00 00 00 00 00 00 F0 3F becomes 0x3FF0000000000000, which is
  // 1.0.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  return std::bit_cast<double>(bits);
}

class reader {
 public:
  reader(std::string_view bytes, const std::string& path)
      : p_(reinterpret_cast<const unsigned char*>(bytes.data())), n_(bytes.size()), path_(path) {}

  set run() {
    set out;
    // Ends at the end mark, ignoring what follows it, or at the end of the bytes, so a missing
    // mark is no error.
    for (int index = 1; pos_ < n_ && p_[pos_] != end_mark; ++index) {
      read_one(index, out);
    }
    return out;
  }

 private:
  void need(size_t count, const std::string& what) {
    // pos_ does not pass n_, so the subtraction cannot wrap, as pos_ + count could.
    if (n_ - pos_ < count) damaged(path_, "cut short in " + what);
  }

  void read_one(int index, set& out) {
    const std::string where = "variable " + std::to_string(index);
    need(header_size, "the header of " + where);
    const unsigned char* h = p_ + pos_;
    pos_ += header_size;

    // Comes before the value, because a long name lies between header and value and moves pos_
    // past itself.
    std::string name = read_name(h, where);
    const char type = static_cast<char>(h[11] & 0x7F);
    xb::value v;
    switch (type) {
      case 'C': {
        // Low byte first: 5 and 1 give 5 + 256 = 261. The count may include a closing zero byte,
        // and only one such byte is dropped.
        size_t len = h[16] | size_t{h[17]} << 8;
        need(len, "the text of " + name);
        std::string text(reinterpret_cast<const char*>(p_ + pos_), len);
        pos_ += len;
        if (!text.empty() && text.back() == '\0') text.pop_back();
        v = xb::value(std::move(text));
        break;
      }
      case 'N':
        need(8, "the number of " + name);
        v = xb::value(le_double(p_ + pos_));
        pos_ += 8;
        break;
      case 'D': {
        need(8, "the date of " + name);
        double jd = le_double(p_ + pos_);
        pos_ += 8;
        // Written as a negated range so that NaN fails too, before the rounding.
        if (!(jd >= 0 && jd <= last_julian_day)) damaged(path_, "impossible date in " + name);
        v = xb::value(xb::date::from_julian(static_cast<int32_t>(std::lround(jd))));
        break;
      }
      case 'L': {
        need(1, "the logic value of " + name);
        unsigned char c = p_[pos_++];
        v = xb::value(c != 0 && c != 'F' && c != 'f' && c != 'N' && c != 'n');
        break;
      }
      default:
        damaged(path_, "unknown type " + hex_byte(h[11]) + " of " + name);
    }
    out.put(name, std::move(v));
  }

  // The name in the header, or for a long name the length and bytes after the header.
  std::string read_name(const unsigned char* h, const std::string& where) {
    std::string name;
    if (h[0] != 0) {
      size_t len = 0;
      while (len < 11 && h[len] != 0) ++len;
      name.assign(reinterpret_cast<const char*>(h), len);
    } else {
      need(2, "the long name of " + where);
      size_t len = p_[pos_] | size_t{p_[pos_ + 1]} << 8;
      pos_ += 2;
      need(len, "the long name of " + where);
      name.assign(reinterpret_cast<const char*>(p_ + pos_), len);
      pos_ += len;
      if (auto nul = name.find('\0'); nul != std::string::npos) name.resize(nul);
      if (name.empty()) damaged(path_, "empty name of " + where);
    }
    // set::put would refuse the same bytes, but without the path or the variable's place.
    for (unsigned char c : name) {
      if (c <= ' ' || c == 0x7F)
        damaged(path_, "bad byte " + hex_byte(c) + " in the name of " + where);
    }
    return name;
  }

  const unsigned char* p_;
  size_t n_;
  size_t pos_ = 0;
  const std::string& path_;
};

}  // namespace

set read_classic(std::string_view bytes, const std::string& path) {
  if (bytes.empty()) damaged(path, "empty file");
  return reader(bytes, path).run();
}

}  // namespace memvars::detail
