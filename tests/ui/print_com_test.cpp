/*
 * Drives print_com and print_com_pg through whole report runs and checks what came out. The
 * fixture writes small layouts to a directory under root_ and replaces the output callbacks, so
 * each document that do_rep sends out is written as a PDF and read back as page text, along with
 * the toolbar's state at that moment. Tests set up vars_, states_, print_fails_ and the selected
 * area, then call do_rep or click a button and look at sent_ and the recorded messages. A window
 * has to go through wire() before it runs, because that call connects it to those members.
 */
#include "ui/print_com.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/print_bas.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "ui_fixture.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;
using kelt_test::pdf_pages;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Initialising this constant is what registers the environment, ahead of RUN_ALL_TESTS. GoogleTest
// takes ownership of it and sets it up before the first test.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// A layout made only of expressions: it prints once over the one-row table.
const char* const once_layout = R"xml(<report>
  <font name="body" family="DejaVu Sans" size="10"/>
  <detail height="8">
    <field x="0" y="0" w="150" h="6" expr="'Printed once for ' + m.who"/>
  </detail>
</report>)xml";

// A print list by vessel: a heading, one band per row kind, vessel totals and page numbers.
// Each printed row calls add_num_pg() from an item's print_when, which is evaluated on the page
// the band lands on. A detail row takes 100 mm, so a page holds two.
const char* const list_layout = R"xml(<report>
  <page paper="A4" left="15" top="15" right="15" bottom="15"/>
  <font name="body" family="DejaVu Sans" size="10"/>
  <font name="bold" family="DejaVu Sans" size="10" bold="true"/>
  <title height="12">
    <text x="0" y="0" w="90" h="6" font="bold">VOYAGE EXPENSES</text>
    <field x="100" y="0" w="80" h="6" align="right" expr="m.period"/>
  </title>
  <group name="vessel" expr="text1">
    <header height="8">
      <field x="0" y="1" w="120" h="6" font="bold" expr="'Vessel ' + TRIM(text1)"/>
    </header>
    <footer height="8">
      <field x="0" y="1" w="100" h="6" font="bold" expr="'Total ' + TRIM(text1)"/>
      <field x="120" y="1" w="60" h="6" font="bold" align="right" expr="VAL(amo)" calc="sum"
             picture="999 999.99"/>
    </footer>
  </group>
  <detail height="100" print_when="id = 'EXP_DET'">
    <field x="5" y="0" w="100" h="6" expr="'Item ' + TRIM(text2)" print_when="add_num_pg()"/>
    <field x="120" y="0" w="60" h="6" align="right" expr="TRIM(amo)"/>
  </detail>
  <detail height="8" print_when="id = 'EXP_NOTE'">
    <field x="5" y="0" w="170" h="6" expr="'Note ' + TRIM(text)" print_when="add_num_pg()"/>
  </detail>
  <page_footer height="8">
    <field x="0" y="1" w="180" h="6" align="right" expr="'Page ' + LTRIM(STR(_PAGENO))"/>
  </page_footer>
</report>)xml";

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string joined(const std::vector<std::string>& pages) {
  std::string s;
  for (const std::string& p : pages) s += p;
  return s;
}

// GoogleTest builds a new fixture for each test, so vars_, states_ and sent_ start fresh there.
// Loops over cases inside one test do not get that and must reset whatever an earlier case
// changed.
class print_com_test : public ui_test {
 protected:
  // What reached the output: how, on which printer, the pages' text, and the guard meanwhile.
  struct sent {
    std::string how;  // "preview" or "print"
    std::string printer;
    std::vector<std::string> pages;
    bool toolbar_enabled = false;
  };

  // Some tests ask for these layouts in another case, such as once and LIST, so finding the files
  // depends on a lookup that ignores case.
  print_com_test() {
    fs::create_directories(reports_);
    write_file((reports_ / "ONCE.xml").string(), once_layout);
    write_file((reports_ / "list.XML").string(), list_layout);
    toolbar_ = new QToolBar(app.main_window());
    app.set_toolbar(toolbar_);
    stat_one_ = make("STAT_ONE");
  }

