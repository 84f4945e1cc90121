// Layouts run over a table, rendered to PDF and read back with pdftotext: order of rows,
// groups and totals, pages and page ranges, print conditions, row limits, the per-row hook
// and the program's functions, stretching texts and code pages.
#include <map>

#include "report_fixture.h"
#include "test_clock.h"

namespace report_test {
namespace {

// Runs whole layouts over a small table and checks the text of the printed pages. A test adds
// rows, writes a layout into the temporary directory, and has run() lay it out into a document;
// pages() then writes that as PDF and returns one text per page. Conditions, the row hook,
// functions and variables go in through run_options. Page breaks follow from band heights in
// millimetres, so changing a height or a number of rows can move the rows a test expects on a
// page.
const std::string data_dir = KELT_SOURCE_DIR "/tests/platform/report/data";

// Adds nothing; it only gives these tests a suite name of their own.
class report_run : public report_fixture {};

// A plain list: title, one detail band with the name, page numbers at the foot.
const char* list_layout = R"xml(<report>
  <title height="12"><text x="0" y="0" w="180" h="8" align="center">Voyage amounts</text></title>
  <detail height="10">
    <field x="0" y="0" w="60" h="5" expr="name"/>
    <field x="80" y="0" w="40" h="5" expr="amount" picture="999 999.99" align="right"/>
  </detail>
  <page_footer height="8">
    <field x="0" y="0" w="180" h="5" expr="'Page ' + LTRIM(STR(_PAGENO))"/>
  </page_footer>
</report>)xml";

TEST_F(report_run, rows_print_in_the_tables_current_order_and_filter) {
  add("V", "K", "CHARLIE", 3);
  add("V", "K", "ALPHA", 1);
  add("V", "K", "BRAVO", 2);
  t_->add_tag({"NAME", "name", ""});
  layout("LIST", list_layout);
  struct order_case {
    const char* tag;
    const char* filter;
    std::vector<std::string> expected;
  };
  // An empty tag means the order of appending, and an empty filter lets every row through.
  for (const auto& c : std::vector<order_case>{{"", "", {"CHARLIE", "ALPHA", "BRAVO"}},
                                               {"NAME", "", {"ALPHA", "BRAVO", "CHARLIE"}},
                                               {"NAME", "amount > 1", {"BRAVO", "CHARLIE"}}}) {
    // Order and filter stay with the table from one case to the next, so both are set each time,
    // even when empty.
    t_->set_order(c.tag);
    t_->set_filter(c.filter);
    auto p = pages("LIST");
    ASSERT_EQ(p.size(), 1u) << c.tag;
    std::vector<std::string> all{"Voyage amounts"};
    all.insert(all.end(), c.expected.begin(), c.expected.end());
    all.push_back("Page 1");
    EXPECT_TRUE(in_order(p[0], all)) << c.tag << "\n" << p[0];
    // ALPHA has amount 1 and fails "amount > 1", so it must be there exactly when the filter is
    // empty; the test for 0 looks at the string's first character.
    EXPECT_EQ(at(p[0], "ALPHA") != std::string::npos, *c.filter == 0) << c.filter;
  }
}

TEST_F(report_run, groups_print_headers_footers_and_totals) {
  // Appended out of order; the tag puts them by vessel and voyage.
  add("BETA", "B001", "Beta one", 500);
  add("ALPHA", "A002", "Alpha three", 5);
  add("ALPHA", "A001", "Alpha one", 10);
  add("ALPHA", "A001", "Alpha two", 20);
  add("BETA", "B001", "Beta two", 250.25);
  // A group ends when its value changes, so the rows have to arrive sorted. Both fields have a
  // fixed width, so the joined key sorts by vessel first and by voyage within it.
  t_->add_tag({"VOY", "vessel+kod", ""});
  t_->set_order("VOY");
  // This layout is a file of the source tree, so report::run is called directly; run() would look
  // in the temporary directory.
  auto p = pages(report::run(data_dir, "GROUPS", *t_));
  ASSERT_EQ(p.size(), 1u);
  // The voyages sum to 10 + 20 = 30, 5 and 500 + 250.25 = 750.25, the vessels to 35 and 750.25,
  // together 785.25; over 5 rows the mean is 157.05. Each search goes on after the last match, so
  // the repeated 5.00 must really stand there twice.
  EXPECT_TRUE(in_order(p[0], {"Amounts by vessel",
                              "Name",
                              "Amount",
                              "Vessel ALPHA",
                              "Voyage A001",
                              "Alpha one",
                              "10.00",
                              "Alpha two",
                              "20.00",
                              "Voyage total",
                              "30.00",
                              "Voyage A002",
                              "Alpha three",
                              "5.00",
                              "Voyage total",
                              "5.00",
                              "Vessel total ALPHA",
                              "35.00",
                              "Vessel BETA",
                              "Voyage B001",
                              "Beta one",
                              "500.00",
                              "Beta two",
                              "250.25",
                              "Voyage total",
                              "750.25",
                              "Vessel total BETA",
                              "750.25",
                              "Grand total",
                              "785.25",
                              "Rows 5, of 100 or more 2",
                              "Lowest 5.00, highest 500.00, mean 157.05",
                              "Page 1"}))
      << p[0];
}

TEST_F(report_run, a_group_can_start_each_of_its_values_on_a_new_page) {
  add("ALPHA", "A001", "Alpha one", 1);
  add("ALPHA", "A001", "Alpha two", 2);
  add("BETA", "B001", "Beta one", 3);
  // The group has no header of its own here, yet each new vessel must still begin a page.
  layout("BYVESSEL", R"xml(<report>
  <page_header height="8"><field x="0" y="0" w="50" h="5" expr="'Page ' + LTRIM(STR(_PAGENO))"/></page_header>
  <group name="vessel" expr="vessel" new_page="true">
    <footer height="6"><text x="0" y="0" w="20" h="5">Count</text><field x="20" y="0" w="20" h="5" expr="amount" calc="count"/></footer>
  </group>
  <detail height="6"><field x="0" y="0" w="60" h="5" expr="name"/></detail>
  <summary height="6"><field x="0" y="0" w="60" h="5" expr="amount" calc="sum" width="6" decimals="1"/></summary>
</report>)xml");
  auto p = pages("BYVESSEL");
  // Two vessels make two pages: the first one starts on page 1 without leaving an empty page
  // before it.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_TRUE(in_order(p[0], {"Page 1", "Alpha one", "Alpha two", "Count", "2"})) << p[0];
  EXPECT_EQ(at(p[0], "Beta"), std::string::npos);
  // The count starts again with each group, 2 and then 1, while the sum in the summary runs over
  // all rows: 1 + 2 + 3 prints as 6.0.
  EXPECT_TRUE(in_order(p[1], {"Page 2", "Beta one", "Count", "1", "6.0"})) << p[1];
}

// 23 rows of group A leave room at the foot of page 1 for B's header but not for its row.
TEST_F(report_run, a_group_header_is_not_left_alone_at_the_foot_of_a_page) {
  // A's header and these rows fill 240 mm. B's header would end at 250 mm and its row at 260 mm,
  // so the header has to wait for the next page together with the row.
  for (int i = 0; i < 23; ++i) add("A", "K", "a row", 1);
  add("B", "K", "b row", 2);
  layout("KEEP", R"xml(<report>
  <group name="vessel" expr="vessel">
    <header height="10"><field x="0" y="0" w="50" h="5" expr="'Vessel ' + vessel"/></header>
  </group>
  <detail height="10"><field x="0" y="0" w="50" h="5" expr="name"/></detail>
  <page_footer height="8"><field x="0" y="0" w="50" h="5" expr="'Page ' + LTRIM(STR(_PAGENO))"/></page_footer>
</report>)xml");
  auto p = pages("KEEP");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(at(p[0], "Vessel B"), std::string::npos) << p[0];
  EXPECT_TRUE(in_order(p[1], {"Vessel B", "b row", "Page 2"})) << p[1];
}

// 60 rows of 10 mm: three pages; each row is printed once, in order, and numbered pages.
TEST_F(report_run, pages_are_numbered_and_rows_run_on_over_them) {
  add_numbered(60);
  layout("LIST", list_layout);
  // Kept as a document so that its own page count can be held against the pages read back from the
  // PDF.
  auto doc = run("LIST");
  auto p = pages(doc);
  ASSERT_EQ(p.size(), 3u);
  ASSERT_EQ(doc.page_count(), 3);
  // Carried over from page to page, so each page must begin with the row after the last one found.
  int next = 1;
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_NE(at(p[i], "Page " + std::to_string(i + 1)), std::string::npos) << p[i];
    // The title belongs to the first page only.
    EXPECT_EQ(at(p[i], "Voyage amounts") != std::string::npos, i == 0);
    // The rows of this page follow on from the last page's.
    char name[16];
    // Stops at the first row this page lacks and leaves next on it for the following page.
    for (;; ++next) {
      std::snprintf(name, sizeof name, "ROW %02d", next);
      if (at(p[i], name) == std::string::npos) break;
    }
  }
  EXPECT_EQ(next, 61) << "a row is missing or out of page order";
}

