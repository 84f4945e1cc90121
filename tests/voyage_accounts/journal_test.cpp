// The voyage journal on the offscreen platform beside a voyage list stand-in: what it reads
// again when the current voyage changes, its pages, the freight list in both modes, the hire
// of a time charter in, and its reports read back from PDF.
#include "voyage_accounts/journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../app/frame_fixture.h"
#include "../ui/ui_fixture.h"
#include "app/keltrav.h"
#include "app/passw.h"
#include "app/settings.h"
#include "app/window_call.h"
#include "data/catalogue.h"
#include "data/roe.h"
#include "data/tables.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "platform/xbase/text.h"
#include "ui/print_com.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The framework takes ownership of the environment, so nothing here deletes it. The initializer
// runs before main calls RUN_ALL_TESTS, which puts the environment's set-up ahead of the first
// test that builds a widget.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// The voyage list in its slot: its voyage table, the current voyage and its parent time
// charter, find_voy.
class journal_list : public QWidget {
  Q_OBJECT
 public:
  // Opens VOYAGE in the application's shared work areas, so a scan elsewhere that moves the record
  // or the order moves it for this list too. Taking the slot "operat" lets other forms find the
  // widget.
  explicit journal_list(keltrav& app) : app_(app) {
    opn_basa(app.state(), "VOYAGE", 0, false, 0, true);
    app.state().areas.get("VOYAGE").set_order("KOD_VOY");
    app.set_slot("operat", this);
  }
  ~journal_list() override { app_.state().areas.close("VOYAGE"); }

  // Qt can invoke these methods by name through the meta-object. A rename would still compile here
  // while such a call no longer finds its method.
  Q_INVOKABLE QString mkod_voy() const { return QString::fromLatin1(current.c_str()); }
  Q_INVOKABLE QString mf_ytch() const { return QString::fromStdString(ytch); }
  Q_INVOKABLE QString mf_fntch() const { return QString::fromStdString(fntch); }
  // Puts the shared table back on the current voyage. The order is set again first because a scan
  // may have left another one. Comparing the whole trimmed key rejects a match on a mere
  // beginning, such as V00 landing on V007.
  Q_INVOKABLE bool find_voy() {
    xb::table& t = app_.state().areas.get("VOYAGE");
    t.set_order("KOD_VOY");
    return t.seek(xb::value(current)) && xb::trim_right(t.current_key()) == current;
  }

  // Tests assign these directly and then call init_expens, as nothing here announces a change. A
  // blank fntch stands for no time charter in.
  std::string current, ytch, fntch;

 private:
  keltrav& app_;
};

// The expense panel as the journal reaches it, each call recorded.
struct panel_standin : jour_expense_panel {
  // Each entry is a short word plus its argument, so a test can compare the whole sequence, order
  // included, as one vector of strings.
  void set_item_classifier(const std::string& nkl) override { calls.push_back("nkl " + nkl); }
  void show_side_filter(bool on) override { calls.push_back(on ? "side on" : "side off"); }
  void clear_rows() override { calls.push_back("clear"); }
  void refresh_bot() override { calls.push_back("bot"); }
  void refresh_exp(bool new_spvoy) override { calls.push_back(new_spvoy ? "exp new" : "exp"); }
  void reset_range() override { calls.push_back("range 0"); }
  // Leaves no entry in calls, so a request for the alias does not disturb the expected sequences.
  std::string print_alias() override { return {}; }
  std::vector<std::string> calls;
};

