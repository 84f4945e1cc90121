// Lookups over the declared tables, and the creation of a table from its declaration.
#include <memory>

#include "data/tables.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/text.h"

namespace kelt {

std::vector<xb::tag_def> table_decl::all_tags() const {
  std::vector<xb::tag_def> tags;
  if (!entry) return tags;
  tags = entry->tags;
  tags.insert(tags.end(), entry->extra_tags.begin(), entry->extra_tags.end());
  return tags;
}

std::string table_decl::file_for(std::string_view requested) const {
  if (!file.empty()) return file;
  return xb::upper(xb::trim(requested)) + ".dbf";
}

const table_decl* find_table(std::string_view logical_name) {
  const std::string wanted = xb::upper(logical_name);
  for (const table_decl& t : all_tables()) {
    if (t.name == wanted) return &t;
  }
  return nullptr;
}

const std::vector<const table_decl*>& catalogue() {
  static const std::vector<const table_decl*> entries = [] {
    std::vector<const table_decl*> v;
    for (const table_decl& t : all_tables()) {
      if (t.catalogued()) v.push_back(&t);
    }
    return v;
  }();
  return entries;
}

void create_table(const table_decl& t, const std::string& path, xb::env& e) {
  xb::table::create(path, t.fields, e);
  if (t.first_rows.empty()) return;
  try {
    std::unique_ptr<xb::table> tbl = xb::table::open(path, {.exclusive = true}, e);
    xb::append_rows(*tbl, t.first_rows);
  } catch (...) {
    // A table without its first rows would be taken as made: leave none behind.
    e.remove(path);
    if (t.fields.has_memo()) e.remove(xb::dbf::memo_path_for(path, xb::dbf::memo_kind::fpt));
    throw;
  }
}

}  // namespace kelt
