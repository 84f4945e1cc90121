/*
 * Reads a report layout from XML in one forward pass and refuses whatever it does not know with a
 * report_error that names the line. load_layout finds the file and gives its text to parse_layout,
 * which runs a parser built for that one text. The parser picks a handler by element name, and the
 * handlers fill the layout as the reader moves on. Names of groups and fonts may be used before
 * they are declared, so finish checks them after the last element and turns font names into
 * indexes.
 */
#include "platform/report/layout.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include "platform/report/error.h"

namespace report {

namespace {

// Sizes are stored upright; page_setup swaps them for landscape.
struct paper_size {
  const char* name;
  double w, h;  // mm, portrait
};

constexpr paper_size papers[] = {
    {"A4", 210, 297}, {"LETTER", 215.9, 279.4}, {"LEGAL", 215.9, 355.6},
    {"A3", 297, 420}, {"A5", 148, 210},
};

// An unknown name gets the first row, so A4 must stay first. The match is exact and the table is
// in capitals, which is why the parser raises the paper name to upper case.
const paper_size& find_paper(std::string_view name) {
  for (const auto& p : papers)
    if (name == p.name) return p;
  return papers[0];
}

// Changes only a to z, so the result does not depend on the locale and the bytes of UTF-8 letters
// stay whole.
std::string upper_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Good for one run, which moves l_ out. A handler starts with the reader on its element's start
// tag and must leave it on the matching end tag, because the loops over child elements go on from
// there. Attributes have to be read before the reader moves, as they belong to the current start
// tag.
class parser {
 public:
  parser(std::string_view xml, const std::string& name)
      : r_(QByteArray(xml.data(), static_cast<qsizetype>(xml.size()))),
        blank_(xml.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    l_.name = name;
  }

  layout run() {
    // Tested before the reader starts, so a file of mere white space gets this message and not an
    // XML error.
    if (blank_) fail_at(1, "the layout is empty");
    if (!r_.readNextStartElement()) xml_fail();
    if (r_.name() != QLatin1String("report")) fail("the root element must be <report>");
    check_attrs({});
    while (r_.readNextStartElement()) top_element();
    // readNextStartElement returns false at the end tag and on an error alike, so only hasError
    // tells a complete report from a broken one.
    if (r_.hasError()) xml_fail();
    finish();
    return std::move(l_);
  }

 private:
  // Names the line where the reader stands now; a check made after reading on needs a stored line
  // and fail_at.
  [[noreturn]] void fail(const std::string& what) { fail_at(line(), what); }
  [[noreturn]] void fail_at(int line, const std::string& what) {
    throw report_error(l_.name, "line " + std::to_string(line) + ": " + what);
  }
  [[noreturn]] void xml_fail() {
    if (!r_.hasError()) fail("the layout is empty");
    fail(r_.errorString().toStdString());
  }
  int line() const { return static_cast<int>(r_.lineNumber()); }
  std::string element() const { return r_.name().toString().toStdString(); }

  // A misspelt attribute is thus an error, where it would otherwise silently leave the default in
  // force.
  void check_attrs(std::initializer_list<const char*> allowed) {
    for (const auto& a : r_.attributes()) {
      std::string n = a.name().toString().toStdString();
      bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const char* x) { return n == x; });
      if (!ok) fail("<" + element() + "> has no attribute " + n);
    }
  }

