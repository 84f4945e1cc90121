// dbfdump's CSV rows and value texts, without tables: quoting, reading back, and the texts
// --create refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "convert.h"
#include "csv.h"
#include "platform/xbase/structure.h"

namespace {

using rows = std::vector<std::vector<std::string>>;

rows read_all(std::string text) {
  dbfdump::csv_reader in(std::move(text));
  rows out;
  std::vector<std::string> row;
  while (in.next(row)) out.push_back(row);
  return out;
}

TEST(dbfdump_csv, quotes_only_what_must_be_quoted) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\ronly", "\"cr\ronly\""},
      {" leading and trailing ", " leading and trailing "},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(dbfdump::csv_field(text), quoted) << text;
}

TEST(dbfdump_csv, reads_back_what_is_written) {
  const rows written = {
      {"_deleted", "NAME", "NOTES"},
      {"0", "a,b", "line 1\nline 2\r\nline 3"},
      {"1", "\"quoted\"", ""},
      {"0", "", "\"\""},
      {"0", ",", "\r"},
  };
  std::ostringstream out;
  for (const auto& r : written) dbfdump::write_csv_row(out, r);
  EXPECT_EQ(read_all(out.str()), written);
}

TEST(dbfdump_csv, accepts_either_line_end_and_a_missing_last_one) {
  EXPECT_EQ(read_all("a,b\r\nc,d\ne,f"), (rows{{"a", "b"}, {"c", "d"}, {"e", "f"}}));
  EXPECT_EQ(read_all(",,\n"), (rows{{"", "", ""}}));
  EXPECT_EQ(read_all("a,\"\"\n"), (rows{{"a", ""}}));
  EXPECT_EQ(read_all(""), rows{});
}

TEST(dbfdump_csv, counts_lines_across_quoted_line_breaks) {
  dbfdump::csv_reader in("h\n\"x\ny\nz\"\nnext\n");
  std::vector<std::string> row;
  ASSERT_TRUE(in.next(row));
  EXPECT_EQ(in.line(), 1);
  ASSERT_TRUE(in.next(row));
  EXPECT_EQ(in.line(), 2);
  EXPECT_EQ(row, std::vector<std::string>{"x\ny\nz"});
  ASSERT_TRUE(in.next(row));
  EXPECT_EQ(in.line(), 5);
  EXPECT_FALSE(in.next(row));
}

TEST(dbfdump_csv, refuses_malformed_quotes) {
  for (const char* text : {"a,\"open\n", "\"a\"b,c\n", "a\"b,c\n"}) {
    EXPECT_THROW(read_all(text), dbfdump::csv_error) << text;
  }
}

TEST(dbfdump_text, formats_numbers_and_moments) {
  EXPECT_EQ(dbfdump::format_double(0.1), "0.1");
  EXPECT_EQ(dbfdump::format_double(-0.0), "0");
  EXPECT_EQ(dbfdump::format_double(1e300), "1e+300");
  EXPECT_EQ(dbfdump::format_double(12345), "12345");
  EXPECT_EQ(dbfdump::format_currency(-12.3456), "-12.3456");
  EXPECT_EQ(dbfdump::format_currency(0.5), "0.5000");
  EXPECT_EQ(dbfdump::format_currency(-0.0), "0.0000");
  EXPECT_EQ(dbfdump::format_date(xb::date()), "");
  EXPECT_EQ(dbfdump::format_date(xb::date::from_ymd(2024, 2, 29)), "2024-02-29");
  EXPECT_EQ(dbfdump::format_datetime(xb::datetime()), "");
  EXPECT_EQ(dbfdump::format_datetime(xb::datetime(xb::date::from_ymd(1999, 12, 31), 86399000)),
            "1999-12-31T23:59:59");
}

