#include "convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/xbase/text.h"

namespace dbfdump {

namespace {

std::string field_label(const xb::field_def& f) {
  return "field " + f.name;
}

[[noreturn]] void fail(const xb::field_def& f, std::string_view text, std::string_view why) {
  throw convert_error(field_label(f) + ": \"" + std::string(text) + "\" " + std::string(why));
}

// Strict decimal number: optional sign, digits, point, exponent; nothing else.
double parse_number(const xb::field_def& f, std::string_view text) {
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(n)) {
    fail(f, text, "is not a number");
  }
  return n;
}

long long parse_integer(const xb::field_def& f, std::string_view text) {
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long long n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
    fail(f, text, "is not an integer");
  }
  return n;
}

// Exactly `len` digits at s[pos].
bool digits(std::string_view s, size_t pos, size_t len, int& out) {
  if (pos + len > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + len; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

xb::date parse_ymd(const xb::field_def& f, std::string_view text, std::string_view s) {
  int y = 0, m = 0, d = 0;
  if (s.size() != 10 || !digits(s, 0, 4, y) || s[4] != '-' || !digits(s, 5, 2, m) || s[7] != '-' ||
      !digits(s, 8, 2, d)) {
    fail(f, text, "is not a date yyyy-mm-dd");
  }
  xb::date day = xb::date::from_ymd(y, m, d);
  if (day.empty()) fail(f, text, "is not a calendar day");
  return day;
}

xb::datetime parse_moment(const xb::field_def& f, std::string_view text) {
  // yyyy-mm-ddThh:mm[:ss], a blank instead of the T allowed.
  if (text.size() != 16 && text.size() != 19) fail(f, text, "is not a date-time");
  xb::date day = parse_ymd(f, text, text.substr(0, 10));
  int h = 0, mi = 0, sec = 0;
  if ((text[10] != 'T' && text[10] != ' ') || !digits(text, 11, 2, h) || text[13] != ':' ||
      !digits(text, 14, 2, mi) ||
      (text.size() == 19 && (text[16] != ':' || !digits(text, 17, 2, sec))) || h > 23 || mi > 59 ||
      sec > 59) {
    fail(f, text, "is not a date-time yyyy-mm-ddThh:mm:ss");
  }
  return xb::datetime(day, ((h * 60 + mi) * 60 + sec) * 1000);
}

// UTF-8 to the table's bytes, refusing characters Windows-1252 cannot hold rather than
// storing a '?' in their place.
std::string to_table_text(const xb::field_def& f, std::string_view utf8) {
  std::string bytes = xb::utf8_to_cp1252(utf8);
  if (xb::cp1252_to_utf8(bytes) != utf8) fail(f, utf8, "has characters outside Windows-1252");
  return bytes;
}

std::string trimmed(std::string_view s) {
  return std::string(xb::trim(s));
}

}  // namespace

bool is_visible(const xb::field_def& f) {
  return f.type != xb::ftype::nullflags;
}

std::string format_date(xb::date d) {
  if (d.empty()) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
  return buf;
}

std::string format_datetime(xb::datetime t) {
  if (t.empty()) return "";
  int s = t.ms() / 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "T%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return format_date(t.day()) + buf;
}

std::string format_double(double n) {
  if (n == 0) n = 0;  // no "-0"
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string format_currency(double n) {
  n = xb::round_half_away(n, 4);
  if (n == 0) n = 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.4f", n);
  return buf;
}

bool unreadable_date(const xb::table& t, const xb::field_def& f) {
  if (f.type != xb::ftype::date || !t.dat(f).empty()) return false;
  // Blanks, zero bytes and zero digits are how programs store no date.
  const std::string raw = t.text(f);
  return raw.find_first_not_of(std::string_view(" \0"
                                                "0",
                                                3)) != std::string::npos;
}

std::string field_text(const xb::table& t, const xb::field_def& f) {
  switch (f.type) {
    case xb::ftype::character:
      return xb::cp1252_to_utf8(xb::trim_right(t.text(f)));
    case xb::ftype::numeric:
    case xb::ftype::floating:
      return trimmed(t.text(f));
    case xb::ftype::integer:
      return std::to_string(static_cast<long long>(t.num(f)));
    case xb::ftype::currency:
      return format_currency(t.num(f));
    case xb::ftype::double_:
      return format_double(t.num(f));
    case xb::ftype::date:
      return format_date(t.dat(f));
    case xb::ftype::datetime:
      return format_datetime(t.dtm(f));
    case xb::ftype::logical: {
      // The stored byte, so that a blank or '?' (no value) stays apart from false.
      std::string s = trimmed(t.text(f));
      if (s.empty() || s == "?") return "";
      char c = s[0];
      return c == 'T' || c == 't' || c == 'Y' || c == 'y' ? "T" : "F";
    }
    case xb::ftype::memo:
      return xb::cp1252_to_utf8(t.memo(f));
    case xb::ftype::general:
      return std::to_string(t.memo(f).size());
    case xb::ftype::nullflags:
      break;
  }
  return "";
}

xb::value parse_field_text(const xb::field_def& f, std::string_view text) {
  if (f.type == xb::ftype::character || f.type == xb::ftype::memo) {
    return xb::value(to_table_text(f, text));
  }
  if (f.type == xb::ftype::general) return xb::value(std::string(text));
  if (text.empty()) return xb::value();
  switch (f.type) {
    case xb::ftype::numeric:
    case xb::ftype::floating:
    case xb::ftype::currency:
    case xb::ftype::double_:
      return xb::value(parse_number(f, text));
    case xb::ftype::integer:
      return xb::value(parse_integer(f, text));
    case xb::ftype::date:
      return xb::value(parse_ymd(f, text, text));
    case xb::ftype::datetime:
      return xb::value(parse_moment(f, text));
    case xb::ftype::logical:
      if (text == "T" || text == "t" || text == "Y" || text == "y") return xb::value(true);
      if (text == "F" || text == "f" || text == "N" || text == "n") return xb::value(false);
      fail(f, text, "is not a logic value T or F");
    default:
      break;
  }
  fail(f, text, "cannot be stored in this field");
}

std::vector<std::string> structure_row(const xb::field_def& f) {
  return {f.name, std::string(1, static_cast<char>(f.type)), std::to_string(f.width),
          std::to_string(f.decimals)};
}

xb::field_def parse_structure_row(const std::vector<std::string>& row) {
  if (row.size() != 4) {
    throw convert_error("a structure line has 4 columns: name,type,width,decimals");
  }
  xb::field_def f;
  f.name = xb::upper(xb::trim(row[0]));
  if (f.name.empty()) throw convert_error("a field without a name");
  std::string type = xb::upper(xb::trim(row[1]));
  static constexpr std::string_view known = "CNFDLMGTIYB";
  if (type.size() != 1 || known.find(type[0]) == std::string_view::npos) {
    throw convert_error(field_label(f) + ": unknown type \"" + row[1] + "\"");
  }
  f.type = static_cast<xb::ftype>(type[0]);
  long long width = parse_integer(f, xb::trim(row[2]));
  long long decimals = row[3].empty() ? 0 : parse_integer(f, xb::trim(row[3]));
  if (width < 0 || width > 65535 || decimals < 0 || decimals > 255) {
    throw convert_error(field_label(f) + ": width or decimals out of range");
  }
  bool sized = f.type == xb::ftype::character || f.type == xb::ftype::numeric ||
               f.type == xb::ftype::floating;
  if (sized && width == 0) throw convert_error(field_label(f) + ": width 0");
  f.width = static_cast<uint16_t>(width);
  f.decimals = static_cast<uint8_t>(decimals);
  return f;
}

}  // namespace dbfdump
