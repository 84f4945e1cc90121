/*
 * Copies the data directories to and from the backup directory and rebuilds their indexes. A row
 * of the window's choice is turned by backup_dirs into directories, which operator() hands either
 * to copy_passes or to reindex_passes; start adds the reindex that has to follow a restore. A copy
 * asks its questions first, then holds the target tables exclusively, prepares every directory and
 * only then commits the swap. Progress and paths reach the window through the optional callbacks
 * of backup_view, and failures are told to the user through stop.
 */
#include "data/backup.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "common/files.h"
#include "data/catalogue.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace fs = std::filesystem;

namespace {

std::string two_digits(int year) {
  char buf[8];
  // The added 100 keeps a negative remainder in range: year 0 has -1 as its previous year, which
  // gives "99".
  std::snprintf(buf, sizeof buf, "%02d", ((year % 100) + 100) % 100);
  return buf;
}

int year_of(const run& r) {
  try {
    return std::stoi(r.cur_year);
  } catch (const std::exception&) {
    return 0;  // a run not built yet: no year rows
  }
}

std::string dir_of(std::string_view setting) {
  return native_path(xb::trim(setting));
}

// Whether dir holds a plain file directly in it (a missing directory holds none).
bool has_files(const std::string& dir) {
  // Errors go to ec instead of being thrown and simply end the walk, so an unreadable directory
  // counts as one without files.
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    // symlink_status does not follow links, so neither a link to a file nor a subdirectory counts.
    if (it->symlink_status(kind).type() == fs::file_type::regular) return true;
  }
  return false;
}

// The tables directly in dir.
std::vector<std::string> tables_in(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->symlink_status(kind).type() == fs::file_type::regular &&
        xb::upper(it->path().extension().string()) == ".DBF") {
      out.push_back(it->path().string());
    }
  }
  // Directory order is unspecified; sorting makes the tables be opened in the same order on each
  // run.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::string> backup_rows(const run& r) {
  const int year = year_of(r);
  // The current year 2024 gives "BASE24-23", followed by 2022, 2021 and so on down to 1992.
  std::vector<std::string> rows{"BASE" + two_digits(year) + "-" + two_digits(year - 1)};
  for (int y = year - 2; y >= 1992; --y) rows.push_back(std::to_string(y));
  return rows;
}

std::vector<std::string> backup_dirs(const run& r, std::string_view row, backup_mode mode) {
  // A row for a single year is itself the name of its directory.
  if (!xb::xeq(row, "BASE")) return {std::string(xb::trim(row))};
  const int year = year_of(r);
  std::vector<std::string> dirs;
  // Whole codes: an empty or a one-letter code keeps its classifiers in the run.
  const std::string firm = xb::upper(xb::trim(r.spr.spr_dun));
  // A reindex includes the classifiers for every firm, because the exception concerns copying
  // only.
  if (mode == backup_mode::reindex || (firm != "FIRZ" && firm != "WOLN")) dirs.push_back("CLASS");
  dirs.push_back(std::to_string(year));
  dirs.push_back(std::to_string(year - 1));
  return dirs;
}

backup::backup(run& r, std::string row, backup_view view, dir_swap_options swap)
    : r_(r), row_(std::move(row)), view_(std::move(view)), swap_(std::move(swap)) {}

void backup::stop(const std::string& text) {
  msg::current().stop(text, r_.prg_name);
}

bool backup::start(backup_mode mode) {
  // A restore that was refused or failed ends here, so no reindex runs after it.
  if (!(*this)(mode)) return false;
  if (mode != backup_mode::restore) return true;
  // The window is switched to the new mode before the second run begins to report.
  if (view_.mode) view_.mode(backup_mode::reindex);
  return (*this)(backup_mode::reindex);
}

bool backup::operator()(backup_mode mode) {
  if (mode != backup_mode::reindex) {
    // The backup must lie outside the data: also refused when they are one directory or the
    // backup directory is not set.
    const std::string soft = dir_of(r_.spr.spr_soft);
    const std::string back = dir_of(r_.spr.spr_back);
    if (soft.compare(0, back.size(), back) == 0) {
      stop("Bad Backup Directory: " + std::string(xb::trim(r_.spr.spr_back)));
      return false;
    }
  }
  if (view_.progress) view_.progress(0);
  const std::vector<std::string> dirs = backup_dirs(r_, row_, mode);
  const bool ok = mode == backup_mode::reindex ? reindex_passes(dirs) : copy_passes(mode, dirs);
  if (ok) {
    const char* done = mode == backup_mode::backup    ? "Backup IsComplete ..."
                       : mode == backup_mode::restore ? "Restore Is Complete, Databases Will Be "
                                                        "Reindexed ..."
                                                      : "Reindex Is Complete";
    msg::current().show({r_.prg_name, done, msg::icon::none});
  }
  // The window's fields are cleared after a failed run as well as after a complete one.
  if (view_.progress) view_.progress(0);
  if (view_.paths) view_.paths("", "");
  if (view_.directory) view_.directory("");
  return ok;
}

