#include "common/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files.h"
#include "platform/xbase/error.h"
#include "temp_dir.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;

using kelt_test::read_file;
using kelt_test::write_file;

class files_test : public ::testing::Test {
 protected:
  std::string at(const std::string& rel) const { return dir_.file(rel); }
  kelt_test::temp_dir dir_{"files"};
};

TEST_F(files_test, dirmake_makes_one_level_and_proves_it_with_a_probe) {
  EXPECT_TRUE(dirmake(at("new")));
  EXPECT_TRUE(fs::is_directory(at("new")));
  EXPECT_TRUE(fs::is_empty(at("new"))) << "the probe file is erased";

  EXPECT_TRUE(dirmake(at("new"))) << "an existing writable directory";
  EXPECT_FALSE(dirmake(at("missing/child"))) << "the parent must exist";
  EXPECT_FALSE(fs::exists(at("missing")));

  write_file(at("plain"), "a file");
  EXPECT_FALSE(dirmake(at("plain")));
}

TEST_F(files_test, dirmake_never_touches_a_users_file_of_the_probes_name) {
  fs::create_directories(at("docs"));
  write_file(at("docs/test.txt"), "keep me");
  EXPECT_TRUE(dirmake(at("docs")));
  EXPECT_EQ(read_file(at("docs/test.txt")), "keep me");
  EXPECT_EQ(std::distance(fs::directory_iterator(at("docs")), fs::directory_iterator()), 1);
}

TEST_F(files_test, paths_typed_with_backslashes_work_here) {
  fs::create_directories(at("a"));
  const std::string typed = dir_.path().string() + "\\a\\b";
  EXPECT_TRUE(dirmake(typed));
  EXPECT_TRUE(fs::is_directory(at("a/b")));
  EXPECT_EQ(path_join(dir_.path().string() + "\\a", "b\\c.dbf"), at("a/b/c.dbf"));
  EXPECT_EQ(path_join("", "x.dbf"), "x.dbf");
}

TEST_F(files_test, dirremove_removes_only_an_empty_directory) {
  fs::create_directories(at("empty"));
  fs::create_directories(at("full"));
  write_file(at("full/x"), "x");
  write_file(at("file"), "x");
  EXPECT_TRUE(dirremove(at("empty")));
  EXPECT_FALSE(fs::exists(at("empty")));
  EXPECT_FALSE(dirremove(at("full")));
  EXPECT_TRUE(fs::exists(at("full/x")));
  EXPECT_FALSE(dirremove(at("file")));
  EXPECT_TRUE(fs::exists(at("file")));
  EXPECT_FALSE(dirremove(at("none")));
}

TEST_F(files_test, copy_file_new_never_overwrites) {
  std::string big(200000, 'x');
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>(i % 251);
  write_file(at("from"), big);
  copy_file_new(at("from"), at("to"));
  EXPECT_EQ(read_file(at("to")), big);

  write_file(at("there"), "mine");
  try {
    copy_file_new(at("from"), at("there"));
    ADD_FAILURE() << "copied over an existing file";
  } catch (const xb::xbase_error& e) {
    EXPECT_EQ(e.code(), xb::errc::exists);
  }
  EXPECT_EQ(read_file(at("there")), "mine");
  EXPECT_THROW(copy_file_new(at("nothing"), at("to2")), xb::xbase_error);
  EXPECT_FALSE(fs::exists(at("to2")));
}

}  // namespace
}  // namespace kelt
