/*
 * Checks the set of named values by itself, then the text file it is saved to and restored from.
 * File tests run in a fixture with its own directory, where they either save a set or write bytes
 * by hand, read the result and compare whole sets. Tests of refusals share one pattern: the call
 * must throw, the error's code is checked, and where a set or file existed before, it must be
 * unchanged afterwards. Damage is thrown as an error, while a missing file is an ordinary result.
 */
#include "platform/memvars/memvars.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "files.h"
#include "platform/xbase/error.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using memvars::set;

namespace {

class memvars_file : public ::testing::Test {
 protected:
  // The default name lets repeated calls within a test mean the same file.
  std::string file(const std::string& name = "vars.mem") const { return tmp_.file(name); }

  static std::string bytes_of(const std::string& path) { return kelt_test::read_file(path); }
  static void write_bytes(const std::string& path, const std::string& bytes) {
    kelt_test::write_file(path, bytes);
  }
  // The directory is listed in no fixed order, so callers compare it only with lists of at most
  // one name; a longer list would need sorting first.
  std::vector<std::string> names_in_dir() const {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(tmp_.path()))
      r.push_back(e.path().filename().string());
    return r;
  }

  kelt_test::temp_dir tmp_{"settings_files"};
};

std::string every_byte() {
  std::string s;
  // The counter is an int because an unsigned char wraps from 255 to 0 and the loop would not end.
  for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
  return s;
}

// Built anew on each call, so a test can change its copy and still compare with sample(). Three of
// the four names begin with SPR_; USR_OP_CURYEAR is there for the family filter to leave out.
set sample() {
  set s;
  s.put("SPR_SOFT", "C:\\KELT");
  s.put("spr_ownds", 30);
  s.put("SPR_ISROEFIX", true);
  s.put("USR_OP_CURYEAR", "2024");
  return s;
}

TEST(memvars_set, names_ignore_case_and_are_kept_upper_case) {
  set s;
  s.put("spr_NoAnalysComm", true);
  s.put("SPR_NOANALYSCOMM", false);  // the same variable
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s.begin()->first, "SPR_NOANALYSCOMM");
  EXPECT_EQ(s.get("Spr_noanalyscomm"), xb::value(false));
  EXPECT_TRUE(s.contains("spr_noanalyscomm"));
  // The name is one letter short of the stored one. find answers with a null pointer where get,
  // below, throws not_found.
  EXPECT_EQ(s.find("SPR_NOANALYSCOM"), nullptr);  // no prefix match
  EXPECT_TRUE(s.erase("spr_noanalyscomm"));
  EXPECT_FALSE(s.erase("spr_noanalyscomm"));
  try {
    s.get("spr_gone");
    FAIL() << "no error for a missing variable";
  } catch (const xb::xbase_error& e) {
    EXPECT_EQ(e.code(), xb::errc::not_found);
    EXPECT_NE(e.reason().find("SPR_GONE"), std::string::npos);
  }
}

TEST(memvars_set, refuses_names_and_kinds_it_cannot_keep) {
  set s;
  // A blank or line feed in a name would break the file's "type name length" line, which is split
  // at blanks. The NUL needs the counted constructor, since a literal would give an empty string.
  for (std::string bad : {std::string(), std::string("SPR A"), std::string("SPR\nA"),
                          std::string("A\tB"), std::string(1, '\0'), std::string("\x7f")}) {
    try {
      s.put(bad, 1);
      ADD_FAILURE() << "accepted name '" << bad << "'";
    } catch (const xb::xbase_error& e) {
      EXPECT_EQ(e.code(), xb::errc::invalid);
    }
  }
  // An empty value and a datetime have no type letter in the file, so put refuses them at once
  // instead of leaving the failure to save.
  for (const xb::value& v : {xb::value(), xb::value(xb::datetime::from_parts(2024, 1, 1, 12, 0))}) {
    try {
      s.put("SPR_X", v);
      ADD_FAILURE() << "accepted a value of kind " << static_cast<int>(v.kind());
    } catch (const xb::xbase_error& e) {
      EXPECT_EQ(e.code(), xb::errc::wrong_type);
    }
  }
  EXPECT_TRUE(s.empty());
}

