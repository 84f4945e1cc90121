#pragma once
// Record locks and appends that wait for other users, the deletion note, the key counters,
// record positions and the names of temporary files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"

namespace xb {
class record;
class structure;
class table;
struct tag_def;
}  // namespace xb

namespace kelt {

// Locks the current record of the table open under the alias, waiting as long as it takes
// ("Waiting Record ... Waiting Record ...", a try about every 2.2 s, Escape offers the quit
// question). True once locked (at once on an exclusive table); false only when an engine error
// other than a busy record made the protocol give up. Throws xb::xbase_error(not_found) for an
// alias that is not open.
bool rec_lock(run& r, std::string_view alias);
// The whole table's lock, waited for as an append waits (the user may give up: false).
bool lock_table(run& r, xb::table& t);
// Appends a blank record to the table open under the alias, waiting for a busy table like
// an open ("Waiting File <file> ..."); the new record is current. False when an engine error
// made the protocol give up.
bool add_rec(run& r, std::string_view alias);
// Appends the filled record whole in one write under the table lock, waiting the same way, so
// a wait given up leaves no row behind. False when the protocol gave up.
bool add_rec(run& r, xb::table& t, const xb::record& rec);
// Notes in DEL that records were deleted from the table of that logical name.
void d_rec(run& r, std::string_view table_name);

// The next key of the named counter (ACC_INF in the classifier directory): four raw bytes.
// The counter's record is made at its first draw under the table lock of ACC_INF, so two users
// never make two records for one counter. On overflow shows " Counter <name> Overflow !!!! ",
// leaves the counter as it was and ends the program.
std::string new_name(run& r, std::string_view counter);
// The key after key: the last byte steps through 15..255 skipping 32, 34 and 39 and carries to
// the left; nullopt when every byte is 255. An empty key (blanks) counts as 15,15,15,15.
std::optional<std::string> next_key(std::string_view key);

// "BOTTOM" at the end (also for an empty table), "TOP" before the first record, else the
// record number right-aligned in 10. Throws xb::xbase_error(not_found) for an alias not open.
std::string cnrec(run& r, std::string_view alias);
// The hundredths of a second since midnight by the run's clock (r.now()) as seven digits.
std::string name_tmp(run& r);
// Creates an empty file in dir_tmp named by the letter, name_tmp() and ext (".dbf" or "dbf"),
// exclusively: a name that exists (as made, or in upper or lower case) is passed over for the
// next one. Returns the path; the caller fills or replaces the file.
std::string create_tmp_file(run& r, char letter, std::string_view ext);
// A work table of one owner: a new table in dir_tmp named as create_tmp_file names it, made
// with the fields and opened exclusively under the alias ("" : its file name upper-cased) with
// the tags, the first its order. Returns its path; "" when it could not be made or opened:
// the user was told ("<what> Can't Be Made ..." or the open's own message) and no file is
// left behind.
std::string make_tmp_table(run& r, char letter, const xb::structure& fields,
                           const std::vector<xb::tag_def>& tags, std::string_view what,
                           const std::string& alias = {}, bool keep_selection = true);
// Erases a work table's files: the table, its memo and its index, in either case.
void erase_tmp_table(const std::string& path);

}  // namespace kelt