TEST_F(report_run, a_page_range_prints_only_those_pages) {
  add_numbered(60);
  layout("LIST", list_layout);
  auto doc = run("LIST");
  ASSERT_EQ(doc.page_count(), 3);
  // The full output serves as the reference for the ranges below.
  auto all = pages(doc);
  struct range_case {
    report::page_range r;
    std::vector<int> expected;
  };
  // A 0 leaves that end open, so {2, 0} gives pages 2 and 3 and {0, 1} gives page 1. An end past
  // the document is cut back: {1, 9} gives all three.
  for (const auto& c : std::vector<range_case>{
           {{2, 2}, {2}}, {{2, 0}, {2, 3}}, {{0, 1}, {1}}, {{1, 9}, {1, 2, 3}}}) {
    auto p = pages(doc, c.r);
    ASSERT_EQ(p.size(), c.expected.size()) << c.r.from << "-" << c.r.to;
    // Whole page texts are compared, so a page must keep its number when printed alone. Page
    // numbers count from 1, hence the minus 1.
    for (size_t i = 0; i < p.size(); ++i)
      EXPECT_EQ(p[i], all[static_cast<size_t>(c.expected[i] - 1)]) << c.r.from << "-" << c.r.to;
  }
  // A range that begins after the last page and one that runs backwards both hold no page; they
  // throw and write no empty PDF.
  EXPECT_THROW(report::write_pdf(doc, (dir_ / "none.pdf").string(), {4, 0}), report::report_error);
  EXPECT_THROW(report::write_pdf(doc, (dir_ / "none.pdf").string(), {3, 2}), report::report_error);
}