  // Layouts from the test's directory; pages to PDF files read back.
  void wire(print_com& pc) {
    // Replaces the directory the constructor chose; a test that needs the original has to save it
    // first and put it back after wire().
    pc.dir_reports = reports_.string();
    // The callbacks capture the fixture, so a wired window must not run after the test object is
    // gone. Keys in vars_ are upper case and matched exactly: m.who in a layout finds KELTRAV only
    // when the name arrives as WHO. An unlisted name gives nullopt.
    pc.variable = [this](std::string_view name) -> std::optional<xb::value> {
      auto it = vars_.find(std::string(name));
      if (it == vars_.end()) return std::nullopt;
      return xb::value(it->second);
    };
    pc.output.printers = [this] { return installed_; };
    // A printer missing from states_ counts as ready, so a test lists only the troubled ones. The
    // default printer has the empty name as its key.
    pc.output.state = [this](const std::string& printer) {
      auto it = states_.find(printer);
      return it == states_.end() ? report::printer_state::ready : it->second;
    };
    pc.output.preview = [this](const report::document& d, QWidget*) { out(d, "preview", ""); };
    pc.output.print = [this](const report::document& d, const std::string& printer, QWidget*) {
      // Throwing before out() means a failed print leaves nothing in sent_, which the failure
      // tests rely on.
      if (print_fails_) throw report::report_error(d.name, "the printer went away");
      out(d, "print", printer);
      return true;
    };
  }

  // Writes the document as a PDF, reads its text back and records it before calling during_, so
  // the hook runs while do_rep is still waiting for the output call to return.
  void out(const report::document& d, const std::string& how, const std::string& printer) {
    const fs::path pdf = root_ / ("out" + std::to_string(sent_.size()) + ".pdf");
    report::write_pdf(d, pdf.string());
    sent_.push_back({how, printer, pdf_pages(pdf), toolbar_->isEnabled()});
    if (during_) during_();
  }

  // Four vessel rows of ALPHA and three of BRAVO with a note, added out of print order.
  void fill_list(print_bas& p) {
    struct row {
      const char* vessel;
      const char* item;
      int nm;
      const char* amo;
    };
    // ALPHA has positions 10 to 12 and BRAVO 30 and 31, so sorting by position also keeps each
    // vessel's rows together, which the layout's group needs for one heading and one total per
    // vessel. Towage and Mooring share 12, and Agency and Canal share 31, which exercises ties.
    const row rows[] = {
        {"BRAVO", "Bunkers", 30, "20.00"}, {"ALPHA", "Towage", 12, "1000.00"},
        {"BRAVO", "Agency", 31, "30.25"},  {"ALPHA", "Port dues", 10, "100.00"},
        {"BRAVO", "Canal", 31, "5.00"},    {"ALPHA", "Pilotage", 11, "250.50"},
        {"ALPHA", "Mooring", 12, "0.50"},
    };
    p.zap_print_rp();
    for (const row& r : rows) {
      p.new_pnam("EXP_DET", r.nm);
      p.new_plist("", "", std::nullopt, r.amo, {r.vessel, r.item});
    }
    // Position 999 puts the note behind the detail rows, and naming BRAVO keeps it inside that
    // vessel's group, ahead of its total. It has no item and no amount, so text2 stays blank and
    // the total is unaffected.
    p.new_pnam("EXP_NOTE", 999);
    p.new_plist("checked by KELTRAV", "", std::nullopt, std::nullopt, {"BRAVO"});
  }

  // The page each row of the list was numbered on, by its item (the note as "note").
  static std::map<std::string, int> numbered(xb::table& t) {
    std::map<std::string, int> pages;
    for (t.go_top(); !t.eof(); t.skip()) {
      std::string item(xb::trim(t.text("text2")));
      // Items act as keys, so two rows with the same item would keep only the later page; the rows
      // from fill_list all differ.
      pages[item.empty() ? "note" : item] = static_cast<int>(t.num("num_pg"));
    }
    return pages;
  }

  const fs::path reports_ = root_ / "reports";
  QToolBar* toolbar_;
  std::string stat_one_;
  std::map<std::string, std::string> vars_{{"WHO", "KELTRAV"}, {"PERIOD", "2005"}};
  std::vector<std::string> installed_{"Office", "Hall"};
  std::map<std::string, report::printer_state> states_;
  bool print_fails_ = false;
  std::function<void()> during_;
  std::vector<sent> sent_;
};