// ANNA's voyages 7 (fixture CH01 of 2005: WHEAT, receipt of 60 %) and 8 (fixture CH02 of 2004:
// MAIZE), ANNA's voyage 9 under time charter 0007 of 2005 (fixture CH03), and the voyages 3 of
// ANNA II and 12 of BERTA on fixture CH01 without postings of their own.
class journal_test : public ui_test {
 protected:
  journal_test() {
    // The commission and bank codes are the same ones the postings below carry in typ. Change one
    // without the other and those postings are no longer recognised as deductions.
    r.spr.spr_cur = "USD";
    r.kod_com_chr = "CCHR";
    r.kod_com_man = "CMAN";
    r.kod_com_oth = "COTH";
    r.kod_bank = "BANK";
    for (const table_decl& t : all_tables()) {
      // Declarations without a file name have nothing to create, and those of the data directory
      // are left out as well. What remains is created empty, ready for add_rows.
      if (t.file.empty() || t.dir == table_dir::data) continue;
      make(t.name);
    }
    // Voyage 8 names its fixture in 2004, so the two tables that hold its fixture and cargo line
    // are needed for that year as well.
    for (const char* t : {"CHART", "CH_CARG"}) make(t, "2004");
    add_rows(path_of("FIRM"), {{{"fkey", "F001"}, {"name", "NORDIC OWNERS"}}});
    add_rows(path_of("CARGO"), {{{"kod_cargo", "WHT"}, {"name_cargo", "WHEAT"}},
                                {{"kod_cargo", "MAZ"}, {"name_cargo", "MAIZE"}}});
    // Builds one VOYAGE row with a running cost of 300 a day and no end date. The date text must
    // parse, since the result is dereferenced at once. Voyage numbers are padded to three
    // characters, which makes text order follow number order: "  7" sorts before " 12".
    const auto voyage = [](const char* key, const char* vessel, const char* num, const char* stch,
                           const char* chart, const char* year, const char* commen, double net_inc,
                           double dur) -> field_values {
      return {{"kod_voy", key},     {"vessel", vessel},
              {"num_voy", num},     {"v_stch", stch},
              {"kod_sown", "F001"}, {"kod_chart", chart},
              {"y_chart", year},    {"commen_day", *xb::datetime::parse(commen)},
              {"net_inc", net_inc}, {"v_dur", dur},
              {"ves_cost", 300.0}};
    };
    // Income divided by duration gives the daily figures of the summary: 5000 / 10 = 500 for
    // voyage 7, 3000 / 30 = 100 for voyage 8 and 20000 / 2 = 10000 for voyage 9.
    add_rows(path_of("VOYAGE"),
             {voyage("V007", "ANNA", "  7", "S", "CH01", "2005", "01.03.2005 00:00", 5000, 10),
              voyage("V008", "ANNA", "  8", "S", "CH02", "2004", "20.03.2005 00:00", 3000, 30),
              voyage("V003", "ANNA II", "  3", "S", "CH01", "2005", "01.03.2005 00:00", 0, 0),
              voyage("V009", "ANNA", "  9", "I", "CH03", "2005", "01.05.2005 00:00", 20000, 2),
              voyage("V012", "BERTA", " 12", "S", "CH01", "2005", "01.03.2005 00:00", 0, 0)});
    // CH03 refers to its time charter by number and two-digit year, 0007 and 05. T007 carries that
    // number and is marked I, like the voyage that sails under it.
    add_rows(
        path_of("CHART"),
        {{{"kod_chart", "CH01"}, {"fixtn", "0001"}, {"cpdate", xb::date::from_ymd(2005, 2, 1)}},
         {{"kod_chart", "CH03"}, {"fixtn", "0003"}, {"tch_fixtn", "0007"}, {"y_tch", "05"}},
         {{"kod_chart", "T007"}, {"fixtn", "0007"}, {"s_t", "I"}}});
    add_rows(path_of("CHART", "2004"), {{{"kod_chart", "CH02"}, {"fixtn", "0002"}}});
    // The daily hire expected later is 9780.00, which agrees with these figures: 10000 less 3.75 %
    // (375), plus 1.25 % (125), plus 900 / 30 = 30.
    add_rows(path_of("CH_HIRE"), {{{"kod_chart", "T007"},
                                   {"frtrat", 10000.0},
                                   {"frtcur", "USD"},
                                   {"cmchr", 3.75},
                                   {"cmoth", 1.25},
                                   {"addh_amo1", 900.0},
                                   {"addh_ds1", 30.0},
                                   {"delday", *xb::datetime::parse("20.04.2005 06:00")},
                                   {"rdelday", *xb::datetime::parse("20.10.2005 18:00")}}});
    // Cargo names reach the freight list through these lines: CH01 leads to WHT and so to WHEAT,
    // CH02 of 2004 to MAZ and so to MAIZE.
    add_rows(path_of("CH_CARG"), {{{"kod_line", "L001"}, {"kod_chart", "CH01"}, {"cargo", "WHT"}},
                                  {{"kod_line", "L003"}, {"kod_chart", "CH03"}, {"cargo", "WHT"}}});
    add_rows(path_of("CH_CARG", "2004"),
             {{{"kod_line", "L002"}, {"kod_chart", "CH02"}, {"cargo", "MAZ"}}});
    // Every posting belongs to voyage 7, cargo line L001 and 14.03.2005. The rate is 1.0, so the
    // amount in accounting currency equals the amount itself. An empty parent marks the receipt;
    // the deductions name it in pp_kod.
    const auto posting = [](const char* key, const char* parent, const char* typ, const char* kind,
                            double amount, double qty) -> field_values {
      return {{"p_kod", key},      {"pp_kod", parent},
              {"r_kod", "F"},      {"typ", typ},
              {"typ_frei", kind},  {"kod_voy", "V007"},
              {"kod_act", "L001"}, {"dat_exp", xb::date::from_ymd(2005, 3, 14)},
              {"cur", "USD"},      {"amount", amount},
              {"roe", 1.0},        {"amount_dm", amount},
              {"qty", qty}};
    };
    // 60000 less bank charge 30 and commission 1500 is 58470, the freight column. Taking off 750
    // and 600 as well leaves 57120, the net column. The quantity 60 is the percentage received.
    add_rows(path_of("EXPENS"), {posting("R001", "", "FRT ", "F", 60000, 60),
                                 posting("R002", "R001", "BANK", "C", 30, 0),
                                 posting("R003", "R001", "CCHR", "C", 1500, 0),
                                 posting("R004", "R001", "CMAN", "C", 750, 0),
                                 posting("R005", "R001", "COTH", "C", 600, 0)});
    // Comes last because its constructor opens VOYAGE, which has to exist by then.
    list = std::make_unique<journal_list>(app);
  }
  // The journal has to go first: it holds a pointer to the panel member and works beside the list.
  // Only after its deletion is carried out may the list be reset, which closes the VOYAGE area.
  ~journal_test() override {
    if (QWidget* w = app.slot("journal")) w->close();
    flush_deletes();
    list.reset();
  }

