// How field items print values: number pictures, widths and decimals, texts, dates and code
// pages.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/report/format.h"

namespace {

// Checks the functions that turn a number, a value or raw table bytes into printed text, with no
// table or page involved. Apply_picture places a number in a picture, format_value chooses by the
// value's kind and an item's width, decimals and picture, and to_utf8 decodes bytes by a code
// page. A number that does not fit throws from either of the first two.
TEST(report_format, pictures_place_digits_separators_and_sign) {
  struct picture_case {
    double n;
    const char* picture;
    const char* expected;
  };
  // Each result is exactly as long as its picture. Separators before the first digit turn into
  // blanks, so 12 in "9,999" gives three blanks and 12, and a minus takes the place just left of
  // the first digit.
  const picture_case cases[] = {
      {1234567.891, "999 999 999.99", "  1 234 567.89"},
      {-1234.5, "999,999.99", " -1,234.50"},
      {12, "9,999", "   12"},
      {0.5, "999.99", "  0.50"},
      {0.5, ".99", ".50"},
      {2.345, "9.99", "2.35"},  // half away from zero
      {-2.345, "99.99", "-2.35"},
      {-0.001, "99.99", " 0.00"},  // rounds to zero: no sign
      {-12, "999", "-12"},
      {5, "$999", "$  5"},
      {1000, "9 999", "1 000"},
      {999, "9 999", "  999"},
      {7, "##", " 7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(report::apply_picture(c.n, c.picture), c.expected) << c.n << " " << c.picture;
}

TEST(report_format, a_number_that_does_not_fit_is_refused_not_starred) {
  struct overflow_case {
    double n;
    const char* picture;
  };
  // 999.995 rounds up to 1000.00, one digit too many; -123 needs a fourth place for its sign; 1e6
  // has seven digits for five places; ".99" has no place before the point.
  for (const auto& c : {overflow_case{999.995, "999.99"}, overflow_case{-123, "999"},
                        overflow_case{1e6, "99 999"}, overflow_case{1, ".99"}})
    EXPECT_THROW(report::apply_picture(c.n, c.picture), std::invalid_argument)
        << c.n << " " << c.picture;
  // Without a picture the width is the limit: 123.4 takes five characters and only four are
  // allowed.
  report::item it;
  it.width = 4;
  it.decimals = 1;
  EXPECT_THROW(report::format_value(xb::value(123.4), it), std::invalid_argument);
}

TEST(report_format, values_print_by_kind_width_decimals_and_functions) {
  struct value_case {
    xb::value v;
    int width, decimals;
    const char* picture;
    const char* expected;
  };
  // Here -1 means not given: a whole number then prints without decimals and 12.5 with two. Width
  // cuts a text, as "MV Al" shows, but pads a number on the left. An empty date and an empty value
  // print nothing.
  const value_case cases[] = {
      {xb::value(12.0), -1, -1, "", "12"},
      {xb::value(12.5), -1, -1, "", "12.50"},
      {xb::value(12.5), -1, 3, "", "12.500"},
      {xb::value(12.5), 8, 2, "", "   12.50"},
      {xb::value(-3.0), 5, -1, "", "   -3"},
      {xb::value(0.0), -1, -1, "@Z 999.99", ""},
      {xb::value(4.0), -1, -1, "@Z 999.99", "  4.00"},
      {xb::value("MV Alpha   "), -1, -1, "", "MV Alpha"},
      {xb::value("  indented"), -1, -1, "", "  indented"},
      {xb::value("MV Alpha"), 5, -1, "", "MV Al"},
      {xb::value("mv alpha"), -1, -1, "@!", "MV ALPHA"},
      {xb::value(xb::date::from_ymd(2024, 3, 5)), -1, -1, "", "05.03.2024"},
      {xb::value(xb::date()), -1, -1, "", ""},
      {xb::value(xb::datetime::from_parts(2024, 3, 5, 14, 30)), -1, -1, "", "05.03.2024 14:30"},
      {xb::value(true), -1, -1, "", ".T."},
      {xb::value(), -1, -1, "", ""},
  };
  for (const auto& c : cases) {
    report::item it;
    it.width = c.width;
    it.decimals = c.decimals;
    it.picture = c.picture;
    EXPECT_EQ(report::format_value(c.v, it), c.expected) << c.expected;
  }
}

TEST(report_format, table_bytes_become_utf8_by_their_code_page) {
  EXPECT_EQ(report::to_utf8("K\xf6ln \x80", report::charset::cp1252), "K\u00f6ln \u20ac");
  EXPECT_EQ(report::to_utf8("K\x94ln \xc9\xcd\xbb\xb3\xc8\xcd\xbc", report::charset::cp437),
            "K\u00f6ln \u2554\u2550\u2557\u2502\u255a\u2550\u255d");
  // Every byte above 127 has its own character.
  std::string all;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int c = 128; c < 256; ++c) all += static_cast<char>(c);
  std::string u = report::cp437_to_utf8(all);
  // Both end characters take two bytes in UTF-8, hence the 2 here and below.
  EXPECT_EQ(u.substr(0, 2), "\u00c7");
  EXPECT_EQ(u.substr(u.size() - 2), "\u00a0");
  // Windows-1251: the Cyrillic alphabet from 0xC0, Yo and the signs between.
  EXPECT_EQ(report::to_utf8("\xcf\xf0\xe8\xe2\xe5\xf2 \xa8\xb8 \xb9", report::charset::cp1251),
            "\u041f\u0440\u0438\u0432\u0435\u0442 \u0401\u0451 \u2116");
  // The same 128 bytes read by another code page give other characters at both ends.
  const std::string cyr = report::cp1251_to_utf8(all);
  EXPECT_EQ(cyr.substr(cyr.size() - 2), "\u044f");
  EXPECT_EQ(cyr.substr(0, 2), "\u0402");
}

}  // namespace
