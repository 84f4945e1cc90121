/*
 * Pins down the calendar date, the datetime and the variant value built on them. Dates are checked
 * as conversions that must undo one another: year, month and day to a day number and back, then to
 * the two text forms and back. An impossible day or time yields the empty object from the from_ymd
 * and from_parts builders, but no value at all from the parsers, because a parser must keep
 * "blank" apart from "malformed". The value tests then check that a kind is read only through its
 * own accessor, and what counts as empty.
 */
#include "platform/xbase/value.h"

#include <gtest/gtest.h>

#include "platform/xbase/error.h"

namespace xb {
namespace {

TEST(date, calendar_round_trip_across_centuries_and_leap_years) {
  struct ymd {
    int y, m, d;
  };
  // Both ends of the accepted range, years 1 and 9999, stand beside the leap rule's awkward cases:
  // 1900 divides by 100 and has no 29 February, while 2000 divides by 400 and has one.
  const ymd days[] = {{1, 1, 1},     {1582, 10, 15}, {1899, 12, 31}, {1900, 2, 28},
                      {1900, 3, 1},  {2000, 2, 29},  {2000, 3, 1},   {2023, 12, 31},
                      {2024, 2, 29}, {2095, 1, 1},   {9999, 12, 31}};
  for (const auto& p : days) {
    date d = date::from_ymd(p.y, p.m, p.d);
    ASSERT_FALSE(d.empty()) << p.y << "-" << p.m << "-" << p.d;
    EXPECT_EQ(d.year(), p.y);
    EXPECT_EQ(d.month(), p.m);
    EXPECT_EQ(d.day(), p.d);
    EXPECT_EQ(date::parse(d.text()), d);
    EXPECT_EQ(date::parse_dtos(d.dtos()), d);
  }
  // An absolute anchor: the round trips above would still pass if the day numbers were all shifted
  // by the same amount.
  EXPECT_EQ(date::from_ymd(2000, 1, 1).julian(), 2451545);
}

TEST(date, invalid_days_give_the_empty_date) {
  struct ymd {
    int y, m, d;
  };
  const ymd bad[] = {{1900, 2, 29}, {2023, 2, 29}, {2024, 2, 30}, {2024, 4, 31}, {2024, 13, 1},
                     {2024, 0, 10}, {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const auto& p : bad) {
    EXPECT_TRUE(date::from_ymd(p.y, p.m, p.d).empty()) << p.y << "-" << p.m << "-" << p.d;
  }
}

TEST(date, arithmetic) {
  date feb28 = date::from_ymd(2024, 2, 28);
  EXPECT_EQ(feb28 + 1, date::from_ymd(2024, 2, 29));
  EXPECT_EQ(feb28 + 2, date::from_ymd(2024, 3, 1));
  EXPECT_EQ(date::from_ymd(2023, 2, 28) + 1, date::from_ymd(2023, 3, 1));
  EXPECT_EQ(date::from_ymd(2000, 1, 1) - 1, date::from_ymd(1999, 12, 31));
  // From 2024 through 2094 there are 71 years, of which 2024, 2028 ... 2092 are the 18 leap years,
  // one extra day apiece.
  EXPECT_EQ(date::from_ymd(2095, 1, 1) - date::from_ymd(2024, 1, 1), 71 * 365 + 18);
  EXPECT_EQ(date::from_ymd(2024, 3, 1) - date::from_ymd(2024, 2, 1), 29);
  // The empty date stays empty under arithmetic.
  EXPECT_TRUE((date() + 5).empty());
  EXPECT_TRUE((date() - 5).empty());
  EXPECT_LT(date(), date::from_ymd(1, 1, 1));
  // Far past the calendar, the conversion still has no overflow (the sanitizer build checks).
  EXPECT_GT(date::from_julian(0x7FFFFFFF).year(), 9999);
  EXPECT_LT(date::from_julian(-0x7FFFFFFF).year(), 1);
}

TEST(date, day_of_week_starts_on_monday) {
  EXPECT_EQ(date::from_ymd(2024, 1, 1).day_of_week(), 1);  // Monday
  EXPECT_EQ(date::from_ymd(2000, 1, 1).day_of_week(), 6);  // Saturday
  EXPECT_EQ(date::from_ymd(2024, 3, 3).day_of_week(), 7);  // Sunday
  EXPECT_EQ(date::from_ymd(1900, 1, 1).day_of_week(), 1);  // Monday
  // Zero lies outside the 1 to 7 of real days, so a caller can tell the empty date from a Monday.
  EXPECT_EQ(date().day_of_week(), 0);
}

TEST(date, parse_and_text_forms) {
  struct row {
    const char* in;
    const char* text;  // nullptr: malformed
  };
  // Day and month may have one or two digits but not three, and the year needs four. A blank
  // template or an empty string is a valid empty date, not an error.
  const row rows[] = {
      {"01.03.2024", "01.03.2024"}, {"1.3.2024", "01.03.2024"}, {" 29.02.2000 ", "29.02.2000"},
      {"  .  .    ", "  .  .    "}, {"", "  .  .    "},         {"29.02.1900", nullptr},
      {"31.04.2024", nullptr},      {"01.13.2024", nullptr},    {"01.03.24", nullptr},
      {"01/03/2024", nullptr},      {"1.3.2024x", nullptr},     {"abc", nullptr},
      {"001.03.2024", nullptr},
  };
  for (const auto& r : rows) {
    auto d = date::parse(r.in);
    if (!r.text) {
      EXPECT_FALSE(d.has_value()) << r.in;
    } else {
      // Must be an ASSERT: the next line dereferences the optional.
      ASSERT_TRUE(d.has_value()) << r.in;
      EXPECT_EQ(d->text(), r.text) << r.in;
    }
  }
  EXPECT_EQ(date::from_ymd(5, 7, 9).text(), "09.07.0005");
  EXPECT_EQ(date::from_ymd(5, 7, 9).dtos(), "00050709");
  EXPECT_EQ(date().dtos(), "        ");
}

TEST(date, parse_dtos) {
  EXPECT_EQ(date::parse_dtos("20240229"), date::from_ymd(2024, 2, 29));
  EXPECT_EQ(date::parse_dtos("        "), date());
  EXPECT_FALSE(date::parse_dtos("20230229").has_value());
  EXPECT_FALSE(date::parse_dtos("2024022").has_value());
  // Eight characters long, so the length check alone would let it through; the dashes have to be
  // refused as well.
  EXPECT_FALSE(date::parse_dtos("2024-2-1").has_value());
  EXPECT_FALSE(date::parse_dtos("00000000").has_value());
}

TEST(date, today_is_a_valid_day) {
  date t = date::today();
  EXPECT_FALSE(t.empty());
  EXPECT_GE(t.year(), 2024);
  EXPECT_EQ(date::from_ymd(t.year(), t.month(), t.day()), t);
}

TEST(datetime, parts_text_and_parse) {
  datetime t = datetime::from_parts(2024, 2, 29, 23, 5, 7);
  EXPECT_EQ(t.text(), "29.02.2024 23:05");
  EXPECT_EQ(t.time_text(), "23:05");
  EXPECT_EQ(t.hour(), 23);
  EXPECT_EQ(t.minute(), 5);
  // Milliseconds since midnight, here 83,107 seconds times 1000. The seconds count although text()
  // shows only hours and minutes.
  EXPECT_EQ(t.ms(), (23 * 3600 + 5 * 60 + 7) * 1000);
  EXPECT_EQ(datetime::parse("29.02.2024 23:05:07"), t);
  EXPECT_EQ(datetime::parse("29.02.2024 23:05"), datetime::from_parts(2024, 2, 29, 23, 5));
  EXPECT_EQ(datetime::parse("29.02.2024"), datetime::from_parts(2024, 2, 29, 0, 0));
  // The empty datetime's text must parse back as empty, and it is as wide as a filled one.
  EXPECT_EQ(datetime::parse(datetime().text()), datetime());
  EXPECT_EQ(datetime().text().size(), t.text().size());
  // The hour ends at 23 and the minute at 59; once a time is begun, both hour and two-digit
  // minutes are required.
  for (const char* bad : {"29.02.2023 10:00", "01.01.2024 24:00", "01.01.2024 10:60",
                          "01.01.2024 10", "01.01.2024 10:5", "01.01.2024 x"}) {
    EXPECT_FALSE(datetime::parse(bad).has_value()) << bad;
  }
  EXPECT_TRUE(datetime::from_parts(2024, 2, 30, 1, 0).empty());
  EXPECT_TRUE(datetime::from_parts(2024, 1, 1, 25, 0).empty());
}

TEST(datetime, seconds_arithmetic_crosses_midnight) {
  datetime late = datetime::from_parts(2023, 12, 31, 23, 59, 30);
  // 23:59:30 plus 45 seconds is 30 seconds to midnight and 15 beyond, so the day, month and year
  // all roll over.
  datetime next = late.plus_seconds(45);
  EXPECT_EQ(next, datetime::from_parts(2024, 1, 1, 0, 0, 15));
  EXPECT_DOUBLE_EQ(next.seconds_since(late), 45);
  EXPECT_DOUBLE_EQ(late.seconds_since(next), -45);
  EXPECT_EQ(next.plus_seconds(-45), late);
  EXPECT_EQ(late.plus_seconds(-86400.0 * 365), datetime::from_parts(2022, 12, 31, 23, 59, 30));
  EXPECT_TRUE(datetime().plus_seconds(10).empty());
  EXPECT_TRUE(late.plus_seconds(1e300).empty());  // beyond the calendar
  EXPECT_FALSE(datetime::now().empty());
}

TEST(value, accessors_refuse_other_kinds) {
  // A string literal must land on text: left to the built-in conversions, a pointer would prefer
  // bool.
  value t("abc"), n(1.5), d(date::from_ymd(2024, 1, 1)), l(true), none;
  EXPECT_EQ(t.as_text(), "abc");
  EXPECT_EQ(n.as_number(), 1.5);
  EXPECT_EQ(d.as_date(), date::from_ymd(2024, 1, 1));
  EXPECT_TRUE(l.as_logic());
  EXPECT_EQ(value(7).kind(), vkind::number);
  EXPECT_EQ(value(std::string_view("x")).kind(), vkind::text);
  try {
    (void)n.as_text();
    // Reached only if as_text() did not throw. The try block is used instead of EXPECT_THROW so
    // that the error code can be checked too.
    FAIL() << "a number read as text";
  } catch (const xbase_error& e) {
    EXPECT_EQ(e.code(), errc::wrong_type);
  }
  EXPECT_THROW((void)t.as_number(), xbase_error);
  EXPECT_THROW((void)l.as_date(), xbase_error);
  EXPECT_THROW((void)d.as_datetime(), xbase_error);
  EXPECT_THROW((void)none.as_logic(), xbase_error);
}

TEST(value, is_empty) {
  const value empties[] = {value(),     value(""),     value(" \t\r\n "), value(0.0),
                           value(-0.0), value(date()), value(false),      value(datetime())};
  for (const auto& v : empties) EXPECT_TRUE(v.is_empty()) << static_cast<int>(v.kind());
  // Near misses: blanks around a letter, a number close to zero, and a midnight whose time part is
  // zero but whose date is set.
  const value full[] = {value(" a "), value(0.001), value(date::from_ymd(2024, 1, 1)), value(true),
                        value(datetime::from_parts(2024, 1, 1, 0, 0))};
  for (const auto& v : full) EXPECT_FALSE(v.is_empty()) << static_cast<int>(v.kind());
}

}  // namespace
}  // namespace xb