// A print list's way of printing: a band per row kind, chosen by print_when on the band; an
// item's print_when chooses within the band.
TEST_F(report_run, print_when_chooses_bands_and_items) {
  add("V", "TIT", "Heading line", 0);
  add("V", "DET", "Small cost", 50);
  add("V", "DET", "Large cost", 5000);
  add("V", "TOT", "Total line", 5050);
  // KOD holds four characters, so "DET2" fits and differs from "DET" only in its last one.
  add("V", "DET2", "Other cost", 7);
  layout("KINDS", R"xml(<report>
  <detail height="6" print_when="kod = 'TIT'">
    <field x="0" y="0" w="80" h="5" expr="'== ' + TRIM(name) + ' =='"/>
  </detail>
  <detail height="6" print_when="kod = 'DET'">
    <field x="10" y="0" w="50" h="5" expr="name"/>
    <field x="70" y="0" w="30" h="5" expr="amount" picture="99 999.99" align="right"/>
    <text x="110" y="0" w="20" h="5" print_when="amount > 1000">LARGE</text>
  </detail>
  <detail height="6" print_when="kod = 'TOT'">
    <field x="0" y="0" w="50" h="5" expr="'Sum ' + LTRIM(STR(amount, 10, 2))"/>
  </detail>
</report>)xml");
  auto p = pages("KINDS");
  ASSERT_EQ(p.size(), 1u);
  // Kinds match by their beginning: "DET2" rows print in the band of "DET".
  EXPECT_TRUE(in_order(p[0], {"== Heading line ==", "Small cost", "50.00", "Large cost", "5 000.00",
                              "LARGE", "Sum 5050.00", "Other cost", "7.00"}))
      << p[0];
  // First and last place are the same only if the word occurs once. The 5050 of the total row is
  // over 1000 too, but that row prints in another band.
  EXPECT_EQ(p[0].find("LARGE"), p[0].rfind("LARGE")) << "only one row is large";
  // NAME is padded to 20 characters; two blanks after the text would mean that TRIM had not
  // worked.
  EXPECT_EQ(at(p[0], "Heading line  "), std::string::npos);
}