TEST_F(print_com_test, a_window_without_a_table_prints_once_over_the_one_row_table) {
  struct fallback_case {
    const char* what;
    bool stat_one_empty;
  };
  for (const fallback_case& c : {fallback_case{"VIEW", false}, fallback_case{"VIEW", true},
                                 fallback_case{"PRINT", false}, fallback_case{"PRINT", true}}) {
    SCOPED_TRACE(std::string(c.what) + (c.stat_one_empty ? " over an empty STAT_ONE" : ""));
    // Creating the table over the existing file leaves it with no rows, so there would be nothing
    // for the detail band to print. The reccount of 1 at the end shows that do_rep put the missing
    // row back.
    if (c.stat_one_empty) xb::table::create(stat_one_, find_table("STAT_ONE")->fields);
    sent_.clear();
    // Area 7 holds no table, so do_rep has nothing to report on and falls back on STAT_ONE.
    r.areas.select_area(7);
    print_com pc(r, &app);
    wire(pc);
    pc.filrep = "once";  // the layout's name is matched whatever its case
    ASSERT_TRUE(pc.do_rep(c.what));
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].how, std::string(c.what) == "VIEW" ? "preview" : "print");
    EXPECT_EQ(occurrences(joined(sent_[0].pages), "Printed once for KELTRAV"), 1u);
    EXPECT_EQ(m.count(), 0u);
    // STAT_ONE was closed again, the empty area is selected again, and the table keeps the
    // one row it needs.
    EXPECT_EQ(r.areas.area_of("STAT_ONE"), 0);
    EXPECT_EQ(r.areas.selected_area(), 7);
    EXPECT_EQ(xb::table::open(stat_one_)->reccount(), 1u);
  }
}

TEST_F(print_com_test, print_takes_the_printer_the_user_chose_or_else_the_default_one) {
  struct printer_case {
    const char* targ;
    std::optional<std::string> rep, inv;  // the per-user values; nullopt: not set
    const char* printer;                  // "" the default printer
  };
  // DEFAULT in upper or lower case, an empty value and an unset one all mean the default printer.
  // Gone Printer is not in installed_ and falls back to it too, while trailing blanks after Office
  // are ignored. The last row shows that DEFAULT for inv does not fall through to the Office set
  // for rep.
  const printer_case cases[] = {
      {"USR_PRN_rep", "DEFAULT", std::nullopt, ""},
      {"USR_PRN_rep", "default", std::nullopt, ""},
      {"USR_PRN_rep", "", std::nullopt, ""},
      {"USR_PRN_rep", std::nullopt, std::nullopt, ""},
      {"USR_PRN_rep", "Gone Printer", "Hall", ""},
      {"USR_PRN_rep", "Office", "Hall", "Office"},
      {"USR_PRN_rep", "Office   ", std::nullopt, "Office"},
      {"USR_PRN_inv", "Office", "Hall", "Hall"},
      {"USR_PRN_inv", "Office", "DEFAULT", ""},
  };
  for (const printer_case& c : cases) {
    SCOPED_TRACE(std::string(c.targ) + " " + c.rep.value_or("(none)") + " / " +
                 c.inv.value_or("(none)"));
    r.usr = {};
    if (c.rep) r.usr.put("USR_PRN_REP", *c.rep);
    if (c.inv) r.usr.put("USR_PRN_INV", *c.inv);
    sent_.clear();
    print_com pc(r, &app);
    wire(pc);
    pc.filrep = "ONCE";
    pc.targ_prn = c.targ;
    ASSERT_TRUE(pc.do_rep("PRINT"));
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].printer, c.printer);
  }
}