  // Opens the journal on the given voyage. The recording panel is set before init_expens, so that
  // the calls of this first reading reach it. Tests that want only later calls clear panel.calls
  // afterwards.
  journal& open(const char* voyage = "V007") {
    list->current = voyage;
    EXPECT_EQ(app.dosinglform("journal"), "OPEN");
    auto* w = qobject_cast<journal*>(app.slot("journal"));
    EXPECT_NE(w, nullptr);
    w->set_expense_panel(&panel);
    w->init_expens();
    return *w;
  }
  // Joins the cells of a row with bars and keeps their padding, so expected rows must carry the
  // same blanks, as in " 60%".
  static std::vector<std::string> rows(const QTreeWidget* l) {
    std::vector<std::string> v;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
      std::string line;
      for (int c = 0; c < l->columnCount(); ++c) {
        line += (c ? "|" : "") + utf8(l->topLevelItem(i)->text(c));
      }
      v.push_back(line);
    }
    return v;
  }
  // A real click also reaches the tab bar when the tab is already the current one, where
  // setCurrentIndex would signal no change. Two tests rely on clicking the page already shown.
  static void click_tab(journal& w, int i) {
    QTest::mouseClick(w.pageframe1, Qt::LeftButton, {}, w.pageframe1->tabRect(i).center());
  }
  // Where the preview and the printer send their pages: the PDF's text, by run.
  void capture(journal& w) {
    // With no printers listed and each one reported ready, printing depends on nothing installed
    // on the machine running the tests.
    w.print_com1->output.printers = [] { return std::vector<std::string>{}; };
    w.print_com1->output.state = [](const std::string&) { return report::printer_state::ready; };
    const auto out = [this](const report::document& d, const char* how) {
      // The number of runs so far keeps the file names apart: out0.pdf, then out1.pdf. After
      // runs.clear() the numbering begins again and the earlier files are written over.
      const fs::path pdf = root_ / ("out" + std::to_string(runs.size()) + ".pdf");
      report::write_pdf(d, pdf.string());
      std::string text = how;
      for (const std::string& page : kelt_test::pdf_pages(pdf)) text += "\n" + page;
      // An entry begins with VIEW or PRINT, which tells the two ways out apart, followed by the
      // text of each page on a new line.
      runs.push_back(text);
    };
    w.print_com1->output.preview = [out](const report::document& d, QWidget*) { out(d, "VIEW"); };
    w.print_com1->output.print = [out](const report::document& d, const std::string&, QWidget*) {
      out(d, "PRINT");
      return true;
    };
  }

  std::unique_ptr<journal_list> list;
  panel_standin panel;
  std::vector<std::string> runs;
};

