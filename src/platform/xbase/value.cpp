/*
 * Implements calendar days, moments and the typed value that carries either of them, or a text,
 * number or logical. Days are checked and converted through to_julian and from_julian_number, so
 * the printed forms and the year, month and day are worked out from the day number on demand.
 * Moments build on days and add milliseconds since midnight. Malformed text gives nullopt,
 * impossible parts give the empty day or moment, and asking a value for the wrong kind throws
 * through wrong.
 */
#include "platform/xbase/value.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace xb {

namespace {

bool is_leap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be 1 to 12, since it indexes the table directly.
int days_in_month(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : days[m - 1];
}

struct ymd {
  int y, m, d;
};

// Gregorian calendar to and from the Julian day number (integer arithmetic only).
int32_t to_julian(int y, int m, int d) {
  // January and February count as months 10 and 11 of the year before (a = 1), which puts the leap
  // day at the end of the counted year. For 01.01.2000, yy is 6799 and mm is 10, and the sum is
  // 2451545.
  int a = (14 - m) / 12;
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// In 64 bits, so that no day number a file or a sum of days can hold overflows on the way.
ymd from_julian_number(int32_t jd) {
  // Undoes to_julian by peeling off centuries (146097 days in 400 years), then years (1461 days in
  // 4), then months (153 days in 5, counted from March). For 2451545: b = 67, d = 99, e = 306 and
  // m = 10, which gives year 6700 + 99 - 4800 + 1 = 2000, month 1, day 1.
  int64_t a = int64_t{jd} + 32044;
  int64_t b = (4 * a + 3) / 146097;
  int64_t c = a - 146097 * b / 4;
  int64_t d = (4 * c + 3) / 1461;
  int64_t e = c - 1461 * d / 4;
  int64_t m = (5 * e + 2) / 153;
  return {static_cast<int>(100 * b + d - 4800 + m / 10), static_cast<int>(m + 3 - 12 * (m / 10)),
          static_cast<int>(e - (153 * m + 2) / 5 + 1)};
}

// Reads an unsigned decimal of 1..max_len digits at s[pos], advancing pos.
bool read_digits(std::string_view s, size_t& pos, size_t max_len, int& out) {
  size_t start = pos;
  int v = 0;
  // A digit beyond max_len stays unread, so the caller's check for a separator fails on it: "123."
  // read with a limit of 2 stops at the '3'. On failure out is left unset.
  while (pos < s.size() && pos - start < max_len && s[pos] >= '0' && s[pos] <= '9') {
    v = v * 10 + (s[pos] - '0');
    ++pos;
  }
  if (pos == start) return false;
  out = v;
  return true;
}

// "  .  .    " and other blank date masks mean no date.
bool is_blank_date(std::string_view s) {
  for (char c : s) {
    if (c != ' ' && c != '.' && c != '\t') return false;
  }
  return true;
}

// Time and milliseconds come from one clock reading, so they belong to the same second. ms may be
// null when only the day is wanted.
std::tm local_now(int32_t* ms) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  if (ms) {
    auto since = now.time_since_epoch();
    *ms = static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000);
  }
  return tm;
}

std::string two(int v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

// Being noreturn lets the accessors of value end with this call and no return statement.
[[noreturn]] void wrong(vkind have, vkind want) {
  throw xbase_error(errc::wrong_type, "",
                    std::string("value is ") + kind_word(have) + ", not " + kind_word(want));
}

constexpr int32_t ms_per_day = 86400000;

}  // namespace

// ---- date

date date::from_ymd(int year, int month, int day) {
  // The month is tested before days_in_month is called, which keeps its table index in range.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > days_in_month(year, month)) {
    return date();
  }
  return from_julian(to_julian(year, month, day));
}

