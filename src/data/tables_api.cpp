// Lookups over the declared tables, and the creation of a table from its declaration.
#include <functional>

#include "data/tables.h"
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
  // A fixed file name wins, whatever name was requested; only a table declared with an empty one
  // takes its name from the request.
  if (!file.empty()) return file;
  return xb::upper(xb::trim(requested)) + ".dbf";
}

const table_decl* find_table(std::string_view logical_name) {
  // Only the wanted name is upper-cased, so a declared name holding a lower-case letter would
  // never match. Blanks are not trimmed here, unlike in file_for.
  const std::string wanted = xb::upper(logical_name);
  for (const table_decl& t : all_tables()) {
    if (t.name == wanted) return &t;
  }
  return nullptr;
}

const std::vector<const table_decl*>& catalogue() {
  // Built once, on the first call. The pointers lead into the vector all_tables() returns, so that
  // vector must neither be rebuilt nor grow afterwards.
  static const std::vector<const table_decl*> entries = [] {
    std::vector<const table_decl*> v;
    for (const table_decl& t : all_tables()) {
      if (t.catalogued()) v.push_back(&t);
    }
    return v;
  }();
  return entries;
}

namespace {

bool make_declared(const table_decl& t, const std::string& path, xb::table::placing how,
                   xb::env& e) {
  // Stays empty when no first rows are declared. The lambda holds t by reference, so it must not
  // outlive this call.
  std::function<void(xb::table&)> fill;
  if (!t.first_rows.empty()) fill = [&](xb::table& tbl) { xb::append_rows(tbl, t.first_rows); };
  return xb::table::make(path, t.fields, how, e, fill);
}

}  // namespace

void create_table(const table_decl& t, const std::string& path, xb::env& e) {
  make_declared(t, path, xb::table::placing::replace, e);
}

bool make_table(const table_decl& t, const std::string& path, xb::env& e) {
  return make_declared(t, path, xb::table::placing::if_free, e);
}

}  // namespace kelt