TEST_F(memvars_file, every_kind_of_value_reads_back_exactly) {
  set s;
  s.put("T_ALL_BYTES", every_byte());
  // The text holds a line that looks like the end line. It reads back only if the reader takes the
  // payload by its length and does not search for line ends.
  s.put("T_LINES", "line 1\r\nline 2\nEND 0\n\x1a");
  s.put("T_EMPTY", "");
  s.put("T_BLANKS", "   ");
  s.put("A_VERY_LONG_VARIABLE_NAME_OF_FORTY_CHARACTERS_", "x");
  // Values whose decimal text easily loses something: 1.0 / 3 needs up to 17 digits, 4.9e-324 is
  // the smallest double above zero, and infinity has no digits.
  const double numbers[] = {
      0.0,     -0.0,    0.1,     1e15,     -123.456,
      1.0 / 3, DBL_MAX, DBL_MIN, 4.9e-324, std::numeric_limits<double>::infinity()};
  for (size_t i = 0; i < std::size(numbers); ++i) s.put("N" + std::to_string(i), numbers[i]);
  s.put("D_EMPTY", xb::date());
  s.put("D_FIRST", xb::date::from_ymd(1, 1, 1));
  s.put("D_LEAP", xb::date::from_ymd(2024, 2, 29));
  s.put("D_LAST", xb::date::from_ymd(9999, 12, 31));
  s.put("L_TRUE", true);
  s.put("L_FALSE", false);
  s.put("N_NAN", std::numeric_limits<double>::quiet_NaN());

  memvars::save(file(), s);
  std::optional<set> back = memvars::read(file());
  ASSERT_TRUE(back.has_value());

  // NaN never equals itself, so it is checked apart from the rest.
  ASSERT_TRUE(back->contains("N_NAN"));
  EXPECT_TRUE(std::isnan(back->get("N_NAN").as_number()));
  back->erase("N_NAN");
  s.erase("N_NAN");
  EXPECT_EQ(*back, s);
  // -0.0 equals 0.0, so the comparison of the sets would not notice a lost sign.
  for (size_t i = 0; i < std::size(numbers); ++i) {
    double got = back->get("N" + std::to_string(i)).as_number();
    EXPECT_EQ(std::signbit(got), std::signbit(numbers[i])) << numbers[i];
  }
}

TEST_F(memvars_file, file_form_is_the_documented_one) {
  set s;
  s.put("spr_city", "Hamburg");
  s.put("spr_ownds", 30);
  s.put("spr_day", xb::date::from_ymd(2024, 3, 5));
  s.put("spr_none", xb::date());
  s.put("spr_on", true);
  // The variables come out ordered by name, not in the order they were put: SPR_DAY is put third
  // and written second. Each length counts payload bytes without the closing line feed, an empty
  // date is eight blanks, and the end line carries the number of variables.
  memvars::save(file(), s);
  EXPECT_EQ(bytes_of(file()),
            "KELT-MEMVARS 1\n"
            "C SPR_CITY 7\nHamburg\n"
            "D SPR_DAY 8\n20240305\n"
            "D SPR_NONE 8\n        \n"
            "L SPR_ON 1\nT\n"
            "N SPR_OWNDS 2\n30\n"
            "END 5\n");
}

TEST_F(memvars_file, restore_is_additive) {
  write_bytes(file(), "KELT-MEMVARS 1\nC SPR_SOFT 6\nD:\\OPS\nL SPR_NEW 1\nT\nEND 2\n");
  set s = sample();
  ASSERT_TRUE(memvars::restore(file(), s));
  EXPECT_EQ(s.get("SPR_SOFT"), xb::value("D:\\OPS"));  // replaced by the file
  EXPECT_EQ(s.get("SPR_NEW"), xb::value(true));        // added from the file
  EXPECT_EQ(s.get("SPR_OWNDS"), xb::value(30));        // missing from the file: kept
  EXPECT_EQ(s.size(), sample().size() + 1);
}