TEST_F(print_com_test, the_main_toolbar_is_off_while_a_report_runs_and_back_on_every_path) {
  struct guard_case {
    const char* name;
    // Runs after wire() and the default filrep, so it can override either.
    std::function<void(print_com&)> arrange;
    const char* what;
    bool sends;
  };
  const guard_case cases[] = {
      {"preview", [](print_com&) {}, "VIEW", true},
      {"print", [](print_com&) {}, "PRINT", true},
      {"printer not ready", [this](print_com&) { states_[""] = report::printer_state::not_ready; },
       "PRINT", false},
      {"printer fails", [this](print_com&) { print_fails_ = true; }, "PRINT", false},
      {"missing layout", [](print_com& pc) { pc.filrep = "NOSUCH"; }, "VIEW", false},
      {"layout does not fit the table",
       [this](print_com& pc) {
         // The two raw strings join into one well-formed layout. It parses, but STAT_ONE has no
         // vessel field, so the run fails on the expression and not on the file.
         write_file(
             (reports_ / "BAD.xml").string(),
             R"xml(<report><detail height="5"><field x="0" y="0" w="50" h="5" expr="vessel"/>)xml"
             R"xml(</detail></report>)xml");
         pc.filrep = "BAD";
       },
       "VIEW", false},
  };
  for (const guard_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case's arrange may change fixture members as well as the window, so these are reset each
    // time; the window itself is new for each case.
    states_.clear();
    print_fails_ = false;
    sent_.clear();
    print_com pc(r, &app);
    wire(pc);
    pc.filrep = "ONCE";
    c.arrange(pc);
    ASSERT_TRUE(toolbar_->isEnabled());
    EXPECT_EQ(pc.do_rep(c.what), c.sends);
    ASSERT_EQ(sent_.size(), c.sends ? 1u : 0u);
    if (c.sends) {
      EXPECT_FALSE(sent_[0].toolbar_enabled);
    }
    EXPECT_TRUE(toolbar_->isEnabled());
    EXPECT_TRUE(app.guard_open());
    EXPECT_EQ(r.areas.area_of("STAT_ONE"), 0);
  }
}

TEST_F(print_com_test, previewing_from_a_modal_editor_leaves_the_toolbar_to_the_editor) {
  // This turns the toolbar off before the report starts. do_rep must put back the state it found
  // and not simply enable the toolbar, or the main window's tools would become usable behind the
  // open editor.
  app.prev_close(false);  // the editor is open
  print_com pc(r, &app);
  wire(pc);
  pc.filrep = "ONCE";
  ASSERT_TRUE(pc.do_rep("VIEW"));
  EXPECT_FALSE(sent_.at(0).toolbar_enabled);
  EXPECT_FALSE(toolbar_->isEnabled());
  app.prev_close(true);  // the editor closes
  EXPECT_TRUE(toolbar_->isEnabled());
}