TEST_F(journal_test, it_opens_on_the_freight_of_the_vessels_voyages_of_the_current_kind) {
  journal& w = open();
  EXPECT_EQ(utf8(w.windowTitle()), "m/v ANNA Owner NORDIC OWNERS");
  EXPECT_EQ(w.width(), 563);
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(utf8(w.TxVoy->text()), "7");
  EXPECT_EQ(utf8(w.TxPrintWhat->text()), "FREIGHT");
  EXPECT_THAT(rows(w.list_frt),
              ElementsAre("7|WHEAT|14.03.2005| 60%|    58470.00 USD|    57120.00|    57120.00|",
                          "8|MAIZE||  0%|        0.00|        0.00|        0.00|"));
  // The total field groups thousands with a blank, unlike the cells of the list.
  EXPECT_EQ(utf8(w.TxTotal->text()), "     57 120.00");
  EXPECT_EQ(utf8(w.TxVoyages->text()), "2");
  EXPECT_EQ(utf8(w.LbTotal->text()), "TOTAL Net");
  // Every scan gives the voyage table back on the current voyage.
  EXPECT_EQ(r.areas.get("VOYAGE").text("kod_voy"), "V007");
  EXPECT_FALSE(w.list_exp_res->isVisible());
}

TEST_F(journal_test,
       a_change_of_voyage_reads_again_only_when_vessel_year_kind_or_time_charter_change) {
  struct case_ {
    const char* what;
    const char* from;
    const char* to;
    const char* fntch_from;  // the voyage list's time charter before and after
    const char* fntch_to;
    bool reread;
  };
  const std::vector<case_> cases{
      {"same vessel, other voyage", "V007", "V008", "", "", false},
      {"another vessel", "V007", "V012", "", "", true},
      {"a name that only begins the shown one", "V007", "V003", "", "", true},
      {"another kind", "V007", "V009", "", "0007", true},
      {"a time charter that becomes blank", "V007", "V008", "0007", "", true},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.what);
    // The time charter must be in place before the journal opens, as it is the state the later
    // change is measured against. In the last case vessel and kind stay the same, which leaves the
    // time charter as the only cause.
    list->fntch = c.fntch_from;
    journal& w = open(c.from);
    panel.calls.clear();
    // Emptying the list by hand makes a new reading visible: rows can only be there afterwards if
    // init_expens has filled them again.
    w.list_frt->clear();
    list->current = c.to;
    list->fntch = c.fntch_to;
    w.init_expens();
    xb::table& v = r.areas.get("VOYAGE");
    // The voyage number is renewed in each case, even where the lists are left alone.
    EXPECT_EQ(utf8(w.TxVoy->text()), std::string(xb::trim(v.text("num_voy"))));
    EXPECT_EQ(w.list_frt->topLevelItemCount() > 0, c.reread);
    EXPECT_EQ(panel.calls,
              c.reread ? std::vector<std::string>{"range 0"} : std::vector<std::string>{});
    // The next case needs a new journal, since open() expects dosinglform to answer OPEN.
    w.close();
    flush_deletes();
  }
}