// A missing file is told by the return value, false or an empty optional, so callers can go on
// with their defaults without catching anything.
TEST_F(memvars_file, missing_file_is_reported_and_changes_nothing) {
  set s = sample();
  EXPECT_FALSE(memvars::restore(file("nothing.mem"), s));
  EXPECT_EQ(s, sample());
  EXPECT_FALSE(memvars::read(file("nothing.mem")).has_value());
}

TEST_F(memvars_file, family_filter_writes_only_its_names_and_the_file_anew) {
  set old;
  // This name matches the filter used below, so it would survive if save merged into the existing
  // file.
  old.put("SPR_OLD", "gone after the next save");
  memvars::save(file(), old);

  set s = sample();
  s.put("SPRX", 1);  // does not begin with "SPR_"
  // The filter is given in lower case and still matches the names, which are kept in upper case.
  memvars::save(file(), s, "spr_");
  set back = memvars::read(file()).value();
  set expected;
  expected.put("SPR_SOFT", "C:\\KELT");
  expected.put("SPR_OWNDS", 30);
  expected.put("SPR_ISROEFIX", true);
  EXPECT_EQ(back, expected);

  memvars::save(file(), set(), "SPR_");  // an empty family still gives a valid file
  EXPECT_TRUE(memvars::read(file()).value().empty());
}

TEST_F(memvars_file, failure_before_the_rename_leaves_the_old_file_whole) {
  memvars::save(file(), sample());
  const std::string before = bytes_of(file());

  set changed = sample();
  changed.put("SPR_SOFT", "E:\\ELSEWHERE");
  std::string seen_new_file;
  // The callback gets the path of the finished new file before it is renamed over the old one;
  // throwing there stands for a stop at the last moment.
  memvars::save_options crash{{}, [&](const std::string& new_file) {
                                seen_new_file = new_file;
                                // The new file is complete and on disk by now.
                                EXPECT_EQ(memvars::read(new_file).value(), changed);
                                throw std::runtime_error("power cut");
                              }};
  // The callback's own exception type must come through save, not wrapped in an xbase_error.
  EXPECT_THROW(memvars::save(file(), changed, crash), std::runtime_error);

  // The new file must be in the target's directory, because a rename replaces a file in one step
  // only within one file system.
  EXPECT_EQ(fs::path(seen_new_file).parent_path(), tmp_.path());
  EXPECT_EQ(bytes_of(file()), before);
  EXPECT_EQ(names_in_dir(), std::vector<std::string>{"vars.mem"});  // nothing left behind
}

TEST_F(memvars_file, write_errors_name_the_file_and_leave_it) {
  write_bytes(file("blocker"), "a file, not a directory");
  // A path below a plain file cannot be created. The error must name the path the caller asked
  // for, not that of a temporary file.
  const std::string inside = file("blocker") + "/vars.mem";
  try {
    memvars::save(inside, sample());
    FAIL() << "saved below a plain file";
  } catch (const xb::xbase_error& e) {
    EXPECT_EQ(e.code(), xb::errc::io);
    EXPECT_EQ(e.file(), inside);
  }
  set s = sample();
  // A directory does exist, so restore must throw an io error and not report a missing file.
  fs::create_directory(file("a_directory"));
  try {
    memvars::restore(file("a_directory"), s);
    FAIL() << "read a directory";
  } catch (const xb::xbase_error& e) {
    EXPECT_EQ(e.code(), xb::errc::io);
  }
  EXPECT_EQ(s, sample());
}

