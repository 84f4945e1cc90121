#include "platform/wordproc/document.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <pugixml.hpp>
#include <sstream>

#include "platform/wordproc/package.h"

namespace wp {

namespace {

constexpr unsigned parse_flags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

constexpr const char* type_template =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
constexpr const char* type_document =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr const char* type_macro_template =
    "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
constexpr const char* type_macro_document =
    "application/vnd.ms-word.document.macroEnabled.main+xml";
constexpr const char* rel_office_document =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

std::string xml_text(const pugi::xml_document& d) {
  std::ostringstream out;
  d.save(out, "", pugi::format_raw);
  return out.str();
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The package a blank document starts from.
package blank_package() {
  package p;
  p.put("[Content_Types].xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" +
            std::string(type_document) + "\"/></Types>");
  p.put("_rels/.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
            std::string(rel_office_document) + "\" Target=\"word/document.xml\"/></Relationships>");
  p.put("word/document.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p/></w:body></w:document>");
  return p;
}

// The main part's name from the package relationships (word/document.xml when unnamed).
std::string main_part_name(const package& p) {
  std::string name = "word/document.xml";
  if (const std::string* rels = p.find("_rels/.rels")) {
    pugi::xml_document d;
    if (d.load_buffer(rels->data(), rels->size(), parse_flags)) {
      for (pugi::xml_node r : d.child("Relationships").children("Relationship")) {
        if (std::string_view(r.attribute("Type").value()) == rel_office_document) {
          name = r.attribute("Target").value();
          break;
        }
      }
    }
  }
  while (!name.empty() && name.front() == '/') name.erase(0, 1);
  return name;
}

// Inserts child name under parent where the schema's order of children wants it: after the
// last child that comes earlier in order, else first. An existing child is returned.
pugi::xml_node ordered_child(pugi::xml_node parent, const char* name,
                             std::initializer_list<const char*> order) {
  if (pugi::xml_node c = parent.child(name)) return c;
  bool before = true;
  std::vector<std::string_view> earlier;
  for (const char* o : order) {
    if (std::string_view(o) == name) before = false;
    if (before) earlier.emplace_back(o);
  }
  pugi::xml_node last;
  for (pugi::xml_node c : parent.children()) {
    if (std::find(earlier.begin(), earlier.end(), std::string_view(c.name())) != earlier.end()) {
      last = c;
    }
  }
  return last ? parent.insert_child_after(name, last) : parent.prepend_child(name);
}

// Children order of the run, paragraph and cell properties, as far as they are set here.
const std::initializer_list<const char*> rpr_order = {
    "w:rStyle", "w:rFonts",    "w:b",       "w:bCs",        "w:i",        "w:iCs",
    "w:caps",   "w:smallCaps", "w:strike",  "w:dstrike",    "w:outline",  "w:shadow",
    "w:emboss", "w:imprint",   "w:noProof", "w:snapToGrid", "w:vanish",   "w:webHidden",
    "w:color",  "w:spacing",   "w:w",       "w:kern",       "w:position", "w:sz",
    "w:szCs",   "w:highlight", "w:u",       "w:effect"};
const std::initializer_list<const char*> ppr_order = {
    "w:pStyle",  "w:keepNext",     "w:keepLines", "w:pageBreakBefore",
    "w:framePr", "w:widowControl", "w:numPr",     "w:suppressLineNumbers",
    "w:pBdr"};
const std::initializer_list<const char*> tcpr_order = {"w:cnfStyle", "w:tcW",    "w:gridSpan",
                                                       "w:hMerge",   "w:vMerge", "w:tcBorders"};
const std::initializer_list<const char*> border_order = {"w:top"};

pugi::xml_node ancestor(pugi::xml_node n, const char* name) {
  for (n = n.parent(); n; n = n.parent()) {
    if (std::string_view(n.name()) == name) return n;
  }
  return {};
}

// The first w:p at or after n in document order, descending into n.
pugi::xml_node paragraph_from(pugi::xml_node n) {
  while (n) {
    if (std::string_view(n.name()) == "w:p") return n;
    if (pugi::xml_node inner =
            n.find_node([](pugi::xml_node x) { return std::string_view(x.name()) == "w:p"; })) {
      return inner;
    }
    while (n && !n.next_sibling()) n = n.parent();
    if (n) n = n.next_sibling();
  }
  return {};
}

bool holds_text(pugi::xml_node n) {
  return bool(n.find_node([](pugi::xml_node x) {
    const std::string_view name = x.name();
    return name == "w:t" || name == "w:tab" || name == "w:br" || name == "w:drawing" ||
           name == "w:tbl";
  }));
}

std::string colour_hex(int colour) {
  static constexpr const char* hex[] = {"auto",   "000000", "0000FF", "00FFFF", "00FF00", "FF00FF",
                                        "FF0000", "FFFF00", "FFFFFF", "000080", "008080", "008000",
                                        "800080", "800000", "808000", "808080", "C0C0C0"};
  return colour >= 0 && colour < static_cast<int>(std::size(hex)) ? hex[colour] : "auto";
}

const char* underline_value(int underline) {
  switch (underline) {
    case 0:
      return "none";
    case 2:
      return "words";
    case 3:
      return "double";
    case 4:
      return "dotted";
    default:
      return "single";
  }
}

// The w:val and w:sz (eighths of a point) of a line style.
std::pair<const char*, int> border_of(int style) {
  switch (style) {
    case 0:
      return {"nil", 0};
    case 2:
      return {"single", 12};
    case 3:
      return {"single", 18};
    case 4:
      return {"single", 24};
    case 5:
      return {"single", 36};
    case 6:
      return {"double", 6};
    case 7:
      return {"double", 12};
    case 8:
      return {"double", 18};
    default:
      return {"single", 6};
  }
}

void set_val(pugi::xml_node n, const std::string& v) {
  pugi::xml_attribute a = n.attribute("w:val");
  if (!a) a = n.append_attribute("w:val");
  a.set_value(v.c_str());
}

}  // namespace

struct document::impl {
  package pkg;
  std::string main_name;
  pugi::xml_document xml;
  std::string file;
  bool changed = false;
  // The insertion point: in paragraph para, after its child after (none: at its start).
  pugi::xml_node para;
  pugi::xml_node after;
  // The cell NextCell went to, while its text is still to be replaced by the next insert.
  pugi::xml_node selected_cell;
  font current_font;
  int line_style = border_single;

