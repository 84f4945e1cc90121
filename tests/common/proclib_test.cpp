// The procedure library's plain functions: text layout, time differences, whole-file text,
// amounts in words and the word-processor object.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/amounts_in_words.h"
#include "common/com_instance.h"
#include "common/memo_file_helpers.h"
#include "common/text_helpers.h"
#include "common/time_helpers.h"
#include "platform/xbase/text.h"
#include "temp_dir.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;

TEST(center, pads_before_and_optionally_after_or_cuts) {
  const std::string ten = "ABCDEFGHIJ";
  struct row {
    std::string text;
    int width;
    bool pad_right;
    std::string expected;
  };
  const std::vector<row> rows = {
      {ten, 75, false, std::string(32, ' ') + ten},
      {ten, 75, true, std::string(32, ' ') + ten + std::string(33, ' ')},
      {"AB", 5, true, " AB  "},
      {"AB", 5, false, " AB"},
      {ten, 10, true, ten},
      {ten, 4, false, "ABCD"},
      {"", 3, true, "   "},
  };
  for (const row& r : rows) {
    EXPECT_EQ(center(r.text, r.width, r.pad_right), r.expected)
        << "'" << r.text << "' in " << r.width << (r.pad_right ? " padded" : "");
  }
  EXPECT_EQ(center(ten, 75, false).size(), 42u);
}

TEST(wd, right_aligns_rounds_and_writes_a_number_too_wide_whole) {
  struct row {
    double n;
    int w, d;
    std::string expected;
  };
  const std::vector<row> rows = {
      {4.5, 7, 3, "  4.500"},
      {-12.345, 8, 2, "  -12.35"},  // halves away from zero
      {0.125, 6, 2, "  0.13"},
      {-0.001, 6, 2, "  0.00"},       // no minus on a rounded zero
      {1000, 7, 3, "1000.000"},       // a duration of 1,000 days in 7.3
      {1e9, 12, 2, "1000000000.00"},  // a thousand million in 12.2
      {0.5, 3, 2, "0.50"},            // the leading zero is kept when too wide
      {-99.999, 7, 3, "-99.999"},
      {42, 4, 0, "  42"},
      {std::numeric_limits<double>::quiet_NaN(), 5, 1, "     "},
      {std::numeric_limits<double>::infinity(), 3, 0, "   "},
  };
  for (const row& r : rows) {
    EXPECT_EQ(wd(r.n, r.w, r.d), r.expected) << r.n << " " << r.w << "." << r.d;
    EXPECT_EQ(wd_left(r.n, r.w, r.d), std::string(xb::trim_left(r.expected))) << r.n;
  }
}

TEST(minus_d, days_between_moments_rounded_half_away_from_zero) {
  const xb::datetime start = xb::datetime::from_parts(2005, 3, 14, 6, 0);
  struct row {
    xb::datetime to;
    int decimals;
    double expected;
  };
  const std::vector<row> rows = {
      {xb::datetime::from_parts(2005, 3, 15, 18, 0), 3, 1.5},
      {xb::datetime::from_parts(2005, 3, 14, 7, 0), 3, 0.042},
      {xb::datetime::from_parts(2005, 3, 14, 7, 0), 2, 0.04},
      {xb::datetime::from_parts(2005, 3, 14, 7, 30), 3, 0.063},  // 0.0625 exactly
      {xb::datetime::from_parts(2005, 3, 14, 4, 30), 3, -0.063},
      {xb::datetime::from_parts(2005, 3, 12, 18, 0), 3, -1.5},
      {xb::datetime::from_parts(2005, 3, 14, 6, 0), 3, 0},
      {xb::datetime::from_parts(2006, 3, 14, 6, 0), 0, 365},
  };
  for (const row& r : rows) {
    EXPECT_DOUBLE_EQ(minus_d(start, r.to, r.decimals), r.expected) << r.to.text();
  }
  EXPECT_DOUBLE_EQ(minus_d(start, xb::datetime::from_parts(2005, 3, 14, 7, 0)), 0.042)
      << "three decimals when none are given";
  EXPECT_EQ(minus_d(start, xb::datetime{}), 0);
  EXPECT_EQ(minus_d(xb::datetime{}, start), 0);
}

TEST(minus_dd, whole_days_between_dates) {
  const xb::date a = xb::date::from_ymd(2005, 3, 14);
  EXPECT_EQ(minus_dd(a, xb::date::from_ymd(2005, 3, 20)), 6);
  EXPECT_EQ(minus_dd(xb::date::from_ymd(2005, 3, 20), a), -6);
  EXPECT_EQ(minus_dd(xb::date::from_ymd(2004, 2, 28), xb::date::from_ymd(2004, 3, 1)), 2);
  EXPECT_EQ(minus_dd(a, xb::date{}), 0);
  EXPECT_EQ(minus_dd(xb::date{}, a), 0);
}

class memo_files : public ::testing::Test {
 protected:
  std::string at(const std::string& rel) const { return dir_.file(rel); }
  kelt_test::temp_dir dir_{"text_files"};
};

TEST_F(memo_files, write_then_read_keeps_every_byte_and_replaces_the_old_file) {
  const std::string text = std::string("line one\r\nline two \xE4\xF6\xFC\r\n") + '\0' + "end";
  EXPECT_EQ(memowrit(at("a.txt"), text), static_cast<long>(text.size()));
  EXPECT_EQ(memoread(at("a.txt")), text);

  EXPECT_EQ(memowrit(at("a.txt"), "short"), 5) << "a longer old file is replaced, not overlaid";
  EXPECT_EQ(memoread(at("a.txt")), "short");

  EXPECT_EQ(memowrit(at("empty.txt"), ""), 0);
  EXPECT_TRUE(fs::exists(at("empty.txt")));
  EXPECT_EQ(memoread(at("empty.txt")), "");
}