TEST_F(journal_test, each_page_has_its_print_text_and_only_the_expense_pages_show_the_panel) {
  journal& w = open();
  // isVisible() is false for any child of a window not yet shown, so the visibility checks need
  // the journal on screen.
  show_active(w);
  struct case_ {
    int tab;
    const char* code;
    const char* print_what;
    std::vector<std::string> panel;
  };
  // The order starts at tab 1 and ends at 0 because the journal opens on 0. Each click therefore
  // changes the page. An empty panel list marks the pages that do without the expense panel.
  const std::vector<case_> cases{
      {1, "EXP_R", "DEMURRAGE", {"nkl V_NTYPR", "side off", "clear", "bot", "exp"}},
      {2, "EXP_D", "PORTEXPENSES", {"nkl V_NTYPD", "side on", "clear", "bot", "exp"}},
      {3, "EXP_B", "BUNKERING", {"nkl V_NTYPB", "side off", "clear", "bot", "exp"}},
      {4, "EXP_C", "CANAL EXPENSES", {"nkl V_NTYPC", "side on", "clear", "bot", "exp"}},
      {5, "EXP_L", "DESPATCH", {"nkl V_NTYPL", "side off", "clear", "bot", "exp"}},
      {6, "EXP_O", "OTHER EXPENSES", {"nkl V_NTYPO", "side off", "clear", "bot", "exp"}},
      {7, "ANALYS", "SUMMARY", {}},
      {0, "FREIGHT", "FREIGHT", {}},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.code);
    panel.calls.clear();
    click_tab(w, c.tab);
    EXPECT_EQ(utf8(w.type_list()), c.code);
    EXPECT_EQ(utf8(w.TxPrintWhat->text()), c.print_what);
    EXPECT_EQ(panel.calls, c.panel);
    EXPECT_EQ(w.list_exp_res->isVisible(), !c.panel.empty());
    if (!c.panel.empty()) {
      // The section is the letter after "EXP_": index 4 of EXP_R is R. The item is blank at this
      // point, four spaces wide.
      EXPECT_EQ(utf8(w.mr_kod()), std::string(1, c.code[4]));
      EXPECT_EQ(utf8(w.mtyp()), "    ");
    }
  }
  // The page shown, chosen again, is not read again.
  panel.calls.clear();
  click_tab(w, 2);
  // Entering a page blanks the item, so PORT surviving the second click shows that the page was
  // not entered again. The recorded calls come from the first click alone.
  w.set_mtyp("PORT");
  click_tab(w, 2);
  EXPECT_EQ(panel.calls,
            (std::vector<std::string>{"nkl V_NTYPD", "side on", "clear", "bot", "exp"}));
  EXPECT_EQ(utf8(w.mtyp()), "PORT");
}