TEST_F(print_com_test, failures_are_told_naming_the_report_or_the_printer) {
  struct failure_case {
    const char* name;
    std::function<void(print_com&)> arrange;
    const char* what;
    std::string first_line;
    std::string detail;  // found in the rest of the text
  };
  const failure_case cases[] = {
      {"missing layout to preview", [](print_com& pc) { pc.filrep = "NOSUCH"; }, "VIEW",
       "Report NOSUCH Not Found ...", "NOSUCH.xml"},
      {"missing layout to print", [](print_com& pc) { pc.filrep = "NOSUCH"; }, "PRINT",
       "Report NOSUCH Not Found ...", "NOSUCH.xml"},
      {"a name the table does not have",
       [this](print_com& pc) {
         write_file(
             (reports_ / "BAD.xml").string(),
             R"xml(<report><detail height="5"><field x="0" y="0" w="50" h="5" expr="vessel"/>)xml"
             R"xml(</detail></report>)xml");
         pc.filrep = "BAD";
       },
       "PRINT", "Report BAD Cannot Be Printed ...", "VESSEL"},
      {"a malformed layout",
       [this](print_com& pc) {
         write_file((reports_ / "BROKEN.xml").string(), "<report><detail>");
         pc.filrep = "BROKEN";
       },
       "VIEW", "Report BROKEN Cannot Be Printed ...", "line"},
      {"the chosen printer is not ready",
       [this](print_com&) {
         r.usr.put("USR_PRN_REP", std::string("Office"));
         states_["Office"] = report::printer_state::not_ready;
       },
       "PRINT", "Printer Is Not Ready ...", "Office"},
      {"no default printer",
       [this](print_com&) { states_[""] = report::printer_state::not_installed; }, "PRINT",
       "Printer Is Not Ready ...", "Default printer"},
      {"the printer fails while printing",
       [this](print_com&) {
         // Hall is left ready, so the run gets past the state check and fails inside the print
         // callback.
         r.usr.put("USR_PRN_REP", std::string("Hall"));
         print_fails_ = true;
       },
       "PRINT", "Report ONCE Was Not Printed On Hall ...", "the printer went away"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    r.usr = {};
    states_.clear();
    print_fails_ = false;
    sent_.clear();
    // Each case must raise exactly one box, so the boxes of the case before have to go first.
    m.clear();
    print_com pc(r, &app);
    wire(pc);
    pc.filrep = "ONCE";
    c.arrange(pc);
    EXPECT_FALSE(pc.do_rep(c.what));
    EXPECT_TRUE(sent_.empty());
    ASSERT_EQ(m.count(), 1u);
    const msg::box& b = m.last();
    EXPECT_EQ(b.title, "Keltravenor");
    EXPECT_EQ(b.ic, msg::icon::stop);
    EXPECT_EQ(b.text.substr(0, b.text.find('\n')), c.first_line);
    // With no line break in the text, find gives npos and npos + 1 wraps to 0, so the whole text
    // would be searched for the detail.
    EXPECT_THAT(b.text.substr(b.text.find('\n') + 1), HasSubstr(c.detail));
  }
}

TEST_F(print_com_test, a_print_list_prints_its_heading_rows_in_order_totals_and_page_numbers) {
  print_bas list(r);
  fill_list(list);
  print_com_pg pc(r, &app);
  wire(pc);
  pc.filrep = "LIST";
  ASSERT_TRUE(pc.do_rep("VIEW"));
  ASSERT_EQ(sent_.size(), 1u);
  const std::vector<std::string>& pages = sent_[0].pages;
  // A4 is 297 mm high; 30 mm of margins and the 8 mm footer leave 259. Page 1 gives 20 to the
  // title and the ALPHA heading and holds two rows of 100. Page 2 holds two rows and the ALPHA
  // total, which leaves 51 mm, too little for Bunkers. Page 3 takes Bunkers and Agency, and page 4
  // takes Canal, the note and the BRAVO total.
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_THAT(pages[0], HasSubstr("VOYAGE EXPENSES"));
  EXPECT_THAT(pages[0], HasSubstr("2005"));
  EXPECT_EQ(occurrences(joined(pages), "VOYAGE EXPENSES"), 1u);

  // Rows in print position, equal positions in the order added, under their vessels.
  const std::string all = joined(pages);
  const std::vector<std::string> in_order = {"Vessel ALPHA",
                                             "Item Port dues",
                                             "Item Pilotage",
                                             "Item Towage",
                                             "Item Mooring",
                                             "Total ALPHA",
                                             "Vessel BRAVO",
                                             "Item Bunkers",
                                             "Item Agency",
                                             "Item Canal",
                                             "Note checked by KELTRAV",
                                             "Total BRAVO"};
  // Searching from the end of the previous match makes this a check of order as well as presence.
  size_t at = 0;
  for (const std::string& s : in_order) {
    const size_t found = all.find(s, at);
    ASSERT_NE(found, std::string::npos) << s << " after position " << at;
    at = found + s.size();
  }
  // The ALPHA rows give 1000.00 + 100.00 + 250.50 + 0.50 = 1351.00, and the picture 999 999.99
  // sets the thousands apart with a space. The BRAVO rows give 20.00 + 30.25 + 5.00 = 55.25.
  EXPECT_THAT(all, ::testing::ContainsRegex("Total ALPHA +1 351.00"));
  EXPECT_THAT(all, ::testing::ContainsRegex("Total BRAVO +55.25"));

  // Each page is numbered, and each row was printed on the page add_num_pg wrote into it.
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_THAT(pages[i], HasSubstr("Page " + std::to_string(i + 1)));
  }
  const std::map<std::string, int> want = {{"Port dues", 1}, {"Pilotage", 1}, {"Towage", 2},
                                           {"Mooring", 2},   {"Bunkers", 3},  {"Agency", 3},
                                           {"Canal", 4},     {"note", 4}};
  EXPECT_EQ(numbered(*list.table()), want);
  for (const auto& [item, page] : want) {
    if (item == "note") continue;
    EXPECT_THAT(pages[static_cast<size_t>(page - 1)], HasSubstr("Item " + item)) << item;
  }
}

