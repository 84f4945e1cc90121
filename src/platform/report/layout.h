#pragma once
// A report layout as read from its file: page setup, fonts, named totals and bands of items.
// Reading checks the file's shape only; expressions are compiled when a run starts, against
// the table it runs over.
//
// The file is resources/reports/<NAME>.xml (the name is matched whatever its case):
//
//   <report>
//     <page paper="A4|LETTER|LEGAL|A3|A5" orientation="portrait|landscape"
//           left="15" top="15" right="15" bottom="15"/>            margins in mm
//     <font name="body" family="DejaVu Sans" size="10" bold="false" italic="false"
//           fixed="false"/>        fixed: fixed pitch (a fixed-pitch face when the family is
//                                  missing); the first font is the default of every item
//     <variable name="total" calc="sum|count|avg|min|max" expr="amount"
//               reset="report|page|<group name>" for="condition"/>
//     <title height="20" print_when="..." new_page="false"> items </title>   once, first
//     <page_header height="10"> items </page_header>                         every page
//     <group name="vessel" expr="vessel" new_page="false">                   outermost first
//       <header height="8"> items </header>
//       <group ...> ... </group>                                             at most one inner
//       <footer height="8"> items </footer>
//     </group>
//     <detail height="5" print_when="id = 'EXP_DET'"> items </detail>       one or more; each
//                                  row prints every detail band whose print_when holds
//                                  (a band's print_when is decided before the band is
//                                  placed, so _PAGENO there is the page before any break;
//                                  per-row program calls such as add_num_pg() belong in an
//                                  item's print_when, which sees the band's own page)
//     <summary height="10" new_page="false"> items </summary>               once, last
//     <page_footer height="10"> items </page_footer>                         foot of every page
//   </report>
//
// Items (x, y, w, h in mm from the band's top left corner inside the left margin):
//   <text x y w h font align="left|center|right">Static text</text>
//   <field x y w h font align expr="amount" width="12" decimals="2" picture="999 999.99"
//          print_when="..." stretch="false" calc="sum|..." reset="..."
//          charset="cp1252|cp437|cp1251"/>
//       picture: 9 or # a digit, '.' the decimal point, ',' or blank a separator shown only
//       between digits, any other character as it stands; "@Z " prints zero as blank, "@! "
//       upper-cases a text. stretch: the text wraps in w and the band grows to hold it,
//       continuing on the next page when it must. calc: the item prints a total of expr,
//       reset by default with the group whose footer holds it, else once per report.
//   <line x1 y1 x2 y2 width="0.25"/>           pen width in mm
//   <box x y w h width="0.25" fill="#e0e0e0"/>
//   <picture x y w h expr="path expression" keep_aspect="true" print_when="..."/>
//
// Expressions see the table's fields, the variables _PAGENO (the page being printed) and
// _RUNDATE (the date of the run), the layout's variables, and the caller's names; a field
// of the table hides a variable of the same name unless written m.name.
#include <string>
#include <string_view>
#include <vector>

namespace report {

enum class item_kind { text, field, line, box, picture };
enum class align { left, center, right };
enum class charset { cp1252, cp437, cp1251 };
enum class calc { none, sum, count, avg, min, max };

struct font_def {
  std::string name;
  std::string family;
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  bool fixed = false;
};

struct item {
  item_kind kind = item_kind::text;
  double x = 0, y = 0, w = 0, h = 0;  // lines: from (x, y) to (x2, y2)
  double x2 = 0, y2 = 0;
  std::string text;        // static text, UTF-8
  std::string expr;        // a field's value, a picture's path
  std::string print_when;  // empty: always
  int font = 0;            // index into layout::fonts
  std::string font_name;   // as written; "" the default font
  report::align align = align::left;
  int width = -1;  // -1: not given
  int decimals = -1;
  std::string picture;
  bool stretch = false;
  report::calc calc = calc::none;
  std::string reset;  // "" (by band), "report", "page" or a group's name
  report::charset charset = charset::cp1252;
  double pen = 0.25;  // mm
  std::string fill;   // a box's fill colour, "" none
  bool keep_aspect = true;
  int line = 0;  // in the layout file
};

enum class band_kind {
  title,
  page_header,
  group_header,
  detail,
  group_footer,
  summary,
  page_footer
};

struct band {
  band_kind kind = band_kind::detail;
  double height = 0;  // mm
  std::string print_when;
  bool new_page = false;  // title: a page of its own; group header, summary: start a page
  std::vector<item> items;
  std::string label;  // how messages name it: "detail 2", "group vessel header", ...
  bool present = false;
  int line = 0;
};

struct group {
  std::string name;
  std::string expr;
  band header, footer;
  int line = 0;
};

struct variable {
  std::string name;  // upper case
  report::calc calc = calc::sum;
  std::string expr;   // count may leave it empty
  std::string reset;  // "report", "page" or a group's name
  std::string for_condition;
  int line = 0;
};

struct page_setup {
  std::string paper = "A4";  // upper case
  bool landscape = false;
  double left = 15, top = 15, right = 15, bottom = 15;  // mm
  // The paper as laid out, orientation applied.
  double width_mm() const;
  double height_mm() const;
};

struct layout {
  std::string name;  // as the caller asked for it
  std::string path;
  page_setup page;
  std::vector<font_def> fonts;  // never empty once parsed
  std::vector<variable> variables;
  band title, page_header, summary, page_footer;
  std::vector<group> groups;  // outermost first
  std::vector<band> details;
};

// Throws report_error naming the layout and the line for text that is no well-formed XML or
// not of the shape above.
layout parse_layout(std::string_view xml, const std::string& name);
// Reads <dir>/<name>.xml, the name matched whatever its case; report_error when missing.
layout load_layout(const std::string& dir, const std::string& name);
// Whether a paper name is one the engine knows.
bool known_paper(std::string_view paper);

}  // namespace report