// Every way a file of our form can be broken gives the damaged error for that file and leaves
// the set as it was.
TEST_F(memvars_file, damaged_files_are_refused_whole) {
  // The cut-short cases are prefixes of this text. The longest lacks only the last line feed and
  // must still be refused.
  const std::string good = "KELT-MEMVARS 1\nC SPR_SOFT 7\nC:\\KELT\nN SPR_OWNDS 2\n30\nEND 2\n";
  struct bad_case {
    const char* what;
    std::string bytes;
  };
  // Most entries break one thing in an otherwise valid file. In "payload longer than said" the
  // length is 1, so a line feed is due where the b stands; 20230229 fails because 2023 is no leap
  // year.
  std::vector<bad_case> cases = {
      {"empty file", ""},
      {"other version", "KELT-MEMVARS 2\nEND 0\n"},
      {"unknown type", "KELT-MEMVARS 1\nX SPR_A 1\na\nEND 1\n"},
      {"type longer than a letter", "KELT-MEMVARS 1\nCC SPR_A 1\na\nEND 1\n"},
      {"no name", "KELT-MEMVARS 1\nC  1\na\nEND 1\n"},
      {"length not a number", "KELT-MEMVARS 1\nC SPR_A x\na\nEND 1\n"},
      {"negative length", "KELT-MEMVARS 1\nC SPR_A -1\na\nEND 1\n"},
      {"length past the end", "KELT-MEMVARS 1\nC SPR_A 99\na\nEND 1\n"},
      {"payload longer than said", "KELT-MEMVARS 1\nC SPR_A 1\nab\nEND 1\n"},
      {"bad number", "KELT-MEMVARS 1\nN SPR_A 5\n1.2.3\nEND 1\n"},
      {"empty number", "KELT-MEMVARS 1\nN SPR_A 0\n\nEND 1\n"},
      {"impossible date", "KELT-MEMVARS 1\nD SPR_A 8\n20230229\nEND 1\n"},
      {"short date", "KELT-MEMVARS 1\nD SPR_A 6\n202301\nEND 1\n"},
      {"bad logic", "KELT-MEMVARS 1\nL SPR_A 1\nY\nEND 1\n"},
      {"count too high", "KELT-MEMVARS 1\nL SPR_A 1\nT\nEND 2\n"},
      {"no end line", "KELT-MEMVARS 1\nL SPR_A 1\nT\n"},
      {"bytes after the end", good + "C SPR_B 1\nb\n"},
      {"lines turned into CR LF", "KELT-MEMVARS 1\r\nL SPR_A 1\r\nT\r\nEND 1\r\n"},
      {"garbage", "\x93\x01\xff garbage \x00\x1a"s + std::string(100, '\xee')},
  };
  // A file cut short at any byte.
  for (size_t n = 1; n < good.size(); ++n) cases.push_back({"cut short", good.substr(0, n)});

  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.bytes);
    write_bytes(file(), c.bytes);
    set s = sample();
    try {
      memvars::restore(file(), s);
      ADD_FAILURE() << "accepted";
    } catch (const xb::xbase_error& e) {
      EXPECT_EQ(e.code(), xb::errc::damaged);
      EXPECT_EQ(e.file(), file());
      EXPECT_FALSE(e.reason().empty());
    }
    // In "count too high" SPR_A is read in full before the end line shows the damage, so restore
    // may touch the set only after the whole file has been checked.
    EXPECT_EQ(s, sample());
  }
  write_bytes(file(), good);
  EXPECT_EQ(memvars::read(file()).value().size(), 2u);  // the cases above are wrong only where said
}

TEST_F(memvars_file, dates_beyond_the_written_years_are_refused_at_save) {
  set s;
  // The year does not fit the four digits of yyyymmdd. The set accepts such a date, so the refusal
  // comes from save and names the variable.
  s.put("SPR_OLD", xb::date::from_julian(1));  // in 4713 before our era
  try {
    memvars::save(file(), s);
    FAIL() << "saved a date that yyyymmdd cannot hold";
  } catch (const xb::xbase_error& e) {
    EXPECT_EQ(e.code(), xb::errc::invalid);
    EXPECT_NE(e.reason().find("SPR_OLD"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(file()));
  // Neither the target nor a half-written new file may remain after the refusal.
  EXPECT_EQ(names_in_dir(), std::vector<std::string>{});
}

}  // namespace
