/*
 * Turns values into printed text and code page bytes into UTF-8. format_value splits the item's
 * picture into function letters and a template, then treats the value by its kind; numbers go on
 * to number_text, which uses apply_picture if there is a template and the width and decimals
 * otherwise. The result is still in the table's own bytes, and to_utf8 is a separate step that
 * picks the conversion by charset. A number that does not fit throws std::invalid_argument, while
 * a text that is too long is cut.
 */
#include "platform/report/format.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/xbase/structure.h"
#include "platform/xbase/text.h"

namespace report {

namespace {

bool is_digit_slot(char c) {
  return c == '9' || c == '#';
}
bool is_separator(char c) {
  return c == ',' || c == ' ';
}

// "@Z! 999.99" -> functions "Z!", template "999.99".
void split_picture(std::string_view picture, std::string& functions, std::string& tpl) {
  functions.clear();
  tpl = std::string(picture);
  if (picture.empty() || picture[0] != '@') return;
  size_t end = picture.find(' ');
  // Without a space everything after the @ is functions and the template is empty, so "@Z" blanks
  // zeros but leaves numbers to the width and decimals.
  functions = std::string(picture.substr(1, end == std::string_view::npos ? end : end - 1));
  tpl = end == std::string_view::npos ? "" : std::string(picture.substr(end + 1));
  for (char& c : functions)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// A template wins over the width, and the width over the free form at the end.
std::string number_text(double n, const item& it, const std::string& tpl) {
  if (!tpl.empty()) return apply_picture(n, tpl);
  if (it.width > 0) {
    auto s = xb::format_number(n, it.width, it.decimals < 0 ? 0 : it.decimals);
    if (!s) throw std::invalid_argument("does not fit in " + std::to_string(it.width));
    return *s;
  }
  // With no decimals given, a whole number gets none and others get two: 3 prints as 3, and 3.5 as
  // 3.50. The 40 below is only a roomy field whose leading blanks are trimmed.
  int dec = it.decimals >= 0 ? it.decimals : (n == std::floor(n) ? 0 : 2);
  auto s = xb::format_number(n, 40, dec);
  if (!s) throw std::invalid_argument("cannot be printed");
  return std::string(xb::trim_left(*s));
}

// Code page 437 above 127: letters with accents, box drawing, Greek and signs.
constexpr char16_t cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Windows code page 1251 above 127: Cyrillic letters and signs (0x98, left undefined by the
// page, stands for itself).
constexpr char16_t cp1251_high[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Writes one to three bytes, enough for the char16_t tables above; c must stay below 0x10000, as
// there is no four-byte form. 0x00E9 becomes C3 A9.
void put_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string apply_picture(double n, std::string_view picture) {
  std::string tpl(picture);
  size_t dot = tpl.find('.');
  std::string int_tpl = tpl.substr(0, dot);
  std::string frac_tpl = dot == std::string::npos ? "" : tpl.substr(dot + 1);
  int dec = 0;
  for (char c : frac_tpl)
    if (is_digit_slot(c)) ++dec;

  // Rounding before the digits are laid out lets a carry be noticed: 999.996 through "999.99"
  // becomes 1000.00 and is refused. The sign is left off here and added later.
  double r = xb::round_half_away(std::fabs(n), dec);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", dec, r);
  std::string digits(buf);
  // snprintf cuts its text at 63 characters, but as anything above 40 is refused, a cut number
  // never gets printed.
  if (digits.size() > 40) throw std::invalid_argument("does not fit picture " + tpl);
  size_t p = digits.find('.');
  std::string int_digits = digits.substr(0, p);
  std::string frac_digits = p == std::string::npos ? "" : digits.substr(p + 1);
  bool has_int_slot = false;
  for (char c : int_tpl)
    if (is_digit_slot(c)) has_int_slot = true;
  // A template like ".99" has no place for the zero of 0.50, so that zero is dropped; 1.50 still
  // fails to fit.
  if (int_digits == "0" && !has_int_slot) int_digits.clear();

  std::string out = int_tpl;
  size_t left = int_digits.size();
  size_t first_digit = std::string::npos;
  for (size_t i = out.size(); i-- > 0;) {
    char c = int_tpl[i];
    if (is_digit_slot(c)) {
      if (left > 0) {
        out[i] = int_digits[--left];
        first_digit = i;
      } else {
        out[i] = ' ';
      }
    } else if (is_separator(c)) {
      // A separator stays only if digits remain to its left, so 12 through "9,999" gives three
      // blanks and 12.
      out[i] = left > 0 ? c : ' ';
    }
  }
  // Digits left over here had no slot, and printing on would lose the leading ones.
  if (left > 0) throw std::invalid_argument("does not fit picture " + tpl);
  // Testing r as well keeps the minus off a number that rounds to zero: -0.001 through "9.99"
  // gives 0.00.
  if (n < 0 && r != 0) {
    // The sign takes the blank slot just before the first digit.
    size_t at = first_digit == std::string::npos ? out.size() : first_digit;
    // -12 fits "999" because a slot is free before the 1; through "99" it throws rather than lose
    // its sign.
    if (at == 0 || out[at - 1] != ' ' ||
        !(is_digit_slot(int_tpl[at - 1]) || is_separator(int_tpl[at - 1])))
      throw std::invalid_argument("does not fit picture " + tpl);
    out[at - 1] = '-';
  }
  if (dot == std::string::npos) return out;
  out += '.';
  size_t k = 0;
  // snprintf wrote dec decimals, one for each slot met here, so k keeps pace; other template
  // characters are copied.
  for (char c : frac_tpl) out += is_digit_slot(c) ? frac_digits[k++] : c;
  return out;
}

// Of the picture's function letters only Z, for numbers, and !, for texts, have an effect here;
// the template applies to numbers alone. Empty dates and values of kind none print as an empty
// string.
std::string format_value(const xb::value& v, const item& it) {
  std::string functions, tpl;
  split_picture(it.picture, functions, tpl);
  bool blank_zero = functions.find('Z') != std::string::npos;
  switch (v.kind()) {
    case xb::vkind::none:
      return "";
    case xb::vkind::text: {
      std::string s = v.as_text();
      if (functions.find('!') != std::string::npos) s = xb::upper(s);
      // The width counts bytes, which in a single-byte code page are characters; cutting after the
      // conversion to UTF-8 could split one.
      if (it.width > 0 && s.size() > static_cast<size_t>(it.width)) s.resize(it.width);
      return std::string(xb::trim_right(s));
    }
    case xb::vkind::number:
      // Looks at the value and not at its printed form, so with Z 0.001 through "9.99" still
      // prints 0.00.
      if (blank_zero && v.as_number() == 0) return "";
      return number_text(v.as_number(), it, tpl);
    case xb::vkind::date:
      return v.as_date().empty() ? "" : v.as_date().text();
    case xb::vkind::datetime:
      return v.as_datetime().empty() ? "" : v.as_datetime().text();
    case xb::vkind::logic:
      return v.as_logic() ? ".T." : ".F.";
  }
  return "";
}

namespace {

// The bytes of a code page that keeps ASCII below 128, drawn by its table above.
std::string high_to_utf8(std::string_view bytes, const char16_t (&high)[128]) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // c has to be unsigned: as a negative char, a byte above 127 would pass the test for ASCII and
  // miss the table.
  for (unsigned char c : bytes) put_utf8(out, c < 0x80 ? c : high[c - 0x80]);
  return out;
}

}  // namespace

std::string cp437_to_utf8(std::string_view bytes) {
  return high_to_utf8(bytes, cp437_high);
}

std::string cp1251_to_utf8(std::string_view bytes) {
  return high_to_utf8(bytes, cp1251_high);
}

// cp1252 leaves the switch for the last return, which also serves a value outside the enum.
std::string to_utf8(std::string_view bytes, charset cs) {
  switch (cs) {
    case charset::cp437:
      return cp437_to_utf8(bytes);
    case charset::cp1251:
      return cp1251_to_utf8(bytes);
    case charset::cp1252:
      break;
  }
  return xb::cp1252_to_utf8(bytes);
}

}  // namespace report
