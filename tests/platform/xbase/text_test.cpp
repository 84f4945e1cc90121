#include "platform/xbase/text.h"

#include <gtest/gtest.h>

#include "platform/xbase/expr.h"

namespace xb {
namespace {

TEST(xeq, prefix_rule) {
  struct row {
    const char* a;
    const char* b;
    bool eq;
  };
  const row rows[] = {
      {"V_NTYPB_ADM", "V_NTYP", true},
      {"ROTTERDAM", "ROTTER", true},
      {"ANY", "", true},
      {"", "", true},
      {"AB", "AB", true},
      {"AB", "AB ", true},  // a shorter left side counts as padded with blanks
      {"AB", "AB   ", true},
      {"", "   ", true},
      {"AB", "ABC", false},
      {"", "A", false},
      {"AB ", "AB", true},
      {"ROTTER", "ROTTERDAM", false},
      {"abc", "ABC", false},   // case matters
      {"AB", "AB \t", false},  // only blanks pad
      {" AB", "AB", false},
  };
  for (const auto& r : rows) EXPECT_EQ(xeq(r.a, r.b), r.eq) << "'" << r.a << "' = '" << r.b << "'";
}

TEST(xeq, binary_keys_compare_as_bytes) {
  std::string key("\x0f\x0f\xff\x10", 4);
  EXPECT_TRUE(xeq(key, key.substr(0, 3)));
  EXPECT_FALSE(xeq(key, std::string("\x0f\x0f\xfe", 3)));
  std::string with_nul("A\0B", 3);
  EXPECT_FALSE(xeq(with_nul, "A" + std::string("\0C", 2)));
}

TEST(cp1252, every_byte_survives_the_round_trip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = cp1252_to_utf8(all);
  EXPECT_EQ(utf8_to_cp1252(utf8), all);
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(one)), one) << b;
  }
}

TEST(cp1252, known_characters) {
  EXPECT_EQ(cp1252_to_utf8("\x80"), "\u20AC");
  EXPECT_EQ(cp1252_to_utf8("\x9F"), "\u0178");
  EXPECT_EQ(cp1252_to_utf8("\x96"), "\u2013");
  EXPECT_EQ(cp1252_to_utf8("\xE9t\xE9"), "\u00E9t\u00E9");
  EXPECT_EQ(cp1252_to_utf8("\x81"), "\u0081");  // undefined bytes keep their number
  EXPECT_EQ(utf8_to_cp1252("\u20AC 5"), "\x80 5");
  EXPECT_EQ(utf8_to_cp1252("\u00FC"), "\xFC");
}

TEST(cp1252, unmappable_and_malformed_become_question_marks) {
  EXPECT_EQ(utf8_to_cp1252("\u0416"), "?");          // Cyrillic
  EXPECT_EQ(utf8_to_cp1252("a\U0001F600b"), "a?b");  // outside the basic plane
  EXPECT_EQ(utf8_to_cp1252("\u0080"), "?");     // a C1 control the code page spends on the euro
  EXPECT_EQ(utf8_to_cp1252("x\xC3"), "x?");     // cut short
  EXPECT_EQ(utf8_to_cp1252("\xC0\xAF"), "??");  // overlong
  EXPECT_EQ(utf8_to_cp1252("\xFF"), "?");
}

TEST(text, case_trim_and_blank) {
  EXPECT_EQ(upper("abc xyz \xE9"), "ABC XYZ \xE9");  // ASCII only
  EXPECT_EQ(lower("ABC Xyz \xC9"), "abc xyz \xC9");
  EXPECT_EQ(trim_right("  a b  "), "  a b");
  EXPECT_EQ(trim_left("  a b  "), "a b  ");
  EXPECT_EQ(trim("  a b  "), "a b");
  EXPECT_EQ(trim("    "), "");
  EXPECT_EQ(trim("\ta\t"), "\ta\t");
  EXPECT_TRUE(is_blank(""));
  EXPECT_TRUE(is_blank(" \t\r\n"));
  EXPECT_FALSE(is_blank(" . "));
  EXPECT_FALSE(is_blank(std::string(1, '\0')));
}

// The one-liners that keys built in code use are the expression functions to the byte: each
// row gives the expression, the one-liner's answer, and the text both must be.
TEST(text, one_liners_answer_as_the_expression_functions) {
  const struct {
    const char* expr;
    std::string line;
    std::string want;
  } rows[] = {
      {"STR(-12.5, 6, 1)", str(-12.5, 6, 1), " -12.5"},
      {"STR(-0.5, 4, 1)", str(-0.5, 4, 1), "-0.5"},
      {"STR(-0.5, 3, 1)", str(-0.5, 3, 1), "-.5"},      // no room for the leading zero
      {"STR(-7)", str(-7), "        -7"},               // width 10, no decimals
      {"STR(2.675, 5, 2)", str(2.675, 5, 2), " 2.68"},  // half away from zero as written
      {"STR(-2.5)", str(-2.5), "        -3"},
      {"STR(123.456, 5, 2)", str(123.456, 5, 2), "123.5"},  // decimals dropped to fit
      {"STR(1234.5, 4, 1)", str(1234.5, 4, 1), "1235"},
      {"STR(123456, 4)", str(123456, 4), "****"},  // too wide even whole
      {"STR(-100, 3)", str(-100, 3), "***"},
      {"STR(3.7, 5, -1)", str(3.7, 5, -1), "    4"},
      {"STR(5, 0)", str(5, 0), ""},
      {"STR(5, -3)", str(5, -3), ""},
      {"STR(1, 5000)", str(1, 5000), std::string(999, ' ') + "1"},  // widths stop at 1000
      {"PADR('abc', 5)", padr("abc", 5), "abc  "},
      {"PADR('abcdef', 3)", padr("abcdef", 3), "abc"},
      {"PADR('ab', 4, '*-')", padr("ab", 4, '*'), "ab**"},
      {"PADR('abc', 3)", padr("abc", 3), "abc"},
      {"PADR('abc', 0)", padr("abc", 0), ""},
      {"PADR('abc', -2)", padr("abc", 0), ""},
      {"PADR('', 2)", padr("", 2), "  "},
      {"LEFT('abcdef', 3)", left("abcdef", 3), "abc"},
      {"LEFT('ab', 5)", left("ab", 5), "ab"},
      {"LEFT('abc', 0)", left("abc", 0), ""},
      {"LEFT('abc', -1)", left("abc", 0), ""},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.line, r.want) << r.expr;
    EXPECT_EQ(eval_constant(r.expr), value(r.want)) << r.expr;
  }
}

}  // namespace
}  // namespace xb