bool backup::reindex_passes(const std::vector<std::string>& dirs) {
  // The run's own progress handler is copied before it is replaced, so that it can be put back at
  // the end.
  auto before = r_.reindex_progress;
  if (view_.paths || view_.progress) {
    r_.reindex_progress = [this](const std::string& path, double share) {
      if (view_.paths) view_.paths(path, "");
      if (view_.progress) view_.progress(share);
    };
  }
  // The destructor restores the handler on every way out, exceptions included. Otherwise the run
  // would keep a lambda pointing to this backup object after it is gone.
  struct put_back {
    run& r;
    std::function<void(const std::string&, double)> f;
    ~put_back() { r.reindex_progress = std::move(f); }
  } keep{r_, std::move(before)};
  for (const std::string& d : dirs) {
    if (view_.directory) view_.directory(d);
    if (d == "CLASS") {
      opn_basa(r_, "REINDEXCLASS", 0, true, 0, false);
    } else if (!has_files(path_join(dir_of(r_.spr.spr_soft), d))) {
      // A reindex replaces nothing, so a missing year does not spoil the others; copy_passes in
      // contrast refuses the whole row.
      stop("No Data For " + d);  // reported, and the next directory goes on
    } else {
      opn_basa(r_, "REINDEX_YEAR", 0, true, 0, false, d);
    }
  }
  return true;
}

bool backup::copy_passes(backup_mode mode, const std::vector<std::string>& dirs) {
  const bool restoring = mode == backup_mode::restore;
  const std::string soft = dir_of(r_.spr.spr_soft);
  const std::string back = dir_of(r_.spr.spr_back);
  // Both directions share the code below; only the two roots change places.
  const std::string& from_root = restoring ? back : soft;
  const std::string& to_root = restoring ? soft : back;

  // Everything that can refuse the run is asked before the first file is copied.
  bool any_target_files = false;
  for (const std::string& d : dirs) {
    if (!has_files(path_join(from_root, d))) {
      stop("No Data For " + d);
      return false;
    }
    if (!dirmake(to_root)) {
      stop(restoring ? "Directory For" + d + "Can't Be Created..."
                     : "Bad Backup Directory: " + std::string(xb::trim(r_.spr.spr_back)));
      return false;
    }
    any_target_files = any_target_files || has_files(path_join(to_root, d));
  }
  // The question comes only when there is something to lose; restoring into empty or missing
  // directories goes ahead without it. Cancel ends the run before any table is closed or opened.
  if (restoring && any_target_files &&
      !msg::current().ok_cancel("WARNING! All Changes Since Last Backup Will Be Lost ...",
                                r_.prg_name)) {
    return false;
  }

  // Nobody may go on writing to a table that is about to be replaced: every table of every
  // target is opened exclusively (this run's own opens closed first) until the swap is done.
  std::vector<std::unique_ptr<xb::table>> held;
  for (const std::string& d : dirs) {
    for (const std::string& t : tables_in(path_join(to_root, d))) {
      while (int area = r_.areas.area_of_file(t)) r_.areas.close_area(area);
      try {
        held.push_back(xb::table::open(t, {.exclusive = true}, r_.env()));
      } catch (const xb::xbase_error& e) {
        // Somebody else is using the table, so the run stops with the targets untouched; the
        // tables already held are closed on return.
        if (e.code() == xb::errc::file_in_use || e.code() == xb::errc::record_in_use) {
          stop(t + " Can't Be Used ...");
          return false;
        }
        // A damaged or unreadable file is replaced like any other.
      }
    }
  }

  // The progress callback captures this by reference, so it builds the target path for the
  // directory that the loop below is working on.
  std::string dir_at;
  dir_swap_options o = swap_;
  o.progress = [&](const std::string& from, const std::string&, size_t done, size_t total) {
    // A call without a source file updates only the share.
    if (!from.empty() && view_.paths) {
      const std::string to =
          path_join(path_join(to_root, dir_at), fs::path(from).filename().string());
      // The data side stays in the left field in both directions, so a restore passes the target
      // first.
      if (restoring) {
        view_.paths(to, from);
      } else {
        view_.paths(from, to);
      }
    }
    // The test of total avoids a division by zero; 3 of 12 done gives 0.25.
    if (view_.progress && total > 0) view_.progress(static_cast<double>(done) / total);
  };
  auto failed = [&](const swap_error& e) {
    if (e.fault() == swap_fault::no_space) {
      stop(restoring ? "Restore Error: Disk Is Full" : "Backup Disk Is Full");
    } else {
      stop(restoring ? "Restore Error ..." : "Backup Error");
    }
    return false;
  };
  dir_swap swap(r_.env(), o);
  try {
    for (const std::string& d : dirs) {
      dir_at = d;
      if (view_.directory) view_.directory(d);
      if (view_.progress) view_.progress(0);
      swap.prepare({path_join(from_root, d), path_join(to_root, d)});
    }
    // Committing comes after all directories are prepared, so running out of space while preparing
    // the last one stops the run before the commit.
    swap.commit();
  } catch (const swap_error& e) {
    return failed(e);
  }
  return true;
}

}  // namespace kelt