  bool load(package p) {
    pkg = std::move(p);
    main_name = main_part_name(pkg);
    const std::string* main = pkg.find(main_name);
    if (!main || !xml.load_buffer(main->data(), main->size(), parse_flags)) return false;
    pugi::xml_node body = xml.child("w:document").child("w:body");
    if (!body) return false;
    start_at(body);
    return true;
  }

  void start_at(pugi::xml_node body) {
    para = paragraph_from(body.first_child());
    if (!para) {
      pugi::xml_node sect = body.child("w:sectPr");
      para = sect ? body.insert_child_before("w:p", sect) : body.append_child("w:p");
    }
    after = {};
  }

  // Changes the main part's content type from a template's to a document's.
  void make_document() {
    std::string* types = pkg.find("[Content_Types].xml");
    if (!types) return;
    pugi::xml_document d;
    if (!d.load_buffer(types->data(), types->size(), parse_flags)) return;
    const std::string part = "/" + main_name;
    for (pugi::xml_node o : d.child("Types").children("Override")) {
      if (part != o.attribute("PartName").value()) continue;
      pugi::xml_attribute type = o.attribute("ContentType");
      const std::string_view t = type.value();
      if (t == type_template) type.set_value(type_document);
      if (t == type_macro_template) type.set_value(type_macro_document);
    }
    *types = xml_text(d);
  }

  // The run properties of text inserted here: those of the run before the insertion point, or
  // of the paragraph mark, with the font set over them.
  void run_properties(pugi::xml_node run) {
    pugi::xml_node base;
    if (after && std::string_view(after.name()) == "w:r") {
      base = after.child("w:rPr");
    } else {
      base = para.child("w:pPr").child("w:rPr");
    }
    const bool any_font = current_font.points || current_font.underline || current_font.colour;
    if (!base && !any_font) return;
    pugi::xml_node rpr = run.prepend_child("w:rPr");
    if (base) {
      for (pugi::xml_node c : base.children()) {
        const std::string_view n = c.name();
        if (n == "w:ins" || n == "w:del" || n == "w:moveFrom" || n == "w:moveTo" ||
            n == "w:rPrChange") {
          continue;
        }
        rpr.append_copy(c);
      }
    }
    if (current_font.colour) {
      set_val(ordered_child(rpr, "w:color", rpr_order), colour_hex(*current_font.colour));
    }
    if (current_font.points) {
      const std::string half = std::to_string(std::max(2L, std::lround(*current_font.points * 2)));
      set_val(ordered_child(rpr, "w:sz", rpr_order), half);
      set_val(ordered_child(rpr, "w:szCs", rpr_order), half);
    }
    if (current_font.underline) {
      set_val(ordered_child(rpr, "w:u", rpr_order), underline_value(*current_font.underline));
    }
  }