std::optional<date> date::parse(std::string_view dmy) {
  std::string_view s = trim(dmy);
  if (is_blank_date(s)) return date();
  size_t pos = 0;
  int d, m, y;
  if (!read_digits(s, pos, 2, d) || pos >= s.size() || s[pos] != '.') return std::nullopt;
  ++pos;
  if (!read_digits(s, pos, 2, m) || pos >= s.size() || s[pos] != '.') return std::nullopt;
  ++pos;
  size_t ystart = pos;
  // The year must have exactly four digits and end the text: "1.2.2024" is accepted, "1.2.24" is
  // not.
  if (!read_digits(s, pos, 4, y) || pos != s.size() || pos - ystart != 4) return std::nullopt;
  date r = from_ymd(y, m, d);
  // Blank input was answered above, so an empty result here can only mean an impossible day such
  // as 31.02.
  if (r.empty()) return std::nullopt;
  return r;
}

std::optional<date> date::parse_dtos(std::string_view s) {
  if (s.size() != 8) return std::nullopt;
  if (is_blank(s)) return date();
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v[i] = s[i] - '0';
  }
  int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  int m = v[4] * 10 + v[5];
  int d = v[6] * 10 + v[7];
  date r = from_ymd(y, m, d);
  if (r.empty()) return std::nullopt;
  return r;
}

