// The field codec: values into and out of a record's bytes, type by type, and the number
// formatting it writes N and F fields with.
#include "platform/xbase/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/xbase/error.h"
#include "platform/xbase/structure.h"
#include "platform/xbase/text.h"

namespace xb {

// ---- numbers

namespace {

// A number as decimal digits: value = 0.digits * 10^exp10 (digits without leading zeros),
// rounded half away from zero to `decimals` places. The number is first taken to 15
// significant digits, the precision a double holds for sure, so that 2.675 (stored as
// 2.67499999...) rounds as it was written.
struct decimal {
  bool negative = false;
  std::string digits;  // empty for zero
  // 12.5 is held as digits "125" with exp10 2, and 0.05 as "5" with exp10 -1.
  int exp10 = 0;
};

// The digits of n's shortest form that reads back as n, as scientific "d.ddde+XX" gives them.
decimal parse_scientific(const char* p) {
  decimal r;
  if (*p == '-') {
    r.negative = true;
    ++p;
  }
  r.digits += *p++;
  if (*p == '.') ++p;
  while (*p >= '0' && *p <= '9') r.digits += *p++;
  int e = 0;
  if (*p == 'e' || *p == 'E') e = std::atoi(p + 1);
  // The text has one digit before the point and this form has none, hence the one more: "1.25e+01"
  // becomes 0.125 * 10^2.
  r.exp10 = e + 1;
  while (!r.digits.empty() && r.digits.back() == '0') r.digits.pop_back();
  return r;
}

decimal to_decimal(double n, int decimals) {
  decimal r;
  // Negative zero compares equal too and so loses its sign.
  if (n == 0) return r;
  char buf[40];
  // A number whose shortest form needs no more decimals than the field holds is written as
  // that form, to its last digit (beyond 15 significant digits too): nothing to round.
  auto res = std::to_chars(buf, buf + sizeof buf - 1, n, std::chars_format::scientific);
  *res.ptr = '\0';
  decimal shortest = parse_scientific(buf);
  // Digits less exp10 is the number of decimals needed: 12.5 needs 3 - 2 = 1, while 1500, held as
  // "15" with exp10 4, needs -2 and fits even without decimals.
  if (static_cast<long>(shortest.digits.size()) - shortest.exp10 <= decimals) return shortest;
  // 2.675 to 2 places becomes "2.67500000000000e+00". With exp10 1, keep is 3, the digit at index
  // 3 is 5, and "267" goes up to "268".
  std::snprintf(buf, sizeof buf, "%.14e", n);  // [-]d.dddddddddddddde[+-]XX
  const char* p = buf;
  if (*p == '-') {
    r.negative = true;
    ++p;
  }
  std::string digits;
  digits += *p++;
  if (*p == '.') ++p;
  while (*p >= '0' && *p <= '9') digits += *p++;
  int e = 0;
  if (*p == 'e' || *p == 'E') e = std::atoi(p + 1);
  r.exp10 = e + 1;
  // Keep the digits whose place is at least 10^-decimals.
  long keep = static_cast<long>(r.exp10) + decimals;
  if (keep < static_cast<long>(digits.size())) {
    // The first digit lies more than one place below the last one kept, so the number is under
    // half a unit: 0.0004 to 2 places has keep -1. A keep of 0 goes on, as 0.006 still rounds up
    // to 0.01.
    if (keep < 0) return decimal{};
    bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
      int i = static_cast<int>(digits.size()) - 1;
      while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
        digits[static_cast<size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<size_t>(i)];
      } else {
        // The carry ran through all the digits, or none were kept. 9.996 to 2 places turns "999"
        // into "000", then "1000" with exp10 2, which is 10.00.
        digits.insert(digits.begin(), '1');
        ++r.exp10;
      }
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // A fresh decimal drops the sign as well, so -0.004 to 2 places gives "0.00" and not "-0.00".
  if (digits.empty()) return decimal{};
  r.digits = std::move(digits);
  return r;
}

// "[-]int[.frac]" with exactly `decimals` fraction digits; the integer part "0" when below 1.
std::string fixed_text(const decimal& d, int decimals) {
  std::string s;
  if (d.negative && !d.digits.empty()) s += '-';
  int n = static_cast<int>(d.digits.size());
  // Places outside the stored digits read as '0', which supplies both the zeros after the point in
  // 0.05 and the trailing ones in 12.50.
  auto digit_at = [&](int place) {  // place 0 is the first digit after 10^exp10
    return place >= 0 && place < n ? d.digits[static_cast<size_t>(place)] : '0';
  };
  if (d.digits.empty() || d.exp10 <= 0) {
    s += '0';
  } else {
    for (int i = 0; i < d.exp10; ++i) s += digit_at(i);
  }
  if (decimals > 0) {
    s += '.';
    // The fraction starts at place exp10. For 0.05 that is -1, so places -1 and 0 give "05".
    for (int i = 0; i < decimals; ++i) s += digit_at(d.exp10 + i);
  }
  return s;
}

}  // namespace

std::optional<std::string> format_number(double n, int width, int decimals) {
  // to_decimal expects a finite number, as infinity and NaN have no digits to parse.
  if (!std::isfinite(n) || width < 1 || decimals < 0) return std::nullopt;
  std::string s = fixed_text(to_decimal(n, decimals), decimals);
  if (static_cast<int>(s.size()) > width) {
    // A field too narrow for the leading zero stores ".50" / "-.5".
    size_t zero = s[0] == '-' ? 1 : 0;
    if (decimals > 0 && s[zero] == '0' && s[zero + 1] == '.') s.erase(zero, 1);
    // Digits are not cut to make a number fit; the caller gets no text and decides what to report.
    if (static_cast<int>(s.size()) > width) return std::nullopt;
  }
  // Right-aligned to exactly width characters. The checks above keep the size within width, so the
  // unsigned subtraction cannot wrap.
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

double round_half_away(double n, int decimals) {
  if (!std::isfinite(n) || n == 0) return n;
  // Rounds by the same digits that format_number writes, so a rounded value agrees with the text
  // of a field with as many decimals.
  decimal d = to_decimal(n, decimals);
  if (d.digits.empty()) return 0;
  // The digits are read back as a number: 2.675 to 2 places gives "0.268e1", which is 2.68.
  std::string s = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exp10);
  double r = 0;
  std::from_chars(s.data(), s.data() + s.size(), r);
  return r;
}

// ---- codec

namespace {

std::string type_text(const field_def& f) {
  // The values of ftype are the type letters themselves, so the cast yields the letter to show.
  std::string s = f.name + " " + static_cast<char>(f.type);
  if (f.type == ftype::character) {
    s += "(" + std::to_string(f.width) + ")";
  } else if (f.type == ftype::numeric || f.type == ftype::floating) {
    s += "(" + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")";
  }
  return s;
}

std::string number_text(double n) {
  char buf[32];
  // The shortest text that reads back as n, so a message shows the refused value unrounded.
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, res.ptr);
}

[[noreturn]] void too_wide(const field_def& f, const std::string& what) {
  throw xbase_error(errc::value_too_wide, "", what + " does not fit field " + type_text(f));
}

[[noreturn]] void wrong_kind(const field_def& f, const char* want, const value& v) {
  // Indexed by the value of vkind, so the order must follow that enum.
  static const char* names[] = {"nothing", "a text",      "a number",
                                "a date",  "a date-time", "a logical value"};
  throw xbase_error(
      errc::wrong_type, "",
      "field " + type_text(f) + " takes " + want + ", not " + names[static_cast<int>(v.kind())]);
}

uint32_t get_u32(const char* p) {
  // Lowest byte first, put together by shifts so that neither the host's byte order nor the
  // alignment of p matters. The unsigned view keeps bytes from 0x80 up from being sign-extended.
  // Bytes 01 02 00 00 give 513.
  auto b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

uint64_t get_u64(const char* p) {
  return get_u32(p) | (uint64_t{get_u32(p + 4)} << 32);
}

void put_u32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_u64(char* p, uint64_t v) {
  put_u32(p, static_cast<uint32_t>(v));
  put_u32(p + 4, static_cast<uint32_t>(v >> 32));
}

// Numbers in N/F fields; blanks, asterisks and anything unreadable count as 0.
double parse_ascii_number(std::string_view raw) {
  std::string_view s = trim(raw);
  if (s.empty()) return 0;
  // std::from_chars takes a minus sign but not a plus.
  if (s[0] == '+') s.remove_prefix(1);
  double r = 0;
  // The fixed format leaves an exponent unread, so "1e5" stops before its end and counts as 0, as
  // does "12 3".
  auto res = std::from_chars(s.data(), s.data() + s.size(), r, std::chars_format::fixed);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(r)) return 0;
  return r;
}

bool is_integral_in(double n, double lo, double hi) {
  // Callers test this before casting to an integer, because casting a double outside the target's
  // range is undefined.
  return std::isfinite(n) && n == std::trunc(n) && n >= lo && n <= hi;
}

}  // namespace

