// Reading layout files: what a good file gives, the file found whatever its case, and every
// malformed file refused with the layout's name and the line.
#include <gtest/gtest.h>

#include "platform/report/error.h"
#include "platform/report/layout.h"
#include "report_fixture.h"

namespace report_test {
namespace {

// Follows a layout from XML text to the structure a report runs by: first a full sample checked
// part by part, then snippets that must be refused, then a file looked up by name in a directory.
// Parse_layout gets the name from its caller and load_layout from the name asked for. Both report
// trouble by throwing report_error, which carries that name apart from the reason.
TEST(report_layout, a_layout_reads_into_page_fonts_groups_and_bands) {
  auto l = report::parse_layout(R"x(<?xml version="1.0"?>
<report>
  <page paper="letter" orientation="landscape" left="10" top="12" right="10" bottom="8"/>
  <detail height="5"><field x="1" y="0" w="20" h="5" expr="a" font="mono" align="right"
          width="8" decimals="2" stretch="true" charset="cp437"/></detail>
  <font name="body" family="DejaVu Serif" size="11" bold="true"/>
  <font name="mono" size="9" fixed="true" italic="1"/>
  <group name="outer" expr="vessel" new_page="true">
    <footer height="4"><field x="0" y="0" w="20" h="4" expr="amount" calc="sum"/></footer>
    <group name="inner" expr="kod">
      <header height="3" print_when="kod &lt;&gt; ''"><text x="0" y="0" w="5" h="3">K</text></header>
    </group>
  </group>
  <variable name="tot" calc="max" expr="amount" reset="inner" for="amount > 0"/>
  <detail height="6"><line x1="0" y1="1" x2="100" y2="1" width="0.5"/><box x="0" y="0" w="5" h="5" fill="#eeeeee"/></detail>
</report>)x",
                                "SAMPLE");
  EXPECT_EQ(l.name, "SAMPLE");
  // Paper names are kept in upper case, however the file writes them.
  EXPECT_EQ(l.page.paper, "LETTER");
  // Letter is 215.9 by 279.4 mm upright; landscape swaps the two.
  EXPECT_DOUBLE_EQ(l.page.width_mm(), 279.4);
  EXPECT_DOUBLE_EQ(l.page.height_mm(), 215.9);
  EXPECT_DOUBLE_EQ(l.page.top, 12);
  ASSERT_EQ(l.fonts.size(), 2u);
  EXPECT_EQ(l.fonts[1].family, "DejaVu Sans Mono") << "a fixed font without a family";
  EXPECT_TRUE(l.fonts[1].fixed && l.fonts[1].italic && !l.fonts[1].bold);
  // The bands stand apart in the sample, with fonts, groups and a variable between them, and still
  // form one list in file order.
  ASSERT_EQ(l.details.size(), 2u);
  const auto& f = l.details[0].items.at(0);
  // The font is an index into l.fonts: "mono" is declared second, so 1.
  EXPECT_EQ(f.font, 1) << "fonts may be declared after their use";
  EXPECT_EQ(f.align, report::align::right);
  EXPECT_EQ(f.width, 8);
  EXPECT_EQ(f.decimals, 2);
  EXPECT_TRUE(f.stretch);
  EXPECT_EQ(f.charset, report::charset::cp437);
  // Labels count from 1, while the list counts from 0. Error messages name a band by this label.
  EXPECT_EQ(l.details[1].label, "detail 2");
  EXPECT_EQ(l.details[1].items.at(1).fill, "#eeeeee");
  // Nested groups become a flat list, the outer one first.
  ASSERT_EQ(l.groups.size(), 2u);
  EXPECT_EQ(l.groups[0].name, "outer");
  EXPECT_TRUE(l.groups[0].header.present && l.groups[0].header.new_page)
      << "a group starting pages has a header to start them from";
  EXPECT_EQ(l.groups[0].footer.items.at(0).calc, report::calc::sum);
  // The XML entities are already decoded, so the condition is ready to compile.
  EXPECT_EQ(l.groups[1].header.print_when, "kod <> ''");
  EXPECT_FALSE(l.groups[1].footer.present);
  ASSERT_EQ(l.variables.size(), 1u);
  // Variable names are put in upper case, but group names stay as written, as "inner" shows in the
  // next check.
  EXPECT_EQ(l.variables[0].name, "TOT");
  EXPECT_EQ(l.variables[0].reset, "inner");
  // A band the file leaves out is still a member of the layout, with present false.
  EXPECT_FALSE(l.title.present);
}

TEST(report_layout, malformed_layouts_are_refused_with_their_line) {
  struct bad_case {
    const char* xml;
    const char* reason_has;
  };
  const bad_case cases[] = {
      {"", "line 1: the layout is empty"},
      {" \n ", "the layout is empty"},
      {"<report>\n<detail height='5'>\n<text>x</detail>\n</report>", "line 3"},
      {"<layout/>", "root element must be <report>"},
      {"<report>\n<detail height='5'>\n<field x='1'/>\n</detail></report>",
       "line 3: a <field> needs expr"},
      {"<report><detail height='5'><field expr='a' colour='red'/></detail></report>",
       "<field> has no attribute colour"},
      {"<report><detail height='x'/></report>", "attribute height of <detail> is not a number"},
      {"<report><detail height='-1'/></report>", "is negative"},
      {"<report><detail><field expr='a' align='middle'/></detail></report>",
       "attribute align of <field> cannot be \"middle\""},
      {"<report>\n\n<detail><field expr='a' font='big'/></detail></report>", "line 3: no font big"},
      {"<report><detail><table/></detail></report>", "<table> does not belong in a band"},
      {"<report><band/></report>", "<band> does not belong in <report>"},
      {"<report><title/><title/></report>", "a second title"},
      {"<report><page paper='B5'/></report>", "unknown paper B5"},
      {"<report><page left='150' right='100'/></report>", "no room"},
      {"<report><group expr='a'/></report>", "a <group> needs a name"},
      {"<report><group name='g'/></report>", "group g needs expr"},
      {"<report><group name='g' expr='a'/><group name='h' expr='b'/></report>", "must be nested"},
      {"<report><variable name='v' expr='a'/></report>", "variable V needs calc"},
      {"<report><variable name='v' calc='sum' expr='a' reset='vessel'/></report>",
       "variable V: no group vessel"},
      {"<report><detail><field expr='a' reset='report'/></detail></report>",
       "reset belongs to a field with calc"},
      {"<report><page_footer><field expr='a' stretch='true'/></page_footer></report>",
       "a page footer cannot stretch"},
      {"<report><detail><field expr='a' stretch='maybe'/></detail></report>",
       "must be true or false"},
  };
  for (const auto& c : cases) {
    // A try block and not EXPECT_THROW, since the name and the reason are both looked at.
    try {
      report::parse_layout(c.xml, "BAD");
      // Records the failure without leaving the test, so the remaining snippets are still tried.
      ADD_FAILURE() << "accepted: " << c.xml;
    } catch (const report::report_error& e) {
      EXPECT_EQ(e.report_name(), "BAD");
      EXPECT_NE(e.reason().find(c.reason_has), std::string::npos)
          << c.xml << "\n  gave: " << e.reason() << "\n  lacks: " << c.reason_has;
    }
  }
}

TEST(report_layout, a_layout_file_is_found_whatever_its_case) {
  kelt_test::temp_dir tmp("layouts");
  const fs::path& dir = tmp.path();
  write_file(dir / "Voyage.XML", "<report><title height='5'/></report>");
  auto l = report::load_layout(dir.string(), "VOYAGE");
  // The name stays as it was asked for, while the path has the spelling found on disk.
  EXPECT_EQ(l.name, "VOYAGE");
  EXPECT_EQ(fs::path(l.path).filename(), "Voyage.XML");
  EXPECT_TRUE(l.title.present);
  // A directory without the file and a directory that does not exist must give the same error; a
  // file system exception getting through would fail the test.
  for (const std::string& where : {dir.string(), (dir / "missing").string()}) {
    try {
      report::load_layout(where, "INVOICE");
      ADD_FAILURE() << "found INVOICE in " << where;
    } catch (const report::report_error& e) {
      EXPECT_EQ(e.report_name(), "INVOICE");
      EXPECT_NE(e.reason().find("INVOICE.xml not found"), std::string::npos) << e.reason();
    }
  }
  // With an error code passed in, remove_all reports a failed deletion there and does not throw.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace report_test
