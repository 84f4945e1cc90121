// Variable files left by an earlier installation, in the xBase platform's binary form, built
// here byte by byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

#include "files.h"
#include "platform/memvars/memvars.h"
#include "platform/xbase/error.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using memvars::set;

namespace {

// Or-ed into the type letter's byte: 'C' (0x43) becomes 0xC3 and 'N' (0x4E) becomes 0xCE, the
// values the raw headers further down spell out by hand.
constexpr unsigned char high = 0x80;

// Builds a classic file one variable at a time.
class classic_file {
 public:
  // name: up to 11 bytes go into the name field; longer ones use the long-name form.
  classic_file& text(const std::string& name, const std::string& value, bool high_bit = true) {
    // The stored length counts the closing NUL and is split low byte first over header bytes 16
    // and 17. "ten" gives 4 and 0; 300 letters give 301, that is 0x2D and 0x01. Only 16 bits are
    // kept, so a value must stay below 65535 bytes.
    size_t len = value.size() + 1;
    head(name, 'C', high_bit, static_cast<unsigned char>(len & 0xFF),
         static_cast<unsigned char>(len >> 8));
    bytes_ += value;
    bytes_ += '\0';
    return *this;
  }
  // Bytes 16 and 17 hold 10 and 2 here, yet the data is always the 8 bytes of a double, so a
  // reader cannot take byte 16 as the size of a number.
  classic_file& number(const std::string& name, double n, bool high_bit = true) {
    head(name, 'N', high_bit, 10, 2);
    put_double(n);
    return *this;
  }
  // Takes the day as a plain double, so that a test can also write days no calendar has, such as
  // -5 or NaN.
  classic_file& date(const std::string& name, double julian, bool high_bit = true) {
    head(name, 'D', high_bit, 8, 0);
    put_double(julian);
    return *this;
  }
  classic_file& logic(const std::string& name, unsigned char b, bool high_bit = true) {
    head(name, 'L', high_bit, 1, 0);
    bytes_ += static_cast<char>(b);
    return *this;
  }
  // A header with any type byte and length, and no data.
  classic_file& raw_header(const std::string& name, unsigned char type, unsigned char len = 0) {
    // The type byte goes in exactly as given, without the high bit being added, and byte 17 stays
    // zero. Names must fit in 11 bytes, since the type is written over byte 11 afterwards.
    std::string h(32, '\0');
    h.replace(0, name.size(), name);
    h[11] = static_cast<char>(type);
    h[16] = static_cast<char>(len);
    bytes_ += h;
    return *this;
  }
  classic_file& raw(const std::string& b) {
    bytes_ += b;
    return *this;
  }
  classic_file& end() { return raw("\x1a"); }
  const std::string& bytes() const { return bytes_; }

 private:
  void head(const std::string& name, char type, bool high_bit, unsigned char b16,
            unsigned char b17) {
    // The name overwrites as many zero bytes as it has characters, so the header stays 32 bytes
    // long and the rest of the name field stays zero.
    std::string h(32, '\0');
    // A long name leaves the name field all zero, which is what marks the form. Its two-byte
    // length, low byte first, and the name itself then stand between header and data:
    // SPR_NOANALYSCOMM has 16 characters, so 0x10 0x00 comes before it.
    bool long_name = name.size() > 11;
    if (!long_name) h.replace(0, name.size(), name);
    h[11] = static_cast<char>(type | (high_bit ? high : 0));
    h[16] = static_cast<char>(b16);
    h[17] = static_cast<char>(b17);
    bytes_ += h;
    if (long_name) {
      bytes_ += static_cast<char>(name.size() & 0xFF);
      bytes_ += static_cast<char>(name.size() >> 8);
      bytes_ += name;
    }
  }
  // Shifting the bits out puts the low byte first whatever the byte order of the host. 30.0 is
  // 0x403E000000000000, so six zero bytes are followed by 0x3E and 0x40.
  void put_double(double d) {
    uint64_t bits = std::bit_cast<uint64_t>(d);
    for (int i = 0; i < 8; ++i) bytes_ += static_cast<char>(bits >> (8 * i) & 0xFF);
  }