std::string_view raw_field(const field_def& f, const char* record) {
  // A view into the record's own bytes, good only as long as the record stays in place.
  return std::string_view(record + f.offset, f.width);
}

value decode_field(const field_def& f, const char* record) {
  const char* p = record + f.offset;
  std::string_view raw(p, f.width);
  switch (f.type) {
    case ftype::character:
      return value(std::string(raw));
    case ftype::numeric:
    case ftype::floating:
      return value(parse_ascii_number(raw));
    case ftype::date: {
      auto d = date::parse_dtos(raw);
      return value(d ? *d : date());
    }
    case ftype::datetime: {
      // Tested first, since blanks read as binary would give a meaningless day number.
      if (is_blank(raw)) return value(datetime());
      auto jd = static_cast<int32_t>(get_u32(p));
      auto ms = static_cast<int32_t>(get_u32(p + 4));
      // A day outside the calendar is damage, read as empty like other unreadable values.
      if (!date::in_calendar(jd)) return value(datetime());
      // A day has 86400000 milliseconds. A time outside it becomes midnight, and the day is kept.
      if (ms < 0 || ms >= 86400000) ms = 0;
      return value(datetime(date::from_julian(jd), ms));
    }
    case ftype::logical: {
      char c = f.width > 0 ? p[0] : ' ';
      // Anything else, a blank included, reads as false.
      return value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case ftype::integer:
      // The step through int32_t restores the sign: four FF bytes are -1, not 4294967295.
      return value(static_cast<double>(static_cast<int32_t>(get_u32(p))));
    case ftype::currency:
      // Stored as a whole number of ten-thousandths: 12345 is 1.2345.
      return value(static_cast<double>(static_cast<int64_t>(get_u64(p))) / 10000.0);
    case ftype::double_: {
      double d;
      uint64_t bits = get_u64(p);
      std::memcpy(&d, &bits, sizeof d);
      return value(d);
    }
    case ftype::memo:
    case ftype::general:
      // Four bytes hold the block number in binary; other widths hold it as digits, where blanks
      // mean 0.
      if (f.width == 4) return value(static_cast<double>(get_u32(p)));
      return value(parse_ascii_number(raw));
    case ftype::nullflags:
      return value(std::string(raw));
  }
  return value();
}

void encode_field(const field_def& f, const value& v, char* record) {
  // Built aside first, so a refused value leaves the record as it was.
  std::string out(f.width, ' ');
  char* o = out.data();
  // A value of kind none empties the field: blanks where the field holds text, zero in the binary
  // types.
  const bool none = v.is_none();
  switch (f.type) {
    case ftype::character: {
      if (none) break;
      if (v.kind() != vkind::text) wrong_kind(f, "a text", v);
      const std::string& s = v.as_text();
      if (s.size() > f.width) too_wide(f, "text of " + std::to_string(s.size()) + " characters");
      // The rest stays blank: "AB" in a field of 5 is stored as "AB" and three blanks.
      std::memcpy(o, s.data(), s.size());
      break;
    }
    case ftype::numeric:
    case ftype::floating: {
      if (none) break;
      if (v.kind() != vkind::number) wrong_kind(f, "a number", v);
      auto s = format_number(v.as_number(), f.width, f.decimals);
      if (!s) too_wide(f, "value " + number_text(v.as_number()));
      // format_number returns exactly f.width characters, so out keeps the length copied at the
      // end.
      out = *s;
      break;
    }
    case ftype::date: {
      if (none) break;
      date d;
      if (v.kind() == vkind::date) {
        d = v.as_date();
      } else if (v.kind() == vkind::datetime) {
        // The time of day is dropped.
        d = v.as_datetime().day();
      } else {
        wrong_kind(f, "a date", v);
      }
      std::string s = d.dtos();
      std::memcpy(o, s.data(), 8);
      break;
    }
    case ftype::datetime: {
      datetime t;
      if (v.kind() == vkind::datetime) {
        t = v.as_datetime();
      } else if (v.kind() == vkind::date) {
        t = datetime(v.as_date(), 0);
      } else if (!none) {
        wrong_kind(f, "a date-time", v);
      }
      // An empty value is stored as eight zero bytes.
      put_u32(o, static_cast<uint32_t>(t.empty() ? 0 : t.day().julian()));
      put_u32(o + 4, static_cast<uint32_t>(t.empty() ? 0 : t.ms()));
      break;
    }
    case ftype::logical:
      if (none) break;
      if (v.kind() != vkind::logic) wrong_kind(f, "a logical value", v);
      o[0] = v.as_logic() ? 'T' : 'F';
      break;
    case ftype::integer: {
      double n = 0;
      if (!none) {
        if (v.kind() != vkind::number) wrong_kind(f, "a number", v);
        n = v.as_number();
        // Fractions are refused rather than rounded: both 2.5 and 2147483648 fail here, before the
        // cast below.
        if (!is_integral_in(n, -2147483648.0, 2147483647.0)) too_wide(f, "value " + number_text(n));
      }
      put_u32(o, static_cast<uint32_t>(static_cast<int32_t>(n)));
      break;
    }
    case ftype::currency: {
      int64_t scaled = 0;
      if (!none) {
        if (v.kind() != vkind::number) wrong_kind(f, "a number", v);
        // Rounded in decimal first, so 1.00005 becomes 1.0001 and then 10001. The llround below
        // only removes the small binary error of the multiplication.
        double n = round_half_away(v.as_number(), 4) * 10000.0;
        // Kept just under the int64_t limit of about 9.22e18, beyond which llround has no defined
        // result. Infinity and NaN pass through round_half_away and are stopped here.
        if (!std::isfinite(n) || std::fabs(n) >= 9.2e18)
          too_wide(f, "value " + number_text(v.as_number()));
        scaled = std::llround(n);
      }
      put_u64(o, static_cast<uint64_t>(scaled));
      break;
    }
    case ftype::double_: {
      double n = 0;
      if (!none) {
        if (v.kind() != vkind::number) wrong_kind(f, "a number", v);
        n = v.as_number();
      }
      uint64_t bits;
      std::memcpy(&bits, &n, sizeof bits);
      put_u64(o, bits);
      break;
    }
    case ftype::memo:
    case ftype::general: {
      double n = 0;
      if (!none) {
        if (v.kind() != vkind::number) wrong_kind(f, "a block number", v);
        n = v.as_number();
      }
      // The limit is what the field can hold: an unsigned 32-bit number in four bytes, otherwise
      // ten digits.
      if (!is_integral_in(n, 0, f.width == 4 ? 4294967295.0 : 9999999999.0)) {
        too_wide(f, "block number " + number_text(n));
      }
      if (f.width == 4) {
        put_u32(o, static_cast<uint32_t>(n));
      } else if (n != 0) {
        auto s = format_number(n, f.width, 0);
        if (!s) too_wide(f, "block number " + number_text(n));
        out = *s;
      }
      break;
    }
    case ftype::nullflags: {
      // Unused bytes here are zero, not the blanks out was filled with.
      std::memset(o, 0, f.width);
      if (none) break;
      if (v.kind() != vkind::text) wrong_kind(f, "a text", v);
      const std::string& s = v.as_text();
      if (s.size() > f.width) too_wide(f, "text of " + std::to_string(s.size()) + " bytes");
      std::memcpy(o, s.data(), s.size());
      break;
    }
  }
  // The one write to the record, reached after every check that can throw.
  std::memcpy(record + f.offset, out.data(), f.width);
}

}  // namespace xb
