#include "platform/wordproc/templates.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "docx_dump.h"
#include "files.h"
#include "platform/wordproc/document.h"
#include "temp_dir.h"

namespace {

using kelt_test::write_file;

TEST(templates, a_template_name_is_sought_as_its_dotx_file) {
  kelt_test::temp_dir d("word_dot");
  write_file(d / "FIXTURE.dotx", "t");
  write_file(d / "commiss.dotx", "t");
  write_file(d / "FREIGHT.DOT", "an old binary template");
  struct {
    const char* name;
    const char* file;
  } const cases[] = {
      {"FIXTURE.DOT", "FIXTURE.dotx"},     {"FIXTURE.DOT  ", "FIXTURE.dotx"},
      {"fixture.dot", "FIXTURE.dotx"},     {"COMMISS.DOT", "commiss.dotx"},
      {"FIXTURE", "FIXTURE.dotx"},         {"FREIGHT.DOT", "FREIGHT.dotx"},  // not there: as made
      {"FREIGHT_2.DOT", "FREIGHT_2.dotx"},
  };
  for (const auto& c : cases) EXPECT_EQ(wp::template_file(d.file(""), c.name), d.file(c.file));
}

// Where a bookmark stands: outside a table, or in cell `cell` of a row of `cells`, and whether
// that row is its table's last (so that moving on from its last cell adds rows like it).
struct place {
  int cells = 0;
  int cell = 0;
  bool last_row = false;
  bool operator==(const place&) const = default;
};

std::ostream& operator<<(std::ostream& o, const place& p) {
  return o << "{" << p.cells << ", " << p.cell << ", " << p.last_row << "}";
}

std::optional<place> place_of(const std::string& xml, std::string_view bookmark) {
  pugi::xml_document d;
  if (!d.load_string(xml.c_str())) return std::nullopt;
  pugi::xml_node mark = d.find_node([&](pugi::xml_node n) {
    return std::string_view(n.name()) == "w:bookmarkStart" &&
           bookmark == n.attribute("w:name").value();
  });
  if (!mark) return std::nullopt;
  pugi::xml_node cell = mark;
  while (cell && std::string_view(cell.name()) != "w:tc") cell = cell.parent();
  if (!cell) return place{};
  place p;
  for (pugi::xml_node c : cell.parent().children("w:tc")) {
    if (c == cell) p.cell = p.cells;
    ++p.cells;
  }
  p.last_row = !cell.parent().next_sibling("w:tr");
  return p;
}

// The shipped templates hold the bookmarks their generators go to, in tables whose rows fit
// the generators' walk from cell to cell.
TEST(templates, each_shipped_template_holds_the_bookmarks_of_its_generator) {
  const place text{};
  struct {
    const char* tmpl;
    const char* bookmark;
    place where;
  } const cases[] = {
      // fixture note: label and value pairs, a pair a row
      {"FIXTURE", "tab_frt", {2, 0, true}},
      {"FIXTURE", "terms", {2, 0, true}},
      // commission invoice: a voyage a row; text, currency and amount; the total's currency
      // and amount after its label
      {"COMMISS", "to", text},
      {"COMMISS", "inv_date", {2, 1, false}},
      {"COMMISS", "inv_no", {2, 1, false}},
      {"COMMISS", "vessel", {2, 1, true}},
      {"COMMISS", "lport", {1, 0, true}},
      {"COMMISS", "tab_frt", {3, 0, true}},
      {"COMMISS", "tab_tot", {3, 1, true}},
      // freight invoice: ports and cargo four to a row
      {"FREIGHT", "to", text},
      {"FREIGHT", "inv_date", {2, 1, false}},
      {"FREIGHT", "inv_no", {2, 1, false}},
      {"FREIGHT", "vessel", {2, 1, true}},
      {"FREIGHT", "lport", {4, 0, true}},
      {"FREIGHT", "tab_frt", {3, 0, true}},
      {"FREIGHT", "tab_tot", {3, 1, true}},
      {"FREIGHT", "amo_tot", text},
      // the layout with the description and its amount in two columns
      {"FREIGHT_2", "to", text},
      {"FREIGHT_2", "vessel", {2, 1, false}},
      {"FREIGHT_2", "cpdate", {2, 1, false}},
      {"FREIGHT_2", "inv_date", {2, 1, false}},
      {"FREIGHT_2", "inv_no", {2, 1, true}},
      {"FREIGHT_2", "lport", {2, 0, true}},
      {"FREIGHT_2", "tab_tot", {2, 1, true}},
      {"FREIGHT_2", "amo_tot", text},
      // the layout walking four columns from the vessel's cell
      {"FREIGHT_3", "cpdate", {2, 1, false}},
      {"FREIGHT_3", "bldate", {2, 1, true}},
      {"FREIGHT_3", "to", text},
      {"FREIGHT_3", "vessel", {4, 1, true}},
      {"FREIGHT_3", "tab_tot", {3, 1, true}},
      {"FREIGHT_3", "amo_tot", text},
      // the voyage file: the route's first row of five cells over rows of six, a table per
      // block of the voyage result with one row to grow from, the remarks as text
      {"VOYFILE", "tab_root", {5, 0, false}},
      {"VOYFILE", "tab_commenc", {1, 0, true}},
      {"VOYFILE", "tab_off", {1, 0, true}},
      {"VOYFILE", "tab_frt", {3, 0, true}},
      {"VOYFILE", "tab_exp", {7, 0, true}},
      {"VOYFILE", "tab_cons", {6, 0, true}},
      {"VOYFILE", "tab_res", {3, 0, true}},
      {"VOYFILE", "remarks", text},
      // the position list: a vessel a row of ten cells under the headings
      {"POSITION", "tab_root", {10, 0, true}},
  };
  const std::string dir = std::string(KELT_BINARY_DIR) + "/resources/word";
  for (const auto& c : cases) {
    auto d = wp::document::FileNew(wp::template_file(dir, std::string(c.tmpl) + ".DOT"));
    ASSERT_NE(d, nullptr) << c.tmpl;
    EXPECT_EQ(place_of(d->main_xml(), c.bookmark), c.where) << c.tmpl << " " << c.bookmark;
    EXPECT_EQ(d->main_content_type(),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  }
  for (const char* titled : {"DEBIT_NT", "DEMUR"}) {
    auto d = wp::document::FileNew(wp::template_file(dir, std::string(titled) + ".DOT"));
    ASSERT_NE(d, nullptr) << titled;
    EXPECT_NE(d->main_xml().find(std::string(titled) == "DEMUR" ? "DEMURRAGE" : "DEBIT NOTE"),
              std::string::npos);
  }
}

// The layout that walks furthest: from the vessel's cell, labels in the first column and the
// amounts in the third, rows added as the walk goes on; one line with a commission.
TEST(templates, the_walk_of_the_four_column_layout_fills_its_rows) {
  const std::string dir = std::string(KELT_BINARY_DIR) + "/resources/word";
  auto d = wp::document::FileNew(wp::template_file(dir, "FREIGHT_3.DOT"));
  ASSERT_NE(d, nullptr);
  auto on = [&](int cells) {
    for (int i = 0; i < cells; ++i) ASSERT_TRUE(d->NextCell());
  };
  ASSERT_TRUE(d->EditBookmark("cpdate"));
  d->Insert("12 / 5 March 2026");
  ASSERT_TRUE(d->EditBookmark("bldate"));
  d->Insert("7 March 2026");
  ASSERT_TRUE(d->EditBookmark("to"));
  d->Insert("ACME CHARTERING\r\nc/o\r\nBROKER LTD\r\n1 Quay Street");
  ASSERT_TRUE(d->EditBookmark("vessel"));
  d->Insert("ONE / 0123");
  on(3);
  d->Insert("Load & Discharging Port :");
  on(1);
  d->Insert("ODESSA - GENOA");
  on(3);
  d->Insert("Cargo & Amount :");
  on(1);
  d->Insert("WHEAT 25000.000 MT");
  on(3);
  d->Insert("Unit Price  ");
  on(1);
  d->Insert("USD 20.00 per MT");
  on(3);
  d->Insert("Total :");
  on(2);
  d->Insert("USD      500000.00");
  on(2);
  d->Insert("Less 2.5 %  Add/Broking  Comm");
  on(1);
  d->Insert(std::string(25, ' ') + "- USD 12500.00");
  on(1);
  on(2);
  d->Insert("Add other due to charterer");
  ASSERT_TRUE(d->EditBookmark("tab_tot"));
  d->Insert("USD");
  on(1);
  d->Insert("487500.00");
  ASSERT_TRUE(d->EditBookmark("amo_tot"));
  d->Insert("Four hundred and eighty seven thousand five hundred, 00 USD");
  kelt_test::temp_dir out("plov");
  ASSERT_TRUE(d->FileSaveAs(out.file("invoice.docx")));
  EXPECT_EQ(kelt_test::docx_dump(out.file("invoice.docx")),
            "TYPE document\n"
            "P INVOICE\n"
            "R Fixture / C/P date: | 12 / 5 March 2026\n"
            "R B/L date: | 7 March 2026\n"
            "P \n"
            "P To:\n"
            "P ACME CHARTERING\nP c/o\nP BROKER LTD\nP 1 Quay Street\n"
            "P \n"
            "R Vessel : | ONE / 0123 |  | \n"
            "R Load & Discharging Port : | ODESSA - GENOA |  | \n"
            "R Cargo & Amount : | WHEAT 25000.000 MT |  | \n"
            "R Unit Price   | USD 20.00 per MT |  | \n"
            "R Total : |  | USD      500000.00 | \n"
            "R Less 2.5 %  Add/Broking  Comm |                          - USD 12500.00 |  | \n"
            "R Add other due to charterer |  |  | \n"
            "P \n"
            "R TOTAL | USD | 487500.00\n"
            "P \n"
            "P Say:\n"
            "P Four hundred and eighty seven thousand five hundred, 00 USD\n"
            "P \n"
            "P Please remit the amount due to our account, quoting the invoice number.\n");
}

}  // namespace