  bool has(const char* name) const { return r_.attributes().hasAttribute(QLatin1String(name)); }
  // def is for an absent attribute only; one that is present but empty gives "", so paper="" is
  // refused as an unknown paper and does not become A4.
  std::string str(const char* name, const std::string& def = "") const {
    if (!has(name)) return def;
    return r_.attributes().value(QLatin1String(name)).toString().toStdString();
  }
  double num(const char* name, double def) {
    if (!has(name)) return def;
    bool ok = false;
    double v = r_.attributes().value(QLatin1String(name)).toDouble(&ok);
    if (!ok) fail("attribute " + std::string(name) + " of <" + element() + "> is not a number");
    return v;
  }
  double length(const char* name, double def) {
    double v = num(name, def);
    if (v < 0) fail("attribute " + std::string(name) + " of <" + element() + "> is negative");
    return v;
  }
  // -1 means the attribute is absent, so a negative number cannot be accepted. The difference
  // matters for decimals: with 0 a field prints no decimals, while -1 lets number_text choose.
  int whole(const char* name) {
    if (!has(name)) return -1;
    bool ok = false;
    int v = r_.attributes().value(QLatin1String(name)).toInt(&ok);
    if (!ok || v < 0 || v > 255)
      fail("attribute " + std::string(name) + " of <" + element() + "> is not a count");
    return v;
  }
  bool flag(const char* name, bool def) {
    if (!has(name)) return def;
    std::string v = str(name);
    if (v == "true" || v == "1" || v == "yes") return true;
    if (v == "false" || v == "0" || v == "no") return false;
    fail("attribute " + std::string(name) + " of <" + element() + "> must be true or false");
  }
  // Returns the value paired with the attribute's text. The comparison is exact, so "Left" is
  // refused where "left" is listed.
  template <typename E>
  E choice(const char* name, E def, std::initializer_list<std::pair<const char*, E>> options) {
    if (!has(name)) return def;
    std::string v = str(name);
    for (const auto& [text, e] : options)
      if (v == text) return e;
    fail("attribute " + std::string(name) + " of <" + element() + "> cannot be \"" + v + "\"");
  }
  report::calc calc_attr() {
    return choice<report::calc>("calc", calc::none,
                                {{"sum", calc::sum},
                                 {"count", calc::count},
                                 {"avg", calc::avg},
                                 {"min", calc::min},
                                 {"max", calc::max}});
  }
  // Besides refusing children this moves the reader to the element's end tag, so it comes last,
  // after the attributes are read.
  void no_children() {
    if (r_.readNextStartElement()) fail("<" + element() + "> does not belong here");
    if (r_.hasError()) xml_fail();
  }

  void top_element() {
    auto n = r_.name();
    if (n == QLatin1String("page")) return page();
    if (n == QLatin1String("font")) return font();
    if (n == QLatin1String("variable")) return variable_def();
    if (n == QLatin1String("title")) return single_band(l_.title, band_kind::title, "title");
    if (n == QLatin1String("page_header"))
      return single_band(l_.page_header, band_kind::page_header, "page header");
    if (n == QLatin1String("summary"))
      return single_band(l_.summary, band_kind::summary, "summary");
    if (n == QLatin1String("page_footer"))
      return single_band(l_.page_footer, band_kind::page_footer, "page footer");
    if (n == QLatin1String("detail")) {
      // The label counts from 1: the first detail finds the list empty and becomes "detail 1".
      l_.details.push_back(
          band_body(band_kind::detail, "detail " + std::to_string(l_.details.size() + 1)));
      return;
    }
    if (n == QLatin1String("group")) {
      // One group here and at most one inside each other group make l_.groups a single chain, in
      // which the index is the nesting depth with the outermost group at 0.
      if (!l_.groups.empty()) fail("a second group must be nested in the first");
      return group_def();
    }
    fail("<" + element() + "> does not belong in <report>");
  }

  void page() {
    check_attrs({"paper", "orientation", "left", "top", "right", "bottom"});
    auto& p = l_.page;
    // Paper and orientation must be stored before the margins are checked, because width_mm and
    // height_mm work from them.
    p.paper = upper_ascii(str("paper", "A4"));
    if (!known_paper(p.paper)) fail("unknown paper " + p.paper);
    p.landscape = choice<bool>("orientation", false, {{"portrait", false}, {"landscape", true}});
    p.left = length("left", p.left);
    p.top = length("top", p.top);
    p.right = length("right", p.right);
    p.bottom = length("bottom", p.bottom);
    // Margins that exactly use up the paper fail too: landscape A4 is 210 mm high, so 105 at the
    // top and 105 at the bottom are refused.
    if (p.left + p.right >= p.width_mm() || p.top + p.bottom >= p.height_mm())
      fail("the margins leave no room on the page");
    no_children();
  }

