#pragma once
// Directory helpers of the procedure library and the path joining that every directory setting
// goes through. None of them shows a message.
#include <string>
#include <string_view>

#include "platform/xbase/env.h"

namespace kelt {

// A path as typed in the settings ("\" or "/") in the form of this platform.
std::string native_path(std::string_view path);
// dir and name joined with this platform's separator; dir may be typed with "\" or "/".
std::string path_join(std::string_view dir, std::string_view name);

// Makes the directory (one level: the parent must exist; an existing one is fine) and proves
// it can be written with a probe file that it then erases. A file of the probe's name that is
// already there is left alone and another name is probed. True when the probe was written.
bool dirmake(const std::string& dir);
// Copies a file to a new file: copied under a name of its own and put in place whole, only
// while the target's name is free (an existing target is never overwritten). Throws
// xb::xbase_error (exists when the target is there); a partial copy is removed.
void copy_file_new(const std::string& from, const std::string& to, xb::env& e = xb::env::posix());
// Copies a table with its memo file to a new table at to, put in place whole, memo file first
// (xb::table::place_new). False when a table is at to already (another user's copy); throws
// xb::xbase_error when the copy fails.
bool copy_table_new(const std::string& from, const std::string& to, xb::env& e = xb::env::posix());
// Removes an empty directory; false when it is not a directory, not empty or not removable.
bool dirremove(const std::string& dir);

}  // namespace kelt
