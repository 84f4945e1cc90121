#pragma once
// The classifier ids of the browser: what an id ("V_NPORTS", "V_NTYPD_ADM", "V_NBUDG*PO" ...)
// sets up (table, alias, order, code and name fields, counter, filter, caption, columns,
// editor, the pages allowed, and for item types the choices the item-type editor offers),
// and the browser's result for a row. No widgets: the browser and the tests read it alike.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace kelt {

struct run;

// One list column: its heading, its width in characters (0: hidden), its content as the
// table's bytes, and whether it is centred.
struct kls_column {
  std::string head;
  int width = 20;
  std::function<std::string(const xb::table&)> text;
  bool centred = false;
};

// What an id sets on the browser (the window's properties of the same names).
struct kls_desc {
  bool found = false;  // the id matched a row of the table
  std::string nkl;     // the id, upper case, without "<SHOW>"
  std::string nam_bd;  // catalogue name
  std::string nam_alias;
  std::string ord_bd;  // "" record order
  std::string fld_code = "kod";
  std::string fld_name = "kod";
  std::string app_code;  // key counter; "" the code is typed
  std::string filter;    // row filter expression
  std::string typ_grid = "grid_kls";
  std::string zag;  // heading of the first column
  int colnumb = 1;
  int col1_width = 0;
  std::string col2_head, col2_source;
  std::string nam_edit;  // editor class
  bool doedit = true, doadd = true, dodel = false;
  bool centred = false;  // the id always centres the window
  std::string caption = "Ports Reference";
  std::string find_tag;  // the tag the start name is sought in ("": the order)
  std::string year;      // year directory of a working table ("": the working year)
  // Item types: kinds, sides, sub-kinds, final-statement items, budget sections.
  std::string valdbo, valm3, valm4, valm5, char_bud;
  std::vector<kls_column> columns;
  // Rows drawn greyed (closed items in an "_ADM" list).
  std::function<bool(const xb::table&)> greyed;
};

// The id as the browser takes it: upper case, "<SHOW>" removed; show tells whether it was there.
std::string kls_id(std::string_view id, bool* show = nullptr);
// Sets the browser up from the id table; found is false for an id that matches no row.
kls_desc case_nkl(const run& r, std::string_view id);
// The columns grid_kls_ini builds for one of its ten ids; empty for any other id.
std::vector<kls_column> kls_initcolumns(std::string_view id);
// The browser's answer for the current row: code and name at their full widths, joined, when
// the code is text, else the code alone (a number or a date).
xb::value kls_result(const xb::table& t, const kls_desc& d);

}  // namespace kelt
