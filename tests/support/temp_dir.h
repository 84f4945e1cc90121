#pragma once
// A private temporary directory for one test, removed with everything in it when the test
// ends. Its name says what it holds (the prefix), which process made it and which test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelt_test {

class temp_dir {
 public:
  explicit temp_dir(std::string_view prefix) {
    static std::atomic<int> serial{0};
    std::string test = "none";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
      test = std::string(info->test_suite_name()) + "_" + info->name();
    }
    for (char& c : test) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    root_ = std::filesystem::temp_directory_path() /
            ("kelt_" + std::string(prefix) + "_" + std::to_string(::getpid()) + "_" +
             std::to_string(serial++) + "_" + test);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
  ~temp_dir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  const std::filesystem::path& path() const { return root_; }
  // A path inside the directory, as a string for the engine's calls.
  std::string file(std::string_view name) const { return (root_ / name).string(); }
  std::filesystem::path operator/(std::string_view name) const { return root_ / name; }

 private:
  std::filesystem::path root_;
};

}  // namespace kelt_test