TEST_F(report_run, for_and_while_limit_the_rows) {
  add("A", "1", "one", 1);
  add("A", "2", "two", 2);
  add("B", "3", "three", 3);
  add("A", "4", "four", 4);
  layout("LIST", list_layout);
  struct limit_case {
    std::string for_c, while_c;
    bool rest;
    std::vector<std::string> printed, not_printed;
  };
  // FOR skips a row and goes on, while WHILE ends the run at the first row that fails. With vessel
  // = 'A' row 3 ends it, so "four" is not reached although it matches. In the fourth case FOR
  // drops row 2 and WHILE stops at row 3.
  const std::vector<limit_case> cases{
      {"", "", false, {"one", "two", "three", "four"}, {}},
      {"amount > 1 .AND. vessel = 'A'", "", false, {"two", "four"}, {"one", "three"}},
      {"", "vessel = 'A'", false, {"one", "two"}, {"three", "four"}},
      {"amount <> 2", "vessel = 'A'", false, {"one"}, {"two", "three", "four"}},
      // From the current row (the third) on.
      {"", "", true, {"three", "four"}, {"one", "two"}},
  };
  for (const auto& c : cases) {
    // Set anew for every case: rest starts from this row, and the other runs must start at the top
    // in spite of it.
    t_->go(3);
    report::run_options o;
    o.for_condition = c.for_c;
    o.while_condition = c.while_c;
    o.rest = c.rest;
    auto p = pages("LIST", o);
    ASSERT_EQ(p.size(), 1u);
    std::string label = c.for_c + " / " + c.while_c;
    EXPECT_TRUE(in_order(p[0], c.printed)) << label << "\n" << p[0];
    for (const auto& n : c.not_printed)
      EXPECT_EQ(at(p[0], n + "\n"), std::string::npos) << label << ": " << n;
    EXPECT_EQ(t_->recno(), 3u) << "the table keeps its row";
  }
}