TEST_F(print_com_test, pages_reprints_the_rows_of_a_range_of_the_last_full_run) {
  print_bas list(r);
  fill_list(list);
  print_com_pg pc(r, &app);
  wire(pc);
  pc.filrep = "LIST";
  show_active(pc);

  // Nothing to choose before a full run.
  EXPECT_TRUE(pc.all_option()->isChecked());
  EXPECT_FALSE(pc.pages_option()->isEnabled());
  EXPECT_FALSE(pc.from_spinner()->isEnabled());
  EXPECT_FALSE(pc.to_spinner()->isEnabled());

  // This click is a full run because All is checked. It gives each row its page number and sets
  // the range to 1 to 4, which is what makes Pages available.
  QTest::mouseClick(pc.print_button(), Qt::LeftButton);
  ASSERT_EQ(sent_.size(), 1u);
  ASSERT_EQ(sent_[0].pages.size(), 4u);
  EXPECT_FALSE(pc.print_fst);
  EXPECT_EQ(pc.pgfrom, 1);
  EXPECT_EQ(pc.pgto, 4);
  ASSERT_TRUE(pc.pages_option()->isEnabled());
  EXPECT_EQ(pc.from_spinner()->value(), 1);
  EXPECT_EQ(pc.to_spinner()->value(), 4);
  EXPECT_FALSE(pc.from_spinner()->isEnabled());

  QTest::mouseClick(pc.pages_option(), Qt::LeftButton);
  ASSERT_TRUE(pc.pages_option()->isChecked());
  EXPECT_TRUE(pc.from_spinner()->isEnabled());
  EXPECT_TRUE(pc.to_spinner()->isEnabled());
  // The spinners hold the range of the run: 1 to 4.
  for (QSpinBox* s : {pc.from_spinner(), pc.to_spinner()}) {
    EXPECT_EQ(s->minimum(), 1);
    EXPECT_EQ(s->maximum(), 4);
    // QSpinBox pulls a value outside its range to the nearest bound, so 9 becomes 4 and 0 becomes
    // 1. Both spinners are left at 1 and are set again below.
    s->setValue(9);
    EXPECT_EQ(s->value(), 4);
    s->setValue(0);
    EXPECT_EQ(s->value(), 1);
  }
  pc.from_spinner()->setValue(2);
  pc.to_spinner()->setValue(3);

  const std::map<std::string, int> before = numbered(*list.table());
  QTest::mouseClick(pc.print_button(), Qt::LeftButton);
  ASSERT_EQ(sent_.size(), 2u);
  const std::string reprint = joined(sent_[1].pages);
  for (const auto& [item, page] : before) {
    if (item == "note") continue;
    // The pages compared are those of the full run, so 2 and 3 select Towage, Mooring, Bunkers and
    // Agency, wherever they land in the shorter print.
    const bool in_range = page == 2 || page == 3;
    EXPECT_EQ(reprint.find("Item " + item) != std::string::npos, in_range) << item;
  }
  EXPECT_EQ(reprint.find("Note checked"), std::string::npos);
  // A range reprint neither renumbers the rows nor changes the range.
  EXPECT_EQ(numbered(*list.table()), before);
  EXPECT_EQ(pc.pgfrom, 1);
  EXPECT_EQ(pc.pgto, 4);
  EXPECT_TRUE(pc.pages_option()->isChecked());

  QTest::mouseClick(pc.all_option(), Qt::LeftButton);
  EXPECT_FALSE(pc.from_spinner()->isEnabled());
  EXPECT_FALSE(pc.to_spinner()->isEnabled());

  // A full run that fails leaves no range to choose.
  write_file((reports_ / "LIST.xml").string(),
             R"xml(<report><detail height="5" print_when="add_num_pg() .AND. VAL(nosuch) > 0">)xml"
             R"xml(</detail></report>)xml");
  // Both names match LIST when case is ignored, so the good layout has to go or it could still be
  // the one found.
  fs::remove(reports_ / "list.XML");
  EXPECT_FALSE(pc.do_rep("VIEW"));
  EXPECT_EQ(m.count(), 1u);
  EXPECT_FALSE(pc.print_fst);
  EXPECT_FALSE(pc.pages_option()->isEnabled());
  EXPECT_TRUE(pc.all_option()->isChecked());
}