  pugi::xml_node place(const char* name) {
    if (after) return para.insert_child_after(name, after);
    if (pugi::xml_node ppr = para.child("w:pPr")) return para.insert_child_after(name, ppr);
    return para.prepend_child(name);
  }

  void add_run(std::string_view text) {
    pugi::xml_node run = place("w:r");
    run_properties(run);
    std::string piece;
    auto flush = [&] {
      if (piece.empty()) return;
      pugi::xml_node t = run.append_child("w:t");
      t.append_attribute("xml:space").set_value("preserve");
      t.text().set(piece.c_str());
      piece.clear();
    };
    for (char c : text) {
      if (c == '\t') {
        flush();
        run.append_child("w:tab");
      } else if (static_cast<unsigned char>(c) >= 0x20) {
        piece += c;
      }
    }
    flush();
    after = run;
  }

  // A new paragraph after the current one, like it, taking what stood after the point.
  void split_paragraph() {
    pugi::xml_node next = para.parent().insert_child_after("w:p", para);
    if (pugi::xml_node ppr = para.child("w:pPr")) next.append_copy(ppr);
    pugi::xml_node from = after ? after.next_sibling() : para.first_child();
    while (from) {
      pugi::xml_node following = from.next_sibling();
      if (std::string_view(from.name()) != "w:pPr") next.append_move(from);
      from = following;
    }
    para = next;
    after = {};
  }

  // Empties the selected cell to one paragraph (its first, with its properties and bookmarks).
  void clear_selected_cell() {
    pugi::xml_node cell = selected_cell;
    selected_cell = {};
    pugi::xml_node first = cell.child("w:p");
    if (!first) return;
    for (pugi::xml_node c = cell.first_child(); c;) {
      pugi::xml_node following = c.next_sibling();
      if (c != first && std::string_view(c.name()) != "w:tcPr") cell.remove_child(c);
      c = following;
    }
    for (pugi::xml_node c = first.first_child(); c;) {
      pugi::xml_node following = c.next_sibling();
      const std::string_view n = c.name();
      if (n != "w:pPr" && n != "w:bookmarkStart" && n != "w:bookmarkEnd") first.remove_child(c);
      c = following;
    }
    para = first;
    after = {};
  }

  // A row like row after it: its cells with their properties and one empty paragraph each,
  // like the cell's first.
  pugi::xml_node add_row_like(pugi::xml_node row) {
    pugi::xml_node added = row.parent().insert_copy_after(row, row);
    for (pugi::xml_node cell : added.children("w:tc")) {
      pugi::xml_node first = cell.child("w:p");
      pugi::xml_node ppr = first.child("w:pPr");
      pugi::xml_node fresh = cell.append_child("w:p");
      if (ppr) fresh.append_copy(ppr);
      for (pugi::xml_node c = cell.first_child(); c;) {
        pugi::xml_node following = c.next_sibling();
        if (c != fresh && std::string_view(c.name()) != "w:tcPr") cell.remove_child(c);
        c = following;
      }
    }
    // Bookmarks are the template's own and stay where they were.
    for (pugi::xml_node c = added.first_child(); c;) {
      pugi::xml_node following = c.next_sibling();
      const std::string_view n = c.name();
      if (n == "w:bookmarkStart" || n == "w:bookmarkEnd") added.remove_child(c);
      c = following;
    }
    return added;
  }
};

document::document(std::unique_ptr<impl> p) : p_(std::move(p)) {}
document::~document() = default;

std::unique_ptr<document> document::FileNew(const std::string& template_file) {
  auto p = std::make_unique<impl>();
  package pkg;
  if (template_file.empty()) {
    pkg = blank_package();
  } else if (!read_package(template_file, pkg)) {
    return nullptr;
  }
  if (!p->load(std::move(pkg))) return nullptr;
  p->make_document();
  p->changed = true;
  return std::unique_ptr<document>(new document(std::move(p)));
}

std::unique_ptr<document> document::FileOpen(const std::string& file) {
  auto p = std::make_unique<impl>();
  package pkg;
  if (!read_package(file, pkg) || !p->load(std::move(pkg))) return nullptr;
  p->file = file;
  return std::unique_ptr<document>(new document(std::move(p)));
}

bool document::FileSaveAs(const std::string& file) {
  package out = p_->pkg;
  out.put(p_->main_name, xml_text(p_->xml));
  std::string bytes;
  if (!package_bytes(out, bytes) || !write_whole(file, bytes)) return false;
  p_->file = file;
  p_->changed = false;
  return true;
}

const std::string& document::file() const {
  return p_->file;
}
bool document::changed() const {
  return p_->changed;
}

bool document::has_bookmark(std::string_view name) const {
  return bool(p_->xml.find_node([&](pugi::xml_node n) {
    return std::string_view(n.name()) == "w:bookmarkStart" &&
           same_name(n.attribute("w:name").value(), name);
  }));
}

bool document::EditBookmark(std::string_view name) {
  pugi::xml_node mark = p_->xml.find_node([&](pugi::xml_node n) {
    return std::string_view(n.name()) == "w:bookmarkStart" &&
           same_name(n.attribute("w:name").value(), name);
  });
  if (!mark) return false;
  if (std::string_view(mark.parent().name()) == "w:p") {
    p_->para = mark.parent();
    p_->after = mark;
  } else {
    // A bookmark between paragraphs or rows marks what follows it.
    pugi::xml_node para = paragraph_from(mark);
    if (!para) return false;
    p_->para = para;
    p_->after = {};
  }
  p_->selected_cell = {};
  return true;
}

bool document::Insert(std::string_view text) {
  if (!p_->para) return false;
  if (p_->selected_cell) p_->clear_selected_cell();
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    p_->add_run(text.substr(start, i - start));
    if (i < text.size()) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      p_->split_paragraph();
    }
    start = i + 1;
  }
  p_->changed = true;
  return true;
}