TEST_F(journal_test, the_commission_list_asks_its_password_and_a_refusal_keeps_the_freight_list) {
  r.spr.spr_p_outsal = 1;
  r.spr.spr_analis = password_hash("func");
  journal& w = open();
  int asked = 0;
  {
    // The watch closes the dialog instead of answering it, which counts as a refusal. Its scope
    // ends before the next click, where no dialog is expected.
    modal_watch watch([&](QWidget* p) {
      ++asked;
      p->close();
    });
    w.ComComList->click();
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(utf8(w.typ_frt()), "F");
  EXPECT_TRUE(w.ComFrtList->isChecked());
  EXPECT_EQ(utf8(w.list_frt->headerItem()->text(5)), "Net");
  r.spr.spr_p_outsal = 3;  // no password at this level
  w.ComComList->click();
  EXPECT_EQ(utf8(w.typ_frt()), "C");
  EXPECT_EQ(utf8(w.list_frt->headerItem()->text(5)), "ManComm");
  EXPECT_EQ(utf8(w.list_frt->headerItem()->text(6)), "Comm USD");
  EXPECT_EQ(utf8(w.LbTotal->text()), "TOTAL Comm");
  // Column 5 now holds the management commission, posting R004 of 750, and the last column the
  // charter date of CH01. CH02 was added without a date, so voyage 8 shows none.
  EXPECT_THAT(
      rows(w.list_frt),
      ElementsAre("7|WHEAT|14.03.2005| 60%|    58470.00 USD|      750.00|      750.00|01.02.2005",
                  "8|MAIZE||  0%|        0.00|        0.00|        0.00|"));
  EXPECT_EQ(utf8(w.TxTotal->text()), "        750.00");
  // Back to the freight received without a password.
  r.spr.spr_p_outsal = 1;
  w.ComFrtList->click();
  EXPECT_EQ(utf8(w.typ_frt()), "F");
  EXPECT_EQ(utf8(w.LbTotal->text()), "TOTAL Net");
}

TEST_F(journal_test, delete_in_the_freight_and_summary_lists_asks_nothing_and_removes_nothing) {
  journal& w = open();
  show_active(w);
  // A current row and the focus give the key something to act on; without them an unchanged list
  // would prove nothing.
  w.list_frt->setCurrentItem(w.list_frt->topLevelItem(0));
  w.list_frt->setFocus();
  QTest::keyClick(w.list_frt, Qt::Key_Delete);
  click_tab(w, 7);
  w.list_an->setCurrentItem(w.list_an->topLevelItem(0));
  QTest::keyClick(w.list_an, Qt::Key_Delete);
  EXPECT_THAT(m.boxes, IsEmpty());
  EXPECT_EQ(w.list_an->topLevelItemCount(), 2);
  click_tab(w, 0);
  EXPECT_EQ(w.list_frt->topLevelItemCount(), 2);
  // Opens the file apart from the journal's own areas and finds the five postings the fixture
  // wrote.
  EXPECT_EQ(xb::table::open(path_of("EXPENS"))->reccount(), 5u);
}

TEST_F(journal_test, the_summary_of_single_voyages_against_their_running_cost) {
  journal& w = open();
  show_active(w);
  click_tab(w, 7);
  EXPECT_EQ(utf8(w.list_an->headerItem()->text(5)), "RunCost");
  EXPECT_FALSE(w.anal_hire->isVisible());
  EXPECT_TRUE(w.LbPrelim->isVisible());
  // Neither voyage has an end: (500 - 300) x 10 and (100 - 300) x 30, and no gap after them.
  EXPECT_THAT(rows(w.list_an),
              ElementsAre("7/05||-| 10.00|    500.00|    300.00|     2000.00|     2000.00",
                          "8/05||-| 30.00|    100.00|    300.00|    -6000.00|    -4000.00"));
  // Days are added, 10 + 30. The average is weighted by them: (5000 + 3000) / 40 = 200, not the
  // mean of 500 and 100. The last column of the rows runs on: 2000, then 2000 - 6000 = -4000.
  EXPECT_EQ(utf8(w.TxTotDur->text()), "   40.00");
  EXPECT_EQ(utf8(w.TxAverage->text()), "        200.00");
  // The voyage list's table is back on its order and current voyage.
  xb::table& v = r.areas.get("VOYAGE");
  EXPECT_EQ(v.order(), "KOD_VOY");
  EXPECT_EQ(v.text("kod_voy"), "V007");
}

TEST_F(journal_test, under_a_time_charter_in_the_hire_panel_shows_its_daily_hire) {
  // The year has four digits here and two in the fixture's y_tch; the panel shows the short form,
  // 0007/05.
  list->ytch = "2005";
  list->fntch = "0007";
  journal& w = open("V009");
  show_active(w);
  click_tab(w, 7);
  EXPECT_EQ(utf8(w.list_an->headerItem()->text(5)), "Hire");
  EXPECT_TRUE(w.anal_hire->isVisible());
  EXPECT_FALSE(w.LbPrelim->isVisible());
  EXPECT_EQ(utf8(w.TxFixt->text()), "0007/05");
  EXPECT_EQ(utf8(w.TxRate->text()), "9780.00");
  EXPECT_EQ(utf8(w.LbRateCur->text()), "USD");
  EXPECT_EQ(utf8(w.TxDel->text()), "20.04.2005 06:00");
  EXPECT_EQ(utf8(w.TxRedel->text()), "20.10.2005 18:00");
  // The hire takes the place of the running cost of 300: (10000 - 9780) x 2 days = 440.
  EXPECT_THAT(rows(w.list_an),
              ElementsAre("9/05||-|  2.00|  10000.00|   9780.00|      440.00|      440.00"));
}

TEST_F(journal_test, hire_in_another_currency_takes_the_rate_of_each_voyages_commencement) {
  {
    // The inner scope lets go of the table before the journal opens and reads the hire.
    auto t = xb::table::open(path_of("CH_HIRE"));
    t->go_top();
    t->put("frtcur", xb::value(std::string("EUR")));
  }
  std::vector<std::string> asked;
  // Answers each request for a rate with 1.5 and notes currency and date, so the test can check
  // which day was asked for.
  scoped_rate_dialog dialog([&asked](run&, const rate_request& q) {
    asked.push_back(q.currency + " " + q.date.text());
    return 1.5;
  });
  list->ytch = "2005";
  list->fntch = "0007";
  journal& w = open("V009");
  show_active(w);
  click_tab(w, 7);
  EXPECT_EQ(utf8(w.LbRateCur->text()), "EUR");
  // 9,780 EUR a day at the dialog's 1.5.
  EXPECT_THAT(rows(w.list_an),
              ElementsAre("9/05||-|  2.00|  10000.00|  14670.00|    -9340.00|    -9340.00"));
  // One request, for 01.05.2005, the day voyage 9 commences. With 9780 x 1.5 = 14670 the result is
  // (10000 - 14670) x 2 = -9340.
  EXPECT_THAT(asked, ElementsAre("EUR 01.05.2005"));
}

TEST_F(journal_test, a_time_charter_not_found_is_told_and_leaves_the_hire_panel_empty) {
  list->ytch = "2005";
  list->fntch = "0099";
  journal& w = open("V009");
  // The message comes while the journal opens, before the summary is chosen. The daily cost then
  // stays 0 and the fields blank.
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", " Not Found TimeCharter Fixture !!! ",
                                msg::icon::stop, msg::buttons::ok}));
  EXPECT_EQ(w.mvescost(), 0);
  for (QLineEdit* f : {w.TxFixt, w.TxRate, w.TxDel, w.TxRedel}) EXPECT_TRUE(f->text().isEmpty());
  EXPECT_TRUE(w.LbRateCur->text().isEmpty());
  // Voyage 9 names time charter 0007, not the one shown.
  show_active(w);
  click_tab(w, 7);
  EXPECT_THAT(rows(w.list_an), IsEmpty());
}