TEST_F(print_com_test, preview_takes_the_always_on_top_windows_down_for_the_preview_only) {
  struct window_case {
    const char* slot;
    bool lowered_by_com;
    bool lowered_by_com_pg;
  };
  const window_case windows[] = {
      {"journal", true, true},    {"note", true, true},      {"big_acct", true, true},
      {"big_fixt", true, true},   {"formg", true, false},    {"granalys1", true, false},
      {"granalys3", true, false}, {"fixture", false, false},
  };
  // QPointer turns null if a window is destroyed, so on_top then gives false and the delete at the
  // end does nothing for it.
  std::vector<QPointer<QWidget>> shown;
  for (const window_case& w : windows) {
    auto* win = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    app.set_slot(w.slot, win);
    win->show();
    shown.emplace_back(win);
  }
  // Visibility is checked as well as the flag because Qt hides a widget when its window flags
  // change; code that restores the flag has to show the window again.
  auto on_top = [&](size_t i) {
    return shown[i] && (shown[i]->windowFlags() & Qt::WindowStaysOnTopHint) &&
           shown[i]->isVisible();
  };
  print_com pc(r, &app);
  print_com_pg pg(r, &app);
  for (print_com* c : {&pc, static_cast<print_com*>(&pg)}) {
    const bool is_pg = c == &pg;
    SCOPED_TRACE(is_pg ? "print_com_pg" : "print_com");
    show_active(*c);
    wire(*c);
    c->filrep = "ONCE";
    std::vector<bool> during;
    // Runs inside the output call, the moment when the lowered windows can be observed. The lambda
    // refers to this iteration's during and is replaced on the next pass.
    during_ = [&] {
      for (size_t i = 0; i < shown.size(); ++i) during.push_back(on_top(i));
    };
    QTest::mouseClick(c->preview_button(), Qt::LeftButton);
    ASSERT_EQ(during.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      const bool lowered = is_pg ? windows[i].lowered_by_com_pg : windows[i].lowered_by_com;
      EXPECT_EQ(during[i], !lowered) << windows[i].slot;
      EXPECT_TRUE(on_top(i)) << windows[i].slot << " afterwards";
    }
    // Print leaves them as they are.
    during.clear();
    QTest::mouseClick(c->print_button(), Qt::LeftButton);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(during.at(i)) << windows[i].slot;
  }
  // The stored lambda refers to variables whose scope has ended, so it must not be called again.
  during_ = nullptr;
  for (QPointer<QWidget>& w : shown) delete w.data();
}

TEST_F(print_com_test, a_host_replaces_do_rep_to_select_its_list_and_layout) {
  print_bas list(r);
  fill_list(list);
  // With area 9 selected the list is no longer current, so the replacement has to select it
  // through list.ali before printing.
  r.areas.select_area(9);
  print_com_pg pc(r, &app);
  wire(pc);
  std::vector<std::string> asked;
  show_active(pc);
  // The buttons call this in place of do_rep. Calling do_rep from inside does not come back here,
  // or it would recurse; asked holding one entry per click shows that.
  pc.replace_do_rep = [&](const std::string& what) {
    asked.push_back(what);
    r.areas.select(list.ali);
    pc.filrep = "LIST";
    pc.do_rep(what);
  };
  EXPECT_EQ(pc.print_button()->toolTip(), "Print");
  EXPECT_EQ(pc.preview_button()->toolTip(), "Preview");
  QTest::mouseClick(pc.print_button(), Qt::LeftButton);
  QTest::mouseClick(pc.preview_button(), Qt::LeftButton);
  EXPECT_THAT(asked, ElementsAre("PRINT", "VIEW"));
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].how, "print");
  EXPECT_EQ(sent_[1].how, "preview");
  EXPECT_THAT(joined(sent_[1].pages), HasSubstr("Item Port dues"));
}

TEST_F(print_com_test, the_shipped_text_report_is_found_beside_the_program) {
  print_com pc(r, &app);
  ASSERT_FALSE(pc.dir_reports.empty());
  EXPECT_TRUE(fs::exists(fs::path(pc.dir_reports) / "PR_NOTE.xml")) << pc.dir_reports;
  // wire() overwrites dir_reports with the test's directory, where no PR_NOTE layout was written,
  // so the constructor's value is saved and put back.
  const std::string dir = pc.dir_reports;
  wire(pc);
  pc.dir_reports = dir;
  vars_["PR_NOTE"] = "   ***** ANALYSIS TREE *****\r\n     FREIGHT (F) # system group #\r\n";
  pc.filrep = "PR_NOTE";
  ASSERT_TRUE(pc.do_rep("VIEW"));
  ASSERT_EQ(sent_.size(), 1u);
  const std::string text = joined(sent_[0].pages);
  const size_t head = text.find("***** ANALYSIS TREE *****");
  ASSERT_NE(head, std::string::npos) << text;
  // Searching from head checks that the second line of the text follows the first.
  EXPECT_NE(text.find("FREIGHT (F) # system group #", head), std::string::npos) << text;
  EXPECT_THAT(text, HasSubstr("Page 1"));
}

}  // namespace
}  // namespace kelt::testing
