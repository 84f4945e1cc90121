#pragma once
// Whole directory trees as a test compares them, and a disk that fills up under the engine.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "files.h"
#include "platform/xbase/env.h"
#include "platform/xbase/error.h"

namespace kelt_test {

// Every file and folder under root by its relative path, with its bytes ("<dir>" for a
// folder); skip(first component) leaves out what a test does not compare.
using dir_tree = std::map<std::string, std::string>;
inline dir_tree snapshot(const std::filesystem::path& root,
                         bool (*skip)(std::string_view first) = nullptr) {
  dir_tree t;
  if (!std::filesystem::exists(root)) return t;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string rel = std::filesystem::relative(e.path(), root).string();
    if (skip && skip(std::string_view(rel).substr(0, rel.find('/')))) continue;
    t[rel] = e.is_directory() ? "<dir>" : read_file(e.path());
  }
  return t;
}

// An env whose writes fail once a number of bytes has been written through it in all, or at
// once for files whose path holds a given text: a disk that fills up.
class filling_disk final : public xb::env_wrapper {
 public:
  explicit filling_disk(uint64_t room, std::string full_under = {})
      : room_(room), full_under_(std::move(full_under)) {}
  std::unique_ptr<xb::file> open(const std::string& path, xb::open_mode mode) override {
    return std::make_unique<file>(inner().open(path, mode), *this);
  }

 private:
  class file final : public xb::file_wrapper {
   public:
    file(std::unique_ptr<xb::file> f, filling_disk& d) : xb::file_wrapper(std::move(f)), d_(d) {}
    void write_at(uint64_t off, const void* buf, size_t n) override {
      const bool full = !d_.full_under_.empty() && path().find(d_.full_under_) != std::string::npos;
      if (full || n > d_.room_) {
        throw xb::xbase_error(xb::errc::io, path(), "write failed: no space left on device");
      }
      d_.room_ -= n;
      xb::file_wrapper::write_at(off, buf, n);
    }

   private:
    filling_disk& d_;
  };
  uint64_t room_;
  std::string full_under_;
};

}  // namespace kelt_test
