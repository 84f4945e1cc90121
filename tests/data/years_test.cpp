#include "data/years.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data_dir_fixture.h"
#include "files.h"
#include "platform/xbase/env.h"
#include "platform/xbase/error.h"

namespace kelt::testing {
namespace {

using kelt_test::read_file;
using kelt_test::write_file;

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The real disk, except that creating one named file (or the copy made to become it, named
// after it) fails as a full disk would.
class failing_env : public xb::env_wrapper {
 public:
  explicit failing_env(std::string name) : name_(std::move(name)) {}
  std::unique_ptr<xb::file> open(const std::string& path, xb::open_mode mode) override {
    const fs::path want(name_);
    const fs::path p(path);
    const bool named =
        p.filename() == want || (p.stem().string().rfind(want.stem().string() + ".", 0) == 0 &&
                                 p.extension() == want.extension());
    if (mode == xb::open_mode::create_new && named) {
      throw xb::xbase_error(xb::errc::io, path, "no space left on device");
    }
    return env_wrapper::open(path, mode);
  }

 private:
  std::string name_;
};

class new_year_test : public data_dir {
 protected:
  new_year_test() {
    for (const char* f : {"voyage.dbf", "chart.dbf", "ch_memo.fpt"}) {
      write_file(dir(std::string("NEW_YEAR/") + f), std::string("template ") + f);
    }
    fs::create_directories(dir("NEW_YEAR/old"));
    write_file(dir("NEW_YEAR/old/note.txt"), "not part of a year");
    r.cur_year = "2006";
  }
};

TEST_F(new_year_test, an_existing_year_is_taken_without_a_question) {
  write_file(dir("2005/VOYAGE.DBF"), "a year");
  EXPECT_TRUE(new_year(r, "cur_year_fixt"));
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(new_year_test, declined_makes_nothing) {
  m.answers.push_back(msg::answer::no);
  EXPECT_FALSE(new_year(r));
  ASSERT_EQ(m.count(), 1u);
  EXPECT_EQ(m.last().text, "There Is No Structure For 2006. Do You Want To Create It? ");
  EXPECT_EQ(m.last().title, "Keltravenor");
  EXPECT_EQ(m.last().ic, msg::icon::question);
  EXPECT_EQ(m.last().btn, msg::buttons::yes_no);
  EXPECT_FALSE(fs::exists(dir("2006")));
}

TEST_F(new_year_test, created_from_every_file_of_the_template) {
  m.answers.push_back(msg::answer::yes);
  EXPECT_TRUE(new_year(r));
  for (const char* f : {"voyage.dbf", "chart.dbf", "ch_memo.fpt"}) {
    EXPECT_EQ(read_file(dir(std::string("2006/") + f)), std::string("template ") + f);
  }
  EXPECT_FALSE(fs::exists(dir("2006/old"))) << "subdirectories are not copied";
  EXPECT_FALSE(fs::exists(dir("2006/test.txt")));
  EXPECT_EQ(m.count(), 1u);
}

TEST_F(new_year_test, a_partial_year_directory_keeps_its_tables) {
  fs::create_directories(dir("2006"));
  write_file(dir("2006/CHART.DBF"), "this year's fixtures");
  m.answers.push_back(msg::answer::yes);
  EXPECT_TRUE(new_year(r));
  EXPECT_EQ(read_file(dir("2006/CHART.DBF")), "this year's fixtures");
  EXPECT_FALSE(fs::exists(dir("2006/chart.dbf")));
  EXPECT_EQ(read_file(dir("2006/voyage.dbf")), "template voyage.dbf");
  EXPECT_EQ(read_file(dir("2006/ch_memo.fpt")), "template ch_memo.fpt");
}

// Another user may open the year's tables while they are copied: each file is copied under a
// name of its own and put in place whole, a table's memo file before the table.
TEST_F(new_year_test, each_copy_is_put_in_place_whole_memo_file_first) {
  write_file(dir("NEW_YEAR/chart.fpt"), "template chart.fpt");
  // Left by a maker that died before putting it in place: no part of the template.
  write_file(dir("NEW_YEAR/voyage.kt0123456789abcdef.dbf"), "half a table");
  struct placing_env final : xb::env_wrapper {
    std::vector<std::string> placed, created;
    std::unique_ptr<xb::file> open(const std::string& path, xb::open_mode mode) override {
      if (mode == xb::open_mode::create_new) created.push_back(fs::path(path).filename());
      return env_wrapper::open(path, mode);
    }
    void rename_noreplace(const std::string& from, const std::string& to) override {
      env_wrapper::rename_noreplace(from, to);
      placed.push_back(fs::path(to).filename());
    }
  } disk;
  m.answers.push_back(msg::answer::yes);
  EXPECT_TRUE(new_year(r, "cur_year", disk));
  EXPECT_EQ(disk.placed,
            (std::vector<std::string>{"ch_memo.fpt", "chart.fpt", "chart.dbf", "voyage.dbf"}));
  for (const std::string& f : disk.placed) {
    EXPECT_EQ(read_file(dir("2006/" + f)), "template " + f);
    EXPECT_EQ(std::count(disk.created.begin(), disk.created.end(), f), 0) << f;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir("2006")), fs::directory_iterator()), 4);
}

TEST_F(new_year_test, a_failed_copy_is_reported_and_the_year_not_taken) {
  failing_env disk("voyage.dbf");
  m.answers.push_back(msg::answer::yes);
  EXPECT_FALSE(new_year(r, "cur_year", disk));
  ASSERT_EQ(m.count(), 2u);
  EXPECT_THAT(m.last().text, HasSubstr("voyage.dbf"));
  EXPECT_EQ(m.last().title, "Keltravenor");
  EXPECT_EQ(m.last().ic, msg::icon::stop);
  EXPECT_FALSE(fs::exists(dir("2006/voyage.dbf")));
}

TEST_F(new_year_test, the_year_comes_from_the_named_variable) {
  r.cur_year_fixt = "2004";
  m.answers.push_back(msg::answer::no);
  EXPECT_FALSE(new_year(r, "cur_year_fixt"));
  EXPECT_THAT(m.last().text, HasSubstr("For 2004."));
  EXPECT_THROW(new_year(r, "cur_month"), std::invalid_argument);
}

TEST_F(data_dir, new_file_builds_only_the_programs_own_structures) {
  struct row {
    const char* name;
    bool built;
    uint32_t records;
  };
  for (const row& c : std::vector<row>{{"razd_bud", true, 14},
                                       {"VOYBUNK", true, 0},
                                       {"CREWLIST", true, 0},
                                       {"USERDOCS", true, 0},
                                       {"EXPENS", false, 0},
                                       {"NOSUCH", false, 0}}) {
    const std::string path = dir(std::string("TMP/") + c.name + ".dbf");
    EXPECT_EQ(new_file(r, c.name, path), c.built) << c.name;
    EXPECT_EQ(fs::exists(path), c.built) << c.name;
    if (!c.built) continue;
    auto t = xb::table::open(path);
    EXPECT_EQ(t->reccount(), c.records) << c.name;
    EXPECT_EQ(t->fields().size(), find_table(c.name)->fields.size()) << c.name;
  }
}

}  // namespace
}  // namespace kelt::testing