TEST_F(journal_test, the_freight_and_summary_print_their_rows_through_their_layouts) {
  journal& w = open();
  capture(w);
  show_active(w);
  w.print_com1->preview_button()->click();
  // At this level the commission list opens without its password dialog, which would otherwise
  // hold up the click.
  r.spr.spr_p_outsal = 3;
  w.ComComList->click();
  w.print_com1->preview_button()->click();
  click_tab(w, 7);
  w.print_com1->preview_button()->click();
  // An assertion, not an expectation, because the lines below index runs and must not be reached
  // with fewer entries.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_THAT(runs[0], HasSubstr("FREIGHT RECEIVED"));
  EXPECT_THAT(runs[0], HasSubstr("Net, USD"));
  EXPECT_THAT(runs[0], HasSubstr("58470.00 USD"));
  EXPECT_THAT(runs[0], HasSubstr("TOTAL Net"));
  EXPECT_THAT(runs[0], HasSubstr("57 120.00"));
  EXPECT_THAT(runs[0], HasSubstr("MAIZE"));
  EXPECT_THAT(runs[1], HasSubstr("MANAGEMENT COMMISSION"));
  EXPECT_THAT(runs[1], HasSubstr("01.02.2005"));
  EXPECT_THAT(runs[1], HasSubstr("750.00"));
  EXPECT_THAT(runs[2], HasSubstr("VOYAGE SUMMARY"));
  EXPECT_THAT(runs[2], HasSubstr("-6000.00"));
  EXPECT_THAT(runs[2], HasSubstr("-4000.00"));
  EXPECT_THAT(runs[2], HasSubstr("Average T / CH Equiv"));
  EXPECT_THAT(runs[2], HasSubstr("200.00"));
}

TEST_F(journal_test, a_voyage_file_chosen_then_a_page_prints_that_page) {
  journal& w = open();
  capture(w);
  show_active(w);
  // The button itself brings up the preview: one run is there without a click on the preview
  // button.
  w.ComVoyFile->click();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(utf8(w.type_vf()), "VOYAGE_FIL");
  EXPECT_EQ(utf8(w.TxPrintWhat->text()), "VOYAGE FILE");
  EXPECT_THAT(runs[0], HasSubstr("Voy 7"));
  // The selected voyage file follows the current voyage, also within the vessel.
  list->current = "V008";
  w.init_expens();
  EXPECT_EQ(utf8(w.type_vf()), "VOYAGE_FIL");
  w.print_com1->preview_button()->click();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_THAT(runs[1], HasSubstr("Voy 8"));
  runs.clear();
  // The page shown, chosen by its tab, ends the selection.
  click_tab(w, 0);
  EXPECT_EQ(utf8(w.type_vf()), "");
  EXPECT_EQ(utf8(w.TxPrintWhat->text()), "FREIGHT");
  w.print_com1->print_button()->click();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_THAT(runs[0], HasSubstr("PRINT"));
  EXPECT_THAT(runs[0], HasSubstr("FREIGHT RECEIVED"));
  // The operating details follow the vessel: a change of vessel builds them again.
  w.ComOperDet->click();
  EXPECT_EQ(utf8(w.TxPrintWhat->text()), "OPERATING DETAILS");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_THAT(runs[1], HasSubstr("OPERATING DETAILS"));
  // BERTA is another vessel, so the journal reads everything again. The choice made before has to
  // outlast that, with its code and print text unchanged.
  list->current = "V012";
  w.init_expens();
  EXPECT_EQ(utf8(w.type_vf()), "VOYAGE_SUM");
  EXPECT_EQ(utf8(w.TxPrintWhat->text()), "OPERATING DETAILS");
}

}  // namespace
}  // namespace kelt::testing

#include "journal_test.moc"
