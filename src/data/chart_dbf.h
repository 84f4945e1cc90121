#pragma once
// Opens a year table under a chosen tag for a moment and afterwards restores exactly what was
// there before, also when the same table is already open on another year's file.
#include <string>

#include "common/run.h"

namespace kelt {

// Reused object: every open_db() is followed by its close_db() before the next open_db().
// Not copyable: it remembers one table's state.
class chart_dbf {
 public:
  explicit chart_dbf(run& r) : r_(r), c_year(r.cur_year) {}
  chart_dbf(const chart_dbf&) = delete;
  chart_dbf& operator=(const chart_dbf&) = delete;

  // True when the table's file exists in year c_year and is open under nam_alias (in order
  // new_order unless it was open there already in that order); false when the file is
  // missing or cannot be opened, and then nothing changes, nam_alias included.
  bool open_db();
  // Undoes the last open_db(): closes what it opened, or puts the order and position of a
  // table that was open before back. Does nothing after an open_db() that returned false.
  void close_db();

 private:
  run& r_;
  bool opened_ = false;

 public:
  std::string nam_bd = "CHART";        // catalogue name
  std::string c_year;                  // year directory, the working year when made
  std::string new_order = "VESSEL_S";  // "" : record order
  std::string nam_alias = "CHART";     // the alias to work with after open_db()
  bool wasopen = false;                // nam_bd was open before open_db()
  std::string old_order;               // what to restore
  std::string old_recno;               // "TOP", "BOTTOM" or a record number
};

}  // namespace kelt
