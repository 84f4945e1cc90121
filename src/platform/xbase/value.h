#pragma once
// Typed values as tables and expressions see them: text (raw Windows-1252 bytes), number,
// date, date-time and logic. Dates are day numbers, date-times day number and milliseconds.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace xb {

// A calendar day as its Julian day number; 0 is the empty date.
class date {
 public:
  date() = default;
  static date from_julian(int32_t jd) {
    date d;
    d.jd_ = jd;
    return d;
  }
  // An invalid day (31.02, month 13, year 0) gives the empty date.
  static date from_ymd(int year, int month, int day);
  // "dd.mm.yyyy" (also "d.m.yyyy"); blanks or "  .  .    " give the empty date; nullopt when
  // malformed.
  static std::optional<date> parse(std::string_view dmy);
  // "yyyymmdd" as a D field stores it; eight blanks give the empty date; nullopt when malformed.
  static std::optional<date> parse_dtos(std::string_view yyyymmdd);
  static date today();
  // Whether a Julian day number lies in the calendar this type reads and writes
  // (01.01.0001 to 31.12.9999).
  static constexpr bool in_calendar(int64_t jd) { return jd >= 1721426 && jd <= 5373484; }

  bool empty() const { return jd_ == 0; }
  int32_t julian() const { return jd_; }
  int year() const;
  int month() const;
  int day() const;
  // 1 Monday ... 7 Sunday; 0 for the empty date.
  int day_of_week() const;

  std::string dtos() const;  // "yyyymmdd", eight blanks when empty
  std::string text() const;  // "dd.mm.yyyy", "  .  .    " when empty

  date operator+(int days) const { return empty() ? *this : from_julian(jd_ + days); }
  date operator-(int days) const { return empty() ? *this : from_julian(jd_ - days); }
  int operator-(date other) const { return jd_ - other.jd_; }
  auto operator<=>(const date&) const = default;

 private:
  int32_t jd_ = 0;
};

// A moment: day and milliseconds since midnight; the empty date-time has the empty day.
class datetime {
 public:
  datetime() = default;
  datetime(date day, int32_t ms) : day_(day), ms_(day.empty() ? 0 : ms) {}
  static datetime from_parts(int year, int month, int day, int hour, int minute, int second = 0);
  // "dd.mm.yyyy hh:mm" or "dd.mm.yyyy hh:mm:ss" or "dd.mm.yyyy"; nullopt when malformed.
  static std::optional<datetime> parse(std::string_view text);
  static datetime now();

  bool empty() const { return day_.empty(); }
  date day() const { return day_; }
  int32_t ms() const { return ms_; }
  int hour() const { return ms_ / 3600000; }
  int minute() const { return ms_ / 60000 % 60; }

  std::string text() const;       // "dd.mm.yyyy hh:mm", blank form when empty
  std::string time_text() const;  // "hh:mm"
  // Seconds from other to this (negative when this is earlier).
  double seconds_since(const datetime& other) const;
  datetime plus_seconds(double seconds) const;
  auto operator<=>(const datetime&) const = default;

 private:
  date day_;
  int32_t ms_ = 0;
};

enum class vkind { none, text, number, date, datetime, logic };

class value {
 public:
  value() = default;
  value(std::string s) : v_(std::move(s)) {}
  value(std::string_view s) : v_(std::string(s)) {}
  value(const char* s) : v_(std::string(s)) {}
  value(double n) : v_(n) {}
  value(int n) : v_(static_cast<double>(n)) {}
  value(long n) : v_(static_cast<double>(n)) {}
  value(long long n) : v_(static_cast<double>(n)) {}
  value(date d) : v_(d) {}
  value(datetime t) : v_(t) {}
  value(bool b) : v_(b) {}

  vkind kind() const { return static_cast<vkind>(v_.index()); }
  bool is_none() const { return kind() == vkind::none; }

  // Accessors throw xbase_error(wrong_type) when the value is of another kind.
  const std::string& as_text() const;
  double as_number() const;
  date as_date() const;
  datetime as_datetime() const;
  bool as_logic() const;

  // Empty as the program means it: blanks/tabs/line ends only, 0, blank date, false.
  bool is_empty() const;

  bool operator==(const value&) const = default;

 private:
  std::variant<std::monostate, std::string, double, date, datetime, bool> v_;
};

// "a text", "a number" ... for messages about a value of the wrong kind.
const char* kind_word(vkind k);

}  // namespace xb
