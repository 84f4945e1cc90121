/*
 * Converts text between Windows-1252 and UTF-8 and supplies comparison, case, trimming, padding
 * and number-formatting helpers for byte strings. Both conversions share high_block:
 * cp1252_to_utf8 indexes it by byte and writes through put_utf8, while utf8_to_cp1252 reads
 * through next_code_point and searches the table in to_cp1252. No state is kept between calls.
 */
#include "platform/xbase/text.h"

#include <algorithm>
#include <cstdint>

#include "platform/xbase/field_codec.h"

namespace xb {

namespace {

// Code points of bytes 0x80..0x9F. The five bytes the code page leaves undefined stand for
// the C1 control of the same number, so every byte survives the round trip.
constexpr char32_t high_block[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// Writes at most three bytes, which is enough for high_block and 0xA0..0xFF, the only values
// passed in. U+20AC becomes E2 82 AC.
void put_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char to_cp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  // The position in the table gives the byte back: U+20AC sits at 0 and returns 0x80. U+FFFD is
  // not in the table, so malformed input ends as '?'.
  for (int i = 0; i < 32; ++i) {
    if (high_block[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Decodes one UTF-8 sequence at s[pos]; a malformed one gives U+FFFD and consumes one byte.
char32_t next_code_point(std::string_view s, size_t& pos) {
  auto b0 = static_cast<unsigned char>(s[pos]);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 1) {
    ++pos;
    return b0;
  }
  if (len == 0 || pos + len > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte; for three bytes the mask is 0x7F >> 3 = 0x0F.
  char32_t cp = b0 & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      // Only the lead byte is given up, so the byte that broke the sequence is read again as a
      // start of its own: C3 41 gives U+FFFD and then 'A'.
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point each length may carry. C0 80 decodes to 0, below 0x80, and is refused as
  // an overlong form.
  static constexpr char32_t min_for_len[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < min_for_len[len] || cp > 0x10FFFF) {
    ++pos;
    return 0xFFFD;
  }
  pos += len;
  return cp;
}

}  // namespace

std::string cp1252_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else if (b < 0xA0) {
      put_utf8(out, high_block[b - 0x80]);
    } else {
      put_utf8(out, b);
    }
  }
  return out;
}

std::string utf8_to_cp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) out += to_cp1252(next_code_point(utf8, pos));
  return out;
}

// The order of the arguments matters: xeq("ABC", "AB") is true, xeq("AB", "ABC") is false.
bool xeq(std::string_view a, std::string_view b) {
  if (b.size() <= a.size()) return a.compare(0, b.size(), b) == 0;
  if (b.compare(0, a.size(), a) != 0) return false;
  for (size_t i = a.size(); i < b.size(); ++i) {
    if (b[i] != ' ') return false;
  }
  return true;
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

// The result is a view into the caller's bytes, so it must not outlive them; the same holds for
// trim_left and trim.
std::string_view trim_right(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trim_left(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

std::string_view trim(std::string_view s) {
  return trim_left(trim_right(s));
}

bool is_blank(std::string_view s) {
  for (char c : s) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

std::string padr(std::string_view s, size_t n, char fill) {
  std::string r(s.substr(0, n));
  r.resize(n, fill);
  return r;
}

std::string left(std::string_view s, size_t n) {
  return std::string(s.substr(0, n));
}

std::string str(double n, int width, int decimals) {
  if (width < 1) return std::string();
  width = std::min(width, 1000);
  decimals = std::clamp(decimals, 0, 18);
  // Gives up one decimal at a time until the number fits: 12345.678 with width 7 and 3 decimals
  // needs 9, then 8, then 7 characters, so one decimal remains.
  for (int d = decimals; d >= 0; --d) {
    if (auto s = format_number(n, width, d)) return *s;
  }
  return std::string(static_cast<size_t>(width), '*');
}

}  // namespace xb