TEST(dbfdump_text, parses_each_type_and_gives_empty_for_nothing) {
  using xb::field_def;
  struct good {
    field_def f;
    std::string text;
    xb::value want;
  };
  const good cases[] = {
      {field_def::c("NAME", 10), "caf\xC3\xA9", xb::value("caf\xE9")},
      {field_def::c("NAME", 10), "", xb::value("")},
      {field_def::n("AMOUNT", 12, 2), "-1234.5", xb::value(-1234.5)},
      {field_def::n("AMOUNT", 12, 2), "+7", xb::value(7)},
      {field_def::n("AMOUNT", 12, 2), "", xb::value()},
      {field_def::i("COUNT"), "-2147483648", xb::value(-2147483648LL)},
      {field_def::y("CASH"), "12.3456", xb::value(12.3456)},
      {field_def::b("RATIO"), "1e-7", xb::value(1e-7)},
      {field_def::d("DAY"), "2000-02-29", xb::value(xb::date::from_ymd(2000, 2, 29))},
      {field_def::d("DAY"), "", xb::value()},
      {field_def::t("STAMP"), "2024-03-01T13:45:07",
       xb::value(xb::datetime::from_parts(2024, 3, 1, 13, 45, 7))},
      {field_def::t("STAMP"), "2024-03-01 13:45",
       xb::value(xb::datetime::from_parts(2024, 3, 1, 13, 45))},
      {field_def::l("OK"), "T", xb::value(true)},
      {field_def::l("OK"), "n", xb::value(false)},
      {field_def::l("OK"), "", xb::value()},
      {field_def::m("NOTES"), "a\r\nb \xE2\x82\xAC", xb::value("a\r\nb \x80")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dbfdump::parse_field_text(c.f, c.text), c.want) << c.f.name << " " << c.text;
  }
}

TEST(dbfdump_text, refuses_texts_that_are_not_values_of_the_field) {
  using xb::field_def;
  const std::pair<field_def, std::string> cases[] = {
      {field_def::n("AMOUNT", 12, 2), "12,5"},
      {field_def::n("AMOUNT", 12, 2), "1.5x"},
      {field_def::n("AMOUNT", 12, 2), "nan"},
      {field_def::n("AMOUNT", 12, 2), "-"},
      {field_def::i("COUNT"), "1.5"},
      {field_def::d("DAY"), "2024-02-30"},
      {field_def::d("DAY"), "29.02.2024"},
      {field_def::d("DAY"), "2024-2-29"},
      {field_def::t("STAMP"), "2024-03-01T24:00:00"},
      {field_def::t("STAMP"), "2024-03-01"},
      {field_def::l("OK"), "yes"},
      {field_def::c("NAME", 10), "\xCE\xA9"},  // Greek omega: no Windows-1252 form
  };
  for (const auto& [f, text] : cases) {
    try {
      dbfdump::parse_field_text(f, text);
      ADD_FAILURE() << f.name << " accepted \"" << text << "\"";
    } catch (const dbfdump::convert_error& e) {
      EXPECT_NE(std::string(e.what()).find(f.name), std::string::npos) << e.what();
    }
  }
}

TEST(dbfdump_structure, reads_what_it_writes) {
  const xb::field_def defs[] = {xb::field_def::c("NAME", 300), xb::field_def::n("AMOUNT", 12, 2),
                                xb::field_def::d("DAY"), xb::field_def::m("NOTES")};
  for (const auto& f : defs) {
    xb::field_def back = dbfdump::parse_structure_row(dbfdump::structure_row(f));
    EXPECT_EQ(back.name, f.name);
    EXPECT_EQ(back.type, f.type);
    EXPECT_EQ(back.width, f.width);
    EXPECT_EQ(back.decimals, f.decimals);
  }
  EXPECT_EQ(dbfdump::parse_structure_row({"amount", "n", "12", "2"}).name, "AMOUNT");
}

TEST(dbfdump_structure, refuses_malformed_lines) {
  const std::vector<std::string> cases[] = {
      {"NAME", "C", "10"},         {"NAME", "X", "10", "0"}, {"NAME", "C", "ten", "0"},
      {"NAME", "C", "0", "0"},     {"", "C", "10", "0"},     {"NAME", "N", "10", "-1"},
      {"NAME", "C", "70000", "0"},
  };
  for (const auto& row : cases) {
    EXPECT_THROW(dbfdump::parse_structure_row(row), dbfdump::convert_error) << row.size();
  }
}

}  // namespace