  void font() {
    check_attrs({"name", "family", "size", "bold", "italic", "fixed"});
    font_def f;
    f.name = str("name");
    if (f.name.empty()) fail("a <font> needs a name");
    // Items refer to fonts by name and finish takes the first match, so a second font of the same
    // name could never be reached.
    for (const auto& g : l_.fonts)
      if (g.name == f.name) fail("font " + f.name + " is declared twice");
    f.fixed = flag("fixed", false);
    // fixed is read first because it decides the default family.
    f.family = str("family", f.fixed ? "DejaVu Sans Mono" : "DejaVu Sans");
    f.size = num("size", 10);
    if (f.size <= 0) fail("the size of font " + f.name + " must be above 0");
    f.bold = flag("bold", false);
    f.italic = flag("italic", false);
    l_.fonts.push_back(std::move(f));
    no_children();
  }

  void variable_def() {
    check_attrs({"name", "calc", "expr", "reset", "for"});
    variable v;
    // Kept for finish, which checks the reset name when the reader has long passed this element.
    v.line = line();
    // Variable names are compared in upper case, so "Total" and "TOTAL" clash; group and font
    // names keep their case.
    v.name = upper_ascii(str("name"));
    if (v.name.empty()) fail("a <variable> needs a name");
    v.calc = calc_attr();
    if (v.calc == calc::none) fail("variable " + v.name + " needs calc");
    v.expr = str("expr");
    if (v.expr.empty() && v.calc != calc::count) fail("variable " + v.name + " needs expr");
    v.reset = str("reset", "report");
    v.for_condition = str("for");
    for (const auto& w : l_.variables)
      if (w.name == v.name) fail("variable " + v.name + " is declared twice");
    l_.variables.push_back(std::move(v));
    no_children();
  }

  // band_body sets present even for a band without attributes or items, so an empty first band
  // still makes a second one an error.
  void single_band(band& b, band_kind kind, const std::string& label) {
    if (b.present) fail("the layout has a second " + label);
    b = band_body(kind, label);
  }

  void group_def() {
    check_attrs({"name", "expr", "new_page"});
    // The group is reached by index because the nested group_def call below appends to l_.groups
    // and may move its elements. The reference g is confined to a block that ends before that
    // call.
    size_t idx = l_.groups.size();
    // Appended before its children are read, which puts an outer group ahead of the inner one.
    l_.groups.emplace_back();
    {
      group& g = l_.groups[idx];
      g.line = line();
      g.name = str("name");
      g.expr = str("expr");
      if (g.name.empty()) fail("a <group> needs a name");
      if (g.expr.empty()) fail("group " + g.name + " needs expr");
      for (size_t i = 0; i < idx; ++i)
        if (l_.groups[i].name == g.name) fail("group " + g.name + " is declared twice");
    }
    // Read before the loop, since the reader then leaves the group's start tag.
    bool new_page = flag("new_page", false);
    bool inner = false;
    while (r_.readNextStartElement()) {
      auto n = r_.name();
      std::string label = "group " + l_.groups[idx].name;
      if (n == QLatin1String("header")) {
        if (l_.groups[idx].header.present) fail(label + " has a second header");
        band b = band_body(band_kind::group_header, label + " header");
        // The break may be asked for on the group or on its header; either is enough.
        b.new_page = b.new_page || new_page;
        l_.groups[idx].header = std::move(b);
      } else if (n == QLatin1String("footer")) {
        if (l_.groups[idx].footer.present) fail(label + " has a second footer");
        l_.groups[idx].footer = band_body(band_kind::group_footer, label + " footer");
      } else if (n == QLatin1String("group")) {
        if (inner) fail(label + " holds a second inner group");
        inner = true;
        group_def();
      } else {
        fail("<" + element() + "> does not belong in <group>");
      }
    }
    if (r_.hasError()) xml_fail();
    // A group that starts pages does so even without a header band of its own.
    if (new_page && !l_.groups[idx].header.present) {
      band& h = l_.groups[idx].header;
      h.kind = band_kind::group_header;
      h.label = "group " + l_.groups[idx].name + " header";
      // Without this compile_band would skip the band, as it does any band that is absent.
      h.present = true;
      h.new_page = true;
      h.line = l_.groups[idx].line;
    }
  }

