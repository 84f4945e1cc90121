#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/xbase/error.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/structure.h"

namespace xb {
namespace {

// One record of every type, filled with a marker byte so stray writes show.
class codec_test : public ::testing::Test {
 protected:
  structure s{field_def::c("name", 10),    field_def::n("amount", 8, 2), field_def::n("qty", 5),
              field_def::f("rate", 10, 4), field_def::d("dat"),          field_def::t("moment"),
              field_def::l("ok"),          field_def::i("count"),        field_def::y("price"),
              field_def::b("weight", 3),   field_def::m("notes"),        field_def::g("pic")};
  std::string rec = std::string(s.record_length(), '#');

  const field_def& f(const char* name) { return s[static_cast<size_t>(s.find(name))]; }
  std::string raw(const char* name) { return std::string(raw_field(f(name), rec.data())); }
  void put(const char* name, const value& v) { encode_field(f(name), v, rec.data()); }
  value get(const char* name) { return decode_field(f(name), rec.data()); }
  void set_raw(const char* name, std::string_view bytes) {
    ASSERT_EQ(bytes.size(), f(name).width);
    std::memcpy(rec.data() + f(name).offset, bytes.data(), bytes.size());
  }
};

TEST_F(codec_test, layout_of_the_structure) {
  EXPECT_EQ(s.size(), 12u);
  EXPECT_EQ(f("NAME").offset, 1u);  // byte 0 is the deleted flag
  EXPECT_EQ(f("amount").offset, 11u);
  EXPECT_EQ(f("qty").offset, 19u);
  EXPECT_EQ(f("dat").width, 8);
  EXPECT_EQ(f("moment").width, 8);
  EXPECT_EQ(f("ok").width, 1);
  EXPECT_EQ(f("count").width, 4);
  EXPECT_EQ(f("price").width, 8);
  EXPECT_EQ(f("weight").width, 8);
  EXPECT_EQ(f("notes").width, 4);
  EXPECT_EQ(s.record_length(), 1u + 10 + 8 + 5 + 10 + 8 + 8 + 1 + 4 + 8 + 8 + 4 + 4);
  EXPECT_EQ(s.find("Amount"), 1);
  EXPECT_EQ(s.find("amoun"), -1);
  EXPECT_TRUE(s.has_memo());
  EXPECT_FALSE(structure({field_def::c("a", 1)}).has_memo());
}

TEST_F(codec_test, fixed_widths_win_over_what_was_given) {
  field_def d = field_def::d("d");
  d.width = 3;
  field_def l = field_def::l("l");
  l.width = 9;
  field_def m10 = field_def::m("m10");
  m10.width = 10;  // older files keep the block number in ASCII
  structure t{d, l, m10};
  EXPECT_EQ(t[0].width, 8);
  EXPECT_EQ(t[1].width, 1);
  EXPECT_EQ(t[2].width, 10);
  EXPECT_EQ(t[0].name, "D");
  EXPECT_EQ(t.record_length(), 20u);
}

TEST(structure, names_are_checked_and_null_flags_hidden) {
  EXPECT_THROW(structure({field_def::c("much_too_long", 1)}), xbase_error);
  EXPECT_THROW(structure({field_def::c("", 1)}), xbase_error);
  EXPECT_THROW(structure({field_def::c("a", 1), field_def::c("A", 2)}), xbase_error);
  try {
    structure({field_def::c("abcdefghijk", 1)});
  } catch (const xbase_error& e) {
    EXPECT_EQ(e.code(), errc::invalid);
    EXPECT_NE(e.reason().find("ABCDEFGHIJK"), std::string::npos);
  }
  field_def nf;
  nf.name = "_NullFlags";
  nf.type = ftype::nullflags;
  nf.width = 1;
  structure t{field_def::c("kod", 4), nf};
  EXPECT_EQ(t[1].name, "_NULLFLAGS");
  EXPECT_EQ(t.find("_NullFlags"), -1);
  EXPECT_EQ(t.find("KOD"), 0);
  EXPECT_EQ(t.record_length(), 6u);
}

TEST_F(codec_test, round_trip_of_every_type) {
  const date day = date::from_ymd(2024, 2, 29);
  const datetime moment = datetime::from_parts(2024, 2, 29, 13, 45, 12);
  struct row {
    const char* field;
    value in;
    value out;
    const char* bytes;  // nullptr for binary fields
  };
  const row rows[] = {
      {"name", value("ABC"), value("ABC       "), "ABC       "},
      {"name", value("\x0f\x0f\xff\x10"), value("\x0f\x0f\xff\x10      "), nullptr},
      {"name", value("0123456789"), value("0123456789"), "0123456789"},
      {"amount", value(1234.5), value(1234.5), " 1234.50"},
      {"amount", value(-0.004), value(0.0), "    0.00"},  // no "-0.00"
      {"amount", value(-12.345), value(-12.35), "  -12.35"},
      {"qty", value(42), value(42), "   42"},
      {"qty", value(-9999), value(-9999), "-9999"},
      {"rate", value(1.729), value(1.729), "    1.7290"},
      {"dat", value(day), value(day), "20240229"},
      {"dat", value(date()), value(date()), "        "},
      {"ok", value(true), value(true), "T"},
      {"ok", value(false), value(false), "F"},
      {"moment", value(moment), value(moment), nullptr},
      {"count", value(-2147483648.0), value(-2147483648.0), nullptr},
      {"count", value(2147483647), value(2147483647), nullptr},
      {"price", value(12.34567), value(12.3457), nullptr},
      {"price", value(-0.00005), value(-0.0001), nullptr},
      {"weight", value(0.1 + 0.2), value(0.1 + 0.2), nullptr},
      {"notes", value(77), value(77), nullptr},
      {"pic", value(0), value(0), nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.field);
    std::string before = rec;
    put(r.field, r.in);
    EXPECT_EQ(get(r.field), r.out);
    if (r.bytes) {
      EXPECT_EQ(raw(r.field), r.bytes);
    }
    // Nothing outside the field changed.
    const field_def& fd = f(r.field);
    EXPECT_EQ(rec.substr(0, fd.offset), before.substr(0, fd.offset));
    EXPECT_EQ(rec.substr(fd.offset + fd.width), before.substr(fd.offset + fd.width));
  }
}

TEST_F(codec_test, binary_layouts_are_little_endian) {
  put("count", value(0x01020304));
  EXPECT_EQ(raw("count"), std::string("\x04\x03\x02\x01", 4));
  put("price", value(1.5));  // 15000 scaled by 10^4
  EXPECT_EQ(raw("price"), std::string("\x98\x3a\0\0\0\0\0\0", 8));
  put("moment", value(datetime(date::from_julian(2460370), 1000)));
  EXPECT_EQ(raw("moment"), std::string("\xd2\x8a\x25\x00\xe8\x03\x00\x00", 8));
  put("weight", value(1.0));
  EXPECT_EQ(raw("weight"), std::string("\0\0\0\0\0\0\xf0\x3f", 8));
  put("notes", value(258));
  EXPECT_EQ(raw("notes"), std::string("\x02\x01\0\0", 4));
}

TEST_F(codec_test, none_blanks_the_field) {
  put("name", value(""));
  EXPECT_EQ(raw("name"), std::string(10, ' '));
  struct row {
    const char* field;
    std::string bytes;
  };
  const row rows[] = {
      {"name", std::string(10, ' ')},
      {"amount", std::string(8, ' ')},
      {"dat", std::string(8, ' ')},
      {"moment", std::string(8, '\0')},
      {"ok", " "},
      {"count", std::string(4, '\0')},
      {"price", std::string(8, '\0')},
      {"weight", std::string(8, '\0')},
      {"notes", std::string(4, '\0')},
  };
  for (const auto& r : rows) {
    put(r.field, value());
    EXPECT_EQ(raw(r.field), r.bytes) << r.field;
  }
  EXPECT_EQ(get("amount"), value(0.0));
  EXPECT_EQ(get("dat"), value(date()));
  EXPECT_EQ(get("moment"), value(datetime()));
  EXPECT_EQ(get("ok"), value(false));
}

TEST_F(codec_test, rounding_is_half_away_from_zero) {
  struct row {
    double in;
    int decimals;
    double rounded;
    const char* text;  // in width 8
  };
  const row rows[] = {
      {0.125, 2, 0.13, "    0.13"},    {-0.125, 2, -0.13, "   -0.13"},
      {2.675, 2, 2.68, "    2.68"},    {-2.675, 2, -2.68, "   -2.68"},
      {1.005, 2, 1.01, "    1.01"},    {1.015, 2, 1.02, "    1.02"},
      {0.285, 2, 0.29, "    0.29"},    {1.45, 1, 1.5, "     1.5"},
      {2.5, 0, 3, "       3"},         {-2.5, 0, -3, "      -3"},
      {0.5, 0, 1, "       1"},         {0.49999, 0, 0, "       0"},
      {99.995, 2, 100, "  100.00"},    {1234.5678, 3, 1234.568, "1234.568"},
      {0.1 + 0.2, 2, 0.3, "    0.30"}, {1.2449999999999999, 2, 1.25, "    1.25"},
      {5e-324, 2, 0, "    0.00"},
  };
  for (const auto& r : rows) {
    EXPECT_DOUBLE_EQ(round_half_away(r.in, r.decimals), r.rounded) << r.in;
    EXPECT_EQ(format_number(r.in, 8, r.decimals), std::optional<std::string>(r.text)) << r.in;
  }
  EXPECT_DOUBLE_EQ(round_half_away(1250, -2), 1300);
  EXPECT_DOUBLE_EQ(round_half_away(-1249, -2), -1200);
  put("amount", value(0.125));
  EXPECT_EQ(raw("amount"), "    0.13");
  put("amount", value(-0.125));
  EXPECT_EQ(get("amount"), value(-0.13));
}

TEST(format_number, width_limits) {
  EXPECT_EQ(format_number(99.99, 5, 2), "99.99");
  EXPECT_EQ(format_number(99.99, 6, 2), " 99.99");
  EXPECT_EQ(format_number(-9.99, 5, 2), "-9.99");
  EXPECT_EQ(format_number(0.5, 3, 2), ".50");  // no room for the leading zero
  EXPECT_EQ(format_number(-0.5, 4, 2), "-.50");
  EXPECT_EQ(format_number(1e15, 16, 0), "1000000000000000");
  EXPECT_FALSE(format_number(100, 5, 2).has_value());
  EXPECT_FALSE(format_number(99.995, 5, 2).has_value());  // rounds up out of the width
  EXPECT_FALSE(format_number(-10, 2, 0).has_value());
  EXPECT_FALSE(format_number(std::nan(""), 10, 2).has_value());
  EXPECT_FALSE(format_number(INFINITY, 10, 2).has_value());
  EXPECT_FALSE(format_number(1, 0, 0).has_value());
}

TEST_F(codec_test, too_wide_values_are_refused_and_leave_the_record_alone) {
  put("amount", value(1.0));
  put("name", value("KEEP"));
  put("count", value(5));
  struct row {
    const char* field;
    value v;
    const char* named;  // the field and type the message names
  };
  const row rows[] = {
      {"amount", value(123456.0), "AMOUNT N(8,2)"},
      {"amount", value(-99999.995), "AMOUNT N(8,2)"},
      {"qty", value(123456), "QTY N(5,0)"},
      {"name", value("ELEVEN CHRS"), "NAME C(10)"},
      {"count", value(2147483648.0), "COUNT I"},
      {"count", value(1.5), "COUNT I"},
      {"notes", value(-1), "NOTES M"},
      {"amount", value(std::nan("")), "AMOUNT N(8,2)"},
  };
  for (const auto& r : rows) {
    std::string before = rec;
    try {
      put(r.field, r.v);
      ADD_FAILURE() << r.field << " took a value too wide";
    } catch (const xbase_error& e) {
      EXPECT_EQ(e.code(), errc::value_too_wide) << r.field;
      EXPECT_NE(e.reason().find(r.named), std::string::npos) << e.reason();
    }
    EXPECT_EQ(rec, before) << r.field;
  }
  try {
    put("qty", value(123456));
  } catch (const xbase_error& e) {
    EXPECT_EQ(e.reason(), "value 123456 does not fit field QTY N(5,0)");
  }
}

TEST_F(codec_test, wrong_kinds_are_refused) {
  struct row {
    const char* field;
    value v;
  };
  const row rows[] = {{"name", value(1)},     {"amount", value("1")}, {"dat", value("20240101")},
                      {"ok", value(1)},       {"count", value(true)}, {"price", value(date())},
                      {"moment", value("x")}, {"notes", value("x")}};
  for (const auto& r : rows) {
    std::string before = rec;
    try {
      put(r.field, r.v);
      ADD_FAILURE() << r.field;
    } catch (const xbase_error& e) {
      EXPECT_EQ(e.code(), errc::wrong_type) << r.field;
    }
    EXPECT_EQ(rec, before);
  }
  // A date-time field takes a date as its midnight; a date field the day of a date-time.
  put("moment", value(date::from_ymd(2024, 5, 1)));
  EXPECT_EQ(get("moment"), value(datetime::from_parts(2024, 5, 1, 0, 0)));
  put("dat", value(datetime::from_parts(2024, 5, 2, 10, 0)));
  EXPECT_EQ(get("dat"), value(date::from_ymd(2024, 5, 2)));
}

// A date-time's day number and milliseconds as a T field stores them.
std::string moment_bytes(uint32_t day, uint32_t ms) {
  std::string b(8, '\0');
  for (int i = 0; i < 4; ++i) {
    b[static_cast<size_t>(i)] = static_cast<char>(day >> (8 * i));
    b[static_cast<size_t>(4 + i)] = static_cast<char>(ms >> (8 * i));
  }
  return b;
}

TEST_F(codec_test, unreadable_stored_values) {
  struct row {
    const char* field;
    std::string bytes;
    value v;
  };
  const datetime first = datetime::from_parts(1, 1, 1, 0, 0);
  const datetime last = datetime::from_parts(9999, 12, 31, 23, 59, 59);
  const row rows[] = {
      // Day numbers outside the calendar (before 01.01.0001, after 31.12.9999) read as empty.
      {"moment", moment_bytes(first.day().julian(), 0), value(first)},
      {"moment", moment_bytes(first.day().julian() - 1, 0), value(datetime())},
      {"moment", moment_bytes(last.day().julian(), 86399000), value(last)},
      {"moment", moment_bytes(last.day().julian() + 1, 0), value(datetime())},
      {"moment", moment_bytes(0x7FFFFFFF, 86399000), value(datetime())},
      {"moment", moment_bytes(0x80000000, 0), value(datetime())},
      {"amount", "********", value(0.0)},
      {"amount", "  12.5x ", value(0.0)},
      {"amount", "        ", value(0.0)},
      {"amount", "  +12.5 ", value(12.5)},
      {"amount", "12.5    ", value(12.5)},
      {"amount", "   -.50 ", value(-0.5)},
      {"amount", "  1e5   ", value(0.0)},
      {"amount", std::string(8, '\0'), value(0.0)},
      {"qty", "  - 1", value(0.0)},
      {"dat", "2024AB01", value(date())},
      {"dat", "20240230", value(date())},
      {"dat", std::string(8, '\0'), value(date())},
      {"moment", std::string(8, ' '), value(datetime())},
      {"ok", "?", value(false)},
      {"ok", "y", value(true)},
      {"ok", "t", value(true)},
      {"ok", "N", value(false)},
      {"ok", " ", value(false)},
  };
  for (const auto& r : rows) {
    set_raw(r.field, r.bytes);
    EXPECT_EQ(get(r.field), r.v) << r.field << " '" << r.bytes << "'";
  }
}

TEST(codec_memo, ten_digit_block_numbers) {
  field_def m = field_def::m("notes");
  m.width = 10;
  structure s{m};
  std::string rec(s.record_length(), '#');
  encode_field(s[0], value(1234), rec.data());
  EXPECT_EQ(rec.substr(1), "      1234");
  EXPECT_EQ(decode_field(s[0], rec.data()), value(1234));
  encode_field(s[0], value(), rec.data());
  EXPECT_EQ(rec.substr(1), std::string(10, ' '));
  EXPECT_EQ(decode_field(s[0], rec.data()), value(0));
}

TEST(codec_text, wide_character_fields) {
  structure s{field_def::c("long", 300)};
  std::string rec(s.record_length(), '#');
  std::string text(300, 'x');
  encode_field(s[0], value(text), rec.data());
  EXPECT_EQ(decode_field(s[0], rec.data()).as_text(), text);
  EXPECT_THROW(encode_field(s[0], value(text + "y"), rec.data()), xbase_error);
}

}  // namespace
}  // namespace xb
