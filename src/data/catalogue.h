#pragma once
// Opening tables by logical name through the catalogue (with the path mode and the reindex),
// the work areas it hands out, the code-page reset, and the wait-and-retry protocol under which
// every open, record lock and append of the program runs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "data/tables.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"

namespace kelt {

// The wait-and-retry protocol of one operation (an open, a record lock or an append): told of
// each failed try, it waits as the error asks and says whether to try again; it clears the
// wait window it showed when the operation ends. Not copyable.
class wait_protocol {
 public:
  // file: the path the file message names. wait 0: a busy file or record is waited for, as
  // long as it takes, with a wait window (Escape offers the quit question); wait > 0: the
  // engine's own retrying goes on for that many seconds, then the user chooses Retry or Cancel.
  wait_protocol(run& r, std::string file, double wait);
  wait_protocol(const wait_protocol&) = delete;
  wait_protocol& operator=(const wait_protocol&) = delete;
  ~wait_protocol();

  // After a failed try, by the engine's error number (108 and 1705 file, 109 record, any
  // other) and message: true to try again, false to give the operation up. Yes to the quit
  // question ends the program (run::stop).
  bool err_lock(int number, const std::string& message);
  bool err_lock(const xb::xbase_error& e);

  // Runs try_once until it returns without an engine error, under the engine's own retrying
  // (wait > 0) and then the protocol; false when the protocol gave the operation up.
  bool attempt(const std::function<void()>& try_once);

  bool shown() const { return shown_; }

 private:
  run& r_;
  std::string file_;
  double wait_;
  bool shown_ = false;          // the file or record wait window is up
  bool other_retried_ = false;  // an error of another kind was retried once (wait 0)
};

// Waits up to seconds (times run::wait_scale) for a key through the message service and
// returns it: every wait the user may end with a key goes through here. The engine's own
// retrying pauses through the run (r.sleep()).
int wait_key(run& r, double seconds);
// "Do You Want To Quit ?" under the title "Vandremor"; Yes ends the program at once.
void quit_question(run& r);

// The lowest free work area from 11 up.
int get_area(run& r);

// The catalogue entry a requested name (any case) takes: the first in catalogue order whose
// name the requested name begins with; nullptr when none does.
const table_decl* catalogue_entry_for(std::string_view name);
// The directory of a table: the classifier directory, <spr_soft>/<year> ("" : cur_year), or
// spr_soft.
std::string table_directory(const run& r, table_dir dir, std::string_view year = {});
// The file path of a table opened under the requested name in a year ("" : cur_year).
std::string table_path(const run& r, const table_decl& t, std::string_view requested,
                       std::string_view year = {});
// Whether the file of a catalogued table is there in a year ("" : cur_year), in any case of
// its name: what a reader checks first so that opening a missing table asks nothing.
bool table_file_there(run& r, std::string_view name, std::string_view year = {});

// Opens a catalogued table by logical name and returns its alias (the requested name,
// SHIPFILE for VESSEL, "W<area>" when the name is open on another year's file), or "" when
// nothing was opened. "?<name>" returns the file path only; "REINDEXCLASS" and other names
// beginning "REINDEX" rebuild and pack the classifier tables or those of the year.
// area 0: get_area(); year "": cur_year; alias "": the requested name. The program's usual
// call is opn_basa(r, name, 0, false, 0, true[, year]).
std::string opn_basa(run& r, std::string_view name, int area = 0, bool exclusive = false,
                     double wait = 5, bool keep_selection = false, std::string_view year = {},
                     std::string_view alias = {});

// Opens one DBF file (full path) in a work area, shared or exclusive, under the alias (""
// the file name), builds the tags in memory and sets the first as order. Asks "<file> Not
// Found ... Quit ? " for a missing file. keep_selection false selects the area. area 0:
// get_area().
bool nal_ophi(run& r, int area, const std::string& file, const std::vector<xb::tag_def>& tags,
              bool exclusive, double wait, bool keep_selection, const std::string& alias = {});
// One open into the area under the wait protocol, without selecting it.
bool net_use(run& r, const std::string& file, bool exclusive, double wait, int area,
             const std::string& alias = {});
// Writes the code-page mark of a DBF header; a header that does not look like a DBF is
// reported ("<file>: NON DBF <<CPZERO>>") and left alone, a missing file silently.
void cpzero(run& r, const std::string& file, uint8_t byte);

}  // namespace kelt