  band band_body(band_kind kind, const std::string& label) {
    band b;
    b.kind = kind;
    b.label = label;
    b.present = true;
    b.line = line();
    bool breaks =
        kind == band_kind::title || kind == band_kind::group_header || kind == band_kind::summary;
    // new_page is known only to titles, group headers and summaries; on another band it is refused
    // like any unknown attribute.
    if (breaks)
      check_attrs({"height", "print_when", "new_page"});
    else
      check_attrs({"height", "print_when"});
    b.height = length("height", 0);
    b.print_when = str("print_when");
    if (breaks) b.new_page = flag("new_page", false);
    while (r_.readNextStartElement()) b.items.push_back(item_def(b));
    if (r_.hasError()) xml_fail();
    return b;
  }

  void box_attrs(item& it) {
    // Positions may be negative, but length refuses a negative width or height.
    it.x = num("x", 0);
    it.y = num("y", 0);
    it.w = length("w", 0);
    it.h = length("h", 0);
  }
  void text_attrs(item& it) {
    it.font_name = str("font");
    it.align = choice<report::align>(
        "align", align::left,
        {{"left", align::left}, {"center", align::center}, {"right", align::right}});
  }

  item item_def(const band& b) {
    item it;
    it.line = line();
    auto n = r_.name();
    if (n == QLatin1String("text")) {
      it.kind = item_kind::text;
      check_attrs({"x", "y", "w", "h", "font", "align", "print_when"});
      box_attrs(it);
      text_attrs(it);
      it.print_when = str("print_when");
      // Reads up to the end tag and reports an error if it meets a child element. That is why this
      // branch returns by itself: no_children would read on into the next item of the band.
      it.text = r_.readElementText().toStdString();
      if (r_.hasError()) xml_fail();
      return it;
    }
    if (n == QLatin1String("field")) {
      it.kind = item_kind::field;
      check_attrs({"x", "y", "w", "h", "font", "align", "expr", "width", "decimals", "picture",
                   "print_when", "stretch", "calc", "reset", "charset"});
      box_attrs(it);
      text_attrs(it);
      it.expr = str("expr");
      if (it.expr.empty()) fail("a <field> needs expr");
      it.width = whole("width");
      it.decimals = whole("decimals");
      it.picture = str("picture");
      it.print_when = str("print_when");
      it.stretch = flag("stretch", false);
      it.calc = calc_attr();
      it.reset = str("reset");
      // A field without calc keeps no total, so there would be nothing to reset.
      if (!it.reset.empty() && it.calc == calc::none) fail("reset belongs to a field with calc");
      if (it.stretch && b.kind == band_kind::page_footer) fail("a page footer cannot stretch");
      it.charset = choice<report::charset>(
          "charset", charset::cp1252,
          {{"cp1252", charset::cp1252}, {"cp437", charset::cp437}, {"cp1251", charset::cp1251}});
    } else if (n == QLatin1String("line")) {
      it.kind = item_kind::line;
      check_attrs({"x1", "y1", "x2", "y2", "width", "print_when"});
      it.x = num("x1", 0);
      it.y = num("y1", 0);
      it.x2 = num("x2", 0);
      it.y2 = num("y2", 0);
      // x and y keep the first end while w and h are plain distances: a line from x1 50 to x2 20
      // has x 50 and w 30. The direction is still found in x2 and y2.
      it.w = std::abs(it.x2 - it.x);
      it.h = std::abs(it.y2 - it.y);
      it.pen = length("width", it.pen);
      it.print_when = str("print_when");
    } else if (n == QLatin1String("box")) {
      it.kind = item_kind::box;
      check_attrs({"x", "y", "w", "h", "width", "fill", "print_when"});
      box_attrs(it);
      it.pen = length("width", it.pen);
      it.fill = str("fill");
      it.print_when = str("print_when");
    } else if (n == QLatin1String("picture")) {
      it.kind = item_kind::picture;
      check_attrs({"x", "y", "w", "h", "expr", "keep_aspect", "print_when"});
      box_attrs(it);
      it.expr = str("expr");
      if (it.expr.empty()) fail("a <picture> needs expr");
      it.keep_aspect = flag("keep_aspect", true);
      it.print_when = str("print_when");
    } else {
      fail("<" + element() + "> does not belong in a band");
    }
    no_children();
    return it;
  }

