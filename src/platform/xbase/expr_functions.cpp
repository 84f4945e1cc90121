// The built-in functions of the expression language.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/xbase/env.h"
#include "platform/xbase/error.h"
#include "platform/xbase/expr_internal.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/text.h"

namespace xb::expr_detail {

// Implements the functions an expression can call and the comparison rules behind them.
// find_builtin() turns an upper-case name into an entry of the builtins table, which holds the
// argument limits, the kind letters, the result kind and the function to run. Argument counts and
// kinds must be matched against that entry before a call, with kind_fits() reading the letters,
// because the functions index their arguments directly. Faults found here leave through
// eval_fail(), which throws bad_expression with the expression's text if the context has one. No
// state is kept between calls; options and clock come from the context.
void eval_fail(const eval_ctx& c, const std::string& why) {
  throw xbase_error(errc::bad_expression, "",
                    "cannot evaluate '" + (c.text ? *c.text : std::string()) + "': " + why);
}

// Capital letters want one exact kind, while 'd' and 'o' accept a group. Any other letter, '*'
// included, accepts everything, and that is the only way a value of kind none fits.
bool kind_fits(char letter, vkind k) {
  switch (letter) {
    case 'C':
      return k == vkind::text;
    case 'N':
      return k == vkind::number;
    case 'D':
      return k == vkind::date;
    case 'T':
      return k == vkind::datetime;
    case 'L':
      return k == vkind::logic;
    case 'd':
      return k == vkind::date || k == vkind::datetime;
    case 'o':
      return k == vkind::text || k == vkind::number || k == vkind::date || k == vkind::datetime;
    default:
      return true;
  }
}

// ---- comparisons

namespace {

// The shorter text is read as if blanks followed it, so "AB" equals "AB  ", yet it sorts after
// "AB" plus a tab, because a blank (32) is above a tab (9). The unsigned casts keep bytes from 128
// up above the ASCII ones where char is signed.
int text_order(std::string_view a, std::string_view b) {
  size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// A plain date counts as midnight of its day, so it equals a date-time at 0 ms and sorts before
// later ones of that day. The value must be of one of these two kinds.
datetime as_moment(const value& v) {
  return v.kind() == vkind::date ? datetime(v.as_date(), 0) : v.as_datetime();
}

[[noreturn]] void no_compare(const eval_ctx& c, const value& a, const value& b) {
  eval_fail(c,
            std::string("cannot compare ") + kind_word(a.kind()) + " with " + kind_word(b.kind()));
}

// Needs nothing but operator<, so one template serves numbers, dates, date-times and logic values
// (false before true).
template <typename T>
int order_of(const T& x, const T& y) {
  return x < y ? -1 : (y < x ? 1 : 0);
}

}  // namespace

// Kinds must match, except that a date and a date-time can meet through as_moment(). Other mixes,
// and pairs with a none value, end in no_compare(), which throws, so no return follows it.
int values_order(const eval_ctx& c, const value& a, const value& b) {
  vkind ka = a.kind(), kb = b.kind();
  if (ka == vkind::text && kb == vkind::text) return text_order(a.as_text(), b.as_text());
  if (ka == vkind::number && kb == vkind::number) return order_of(a.as_number(), b.as_number());
  if (ka == vkind::date && kb == vkind::date) return order_of(a.as_date(), b.as_date());
  if ((ka == vkind::date || ka == vkind::datetime) &&
      (kb == vkind::date || kb == vkind::datetime)) {
    return order_of(as_moment(a), as_moment(b));
  }
  if (ka == vkind::logic && kb == vkind::logic) return order_of(a.as_logic(), b.as_logic());
  no_compare(c, a, b);
}

// The exact flag matters only for two texts, where it selects the blank-padded comparison instead
// of xeq(). Other kinds are equal when values_order() gives 0, and they fail where it fails.
bool values_equal(const eval_ctx& c, const value& a, const value& b, bool exact) {
  if (a.kind() == vkind::text && b.kind() == vkind::text) {
    return exact ? text_order(a.as_text(), b.as_text()) == 0 : xeq(a.as_text(), b.as_text());
  }
  return values_order(c, a, b) == 0;
}

// ---- STR and friends

namespace {

// A number as plain text without padding or trailing zeros ("12.5", "-3", "0").
std::string plain_number(double n) {
  // Infinity and NaN have no digits to print, so a star stands for them.
  if (!std::isfinite(n)) return "*";
  // The largest double has 309 digits before the point; with sign, point, ten decimals and the
  // terminator that makes 322 bytes, so the buffer holds any finite value.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.10f", round_half_away(n, 10));
  std::string s = buf;
  // Only zeros behind the point may go: 100 is printed as "100.0000000000", shrinks to "100." and
  // then loses the point as well.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative such as -1e-12 rounds to zero but may keep its sign in print.
  if (s == "-0") s = "0";
  return s;
}

// Lets TRANSFORM and the PAD functions take a value of any kind; a none value becomes an empty
// text.
std::string as_plain_text(const value& v) {
  switch (v.kind()) {
    case vkind::none:
      return std::string();
    case vkind::text:
      return v.as_text();
    case vkind::number:
      return plain_number(v.as_number());
    case vkind::date:
      return v.as_date().text();
    case vkind::datetime:
      return v.as_datetime().text();
    case vkind::logic:
      return v.as_logic() ? ".T." : ".F.";
  }
  return std::string();
}

// A count argument: whole, and never negative.
size_t count_arg(const value& v) {
  double n = std::trunc(v.as_number());
  // Written as a negation so that NaN, which fails every ordering test, yields 0 too. The cap at
  // 1e9 keeps the conversion to size_t in range.
  if (!(n > 0)) return 0;
  return n > 1e9 ? static_cast<size_t>(1e9) : static_cast<size_t>(n);
}

// A whole-number argument (a width, decimals, a year), kept inside what an int holds.
int int_arg(const value& v) {
  double n = std::trunc(v.as_number());
  // NaN lands on the lower bound here. Both bounds are applied before the cast, since converting a
  // double that an int cannot hold is undefined.
  if (!(n > -1e9)) return -1000000000;
  return n > 1e9 ? 1000000000 : static_cast<int>(n);
}

// Drops the time of a date-time, so functions whose kind letter is 'd' treat both kinds alike.
date date_of(const value& v) {
  return v.kind() == vkind::datetime ? v.as_datetime().day() : v.as_date();
}

using args_t = std::vector<value>;

// STR, PADR and LEFT are the one-liners of text.h, so that keys built in code and keys built
// by expressions agree byte for byte.
value f_str(const eval_ctx&, const args_t& a) {
  // Omitted arguments mean width 10 and no decimals. key_plan::make_segment() assumes the same
  // defaults, so the two must change together.
  return xb::str(a[0].as_number(), a.size() > 1 ? int_arg(a[1]) : 10,
                 a.size() > 2 ? int_arg(a[2]) : 0);
}

value f_dtos(const eval_ctx&, const args_t& a) {
  return date_of(a[0]).dtos();
}
value f_dtoc(const eval_ctx&, const args_t& a) {
  return date_of(a[0]).text();
}
value f_ctod(const eval_ctx&, const args_t& a) {
  auto d = date::parse(a[0].as_text());
  // A text that does not parse gives the empty date, not an error.
  return d ? *d : date();
}

value f_val(const eval_ctx&, const args_t& a) {
  // Reads the number the text begins with; what follows it is ignored, as xBase does.
  std::string_view s = trim_left(a[0].as_text());
  size_t i = 0;
  bool neg = false;
  // The sign is taken by hand because from_chars does not accept a leading '+'.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  size_t begin = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  }
  double r = 0;
  // Converts just the unsigned digits: "-12.5kg" gives 12.5 here and -12.5 on return. Without
  // digits the conversion fails and r stays 0. The scan stops at an exponent, so "1e5" reads as 1.
  std::from_chars(s.data() + begin, s.data() + i, r, std::chars_format::fixed);
  return neg && r != 0 ? -r : r;
}

value f_upper(const eval_ctx&, const args_t& a) {
  return upper(a[0].as_text());
}
value f_lower(const eval_ctx&, const args_t& a) {
  return lower(a[0].as_text());
}
value f_alltrim(const eval_ctx&, const args_t& a) {
  return trim(a[0].as_text());
}
value f_ltrim(const eval_ctx&, const args_t& a) {
  return trim_left(a[0].as_text());
}
value f_rtrim(const eval_ctx&, const args_t& a) {
  return trim_right(a[0].as_text());
}

value f_substr(const eval_ctx&, const args_t& a) {
  const std::string& s = a[0].as_text();
  double start = std::trunc(a[1].as_number());
  // Positions count from 1, and a start below 1 reads from the first character. SUBSTR("ABCDE", 2,
  // 3) gets from = 1 and returns "BCD". The cap keeps a huge start convertible.
  size_t from = start < 1 ? 0 : static_cast<size_t>(std::min(start - 1, 1e9));
  if (from >= s.size()) return std::string();
  // Without a length the full size is requested, and substr() clips it at the end of the text.
  size_t len = a.size() > 2 ? count_arg(a[2]) : s.size();
  return s.substr(from, len);
}

value f_left(const eval_ctx&, const args_t& a) {
  return xb::left(a[0].as_text(), count_arg(a[1]));
}

value f_right(const eval_ctx&, const args_t& a) {
  const std::string& s = a[0].as_text();
  // Without this clamp, s.size() - n would wrap around when more characters are asked for than
  // exist.
  size_t n = std::min(count_arg(a[1]), s.size());
  return s.substr(s.size() - n);
}

value f_len(const eval_ctx&, const args_t& a) {
  return static_cast<double>(a[0].as_text().size());
}
value f_empty(const eval_ctx&, const args_t& a) {
  return a[0].is_empty();
}
value f_round(const eval_ctx&, const args_t& a) {
  return round_half_away(a[0].as_number(), int_arg(a[1]));
}
value f_int(const eval_ctx&, const args_t& a) {
  // Adding 0.0 turns the negative zero that trunc(-0.5) yields into plain zero; CEILING and FLOOR
  // need it for the same reason.
  return std::trunc(a[0].as_number()) + 0.0;
}
value f_abs(const eval_ctx&, const args_t& a) {
  return std::fabs(a[0].as_number());
}
value f_ceiling(const eval_ctx&, const args_t& a) {
  return std::ceil(a[0].as_number()) + 0.0;
}
value f_floor(const eval_ctx&, const args_t& a) {
  return std::floor(a[0].as_number()) + 0.0;
}

value f_mod(const eval_ctx& c, const args_t& a) {
  double x = a[0].as_number(), y = a[1].as_number();
  if (y == 0) eval_fail(c, "division by zero");
  // MOD(-7, 3) has floor(-2.33) = -3, so it gives -7 + 9 = 2; MOD(7, -3) gives 7 - 9 = -2.
  return x - y * std::floor(x / y);  // the sign of the divisor, as xBase does
}

value f_max(const eval_ctx& c, const args_t& a) {
  size_t best = 0;
  for (size_t i = 1; i < a.size(); ++i) {
    // The strict test keeps the first of equal values. The winner is returned with its own kind,
    // so a date that beats a date-time stays a date.
    if (values_order(c, a[i], a[best]) > 0) best = i;
  }
  return a[best];
}

value f_min(const eval_ctx& c, const args_t& a) {
  size_t best = 0;
  for (size_t i = 1; i < a.size(); ++i) {
    if (values_order(c, a[i], a[best]) < 0) best = i;
  }
  return a[best];
}

// The env whose clock the expression reads.
env& clock_of(const eval_ctx& c) {
  // The context may carry no options or no environment; the posix env then supplies the clock.
  return c.options && c.options->environment ? *c.options->environment : env::posix();
}

value f_date(const eval_ctx& c, const args_t& a) {
  if (a.empty()) return clock_of(c).today();
  // The table admits zero to three arguments, so calls with one or two get this far and are
  // refused here.
  if (a.size() != 3) eval_fail(c, "DATE() takes no arguments or year, month and day");
  return date::from_ymd(int_arg(a[0]), int_arg(a[1]), int_arg(a[2]));
}

value f_datetime(const eval_ctx& c, const args_t&) {
  return clock_of(c).now();
}
value f_space(const eval_ctx&, const args_t& a) {
  return std::string(count_arg(a[0]), ' ');
}

// The fill of PADL, PADR and PADC: the first character of the third argument, else a blank.
char fill_arg(const args_t& a) {
  return a.size() > 2 && !a[2].as_text().empty() ? a[2].as_text()[0] : ' ';
}

value pad(const args_t& a, bool both_sides) {  // PADL, PADC; cut to the width when longer
  std::string s = as_plain_text(a[0]);
  size_t n = count_arg(a[1]);
  char fill = fill_arg(a);
  // Cutting keeps the leading characters even for PADL: PADL("12345", 3) is "123".
  if (s.size() >= n) return s.substr(0, n);
  size_t room = n - s.size();
  // An odd blank goes to the right: PADC("AB", 5) has room 3, one before and two after.
  size_t before = both_sides ? room / 2 : room;
  return std::string(before, fill) + s + std::string(room - before, fill);
}

value f_padl(const eval_ctx&, const args_t& a) {
  return pad(a, false);
}
value f_padr(const eval_ctx&, const args_t& a) {
  return xb::padr(as_plain_text(a[0]), count_arg(a[1]), fill_arg(a));
}
value f_padc(const eval_ctx&, const args_t& a) {
  return pad(a, true);
}

value f_replicate(const eval_ctx& c, const args_t& a) {
  const std::string& s = a[0].as_text();
  size_t n = count_arg(a[1]);
  // Dividing the limit avoids overflow in s.size() * n, and the empty test avoids dividing by
  // zero. A 3-byte text may be repeated up to 33,333,333 times.
  if (!s.empty() && n > 100000000 / s.size()) eval_fail(c, "REPLICATE() result too long");
  std::string r;
  r.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) r += s;
  return r;
}

value f_year(const eval_ctx&, const args_t& a) {
  return date_of(a[0]).year();
}
value f_month(const eval_ctx&, const args_t& a) {
  return date_of(a[0]).month();
}
value f_day(const eval_ctx&, const args_t& a) {
  return date_of(a[0]).day();
}

value f_dow(const eval_ctx&, const args_t& a) {
  // xBase counts from Sunday unless told which day starts the week (1 Sunday, 2 Monday ...).
  date d = date_of(a[0]);
  // An empty date has no weekday; 0 lies outside the normal 1 to 7.
  if (d.empty()) return 0;
  int first = a.size() > 1 ? int_arg(a[1]) : 1;
  if (first < 1 || first > 7) first = 1;
  int sunday_based = d.day_of_week() % 7 + 1;  // 1 Sunday .. 7 Saturday
  // Adding 7 keeps the remainder from going negative. With Monday first, Sunday is (1 - 2 + 7) % 7
  // + 1 = 7 and Wednesday is (4 - 2 + 7) % 7 + 1 = 3.
  return (sunday_based - first + 7) % 7 + 1;
}

value f_ttod(const eval_ctx&, const args_t& a) {
  return date_of(a[0]);
}
value f_dtot(const eval_ctx&, const args_t& a) {
  if (a[0].kind() == vkind::datetime) return a[0];
  return datetime(a[0].as_date(), 0);
}
value f_ttoc(const eval_ctx&, const args_t& a) {
  // A date is raised to midnight first, so both kinds give the text form of a date-time, whereas
  // DTOC reduces both to a date.
  if (a[0].kind() == vkind::date) return datetime(a[0].as_date(), 0).text();
  return a[0].as_datetime().text();
}

value f_chr(const eval_ctx& c, const args_t& a) {
  double n = std::trunc(a[0].as_number());
  // The range is tested on the double, before the narrowing cast could change the code.
  if (n < 0 || n > 255) eval_fail(c, "CHR() takes a code from 0 to 255");
  return std::string(1, static_cast<char>(static_cast<unsigned char>(n)));
}

value f_asc(const eval_ctx&, const args_t& a) {
  const std::string& s = a[0].as_text();
  // Going through unsigned char makes byte 0xE9 give 233 and not a negative number.
  return s.empty() ? 0 : static_cast<int>(static_cast<unsigned char>(s[0]));
}

value f_at(const eval_ctx&, const args_t& a) {
  const std::string& needle = a[0].as_text();
  const std::string& hay = a[1].as_text();
  size_t nth = a.size() > 2 ? count_arg(a[2]) : 1;
  if (needle.empty() || nth == 0) return 0;
  size_t pos = 0;
  for (size_t k = 0;; ++k) {
    pos = hay.find(needle, pos);
    if (pos == std::string::npos) return 0;
    if (k + 1 == nth) return static_cast<double>(pos + 1);
    // Steps one character on, not past the match, so overlapping matches count: AT("AA", "AAAA",
    // 2) is 2.
    ++pos;
  }
}

value f_strtran(const eval_ctx&, const args_t& a) {
  const std::string& s = a[0].as_text();
  const std::string& from = a[1].as_text();
  std::string to = a.size() > 2 ? a[2].as_text() : std::string();
  // An empty search text would match without moving pos forward, and the loop below would not end.
  if (from.empty()) return s;
  std::string r;
  size_t pos = 0;
  // The search resumes behind each hit in the source, so inserted text is not searched again:
  // STRTRAN("AAA", "AA", "A") gives "AA".
  for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    r.append(s, pos, hit - pos);
    r += to;
  }
  r.append(s, pos, std::string::npos);
  return r;
}

value f_transform(const eval_ctx&, const args_t& a) {
  return as_plain_text(a[0]);
}

value f_inlist(const eval_ctx& c, const args_t& a) {
  for (size_t i = 1; i < a.size(); ++i) {
    // The first match ends the scan, so a later value of a kind that does not compare raises no
    // error then. Without options, texts follow the non-exact rule.
    if (values_equal(c, a[0], a[i], c.options && c.options->exact)) return true;
  }
  return false;
}

value f_between(const eval_ctx& c, const args_t& a) {
  // Both bounds are inclusive. The upper one is not compared at all when the value is below the
  // lower one.
  return values_order(c, a[0], a[1]) >= 0 && values_order(c, a[0], a[2]) <= 0;
}

constexpr vkind C = vkind::text, N = vkind::number, D = vkind::date, T = vkind::datetime,
                L = vkind::logic, X = vkind::none;

// Sorted by name only for the reader; lookups scan it.
const builtin builtins[] = {
    {"ABS", 1, 1, "N", N, true, f_abs},
    {"ALLTRIM", 1, 1, "C", C, true, f_alltrim},
    {"ASC", 1, 1, "C", N, true, f_asc},
    {"AT", 2, 3, "CCN", N, true, f_at},
    {"BETWEEN", 3, 3, "o", L, true, f_between},
    {"CEILING", 1, 1, "N", N, true, f_ceiling},
    {"CHR", 1, 1, "N", C, true, f_chr},
    {"CTOD", 1, 1, "C", D, true, f_ctod},
    {"DATE", 0, 3, "N", D, false, f_date},
    {"DATETIME", 0, 0, "", T, false, f_datetime},
    {"DAY", 1, 1, "d", N, true, f_day},
    {"DOW", 1, 2, "dN", N, true, f_dow},
    {"DTOC", 1, 1, "d", C, true, f_dtoc},
    {"DTOS", 1, 1, "d", C, true, f_dtos},
    {"DTOT", 1, 1, "d", T, true, f_dtot},
    {"EMPTY", 1, 1, "*", L, true, f_empty},
    {"FLOOR", 1, 1, "N", N, true, f_floor},
    {"INLIST", 2, -1, "*", L, true, f_inlist},
    {"INT", 1, 1, "N", N, true, f_int},
    {"LEFT", 2, 2, "CN", C, true, f_left},
    {"LEN", 1, 1, "C", N, true, f_len},
    {"LOWER", 1, 1, "C", C, true, f_lower},
    {"LTRIM", 1, 1, "C", C, true, f_ltrim},
    {"MAX", 2, -1, "o", X, true, f_max},
    {"MIN", 2, -1, "o", X, true, f_min},
    {"MOD", 2, 2, "N", N, true, f_mod},
    {"MONTH", 1, 1, "d", N, true, f_month},
    {"PADC", 2, 3, "*NC", C, true, f_padc},
    {"PADL", 2, 3, "*NC", C, true, f_padl},
    {"PADR", 2, 3, "*NC", C, true, f_padr},
    {"REPLICATE", 2, 2, "CN", C, true, f_replicate},
    {"RIGHT", 2, 2, "CN", C, true, f_right},
    {"ROUND", 2, 2, "N", N, true, f_round},
    {"RTRIM", 1, 1, "C", C, true, f_rtrim},
    {"SPACE", 1, 1, "N", C, true, f_space},
    {"STR", 1, 3, "N", C, true, f_str},
    {"STRTRAN", 2, 3, "C", C, true, f_strtran},
    {"SUBSTR", 2, 3, "CNN", C, true, f_substr},
    {"TRANSFORM", 1, 1, "*", C, true, f_transform},
    {"TRIM", 1, 1, "C", C, true, f_rtrim},
    {"TTOC", 1, 1, "d", C, true, f_ttoc},
    {"TTOD", 1, 1, "d", D, true, f_ttod},
    {"UPPER", 1, 1, "C", C, true, f_upper},
    {"VAL", 1, 1, "C", N, true, f_val},
    {"YEAR", 1, 1, "d", N, true, f_year},
};

}  // namespace

// The exact pass must come first, or "DATE" would be taken as an abbreviation of DATETIME. In the
// second pass "CEIL" finds CEILING. The first entry with the prefix wins, so table order would
// decide between two long names that start alike.
const builtin* find_builtin(std::string_view name) {
  for (const builtin& b : builtins) {
    if (name == b.name) return &b;
  }
  if (name.size() < 4) return nullptr;
  for (const builtin& b : builtins) {
    std::string_view full = b.name;
    if (full.size() > name.size() && full.substr(0, name.size()) == name) return &b;
  }
  return nullptr;
}

}  // namespace xb::expr_detail