TEST_F(memo_files, missing_files_and_directories_give_empty_and_zero) {
  EXPECT_EQ(memoread(at("none.txt")), "");
  EXPECT_EQ(memoread(dir_.path().string()), "") << "a directory is not a file";
  EXPECT_EQ(memowrit(at("missing/b.txt"), "text"), 0);
  EXPECT_FALSE(fs::exists(at("missing")));
}

TEST(sumtomoney, groups_of_three_two_decimals_sign_before_the_first_digit) {
  const std::vector<std::pair<double, std::string>> rows = {
      {1234567.5, "1,234,567.50"},
      {12.5, "12.50"},
      {0, "0.00"},
      {-1234.5, "-1,234.50"},
      {-123.45, "-123.45"},
      {999.995, "1,000.00"},  // rounding carries into a new group
      {-0.004, "0.00"},       // no sign for what rounds to nothing
      {100000, "100,000.00"},
      {999999999999.99, "999,999,999,999.99"},
      {1234567890123.0, "1,234,567,890,123.00"},  // wider than twelve places: every digit kept
  };
  for (const auto& [amount, expected] : rows) {
    EXPECT_EQ(sumtomoney(amount), expected) << amount;
  }
}

TEST(sumtoeng, amounts_in_english_words) {
  const std::vector<std::pair<double, std::string>> rows = {
      {1234567.89,
       "One million two hundred and thirty four thousand five hundred and sixty "
       "seven, 89 "},
      {121, "One hundred and twenty one, 00 "},
      {101, "One hundred and one, 00 "},
      {115, "One hundred and fifteen, 00 "},
      {1000, "One thousand 00 "},
      {1001, "One thousand one, 00 "},
      {2000010, "Two million ten, 00 "},
      {0.5, "50 "},
      {0, "00 "},
      {20, "Twenty, 00 "},
      {110, "One hundred and ten, 00 "},
      {1000000, "One million 00 "},
      {19.07, "Nineteen, 07 "},
      {999999999.99,
       "Nine hundred and ninety nine million nine hundred and ninety nine "
       "thousand nine hundred and ninety nine, 99 "},
      {1000000000, ""},
      {999999999.995, ""},  // rounds to a billion
      // A negative amount keeps its sign in words.
      {-123, "Minus one hundred and twenty three, 00 "},
      {-0.5, "Minus 50 "},
      {-1000, "Minus one thousand 00 "},
      {-1000000000, ""},
  };
  for (const auto& [amount, expected] : rows) {
    EXPECT_EQ(sumtoeng(amount), expected) << amount;
  }
}

// Amounts far beyond a count of cents in 64 bits (a garbled numeric field, a division by
// zero) once wrapped: a flipped sign and stray characters in figures, a crash in words.
TEST(amounts, huge_and_non_finite_amounts_neither_wrap_nor_crash) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(sumtomoney(1e20), "100,000,000,000,000,000,000.00");
  EXPECT_EQ(sumtomoney(-1e20), "-100,000,000,000,000,000,000.00");
  EXPECT_EQ(sumtomoney(inf), "");
  EXPECT_EQ(sumtomoney(nan), "");
  for (double amount : {1e20, -1e20, 1e300, inf, -inf, nan}) {
    EXPECT_EQ(sumtoeng(amount), "") << amount;
  }
}

// A provider that answers each step as the test says and records what was asked.
class fake_provider : public com_provider {
 public:
  com_handle bound = std::make_shared<com_object>();
  com_handle live;  // the running instance, none by default
  com_handle fresh = std::make_shared<com_object>();
  std::vector<std::string> asked;

  com_handle bind_document(std::string_view, const std::string& document) override {
    asked.push_back("bind " + document);
    return bound;
  }
  com_handle running(std::string_view cls) override {
    asked.push_back("running " + std::string(cls));
    return live;
  }
  com_handle create(std::string_view cls) override {
    asked.push_back("create " + std::string(cls));
    return fresh;
  }
};

class com_instance_test : public memo_files {};

TEST_F(com_instance_test, without_a_word_processor_there_is_no_object) {
  EXPECT_EQ(GetComInstance("word.basic", ""), nullptr);
  memowrit(at("doc.docx"), "x");
  EXPECT_EQ(GetComInstance("word.basic", at("doc.docx")), nullptr);
}

TEST_F(com_instance_test, document_then_running_instance_then_a_new_one) {
  fake_provider p;
  com_provider* before = install_com_provider(&p);
  memowrit(at("doc.docx"), "x");

  EXPECT_EQ(GetComInstance("word.basic", at("doc.docx")), p.bound);
  EXPECT_EQ(GetComInstance("word.basic", at("gone.docx")), p.fresh)
      << "a document that does not exist is not bound";
  p.live = std::make_shared<com_object>();
  EXPECT_EQ(GetComInstance("word.basic", ""), p.live);
  p.live = nullptr;
  p.fresh = nullptr;
  EXPECT_EQ(GetComInstance("word.basic", ""), nullptr) << "no instance can be had";
  const size_t asked = p.asked.size();
  EXPECT_EQ(GetComInstance("", ""), nullptr);
  EXPECT_EQ(p.asked.size(), asked) << "no class: nothing is asked";
  EXPECT_EQ(p.asked.front(), "bind " + at("doc.docx"));

  EXPECT_EQ(install_com_provider(before), &p);
}

}  // namespace
}  // namespace kelt
