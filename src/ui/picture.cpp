/*
 * Converts between numbers and their masked text in entry fields. digits_of measures a mask;
 * format_picture lays a number out by that measure, and fits_picture holds typed text to the same
 * limits after parse_typed_number has accepted its characters. The functions keep no state between
 * calls.
 */
#include "ui/picture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/xbase/structure.h"

namespace kelt {

namespace {

bool is_digit_position(char c) {
  return c == '9' || c == '#';
}

}  // namespace

picture_digits digits_of(std::string_view mask) {
  picture_digits d;
  const size_t point = mask.find('.');
  for (size_t i = 0; i < mask.size(); ++i) {
    if (!is_digit_position(mask[i])) continue;
    if (point != std::string_view::npos && i > point) {
      ++d.decimals;
    } else {
      ++d.integer;
    }
  }
  return d;
}

// Example: -1234.5 in "999 999 999.99" becomes the plain text 1234.50. Going left from the point,
// 4, 3 and 2 are placed, the blank stays because 1 is still to come, then 1 and the minus follow,
// and the rest is blanked.
std::string format_picture(double n, std::string_view mask) {
  const picture_digits d = digits_of(mask);
  const double r = xb::round_half_away(n, d.decimals);
  // The sign is taken after rounding, so -0.004 with two decimals shows as 0.00 without a minus.
  const bool negative = r < 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", d.decimals, std::fabs(r));
  const std::string plain(buf);
  const size_t dot = plain.find('.');
  const std::string digits = plain.substr(0, dot);
  const std::string dec_digits = dot == std::string::npos ? "" : plain.substr(dot + 1);
  // Past this test every digit and the sign have a position, which the loop below relies on. With
  // nine positions 123456789 fits, but -123456789 is returned plainly.
  if (static_cast<int>(digits.size()) + (negative ? 1 : 0) > d.integer) {
    return (negative ? "-" : "") + plain;
  }

  const size_t point = mask.find('.');
  const size_t int_end = point == std::string_view::npos ? mask.size() : point;
  std::string out(mask);
  // Integer part, from the point leftwards.
  size_t next = digits.size();  // digits still to place, counted from the left
  bool sign_pending = negative;
  for (size_t i = int_end; i-- > 0;) {
    const char m = mask[i];
    if (is_digit_position(m)) {
      if (next > 0) {
        out[i] = digits[--next];
      } else if (sign_pending) {
        out[i] = '-';
        sign_pending = false;
      } else {
        out[i] = ' ';
      }
    } else {
      // A separator stands only while digits remain on its left.
      out[i] = next > 0 ? m : ' ';
    }
  }
  // Decimal part, from the point rightwards.
  size_t k = 0;
  for (size_t i = int_end; i < mask.size(); ++i) {
    if (is_digit_position(mask[i])) out[i] = k < dec_digits.size() ? dec_digits[k++] : '0';
  }
  return out;
}

std::optional<double> parse_typed_number(std::string_view text) {
  std::string s;
  for (char c : text) {
    // Blanks are dropped wherever they stand, so text laid out in money_mask reads back: "-1
    // 234.50" gives -1234.5.
    if (c != ' ') s.push_back(c);
  }
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  bool point = false;
  std::string digits;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      digits.push_back(c);
    } else {
      return std::nullopt;
    }
  }
  if (digits.empty() || digits == ".") return 0.0;
  const double v = std::strtod(digits.c_str(), nullptr);
  return negative ? -v : v;
}

bool fits_picture(std::string_view text, picture_digits d) {
  // Parsing first means the loop below meets only blanks, digits, one leading minus and one point.
  if (!parse_typed_number(text)) return false;
  int integer = 0;
  int decimals = 0;
  bool point = false;
  bool negative = false;
  for (char c : text) {
    if (c == '-') negative = true;
    if (c == '.') point = true;
    if (c < '0' || c > '9') continue;
    if (point) {
      ++decimals;
    } else {
      ++integer;
    }
  }
  // Without this, "12." would pass for a mask with no decimals, as no decimal digit has been
  // counted yet.
  if (point && d.decimals == 0) return false;
  return integer + (negative ? 1 : 0) <= d.integer && decimals <= d.decimals;
}

xb::date century_rule(xb::date d) {
  if (d.empty() || d.year() < 1900 || d.year() >= 1950) return d;
  // The day always exists a century later: 1904 to 1948 and 2004 to 2048 share their leap years,
  // and 1900 has no 29 February to move.
  return xb::date::from_ymd(d.year() + 100, d.month(), d.day());
}

}  // namespace kelt