// The hook sees each row once with the page its row printed on; a layout's call of the
// program's function sees the same page, and the pages it wrote limit a later run.
TEST_F(report_run, per_row_hook_and_functions_see_the_page_of_the_row) {
  add_numbered(60);
  // The call stands in a print_when so that it runs for each row while the page is being laid out;
  // its result only decides about the star.
  layout("PAGED", R"xml(<report>
  <detail height="10">
    <field x="0" y="0" w="60" h="5" expr="name"/>
    <text x="70" y="0" w="10" h="5" print_when="add_num_pg()">*</text>
  </detail>
  <page_footer height="8"><field x="0" y="0" w="50" h="5" expr="'Page ' + LTRIM(STR(_PAGENO))"/></page_footer>
</report>)xml");
  // The page of each row by record number, as the first run reported it.
  std::map<uint32_t, int> hook_pages;
  int calls = 0;
  report::run_options o;
  o.on_row = [&](int page) {
    // The table stands on the printed row during the hook, so recno() tells which row it is; a
    // second call for the same row fails here.
    EXPECT_EQ(hook_pages.count(t_->recno()), 0u) << "row " << t_->recno() << " seen twice";
    hook_pages[t_->recno()] = page;
  };
  o.function = [&](std::string_view name, const std::vector<xb::value>& args,
                   int page) -> std::optional<xb::value> {
    // Names arrive in upper case, and returning nothing says that the function is not known.
    if (name != "ADD_NUM_PG" || !args.empty()) return std::nullopt;
    ++calls;
    // Writes into the table while the report runs over it; the second run picks its rows by this
    // field.
    t_->put("num_pg", xb::value(page));
    return xb::value(true);
  };
  auto doc = run("PAGED", o);
  auto p = pages(doc);
  ASSERT_EQ(p.size(), 3u);
  // One call per row, also for rows that move to the next page. Evaluating print_when again after
  // a page break would raise the count.
  EXPECT_EQ(calls, 60);
  ASSERT_EQ(hook_pages.size(), 60u);
  for (uint32_t r = 1; r <= 60; ++r) {
    t_->go(r);
    int page = hook_pages[r];
    ASSERT_GE(page, 1);
    // The page passed to the function and the page passed to the hook must agree, and the row's
    // name must stand on that page of the PDF.
    EXPECT_EQ(t_->num("num_pg"), page) << "row " << r;
    char name[16];
    std::snprintf(name, sizeof name, "ROW %02d", static_cast<int>(r));
    EXPECT_NE(at(p[static_cast<size_t>(page - 1)], name), std::string::npos)
        << name << " is not on page " << page;
  }
  // Reprinting the rows of page 2 only, as the page choice of the print commands does.
  report::run_options again;
  again.for_condition = "num_pg >= 2 .AND. num_pg <= 2";
  // The copied function still refers to the same calls counter, which is why the counter is reset
  // before the run.
  again.function = o.function;
  calls = 0;
  auto p2 = pages("PAGED", again);
  // What filled page 2 fits on one page again. This run writes its own page 1 into num_pg, but
  // hook_pages keeps the first run's pages, since no on_row is set here.
  ASSERT_EQ(p2.size(), 1u);
  int second_page_rows = 0;
  // The comparison counts as 1 or 0, so this adds up the rows of page 2.
  for (const auto& [r, page] : hook_pages) second_page_rows += page == 2;
  EXPECT_EQ(calls, second_page_rows);
  // Checks both ways: rows of page 2 must be there and all others must be missing.
  for (const auto& [r, page] : hook_pages) {
    char name[16];
    std::snprintf(name, sizeof name, "ROW %02d", static_cast<int>(r));
    EXPECT_EQ(at(p2[0], name) != std::string::npos, page == 2) << name;
  }
}

TEST_F(report_run, layouts_print_the_callers_variables_and_the_run_date) {
  add("V", "K", "row", 1);
  layout("VARS", R"xml(<report>
  <title height="12">
    <field x="0" y="0" w="120" h="5" expr="m.company"/>
    <field x="0" y="6" w="60" h="5" expr="'Printed ' + DTOC(_RUNDATE)"/>
  </title>
  <detail height="6"><field x="0" y="0" w="120" h="5" expr="TRIM(name) + ' of ' + m.name"/></detail>
</report>)xml");
  report::run_options o;
  // A fixed date makes the printed text the same on any day.
  o.run_date = xb::date::from_ymd(2024, 12, 31);
  // m.name asks the caller even though the table has a field NAME.
  o.variable = [](std::string_view n) -> std::optional<xb::value> {
    // The layout writes m.company; the caller is asked for COMPANY, without the prefix and in
    // upper case.
    if (n == "COMPANY") return xb::value("Nordic Shipping");
    if (n == "NAME") return xb::value("the variable");
    return std::nullopt;
  };
  auto p = pages("VARS", o);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_TRUE(in_order(p[0], {"Nordic Shipping", "Printed 31.12.2024", "row of the variable"}))
      << p[0];

  // Without a run date _RUNDATE is today by the caller's clock.
  kelt_test::test_clock clock(xb::datetime::from_parts(2031, 5, 7, 9, 30));
  // The date set above would win over the clock, so it is emptied first. The variables stay in the
  // options, as the layout still asks for them.
  o.run_date = {};
  // Only a pointer is stored, so the clock has to live until the run is over.
  o.env = &clock;
  p = pages("VARS", o);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NE(at(p[0], "Printed 07.05.2031"), std::string::npos) << p[0];
}