  std::string bytes_;
};

class classic_read : public ::testing::Test {
 protected:
  // Each call uses the same path, so a test has one file at a time and must read it before writing
  // the next.
  std::string write(const classic_file& f) {
    const std::string path = tmp_.file("KELTRAV7.MEM");
    kelt_test::write_file(path, f.bytes());
    return path;
  }

  kelt_test::temp_dir tmp_{"classic_settings"};
};

// Julian day number of 1 January 2000; adding 31 gives 1 February, which SPR_LOWD relies on.
constexpr double jd_2000_01_01 = 2451545;

TEST_F(classic_read, reads_every_type_with_short_and_long_names) {
  classic_file f;
  f.text("SPR_SOFT", "C:\\KELT")
      .text("spr_comp", "M\xfcller & S\xf6hne\r\nLine 2")  // Windows-1252 bytes kept as they are
      .text("SPR_ACC3", "")
      .text("SPR_TEN_CH", "ten")     // 10 characters and a NUL
      .text("SPR_ELEVEN", "eleven")  // 11 characters fill the field, no NUL
      .number("SPR_OWNDS", 30)
      .number("SPR_FRACT", 0.1)
      .number("SPR_NEG", -1e15)
      .date("SPR_DAY", jd_2000_01_01)
      .date("SPR_NODAY", 0)
      .logic("SPR_ISROEFIX", 1)
      .logic("SPR_VOSGREN", 0)
      .number("SPR_NOANALYSCOMM", 2)  // a long name
      .text("USR_A_LONG_TEXT_VARIABLE", std::string(300, 'z'))
      .text("SPR_LOW", "no high bit", false)
      .number("SPR_LOWN", 7, false)
      .date("SPR_LOWD", jd_2000_01_01 + 31, false)
      .logic("SPR_LOWL", 1, false)
      .end()
      .raw("whatever follows the end mark is not read \x01\x02");

  set s;
  // This name is not in the file, so it shows that restore adds to the set and does not replace
  // it.
  s.put("SPR_DEFAULT", "kept");
  ASSERT_TRUE(memvars::restore(write(f), s));

  set expected;
  expected.put("SPR_DEFAULT", "kept");
  expected.put("SPR_SOFT", "C:\\KELT");
  expected.put("SPR_COMP", "M\xfcller & S\xf6hne\r\nLine 2");
  expected.put("SPR_ACC3", "");
  expected.put("SPR_TEN_CH", "ten");
  expected.put("SPR_ELEVEN", "eleven");
  expected.put("SPR_OWNDS", 30);
  expected.put("SPR_FRACT", 0.1);
  expected.put("SPR_NEG", -1e15);
  expected.put("SPR_DAY", xb::date::from_ymd(2000, 1, 1));
  // A stored day of 0 is the empty date, not an error, while a negative day is refused in the
  // damaged cases below.
  expected.put("SPR_NODAY", xb::date());
  expected.put("SPR_ISROEFIX", true);
  expected.put("SPR_VOSGREN", false);
  expected.put("SPR_NOANALYSCOMM", 2);
  expected.put("USR_A_LONG_TEXT_VARIABLE", std::string(300, 'z'));
  expected.put("SPR_LOW", "no high bit");
  expected.put("SPR_LOWN", 7);
  expected.put("SPR_LOWD", xb::date::from_ymd(2000, 2, 1));
  expected.put("SPR_LOWL", true);
  EXPECT_EQ(s, expected);
}

TEST_F(classic_read, the_end_of_the_file_ends_the_list_like_the_end_mark) {
  classic_file with_mark, without_mark, only_mark;
  with_mark.text("A", "1").end();
  without_mark.text("A", "1");
  only_mark.end();
  // Both sides write to the same path. This works because one argument, with its write and read,
  // is finished before the other begins.
  EXPECT_EQ(memvars::read(write(with_mark)).value(), memvars::read(write(without_mark)).value());
  EXPECT_TRUE(memvars::read(write(only_mark)).value().empty());
}

TEST_F(classic_read, logic_bytes) {
  const std::pair<unsigned char, bool> cases[] = {{0, false},   {1, true},    {'T', true},
                                                  {'t', true},  {'Y', true},  {'F', false},
                                                  {'f', false}, {'N', false}, {'n', false}};
  for (auto [byte, want] : cases) {
    classic_file f;
    f.logic("SPR_L", byte).end();
    // The cast makes a failure print the byte's number; an unsigned char would print as a
    // character, unreadable for 0 and 1.
    EXPECT_EQ(memvars::read(write(f)).value().get("SPR_L"), xb::value(want)) << int(byte);
  }
}

TEST_F(classic_read, damaged_files_are_refused_whole) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct bad_case {
    const char* what;
    classic_file file;
    const char* reason_has;
  };
  // Each reason_has is a piece of text the error must contain, mostly the variable's name, so that
  // a case cannot pass by failing for some other cause. 0xC1 is 'A' with the high bit. The text
  // case promises 5 bytes and has 3; the long name promises 0x20, or 32, and has 5. Strings
  // holding a NUL are given a length, as the literal alone would end there.
  bad_case cases[] = {
      {"array type", classic_file().text("A", "1").raw_header("SPR_ARR", 0xC1), "0xC1"},
      {"unknown type without high bit", classic_file().raw_header("SPR_X", 'Q'), "SPR_X"},
      {"zero type byte", classic_file().raw_header("SPR_Z", 0), "SPR_Z"},
      {"header cut short", classic_file().text("A", "1").raw(std::string(20, 'B')), "cut short"},
      {"text cut short", classic_file().raw_header("SPR_T", 0xC3, 5).raw("abc"), "SPR_T"},
      {"number cut short", classic_file().raw_header("SPR_N", 0xCE).raw("1234"), "SPR_N"},
      {"date cut short", classic_file().raw_header("SPR_D", 0xC4), "SPR_D"},
      {"logic cut short", classic_file().raw_header("SPR_L", 0xCC), "SPR_L"},
      {"negative date", classic_file().date("SPR_D", -5), "SPR_D"},
      {"date not a number", classic_file().date("SPR_D", nan), "SPR_D"},
      {"date past 9999", classic_file().date("SPR_D", 1e12), "SPR_D"},
      {"long name cut short", classic_file().raw_header("", 0xC3).raw("\x10"), "long name"},
      {"long name past the end",
       classic_file().raw_header("", 0xC3).raw(std::string("\x20\x00", 2) + "SHORT"), "long name"},
      {"empty long name", classic_file().raw_header("", 0xCC).raw(std::string(3, '\0')), "name"},
      {"control byte in a name", classic_file().logic("SPR\x01X", 1), "name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = write(c.file);
    set s;
    s.put("SPR_KEPT", 1);
    try {
      memvars::restore(path, s);
      ADD_FAILURE() << "accepted";
    } catch (const xb::xbase_error& e) {
      EXPECT_EQ(e.code(), xb::errc::damaged);
      EXPECT_EQ(e.file(), path);
      EXPECT_NE(e.reason().find(c.reason_has), std::string::npos) << e.reason();
    }
    // Two of the cases hold a good variable A before the damage. A reader that stored variables as
    // it went would leave A behind and make the size 2.
    EXPECT_EQ(s.size(), 1u);
  }
}

TEST_F(classic_read, a_classic_file_saved_again_takes_our_form_and_the_same_values) {
  classic_file f;
  f.text("SPR_SOFT", "C:\\KELT").number("SPR_P_ADM", 2).logic("SPR_DUN_ON", 1).end();
  std::string path = write(f);
  set first = memvars::read(path).value();
  // Saves over the file just read, so the second read meets the text form at a path that held the
  // binary one; read has to tell the two apart by content.
  memvars::save(path, first);
  EXPECT_EQ(memvars::read(path).value(), first);
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "KELT-MEMVARS 1");
}

}  // namespace