date date::today() {
  std::tm tm = local_now(nullptr);
  return from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

int date::year() const {
  return empty() ? 0 : from_julian_number(jd_).y;
}
int date::month() const {
  return empty() ? 0 : from_julian_number(jd_).m;
}
int date::day() const {
  return empty() ? 0 : from_julian_number(jd_).d;
}

// For 2451545 (01.01.2000) the remainder by 7 is 5, so the answer is 6, Saturday.
int date::day_of_week() const {
  if (empty()) return 0;
  // Julian day 0 was a Monday; keep the remainder positive for any day number.
  return ((jd_ % 7) + 7) % 7 + 1;
}

std::string date::dtos() const {
  if (empty()) return std::string(8, ' ');
  ymd p = from_julian_number(jd_);
  char buf[16];
  // from_julian takes any day number, so the year is cut to four digits to hold the fixed width.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", p.y % 10000, p.m, p.d);
  return buf;
}

std::string date::text() const {
  if (empty()) return "  .  .    ";
  ymd p = from_julian_number(jd_);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", p.d, p.m, p.y % 10000);
  return buf;
}

// ---- datetime

datetime datetime::from_parts(int year, int month, int day, int hour, int minute, int second) {
  date d = date::from_ymd(year, month, day);
  if (d.empty() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59) {
    return datetime();
  }
  // The largest product, for 23:59:59, is 86399000 and fits easily in an int.
  return datetime(d, ((hour * 60 + minute) * 60 + second) * 1000);
}

std::optional<datetime> datetime::parse(std::string_view text) {
  std::string_view s = trim(text);
  size_t sp = s.find(' ');
  std::string_view dpart = sp == std::string_view::npos ? s : s.substr(0, sp);
  // The cut is at the first blank; trimming the rest allows several blanks between date and time.
  std::string_view tpart = sp == std::string_view::npos ? std::string_view() : trim(s.substr(sp));
  // The blank form ("  .  .       :  ") has blanks inside the date part too.
  bool blank = true;
  for (char c : s) {
    if (c != ' ' && c != '.' && c != ':' && c != '\t') blank = false;
  }
  if (blank) return datetime();
  auto d = date::parse(dpart);
  // date::parse accepts a blank date, but here some other character was found in the text, so a
  // time without a day is refused.
  if (!d || d->empty()) return std::nullopt;
  if (tpart.empty()) return datetime(*d, 0);
  size_t pos = 0;
  int h, m, sec = 0;
  // The hour may have one digit but minutes and seconds need two: "9:05" is a time, "9:5" is not.
  if (!read_digits(tpart, pos, 2, h) || pos >= tpart.size() || tpart[pos] != ':') {
    return std::nullopt;
  }
  ++pos;
  size_t mstart = pos;
  if (!read_digits(tpart, pos, 2, m) || pos - mstart != 2) return std::nullopt;
  if (pos < tpart.size()) {
    if (tpart[pos] != ':') return std::nullopt;
    ++pos;
    size_t sstart = pos;
    if (!read_digits(tpart, pos, 2, sec) || pos - sstart != 2) return std::nullopt;
  }
  if (pos != tpart.size() || h > 23 || m > 59 || sec > 59) return std::nullopt;
  return datetime(*d, ((h * 60 + m) * 60 + sec) * 1000);
}

datetime datetime::now() {
  int32_t ms = 0;
  std::tm tm = local_now(&ms);
  date d = date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second stays inside the day
  return datetime(d, ((tm.tm_hour * 60 + tm.tm_min) * 60 + sec) * 1000 + ms);
}

std::string datetime::text() const {
  if (empty()) return day_.text() + "   :  ";
  return day_.text() + " " + time_text();
}

std::string datetime::time_text() const {
  if (empty()) return "  :  ";
  return two(hour()) + ":" + two(minute());
}

double datetime::seconds_since(const datetime& other) const {
  // Subtracting as doubles avoids integer overflow for distant day numbers. An empty moment takes
  // part as day 0, midnight.
  double days = static_cast<double>(day_.julian()) - other.day_.julian();
  return days * 86400.0 + (static_cast<double>(ms_) - other.ms_) / 1000.0;
}

datetime datetime::plus_seconds(double seconds) const {
  if (empty()) return *this;
  // Counts whole milliseconds from day 0. For the days accepted below the total stays under
  // 4.7e14, which a double holds exactly, so nothing is lost by splitting it again.
  double total =
      static_cast<double>(day_.julian()) * ms_per_day + ms_ + std::round(seconds * 1000.0);
  // floor, not truncation, keeps the rest from 0 up to one day even when stepping back: 00:00:10
  // less 20 seconds is 23:59:50 of the day before. The range test is written negated so that a NaN
  // fails it too.
  double days = std::floor(total / ms_per_day);
  double rest = total - days * ms_per_day;
  // A moment outside the calendar has no day number; it is taken as no moment at all.
  if (!(days >= 1 && days <= 5373484)) return datetime();
  return datetime(date::from_julian(static_cast<int32_t>(days)), static_cast<int32_t>(rest));
}

// ---- value

const std::string& value::as_text() const {
  // The reference points into this value and lasts only as long as its text does.
  if (auto p = std::get_if<std::string>(&v_)) return *p;
  wrong(kind(), vkind::text);
}

double value::as_number() const {
  if (auto p = std::get_if<double>(&v_)) return *p;
  wrong(kind(), vkind::number);
}

date value::as_date() const {
  if (auto p = std::get_if<date>(&v_)) return *p;
  wrong(kind(), vkind::date);
}

datetime value::as_datetime() const {
  if (auto p = std::get_if<datetime>(&v_)) return *p;
  wrong(kind(), vkind::datetime);
}

bool value::as_logic() const {
  if (auto p = std::get_if<bool>(&v_)) return *p;
  wrong(kind(), vkind::logic);
}

bool value::is_empty() const {
  // kind() is the index of the variant, so each std::get below matches its case only while vkind
  // and the variant list their kinds in the same order.
  switch (kind()) {
    case vkind::none:
      return true;
    case vkind::text:
      return is_blank(std::get<std::string>(v_));
    case vkind::number:
      return std::get<double>(v_) == 0;
    case vkind::date:
      return std::get<date>(v_).empty();
    case vkind::datetime:
      return std::get<datetime>(v_).empty();
    case vkind::logic:
      return !std::get<bool>(v_);
  }
  return true;
}

// The words carry their article because wrong puts them straight into "value is ..., not ...".
const char* kind_word(vkind k) {
  switch (k) {
    case vkind::none:
      return "nothing";
    case vkind::text:
      return "a text";
    case vkind::number:
      return "a number";
    case vkind::date:
      return "a date";
    case vkind::datetime:
      return "a date-time";
    case vkind::logic:
      return "a logical value";
  }
  return "?";
}

}  // namespace xb
