#include "data/years.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "common/files.h"
#include "data/tables.h"
#include "platform/msg/msg.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

std::string& year_variable_of(run& r, std::string_view name) {
  const std::string n = xb::lower(xb::trim(name));
  if (n == "cur_year") return r.cur_year;
  if (n == "cur_year_fixt") return r.cur_year_fixt;
  if (n == "cur_year_pout") return r.cur_year_pout;
  throw std::invalid_argument("no year variable " + std::string(name));
}

// The plain files of the template, in name order (its subdirectories are not part of a year).
std::vector<std::filesystem::path> template_files(const std::string& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::error_code kind;
    // A file a maker died before putting in place is no part of the template.
    if (entry.is_regular_file(kind) && !xb::dbf::is_fresh_name(entry.path().filename().string())) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool is_table(const std::filesystem::path& p) {
  return xb::upper(p.extension().string()) == ".DBF";
}

// Whether p is the memo file of a table beside it.
bool memo_of_a_table(xb::env& e, const std::filesystem::path& p) {
  const std::string ext = xb::upper(p.extension().string());
  if (ext != ".FPT" && ext != ".DBT") return false;
  std::filesystem::path table = p;
  return e.resolve_case(table.replace_extension(".dbf").string()).has_value();
}

bool built_by_program(const table_decl& t) {
  if (!t.entry) return false;
  switch (t.entry->missing) {
    case if_missing::built_empty:
    case if_missing::built_with_first_rows:
    case if_missing::built_from_template_dir:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string template_directory(const run& r) {
  return path_join(r.spr.spr_soft, "NEW_YEAR");
}

bool new_year(run& r, std::string_view year_variable, xb::env& e) {
  const std::string year = year_variable_of(r, year_variable);
  const std::string dir = path_join(r.spr.spr_soft, year);
  if (e.resolve_case(path_join(dir, "voyage.dbf"))) return true;

  msg::service& m = msg::current();
  if (!m.yes_no("There Is No Structure For " + year + ". Do You Want To Create It? ", r.prg_name)) {
    return false;
  }
  if (!dirmake(dir)) {
    m.stop("Directory For " + dir + " Can't Be Created...", r.prg_name);
    return false;
  }
  const std::string tdir = e.resolve_case(template_directory(r)).value_or(template_directory(r));
  for (const auto& from : template_files(tdir)) {
    const std::string to = path_join(dir, from.filename().string());
    // A year directory that lacks only some tables keeps the ones it has.
    if (e.resolve_case(to)) continue;
    // A memo file goes with its table, put in place before it.
    if (memo_of_a_table(e, from)) continue;
    try {
      if (is_table(from)) {
        copy_table_new(from.string(), to, e);
      } else {
        copy_file_new(from.string(), to, e);
      }
    } catch (const xb::xbase_error&) {
      if (e.resolve_case(to)) continue;  // another user made the same year meanwhile
      m.stop("Can't Copy " + from.string() + " To " + dir, r.prg_name);
      return false;
    }
  }
  return true;
}

bool new_file(run& r, std::string_view name, const std::string& path) {
  const std::string wanted = xb::upper(xb::trim(name));
  for (const table_decl* t : catalogue()) {
    if (built_by_program(*t) && xb::xeq(wanted, t->name)) {
      create_table(*t, path, r.env());
      return true;
    }
  }
  return false;
}

}  // namespace kelt