bool document::NextCell() {
  pugi::xml_node cell = ancestor(p_->para, "w:tc");
  if (!cell) return false;
  pugi::xml_node next = cell.next_sibling("w:tc");
  if (!next) {
    pugi::xml_node row = cell.parent();
    pugi::xml_node next_row = row.next_sibling("w:tr");
    if (!next_row) {
      next_row = p_->add_row_like(row);
      p_->changed = true;
    }
    next = next_row.child("w:tc");
    if (!next) return false;
  }
  pugi::xml_node para = next.child("w:p");
  if (!para) para = next.append_child("w:p");
  p_->para = para;
  p_->after = {};
  p_->selected_cell = holds_text(next) ? next : pugi::xml_node();
  return true;
}

void document::BorderLineStyle(int style) {
  p_->line_style = style;
}

void document::BorderTop(bool on) {
  if (!p_->para) return;
  pugi::xml_node borders;
  if (pugi::xml_node cell = ancestor(p_->para, "w:tc")) {
    pugi::xml_node tcpr = cell.child("w:tcPr");
    if (!tcpr) tcpr = cell.prepend_child("w:tcPr");
    borders = ordered_child(tcpr, "w:tcBorders", tcpr_order);
  } else {
    pugi::xml_node ppr = p_->para.child("w:pPr");
    if (!ppr) ppr = p_->para.prepend_child("w:pPr");
    borders = ordered_child(ppr, "w:pBdr", ppr_order);
  }
  p_->changed = true;
  if (!on) {
    borders.remove_child("w:top");
    return;
  }
  pugi::xml_node top = ordered_child(borders, "w:top", border_order);
  top.remove_attributes();
  const auto [val, size] = border_of(p_->line_style);
  top.append_attribute("w:val").set_value(val);
  top.append_attribute("w:sz").set_value(size);
  top.append_attribute("w:space").set_value(0);
  top.append_attribute("w:color").set_value("auto");
}

void document::FormatFont(const font& f) {
  if (f.points) p_->current_font.points = f.points;
  if (f.underline) p_->current_font.underline = f.underline;
  if (f.colour) p_->current_font.colour = f.colour;
}

void document::ResetFont() {
  p_->current_font = font{};
}

std::string document::main_xml() const {
  return xml_text(p_->xml);
}

std::string document::main_content_type() const {
  const std::string* types = p_->pkg.find("[Content_Types].xml");
  if (!types) return {};
  pugi::xml_document d;
  if (!d.load_buffer(types->data(), types->size(), parse_flags)) return {};
  const std::string part = "/" + p_->main_name;
  for (pugi::xml_node o : d.child("Types").children("Override")) {
    if (part == o.attribute("PartName").value()) return o.attribute("ContentType").value();
  }
  return {};
}

}  // namespace wp
