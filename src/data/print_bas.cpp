/*
 * Builds a temporary table of print rows and fills it row by row. The constructor makes the file
 * and keeps its path and alias; later calls look the table up again through table(), so a list
 * that was not made, or was closed by others, makes them answer false. new_pnam appends a row,
 * while new_plist fills the current row first and only then appends the next one.
 */
#include "data/print_bas.h"

#include <filesystem>
#include <system_error>

#include "common/run.h"
#include "data/catalogue.h"
#include "data/locks.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

using f = xb::field_def;

// Index i holds the name of field text(i+1), so cols[0] goes to text1. The names must match those
// built in fields().
const char* const column_names[] = {"text1", "text2", "text3", "text4", "text5",
                                    "text6", "text7", "text8", "text9", "text10"};

}  // namespace

xb::structure print_bas::fields() {
  std::vector<f> v{f::c("id", 11),  f::n("num_pg", 3, 0), f::n("nm", 3, 0),
                   f::c("zag", 50), f::c("amo", 30),      f::c("text1", 35)};
  for (int i = 2; i <= 10; ++i) v.push_back(f::c("text" + std::to_string(i), 30));
  v.push_back(f::c("text", 250));
  return xb::structure(std::move(v));
}

// Works on a copy, so s keeps its own width. A missing field or one of another type throws instead
// of returning the structure unchanged.
xb::structure print_bas::widened(const xb::structure& s, std::string_view field, uint16_t width) {
  std::vector<f> v = s.fields();
  const int i = s.find(field);
  if (i < 0 || v[static_cast<size_t>(i)].type != xb::ftype::character) {
    throw xb::xbase_error(xb::errc::invalid, "", "no text field " + std::string(field));
  }
  v[static_cast<size_t>(i)].width = width;
  return xb::structure(std::move(v));
}

print_bas::print_bas(run& r, const xb::structure& s) : r_(r) {
  const std::string path =
      make_tmp_table(r_, 'P', s, {xb::tag_def{"NM", "nm", ""}}, "Print List", {}, false);
  if (path.empty()) return;
  file_p = path;
  // The alias is the file's stem in upper case: a path ending in p12.dbf gives P12.
  ali = xb::upper(std::filesystem::path(path).stem().string());
}

print_bas::~print_bas() {
  if (!made()) return;
  // Asks table() and not just made(), because the alias may by now belong to another file whose
  // area must stay open. The files are erased in either case.
  if (table()) r_.areas.close(ali);
  erase_tmp_table(file_p);
}

xb::table* print_bas::table() const {
  if (!made()) return nullptr;
  xb::table* t = r_.areas.find(ali);
  // The alias may have been reused for another file after ours was closed.
  if (!t || t->path() != file_p) return nullptr;
  return t;
}

bool print_bas::new_pnam(std::string_view id, double nm) {
  xb::table* t = table();
  if (!t) return false;
  t->append_blank();
  put_text(*t, "id", id);
  t->put("nm", xb::value(nm));
  return true;
}

bool print_bas::new_plist(std::string_view text, std::string_view new_id, const opt_text& zag,
                          const opt_text& amo, const std::vector<opt_text>& cols) {
  xb::table* t = table();
  if (!t) return false;
  // Like a replace at the end of the table, filling writes nothing when there is no row.
  if (!t->eof()) {
    if (!xb::value(text).is_empty()) put_text(*t, "text", text);
    if (zag) put_text(*t, "zag", *zag);
    if (amo) put_text(*t, "amo", *amo);
    for (size_t i = 0; i < cols.size() && i < std::size(column_names); ++i) {
      if (cols[i]) put_text(*t, column_names[i], *cols[i]);
    }
  }
  // Runs even when there was no row to fill, so a call on an empty list can still start its first
  // row. 999 is the highest number nm N(3) holds, so the row sorts after lower positions.
  if (!xb::value(new_id).is_empty()) return new_pnam(new_id, 999);
  return true;
}

bool print_bas::set_id(std::string_view id) {
  xb::table* t = table();
  if (!t || t->eof()) return false;
  put_text(*t, "id", id);
  return true;
}

bool print_bas::zap_print_rp() {
  xb::table* t = table();
  if (!t) return false;
  t->zap();
  return true;
}

void print_bas::put_text(xb::table& t, std::string_view field, std::string_view text) {
  const int i = t.fields().find(field);
  // The field must exist in the list's structure. The width comes from the open table, so 40
  // characters for text1 are cut to 35 by default but kept whole once the column is widened to 60.
  const size_t width = t.fields()[static_cast<size_t>(i)].width;
  t.put(field, xb::value(text.substr(0, width)));
}

}  // namespace kelt
