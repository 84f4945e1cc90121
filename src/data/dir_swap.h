#pragma once
// Replacing whole directories so that a failure or a kill at any moment leaves each target
// either as it was or wholly replaced, never missing and never half copied: every source is
// copied into a new directory beside its target, and only when all of them are complete are
// they swapped in, after a marker that the next start completes (complete_swaps).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/env.h"

namespace kelt {

// One directory to replace: the plain files directly in source replace those of target.
struct dir_pair {
  std::string source;
  std::string target;
};

// Why a directory could not be made ready.
enum class swap_fault {
  no_space,     // the target's drive has less room than the next file needs
  copy_failed,  // a file could not be read, written whole or flushed
  no_swap,      // the directories could not be put in place
};

class swap_error : public std::runtime_error {
 public:
  swap_error(swap_fault fault, std::string file, const std::string& reason)
      : std::runtime_error(file + ": " + reason), fault_(fault), file_(std::move(file)) {}
  swap_fault fault() const { return fault_; }
  const std::string& file() const { return file_; }

 private:
  swap_fault fault_;
  std::string file_;
};

struct dir_swap_options {
  // Told before each file of a source is copied: its path, the path it is copied to, and the
  // files of that source done and in all.
  std::function<void(const std::string& from, const std::string& to, size_t done, size_t total)>
      progress;
  // Bytes free on the drive that holds the directory; the system's by default.
  std::function<uint64_t(const std::string& dir)> free_space;
  // Exchange each target with its new directory in one step where the system offers it;
  // otherwise (or false) the target is moved aside and the new one renamed in its place.
  bool exchange = true;
  // Told at each step of the swap ("recorded", "moved_aside", "swapped") with the target:
  // tests stop the process there.
  std::function<void(std::string_view step, const std::string& target)> step;
};

// The directories of one run. The targets of one run share one parent directory, which must
// exist; a target itself may be missing. Not copyable. Directories made ready but not swapped
// in are removed when the object goes.
class dir_swap {
 public:
  explicit dir_swap(xb::env& e = xb::env::posix(), dir_swap_options options = {});
  dir_swap(const dir_swap&) = delete;
  dir_swap& operator=(const dir_swap&) = delete;
  ~dir_swap();

  // Copies the plain files of source into a new directory beside target, each written whole
  // and flushed; then the target's files the source lacks (names matched whatever their case)
  // and its subfolders, so the new directory holds what the target will hold. The target is
  // not touched. Throws swap_error.
  void prepare(const dir_pair& pair);
  // Puts every prepared directory in place of its target and removes the old ones. Throws
  // swap_error when nothing could be swapped; once the marker is down the next start
  // (complete_swaps) finishes what a kill interrupted.
  void commit();

 private:
  struct staged {
    dir_pair pair;
    std::string made;  // the new directory beside the target
  };
  struct marker_file;
  void open_marker(const std::filesystem::path& dir);
  void roll_back(const std::vector<std::string>& old_dirs);
  void discard();

  xb::env& env_;
  dir_swap_options options_;
  std::vector<staged> staged_;
  std::unique_ptr<marker_file> marker_;
  bool recorded_ = false;  // the marker is down: the next start finishes the swap
};

// Completes the swaps that a run interrupted in dir (the parent of its targets): a swap whose
// marker is down is finished, new directories of a run that never reached its marker are
// removed, and so are the old directories left over. Returns the count of targets put in
// place. Run at start, before any table of dir is opened.
int complete_swaps(const std::string& dir);

// Whether a directory name is one this module makes beside a target (never a year's or the
// classifiers').
bool is_swap_name(std::string_view name);

}  // namespace kelt