  bool group_known(const std::string& name) const {
    return std::any_of(l_.groups.begin(), l_.groups.end(),
                       [&](const group& g) { return g.name == name; });
  }
  // Empty is allowed and leaves the choice to compile_layout, which takes the footer's group or
  // the whole report.
  bool reset_known(const std::string& reset) const {
    return reset.empty() || reset == "report" || reset == "page" || group_known(reset);
  }

  // References that may point forward in the file are checked once it is read.
  void finish() {
    // Keeps l_.fonts from being empty. The added font has no name, so an item that asks for one by
    // name still fails below.
    if (l_.fonts.empty()) l_.fonts.push_back(font_def{"", "DejaVu Sans", 10, false, false, false});
    for (const auto& v : l_.variables)
      if (!reset_known(v.reset)) fail_at(v.line, "variable " + v.name + ": no group " + v.reset);
    // Replaces a font name by its index in l_.fonts, which must be complete and keep its order
    // from here on. An item without a font name keeps the index it was created with, and an absent
    // band has no items to visit.
    auto resolve = [&](band& b) {
      for (auto& it : b.items) {
        if (!reset_known(it.reset)) fail_at(it.line, "no group " + it.reset + " to reset by");
        if (it.font_name.empty()) continue;
        auto f = std::find_if(l_.fonts.begin(), l_.fonts.end(),
                              [&](const font_def& s) { return s.name == it.font_name; });
        if (f == l_.fonts.end()) fail_at(it.line, "no font " + it.font_name);
        it.font = static_cast<int>(f - l_.fonts.begin());
      }
    };
    resolve(l_.title);
    resolve(l_.page_header);
    resolve(l_.summary);
    resolve(l_.page_footer);
    for (auto& g : l_.groups) {
      resolve(g.header);
      resolve(g.footer);
    }
    for (auto& d : l_.details) resolve(d);
  }

  QXmlStreamReader r_;
  bool blank_;
  layout l_;
};

}  // namespace

// In landscape the upright height becomes the width: A4 gives 297 here and 210 from height_mm.
double page_setup::width_mm() const {
  const auto& p = find_paper(paper);
  return landscape ? p.h : p.w;
}

double page_setup::height_mm() const {
  const auto& p = find_paper(paper);
  return landscape ? p.w : p.h;
}

bool known_paper(std::string_view paper) {
  return std::any_of(std::begin(papers), std::end(papers),
                     [&](const paper_size& p) { return paper == p.name; });
}

layout parse_layout(std::string_view xml, const std::string& name) {
  return parser(xml, name).run();
}

// Finds the file whatever the case of its ASCII letters, so "sales" also matches SALES.XML on a
// system that tells the two apart. If several files match, the first one the directory yields is
// taken.
layout load_layout(const std::string& dir, const std::string& name) {
  namespace fs = std::filesystem;
  std::string wanted = upper_ascii(name + ".xml");
  fs::path found;
  std::error_code ec;
  // With ec a missing or unreadable directory ends the loop without an exception of its own, and
  // the caller gets the report_error for a layout not found.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (upper_ascii(it->path().filename().string()) == wanted) {
      found = it->path();
      break;
    }
  }
  if (found.empty())
    throw report_error(name, "layout " + (fs::path(dir) / (name + ".xml")).string() + " not found");
  // Binary mode hands the bytes to the XML reader unchanged, line ends included.
  std::ifstream in(found, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that could not be opened has its fail bit set but not the end-of-file bit, which is
  // what this test catches.
  if (!in && !in.eof()) throw report_error(name, "layout " + found.string() + " cannot be read");
  layout l = parse_layout(text, name);
  l.path = found.string();
  return l;
}

}  // namespace report
