#pragma once
// Year directories made from the template NEW_YEAR, and the tables whose structures the
// program builds itself when they are missing.
#include <string>
#include <string_view>

#include "common/run.h"
#include "platform/xbase/env.h"

namespace kelt {

// The template directory <spr_soft>/NEW_YEAR.
std::string template_directory(const run& r);

// Makes sure the year held by the named run variable ("cur_year", "cur_year_fixt" or
// "cur_year_pout") exists, a year existing when its directory holds voyage.dbf; otherwise
// offers to create it from the template. Only files the year directory lacks are copied, so
// an existing table is never overwritten. True when the year exists or was created; false
// when the user declined or the directory or a copy failed (reported by a stop message).
// Throws std::invalid_argument for another variable name.
bool new_year(run& r, std::string_view year_variable = "cur_year", xb::env& e = xb::env::posix());

// Builds the table that the program itself defines (VOYBUNK, MILE_VOY, UND_PERF, DIST_RIV,
// RAZD_BUD with its 14 rows, SEAMANS, SHIPCREW, CREWLS, CREWLIST, BNK, USERDOCS, ACCGROUP;
// the first whose name the given name begins with) as the file at path, replacing a file of
// that name. False, building nothing, for any other name. Throws xb::xbase_error when the file
// cannot be written.
bool new_file(run& r, std::string_view name, const std::string& path);

}  // namespace kelt
