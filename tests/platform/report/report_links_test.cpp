// Linked rows: tables that follow the row a report runs over, named ALIAS.FIELD by layouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/report/links.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/text.h"
#include "report_fixture.h"

namespace report_test {
namespace {

// The report's rows (KOD of each) carry lines by KOD; a line names a port by its code.
class report_links : public report_fixture {
 protected:
  // The base goes first because it opens t_, which add() appends to.
  void SetUp() override {
    report_fixture::SetUp();
    // The three rows cover the three outcomes: K1 has lines and a known port, K2 has no line, and
    // K3 has a line whose port P9 is not in ports.
    add("ALPHA", "K1", "first", 1);
    add("BRAVO", "K2", "no lines", 2);
    add("CHARLIE", "K3", "unknown port", 3);
    lines_ = make("lines", {xb::field_def::c("KOD", 4), xb::field_def::c("PORT", 4),
                            xb::field_def::n("QTY", 8, 1)});
    // K1 has two lines on purpose: the link must settle on the first, P1 with 10.5.
    xb::append_rows(*lines_, {{{"KOD", "K1"}, {"PORT", "P1"}, {"QTY", 10.5}},
                              {{"KOD", "K1"}, {"PORT", "P2"}, {"QTY", 99}},
                              {{"KOD", "K3"}, {"PORT", "P9"}, {"QTY", 7}}});
    lines_->add_tag({"KOD", "KOD", ""});
    // Links::add() is given no tag name, so the order is chosen on the table itself beforehand;
    // ports_ gets the same below.
    lines_->set_order("KOD");
    ports_ = make("ports", {xb::field_def::c("CODE", 4), xb::field_def::c("NAME", 20)});
    xb::append_rows(
        *ports_, {{{"CODE", "P1"}, {"NAME", "ROTTERDAM"}}, {{"CODE", "P2"}, {"NAME", "HAMBURG"}}});
    ports_->add_tag({"CODE", "CODE", ""});
    ports_->set_order("CODE");
  }
  // Closes the linked tables, then t_, all before the fixture's temporary directory object is
  // destroyed.
  void TearDown() override {
    lines_.reset();
    ports_.reset();
    report_fixture::TearDown();
  }
  // Create only writes the file; the table handed to the caller, who owns it, comes from opening
  // it again.
  std::unique_ptr<xb::table> make(const std::string& name, const xb::structure& s) {
    const std::string path = (dir_ / (name + ".dbf")).string();
    xb::table::create(path, s);
    return xb::table::open(path);
  }
  std::unique_ptr<xb::table> lines_, ports_;
};

TEST_F(report_links, linked_rows_follow_the_row_and_chain_through_a_link) {
  report::links l(*t_);
  l.add("LINE", *lines_, "KOD");
  // The key "port" is taken from the row of LINE and not from the report's row. The parent alias
  // is found in either case but must have been added before.
  l.add("PORT", *ports_, "port", "line");
  struct row_case {
    uint32_t recno;
    const char* port;  // the first line's port code, blank when none
    double qty;
    const char* name;  // that port's name, blank when unknown
  };
  // Row 1 comes again at the end, so linked rows left over from row 3 would be noticed.
  const row_case cases[] = {{1, "P1  ", 10.5, "ROTTERDAM"},
                            {2, "    ", 0, ""},
                            {3, "P9  ", 7, ""},
                            {1, "P1  ", 10.5, "ROTTERDAM"}};
  for (const row_case& c : cases) {
    t_->go(c.recno);
    // Character fields keep their full width, so P1 compares as "P1" and two blanks.
    EXPECT_EQ(l.field("line.port"), xb::value(c.port)) << c.recno;
    EXPECT_EQ(l.field("LINE.QTY"), xb::value(c.qty)) << c.recno;
    EXPECT_EQ(xb::trim(l.field("PORT.NAME")->as_text()), c.name) << c.recno;
  }
  // Nothing at all means the name is unknown; a known field without a row gives a blank or 0.
  EXPECT_EQ(l.field("LINE.NOSUCH"), std::nullopt);
  EXPECT_EQ(l.field("OTHER.PORT"), std::nullopt);
  EXPECT_EQ(l.field("KOD"), std::nullopt) << "the parent's own fields are the engine's";
  // Skipping on from the last row leaves the table past its end, with no key to follow.
  t_->go_bottom();
  t_->skip();
  EXPECT_EQ(l.field("LINE.PORT"), xb::value("    ")) << "no row: blank";
  EXPECT_THROW(l.add("X", *ports_, "code", "nowhere"), xb::xbase_error);
}

TEST_F(report_links, a_layout_prints_the_linked_fields_and_the_callers_names) {
  layout("LINKED", R"xml(<report>
  <detail height="6">
    <field x="0" y="0" w="90" h="5" expr="TRIM(vessel) + ':' + TRIM(PORT.NAME) + '/' + LTRIM(STR(LINE.QTY, 5, 1))"/>
    <field x="100" y="0" w="40" h="5" expr="m.title"/>
  </detail>
</report>)xml");
  report::links l(*t_);
  l.add("LINE", *lines_, "KOD");
  l.add("PORT", *ports_, "port", "LINE");
  report::run_options o;
  // The hook answers the linked names itself and passes others on to this function, which gets
  // m.title as TITLE.
  o.variable = l.hook([](std::string_view n) -> std::optional<xb::value> {
    if (n == "TITLE") return xb::value("caller");
    return std::nullopt;
  });
  const auto p = pages("LINKED", o);
  ASSERT_EQ(p.size(), 1u);
  // BRAVO has no line, so its port is empty and its quantity 0.0; CHARLIE has the quantity but no
  // port name.
  EXPECT_TRUE(
      in_order(p[0], {"ALPHA:ROTTERDAM/10.5", "caller", "BRAVO:/0.0", "caller", "CHARLIE:/7.0"}))
      << p[0];
}

}  // namespace
}  // namespace report_test