// A memo of 150 lines stretches its band over pages; the item below it follows the text.
TEST_F(report_run, a_stretching_text_runs_on_over_pages) {
  std::string note;
  for (int i = 1; i <= 150; ++i) note += "Note line " + std::to_string(i) + "\r\n";
  add("V", "K", "with note", 1, note);
  add("V", "K", "after", 2);
  // The note field is 5 mm high and the text below it starts at 12 mm; with stretching that text
  // must move down past the whole note.
  layout("NOTE", R"xml(<report>
  <page_header height="8"><text x="0" y="0" w="50" h="5">Header</text></page_header>
  <detail height="18">
    <field x="0" y="0" w="60" h="5" expr="name"/>
    <field x="10" y="6" w="150" h="5" expr="note" stretch="true"/>
    <text x="0" y="12" w="50" h="5">End of row</text>
  </detail>
</report>)xml");
  auto p = pages("NOTE");
  ASSERT_GE(p.size(), 3u);
  int next = 1;
  for (const auto& page : p) {
    // The header must be the first thing on every page, including those that hold nothing but the
    // rest of the note.
    EXPECT_EQ(at(page, "Header"), page.find_first_not_of(" \n")) << "the header comes first";
    while (at(page, "Note line " + std::to_string(next) + "\n") != std::string::npos) ++next;
  }
  EXPECT_EQ(next, 151) << "a line of the note was lost at a page break";
  const std::string& last = p.back();
  // The text under the note prints once the note is finished, on its last page, and only then does
  // the second row follow.
  EXPECT_TRUE(in_order(last, {"Note line 150", "End of row", "after", "End of row"})) << last;
}

TEST_F(report_run, table_texts_are_drawn_from_their_code_page) {
  // Windows-1252 "Caf\xe9" and code page 437 box drawing "\xc9\xcd\xbb" with an umlaut \x94.
  add("V", "K", "Caf\xe9", 1, "\xc9\xcd\xcd\xbb K\x94ln");
  // The first field names no charset and is read as Windows-1252; the second sets cp437 for
  // itself, so two code pages meet in one row.
  layout("CP", R"xml(<report>
  <font name="mono" size="10" fixed="true"/>
  <detail height="12">
    <field x="0" y="0" w="60" h="5" expr="name" font="mono"/>
    <field x="0" y="6" w="60" h="5" expr="note" font="mono" charset="cp437"/>
  </detail>
</report>)xml");
  auto p = pages("CP");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NE(at(p[0], "Caf\u00e9"), std::string::npos) << p[0];
  EXPECT_NE(at(p[0], "\u2554\u2550\u2550\u2557 K\u00f6ln"), std::string::npos) << p[0];
}

TEST_F(report_run, an_empty_run_still_prints_title_and_summary) {
  add("V", "K", "never", 1);
  layout("LIST", R"xml(<report>
  <title height="8"><text x="0" y="0" w="50" h="5">Title</text></title>
  <detail height="6"><field x="0" y="0" w="50" h="5" expr="name"/></detail>
  <summary height="6"><text x="0" y="0" w="20" h="5">Rows</text><field x="20" y="0" w="20" h="5" expr="amount" calc="count"/></summary>
</report>)xml");
  report::run_options o;
  // Rejects the only row, so no detail band prints.
  o.for_condition = ".F.";
  auto p = pages("LIST", o);
  ASSERT_EQ(p.size(), 1u);
  // Counting over no rows prints 0, not an empty field.
  EXPECT_TRUE(in_order(p[0], {"Title", "Rows", "0"})) << p[0];
  EXPECT_EQ(at(p[0], "never"), std::string::npos);
}

