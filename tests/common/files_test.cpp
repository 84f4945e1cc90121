#include "common/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/xbase/error.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;

class files_test : public ::testing::Test {
 protected:
  files_test() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() /
            ("kelt_files_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~files_test() override { fs::remove_all(root_); }

  std::string at(const std::string& rel) const { return (root_ / rel).string(); }
  static void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root_;
};

TEST_F(files_test, dirmake_makes_one_level_and_proves_it_with_a_probe) {
  EXPECT_TRUE(dirmake(at("new")));
  EXPECT_TRUE(fs::is_directory(at("new")));
  EXPECT_TRUE(fs::is_empty(at("new"))) << "the probe file is erased";

  EXPECT_TRUE(dirmake(at("new"))) << "an existing writable directory";
  EXPECT_FALSE(dirmake(at("missing/child"))) << "the parent must exist";
  EXPECT_FALSE(fs::exists(at("missing")));

  write(at("plain"), "a file");
  EXPECT_FALSE(dirmake(at("plain")));
}

TEST_F(files_test, dirmake_never_touches_a_users_file_of_the_probes_name) {
  fs::create_directories(at("docs"));
  write(at("docs/test.txt"), "keep me");
  EXPECT_TRUE(dirmake(at("docs")));
  EXPECT_EQ(read(at("docs/test.txt")), "keep me");
  EXPECT_EQ(std::distance(fs::directory_iterator(at("docs")), fs::directory_iterator()), 1);
}

TEST_F(files_test, paths_typed_with_backslashes_work_here) {
  fs::create_directories(at("a"));
  const std::string typed = root_.string() + "\\a\\b";
  EXPECT_TRUE(dirmake(typed));
  EXPECT_TRUE(fs::is_directory(at("a/b")));
  EXPECT_EQ(path_join(root_.string() + "\\a", "b\\c.dbf"), at("a/b/c.dbf"));
  EXPECT_EQ(path_join("", "x.dbf"), "x.dbf");
}

TEST_F(files_test, dirremove_removes_only_an_empty_directory) {
  fs::create_directories(at("empty"));
  fs::create_directories(at("full"));
  write(at("full/x"), "x");
  write(at("file"), "x");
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
  write(at("from"), big);
  copy_file_new(at("from"), at("to"));
  EXPECT_EQ(read(at("to")), big);

  write(at("there"), "mine");
  try {
    copy_file_new(at("from"), at("there"));
    ADD_FAILURE() << "copied over an existing file";
  } catch (const xb::xbase_error& e) {
    EXPECT_EQ(e.code(), xb::errc::exists);
  }
  EXPECT_EQ(read(at("there")), "mine");
  EXPECT_THROW(copy_file_new(at("nothing"), at("to2")), xb::xbase_error);
  EXPECT_FALSE(fs::exists(at("to2")));
}

}  // namespace
}  // namespace kelt
