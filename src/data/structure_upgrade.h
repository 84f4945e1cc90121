#pragma once
// Structure upgrades of tables written by older versions: the target fields come from the
// table declarations (tables.cpp), and each upgrade reopens its table exclusively to alter it.
#include <functional>
#include <string_view>

#include "common/run.h"
#include "platform/xbase/table.h"

namespace kelt {

// The declared field of a table; a name the declaration lacks is a programming error
// (std::logic_error).
xb::field_def declared_field(std::string_view table, std::string_view field);

// The open table's field of that name, or nullptr.
const xb::field_def* field_of(const xb::table& t, std::string_view name);
bool has_type(const xb::table& t, std::string_view name, xb::ftype type);

// Adds the declared field, or changes the one of that name to it.
void put_field(xb::table& t, std::string_view table, std::string_view field);

struct upgrade_options {
  std::string_view year = {};  // "": cur_year
  const char* wait = nullptr;  // wait message shown while the table is altered
};

// Runs one test: when old(table) holds for the table opened shared, reopens it exclusively
// (waiting while anyone else has it open) and alters it, showing the wait message meanwhile.
// An engine error is shown as a stop message. True when the table was altered.
bool upgrade_table(run& r, std::string_view name, const std::function<bool(xb::table&)>& old,
                   const std::function<void(xb::table&)>& alter, const upgrade_options& o = {});

}  // namespace kelt