// Every fault of a layout's expressions stops the run, naming the layout, the band and the
// expression; nothing is printed half right.
TEST_F(report_run, faulty_expressions_are_reported_with_band_and_expression) {
  // The 500 matters: it is too large for the picture 99.99 in one of the cases.
  add("ALPHA", "A001", "one", 500);
  // Band is the XML put inside <report>. For_c is the FOR condition, and the case without a band
  // has its fault there. Every part of reason_has must occur in the reason.
  struct fault_case {
    std::string band;
    std::string for_c;
    std::vector<std::string> reason_has;
  };
  const std::vector<fault_case> cases{
      {R"x(<detail height="6"><field x="0" y="0" w="50" h="5" expr="amount +* 2"/></detail>)x",
       "",
       {"detail 1", "cannot compile 'amount +* 2'"}},
      {R"x(<group name="vessel" expr="vessel"><footer height="6">
            <field x="0" y="0" w="50" h="5" expr="nosuch(1)"/></footer></group>)x",
       "",
       {"group vessel footer", "nosuch"}},
      // A name that is no field may be a caller's variable: known only when it is asked for.
      {R"x(<detail height="6"><field x="0" y="0" w="50" h="5" expr="amout"/></detail>)x",
       "",
       {"detail 1", "amout", "unknown variable AMOUT"}},
      {R"x(<detail height="6" print_when="amount"><text x="0" y="0" w="5" h="5">x</text></detail>)x",
       "",
       {"detail 1 print_when", "no condition"}},
      {R"x(<detail height="6"><field x="0" y="0" w="50" h="5" expr="amount" picture="99.99"/></detail>)x",
       "",
       {"detail 1", "does not fit picture 99.99"}},
      {R"x(<variable name="tot" calc="sum" expr="name"/>)x", "", {"variable TOT", "no number"}},
      {R"x(<detail height="6"><picture x="0" y="0" w="50" h="5" expr="'/no/such/logo.png'"/></detail>)x",
       "",
       {"detail 1", "/no/such/logo.png cannot be read"}},
      {"", "amount >", {"FOR condition", "amount >"}},
  };
  for (const auto& c : cases) {
    // Each case writes over the same layout file, so nothing of the case before is left in it.
    layout("ERR", "<report>" + c.band + "</report>");
    report::run_options o;
    o.for_condition = c.for_c;
    try {
      // Laying out is enough to meet these faults; no PDF is written.
      run("ERR", o);
      ADD_FAILURE() << "no error for " << c.band << c.for_c;
    } catch (const report::report_error& e) {
      EXPECT_EQ(e.report_name(), "ERR");
      for (const auto& part : c.reason_has)
        EXPECT_NE(e.reason().find(part), std::string::npos) << e.reason() << "\nlacks " << part;
    }
    // A run that ends in an error must leave the table on its row as well.
    EXPECT_EQ(t_->recno(), 1u);
  }
}

TEST_F(report_run, a_function_the_program_does_not_know_fails_the_run) {
  add("ALPHA", "A001", "one", 1);
  // One function is known and the other is not, so a working hook does not hide the missing one.
  layout("FN", R"x(<report><detail height="6">
    <field x="0" y="0" w="50" h="5" expr="known(amount) + other()"/></detail></report>)x");
  report::run_options o;
  o.function = [](std::string_view name, const std::vector<xb::value>& args,
                  int) -> std::optional<xb::value> {
    // At() throws when the argument is missing, where plain indexing would read past the end.
    if (name == "KNOWN") return xb::value(args.at(0).as_number() * 2);
    return std::nullopt;
  };
  try {
    run("FN", o);
    ADD_FAILURE() << "other() ran";
  } catch (const report::report_error& e) {
    // The reason gives the name in upper case, as the hook got it.
    EXPECT_NE(e.reason().find("unknown function OTHER()"), std::string::npos) << e.reason();
  }
}

}  // namespace
}  // namespace report_test
