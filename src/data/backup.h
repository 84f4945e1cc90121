#pragma once
// Backup, restore and reindex of the data directories: the work of the "Backup & Restore &
// Reindex" window without its widgets. A backup or restore replaces each directory of the row
// whole (dir_swap): a failure or a kill leaves every target as it was or wholly replaced.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "data/dir_swap.h"

namespace kelt {

enum class backup_mode { backup = 1, restore = 2, reindex = 3 };

// The rows of the directory choice: "BASE<yy>-<yy-1>" (the classifiers, the current and the
// previous year), then the years from the current year minus 2 down to 1992.
std::vector<std::string> backup_rows(const run& r);

// The directories of a row in the order of their passes. In BACKUP and RESTORE the firm codes
// FIRZ and WOLN keep their classifiers out.
std::vector<std::string> backup_dirs(const run& r, std::string_view row, backup_mode mode);

// What the window shows while a run works; each may be left empty.
struct backup_view {
  // The left and the right field: the file copied from and to (for RESTORE the data side is
  // the left one, the target), or the table being rebuilt.
  std::function<void(const std::string& left, const std::string& right)> paths = {};
  std::function<void(const std::string& dir)> directory = {};  // the directory being worked on
  std::function<void(double share)> progress = {};             // share of that directory done
  std::function<void(backup_mode mode)> mode = {};             // the mode START goes on with
};

// One row of the window's choice. Messages go through the message service under "Keltravenor".
class backup {
 public:
  // swap: how the directories are replaced (free space, exchange; tests stop at its steps).
  backup(run& r, std::string row, backup_view view = {}, dir_swap_options swap = {});

  // Runs one mode over the row; true when no step stopped the run.
  bool operator()(backup_mode mode);
  // What START does: the mode, and after a RESTORE without failure the reindex of the row.
  bool start(backup_mode mode);

 private:
  bool copy_passes(backup_mode mode, const std::vector<std::string>& dirs);
  bool reindex_passes(const std::vector<std::string>& dirs);
  void stop(const std::string& text);

  run& r_;
  std::string row_;
  backup_view view_;
  dir_swap_options swap_;
};

}  // namespace kelt
