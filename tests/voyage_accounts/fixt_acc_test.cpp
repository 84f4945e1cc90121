// Fixture accounting on the offscreen platform, opened as the fixture book opens it: the book
// and the text document window stand in for themselves in their slots. The views over the
// voyage's year and the book's year, what may be edited and deleted, a currency without rate,
// and the commission, final-balance and remittance commands.
// (The stand-ins' Q_OBJECTs are moc'ed through the include at the end.)
#include "voyage_accounts/fixt_acc.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <optional>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "app/window_call.h"
#include "data/roe.h"
#include "fixt_data.h"
#include "fixtures/list_carg.h"
#include "test_clock.h"
#include "ui/double_label.h"
#include "ui/yes_no.h"
#include "voyage_accounts/ed_exp.h"
#include "voyage_accounts/list_frt_acc.h"
#include "voyage_accounts/receiv_com.h"

namespace kelt::testing {
namespace {

// Registered while globals are initialised, since googletest wants its environments before
// RUN_ALL_TESTS. Googletest owns the object; the pointer merely gives the call a place to run.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// The date on all postings and the charter party date, and therefore the date named in the
// messages about a missing rate.
const xb::date day1 = xb::date::from_ymd(2005, 3, 5);

// The fixture book in its slot: CHART open on the current fixture.
class book_standin : public QWidget {
  Q_OBJECT
 public:
  // Leaves CHART open in its area, ordered by KOD_CHART so that find_chart can seek in it, and
  // takes the slot "fixture". The record of the fixture has to be written beforehand, as the tests
  // do with chart().
  explicit book_standin(keltrav& app) : app_(app) {
    opn_basa(app.state(), "CHART", 0, false, 0, true, app.state().cur_year_fixt);
    app.state().areas.get("CHART").set_order("KOD_CHART");
    app.set_slot("fixture", this);
  }
  ~book_standin() override { app_.state().areas.close("CHART"); }

  // Puts CHART on the current fixture and tells whether it is there. The key is compared once more
  // after the seek, so that just a record with exactly this key counts. With current set to CH99
  // the answer is false and the window has to show an empty account.
  Q_INVOKABLE bool find_chart() {
    xb::table& t = app_.state().areas.get("CHART");
    return t.seek(xb::value(current)) && t.text("kod_chart") == current;
  }
  Q_INVOKABLE QString mkod_fix() const { return key_text(current); }
  Q_INVOKABLE QString typ_list() const { return kind; }

  // Open to the tests: current moves the book to another fixture while the window is open, and
  // kind must be set before the window opens.
  std::string current = "CH01";
  QString kind = QStringLiteral("S");

 private:
  keltrav& app_;
};

// The text document window: what it was given to show.
class documents_standin : public QWidget {
  Q_OBJECT
 public:
  // Keeps the text as bytes in the program's own encoding instead of showing it, so a test can
  // search it with plain strings.
  Q_INVOKABLE void gen_show(const QString& name, const QString& text, const QString& typfont) {
    shown.push_back({name.toStdString(), key_bytes(text), typfont.toStdString()});
  }
  struct doc {
    std::string name, text, typfont;
  };
  // Static because the window is created by the registered factory and the tests hold no pointer
  // to it. The list outlives a single test, so SetUp empties it.
  static inline std::vector<doc> shown;
};

// Shorter than a full record: book_posts fills in the fixture, the vessel, the date and rates of
// 1.0. The defaults put a posting on freight account 001, in USD.
struct post {
  const char* key;
  const char* section;
  const char* typ;
  const char* side;
  double amount;
  const char* acct = "001";
  const char* kuda = "";
  const char* notes = "";
  const char* cur_acc = "USD";
};

class fixt_acc_test : public ui_test {
 protected:
  void SetUp() override {
    if (const window_kind* real = find_window("fixt_doc")) real_documents_ = *real;
    documents_standin::shown.clear();
    register_window("fixt_doc", {[](keltrav&, const std::string&) -> QWidget* {
                      return new documents_standin;
                    }});
  }
  void TearDown() override {
    if (real_documents_) register_window("fixt_doc", *real_documents_);
  }

  fixt_acc_test() {
    // Fixes today at 14.03.2005, which the name of the remittance document depends on.
    r.areas.set_environment(clock);
    r.spr.spr_cur = "USD";
    r.kod_com_rec = "RC";
    r.kod_com_man = "CMAN";
    for (const char* t : {"ACC_INF", "DEL", "CURVAL", "CURVFIX", "FIRM", "CARGO", "PORTS",
                          "INV_SET", "CH_CARG", "CH_AG", "ACCOUNTS", "KLASVAL", "CHART"}) {
      make(t);
    }
    make("EXPENS");
    make("EXPENS", "2006");
    make("ACT_VOY");
    // PR and PM carry the section, side and kuda that the credits and debts of these tests are
    // booked with. RC and CMAN have no name here, as no list in these tests shows them.
    add_rows(make("MTYP"), {{{"typ", "AG"}, {"acc_name", "AGENCY FEE"}, {"razdel", "D"}},
                            {{"typ", "PR"},
                             {"acc_name", "FIXTURE CREDIT"},
                             {"razdel", "Z"},
                             {"typ_frei", "V"},
                             {"own_exp", "R"},
                             {"kuda", "F"}},
                            {{"typ", "PM"},
                             {"acc_name", "FIXTURE DEBT"},
                             {"razdel", "S"},
                             {"typ_frei", "V"},
                             {"own_exp", "G"},
                             {"kuda", "F"}}});
    add_rows(path_of("CARGO"), {{{"kod_cargo", "C001"}, {"name_cargo", "COAL"}}});
    // The cargo line is 25000 MT at 4.00, a gross freight of 100000. The commission estimate of
    // 1250 and the credit proposed by the editor both go back to it.
    add_rows(path_of("CH_CARG"), {coal_line()});
  }
  ~fixt_acc_test() override {
    // The order matters: the window works on the book and the open tables, and the book closes
    // CHART itself. If a test never opened the window, window() is null and the delete does
    // nothing.
    delete window();
    book.reset();
    r.areas.close_all();
  }

  // The one record of CHART, which commission_mark() relies on when it reads the first. Year and
  // currency are the two things the tests vary: another year splits the account over two tables,
  // another currency calls for rates.
  void chart(const char* year_voy, const char* cur = "USD") {
    add_rows(path_of("CHART"), {{{"kod_chart", "CH01"},
                                 {"fixtn", "0042"},
                                 {"s_t", "S"},
                                 {"vessel", "ANNA"},
                                 {"frtcur", cur},
                                 {"frtacct", "001"},
                                 {"cpdate", day1},
                                 {"year_voy", year_voy}}});
  }

  void book_posts(const std::vector<post>& posts, const char* year = "2005") {
    std::vector<field_values> rows;
    for (const post& p : posts) {
      // The one amount goes into all three amount fields. typ_frei follows from kuda: a posting
      // with kuda F gets V like the PR and PM items above, the others stay blank.
      rows.push_back({{"p_kod", p.key},
                      {"r_kod", p.section},
                      {"typ", p.typ},
                      {"typ_frei", std::string_view(p.kuda) == "F" ? "V" : ""},
                      {"own_exp", p.side},
                      {"kuda", p.kuda},
                      {"acct", p.acct},
                      {"kod_chart", "CH01"},
                      {"p_vessel", "ANNA"},
                      {"dat_exp", day1},
                      {"cur", "USD"},
                      {"cur_acc", p.cur_acc},
                      {"amount", p.amount},
                      {"amount_acc", p.amount},
                      {"amount_dm", p.amount},
                      {"roe", 1.0},
                      {"roe_acc", 1.0},
                      {"notes", p.notes}});
    }
    add_rows(path_of("EXPENS", year), rows);
  }

  // The book has to be in its slot first, because the window asks it which fixture to show. The
  // test that needs another kind of book does these steps itself.
  fixt_acc& open() {
    book.emplace(app);
    EXPECT_EQ(app.dosinglform("fixt_acc"), "OPEN");
    fixt_acc* w = window();
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // Null as long as the slot is empty or holds some other widget.
  fixt_acc* window() { return qobject_cast<fixt_acc*>(app.slot("fixt_acc")); }

  static QStringList column(const QTreeWidget* l, int c) {
    QStringList v;
    for (int i = 0; i < l->topLevelItemCount(); ++i) v << l->topLevelItem(i)->text(c);
    return v;
  }
  // The top totals in the order freight, other income, expenses, credits, debts; tops[3] and
  // tops[4] in the tests are the last two.
  static QStringList texts(const std::array<QLineEdit*, 5>& e) {
    QStringList v;
    for (const QLineEdit* x : e) v << x->text();
    return v;
  }
  void view(fixt_acc& w, char letter) { QTest::mouseClick(w.view_button(letter), Qt::LeftButton); }
  // Sends a real Delete key, so the list must have the focus and the row must be current
  // beforehand. A question that follows is answered from m.answers.
  void press_delete(fixt_acc& w, int row) {
    QTreeWidget* l = w.list_frt_acc1->ListExpens;
    l->setCurrentItem(l->topLevelItem(row));
    l->setFocus();
    QTest::keyClick(l, Qt::Key_Delete);
  }
  // The fixture's mark "commission estimated, none received".
  bool commission_mark() {
    // Read through a table of its own, so the result is what the window has written and not what
    // it shows.
    auto t = xb::table::open(path_of("CHART"));
    t->go_top();
    return t->logic("notreccm");
  }
  std::vector<std::string> left(const char* year = "2005") {
    std::vector<std::string> v;
    auto t = xb::table::open(path_of("EXPENS", year));
    // A deleted record stays in the table with a mark, so the marked ones are skipped to get the
    // postings that remain.
    for (t->go_top(); !t->eof(); t->skip()) {
      if (!t->deleted()) v.push_back(std::string(xb::trim(t->text("p_kod"))));
    }
    return v;
  }

  kelt_test::test_clock clock;  // today is 14.03.2005
  std::optional<book_standin> book;
  std::optional<window_kind> real_documents_;
};

TEST_F(fixt_acc_test, opens_on_the_summary_of_the_books_fixture) {
  chart("2005");
  book_posts({{"E001", "D", "AG", "G", 300},
              {"Z001", "Z", "PR", "R", 5000, "", "F", "Advance"},
              {"S001", "S", "PM", "G", 1200, "", "F", "Refund"},
              {"C001", "Z", "RC", "R", 900, "001", "C", "Rcvd Comm Fixt 0042"}});
  fixt_acc& w = open();
  EXPECT_EQ(w.windowTitle(), "ANNA Fixture No 0042");
  // The received commission is the panel's: the cargo line's estimate beside it.
  EXPECT_EQ(w.receiv_com1->ListComRec->topLevelItemCount(), 1);
  // The 900 received shows here and nowhere in the account: income below is 5000, not 5900.
  EXPECT_EQ(w.receiv_com1->received(), 900);
  EXPECT_EQ(w.receiv_com1->estimate(), 1250);
  EXPECT_FALSE(commission_mark()) << "commission was received";
  EXPECT_EQ(w.width(), 643);
  EXPECT_TRUE(w.view_button('R')->isChecked());
  EXPECT_EQ(column(w.list_frt_acc1->ListExpens, 0),
            (QStringList{"Advance", "     AGENCY FEE", "     Refund"}));
  EXPECT_EQ(w.akodes(), (std::vector<std::string>{"Z001", "E001", "S001"}));
  EXPECT_EQ(w.captions[0]->text(), "Income");
  // Income is the credit of 5000, outgoings are 300 + 1200 = 1500, and 3500 remains.
  EXPECT_EQ(w.footer[0]->text(), "5000.00");
  EXPECT_EQ(w.footer[1]->text(), "1500.00");
  EXPECT_EQ(w.footer[2]->text(), "3500.00");
  EXPECT_EQ(texts(w.tops), (QStringList{"0.00", "0.00", "300.00", "5000.00", "1200.00"}));
  EXPECT_EQ(w.labcur->text(), "USD");
  EXPECT_EQ(w.list_carg1->listcount(), 1);
  EXPECT_EQ(w.list_carg_row().value(0), "COAL");
  EXPECT_TRUE(w.cmdfinal->isEnabled());
  EXPECT_FALSE(w.pageframe1()->isTabEnabled(1)) << "no editing in the summary";

  // A view change leaves the top totals as they are.
  view(w, 'E');
  EXPECT_EQ(column(w.list_frt_acc1->ListExpens, 0), QStringList{"     AGENCY FEE"});
  EXPECT_EQ(w.captions[0]->text(), "Total");
  EXPECT_FALSE(w.footer[1]->isVisible());
  EXPECT_FALSE(w.cmdfinal->isEnabled());
  view(w, 'Z');
  EXPECT_TRUE(w.pageframe1()->isTabEnabled(1));
  EXPECT_TRUE(w.cmdcommiss->isEnabled());
  EXPECT_TRUE(m.boxes.empty());

  // A book that stands on no fixture any more: nothing is listed or summed.
  book->current = "CH99";
  view(w, 'R');
  EXPECT_TRUE(w.akodes().empty());
  EXPECT_EQ(w.footer[0]->text(), "0.00");
  EXPECT_FALSE(w.cmdfinal->isEnabled());
}

TEST_F(fixt_acc_test, the_voyages_other_year_is_listed_but_not_deleted) {
  // The voyage is in 2006 while the book is in 2005, so each list is made of two tables. Only rows
  // of the book's year may be edited or deleted here.
  chart("2006");
  book_posts({{"E001", "D", "AG", "G", 300}, {"Z009", "Z", "PR", "R", 700, "", "F", "Old"}},
             "2006");
  book_posts({{"Z001", "Z", "PR", "R", 5000, "", "F", "Advance"}});
  fixt_acc& w = open();
  view(w, 'E');
  EXPECT_EQ(w.akodes(), std::vector<std::string>{"E001"}) << "the total's postings are listed";
  EXPECT_EQ(w.row_years(), std::vector<std::string>{"2006"});
  EXPECT_EQ(w.footer[0]->text(), "300.00");
  view(w, 'Z');
  EXPECT_EQ(w.akodes(), (std::vector<std::string>{"Z009", "Z001"})) << "the voyage's year first";
  // The credits are 5000 and not 5700: the pass over 2005 sets the payments afresh instead of
  // adding to the 700 of Z009, although both rows are listed.
  EXPECT_EQ(texts(w.tops), (QStringList{"0.00", "0.00", "300.00", "5000.00", "0.00"}))
      << "the book's year's payments replace those of the voyage's year";
  EXPECT_EQ(w.receiv_com1->estimate(), 1250);
  EXPECT_TRUE(commission_mark()) << "estimated and none received";

  press_delete(w, 0);
  EXPECT_TRUE(m.boxes.empty()) << "a row of the other year asks nothing";
  EXPECT_EQ(left("2006"), (std::vector<std::string>{"E001", "Z009"}));
  // Edit on it opens no editor (a modal editor would wait here for an answer).
  w.list_frt_acc1->ListExpens->setCurrentItem(w.list_frt_acc1->ListExpens->topLevelItem(0));
  // Changing to tab 1 is the request to edit. The window refuses it for a row of 2006 and goes
  // back to the list on tab 0.
  w.pageframe1()->setCurrentIndex(1);
  EXPECT_EQ(w.pageframe1()->currentIndex(), 0);

  // The answer is queued first, because the question comes up and is answered while the key press
  // is still being handled.
  m.answers.push_back(msg::answer::yes);
  press_delete(w, 1);
  ASSERT_EQ(m.boxes.size(), 1u);
  EXPECT_EQ(m.last().text, "Delete Advance ?");
  EXPECT_EQ(left("2005"), std::vector<std::string>{});
  EXPECT_EQ(w.akodes(), std::vector<std::string>{"Z009"});
  // Z009 with its 700 is still listed, but the total is that of the book's year, which has no
  // credit left.
  EXPECT_EQ(w.tops[3]->text(), "0.00");
}

TEST_F(fixt_acc_test, a_currency_without_rate_is_named_once_per_refresh) {
  chart("2005", "EUR");
  // Two postings lack the same rate on the same date, and a refresh still gives a single message.
  // The credit is held in EUR already and counts in full, which leaves the footer at 5000 against
  // 0.
  book_posts({{"E001", "D", "AG", "G", 300},
              {"E002", "D", "AG", "G", 200},
              // In the display currency: it needs no rate.
              {"Z001", "Z", "PR", "R", 5000, "", "F", "Advance", "EUR"}});
  scoped_rate_dialog dialog([](run&, const rate_request&) { return 0.0; });
  fixt_acc& w = open();
  const msg::box stop{"Keltravenor",
                      "No Rate Of Exchange Of EUR On 05.03.2005: Its Postings Count 0 ...",
                      msg::icon::stop, msg::buttons::ok};
  ASSERT_EQ(m.boxes.size(), 1u);
  EXPECT_EQ(m.last(), stop);
  EXPECT_EQ(w.footer[0]->text(), "5000.00");
  EXPECT_EQ(w.footer[1]->text(), "0.00") << "no huge amounts";
  EXPECT_EQ(w.akodes().size(), 3u);
  view(w, 'E');
  // Opening the window gave the first message; each change of view refreshes the account and gives
  // one more.
  EXPECT_EQ(m.boxes.size(), 2u);
  view(w, 'R');
  EXPECT_EQ(m.boxes.size(), 3u);
  ASSERT_TRUE(w.cmdfinal->isEnabled());
  // The button is enabled because a balance of 5000 shows, but that balance leaves out two
  // expenses. The command therefore stops with a message, and the three postings below prove that
  // no refund was booked.
  QTest::mouseClick(w.cmdfinal, Qt::LeftButton);
  EXPECT_EQ(m.last().text,
            "No Rate Of Exchange Of EUR On 05.03.2005: The Balance Leaves Postings Out, Nothing "
            "Was Booked ...");
  EXPECT_EQ(left(), (std::vector<std::string>{"E001", "E002", "Z001"}));
  // The remittance depends on the same sums, so it is refused too and no document reaches the text
  // window.
  QTest::mouseClick(w.cmdview, Qt::LeftButton);
  EXPECT_EQ(m.last().text,
            "No Rate Of Exchange Of EUR On 05.03.2005: The Remittance Was Not Built ...");
  EXPECT_TRUE(documents_standin::shown.empty());
}

TEST_F(fixt_acc_test, commissions_final_balance_and_remittance) {
  chart("2005");
  book_posts({{"Z001", "Z", "PR", "R", 50000, "001", "F", "Advance"}});
  fixt_acc& w = open();
  view(w, 'Z');
  // The command books the commissions on the credit as a debt, 5 % of 50000 = 2500, and moves from
  // the credits to the debts so that the new row is in view.
  QTest::mouseClick(w.cmdcommiss, Qt::LeftButton);
  EXPECT_TRUE(w.view_button('S')->isChecked()) << "the debts are shown";
  EXPECT_EQ(column(w.list_frt_acc1->ListExpens, 0), QStringList{"      5.00 % Commissions"});
  EXPECT_EQ(w.tops[4]->text(), "2500.00");

  view(w, 'R');
  EXPECT_EQ(w.footer[2]->text(), "47500.00");
  // Books the open balance of 50000 - 2500 = 47500 as a refund. The account then stands at 0, and
  // the button goes off so that the refund cannot be booked twice.
  QTest::mouseClick(w.cmdfinal, Qt::LeftButton);
  EXPECT_EQ(w.footer[2]->text(), "0.00");
  EXPECT_FALSE(w.cmdfinal->isEnabled()) << "the balance is refunded";
  EXPECT_EQ(column(w.list_frt_acc1->ListExpens, 0).last(), "     Refund Final Balance");

  // The document takes its name from the test clock's date.
  QTest::mouseClick(w.cmdview, Qt::LeftButton);
  ASSERT_EQ(documents_standin::shown.size(), 1u);
  EXPECT_EQ(documents_standin::shown[0].name, "Remittance 14.03.2005");
  EXPECT_NE(documents_standin::shown[0].text.find("Balance due to Owners favour, USD"),
            std::string::npos);
  EXPECT_TRUE(m.boxes.empty());
}

TEST_F(fixt_acc_test, credits_are_edited_and_added_through_the_posting_editor) {
  chart("2005");
  book_posts({{"Z001", "Z", "PR", "R", 5000, "", "F", "Advance"}});
  fixt_acc& w = open();
  view(w, 'Z');
  QStringList titles;
  bool save = false;
  // The editor is modal: setCurrentIndex does not return until it closes. The watch must be in
  // place before that, or the test would hang. It holds save by reference, so the same watch
  // cancels the first editor and saves the second.
  modal_watch watch([&](QWidget* d) {
    auto* e = qobject_cast<ed_exp*>(d);
    ASSERT_NE(e, nullptr);
    titles << e->windowTitle();
    QTest::mouseClick(save ? e->Yes_no1->save_button() : e->Yes_no1->cancel_button(),
                      Qt::LeftButton);
  });
  // Tab 1 edits the current row and tab 2 adds one. Neither is a page to stay on, hence the return
  // to tab 0.
  w.pageframe1()->setCurrentIndex(1);
  EXPECT_EQ(w.pageframe1()->currentIndex(), 0) << "back on the list";
  EXPECT_EQ(w.akodes(), std::vector<std::string>{"Z001"}) << "a cancelled editor changes nothing";

  // A new credit proposed from the cargo line: its gross freight.
  save = true;
  w.pageframe1()->setCurrentIndex(2);
  EXPECT_EQ(titles, (QStringList{"<< EDIT >> CREDIT Fixt", "<< ADD >> CREDIT Fixt"}));
  ASSERT_EQ(w.akodes().size(), 2u);
  const QTreeWidgetItem* current = w.list_frt_acc1->ListExpens->currentItem();
  ASSERT_NE(current, nullptr);
  // The item text is cut to 30 characters, which leaves just the U of USD.
  EXPECT_EQ(current->text(0), "Freight 25000.000 MT at 4.00 U") << "the new row is selected";
  // The credit of 5000 plus the proposed gross freight, 25000 x 4.00 = 100000.
  EXPECT_EQ(w.tops[3]->text(), "105000.00");
}

TEST_F(fixt_acc_test, the_freight_view_lists_the_receipts_of_the_cargo_lines) {
  chart("2005");
  // Set before the window opens, so that F002 is known as bank charges when the receipts are
  // summed.
  r.kod_bank = "BANK";
  book_posts({{"F001", "F", "FR", "R", 10000}, {"F002", "F", "BANK", "C", 30}});
  // Both on the cargo line, the bank charges deducted from the receipt.
  {
    // book_posts has no fields for the cargo line, the quantity and the parent posting, so they
    // are added here. Records stand in booking order: record 1 is the receipt F001 and record 2
    // its charge. The block closes the table before the window opens it.
    auto t = xb::table::open(path_of("EXPENS"));
    for (t->go_top(); !t->eof(); t->skip()) {
      t->put("kod_act", xb::value(std::string("L001")));
      t->put("qty", xb::value(t->recno() == 1 ? 10.0 : 0.0));
      if (t->recno() == 2) t->put("pp_kod", xb::value(std::string("F001")));
    }
  }
  fixt_acc& w = open();
  view(w, 'F');
  EXPECT_TRUE(w.listfrtrec->isVisible());
  EXPECT_FALSE(w.list_frt_acc1->isVisible());
  ASSERT_EQ(w.listfrtrec->topLevelItemCount(), 1);
  EXPECT_EQ(w.listfrtrec->headerItem()->text(9), "Net, USD");
  // 10000 less the 30 of bank charges. The charge has no row of its own and its key is not in
  // akodes; it shows in the middle footer figure instead.
  EXPECT_EQ(w.listfrtrec->topLevelItem(0)->text(4), "     9970.00 USD");
  EXPECT_EQ(w.akodes(), std::vector<std::string>{"F001"});
  EXPECT_EQ(w.captions[0]->text(), "Gross");
  EXPECT_EQ(w.footer[0]->text(), "10000.00");
  EXPECT_EQ(w.footer[1]->text(), "30.00");
  EXPECT_EQ(w.footer[2]->text(), "9970.00");
  EXPECT_EQ(w.tops[0]->text(), "10000.00");
  view(w, 'R');
  EXPECT_TRUE(w.list_frt_acc1->isVisible());
  EXPECT_FALSE(w.listfrtrec->isVisible());
}

TEST_F(fixt_acc_test, an_agency_book_leaves_out_the_voyage_views) {
  chart("2005");
  add_rows(path_of("CH_AG"), {{{"kod_chart", "CH01"}, {"dunodm", 777.0}}});
  book.emplace(app);
  // The kind is set between creating the book and opening the window, which is why open() is not
  // used: the buttons and the cargo list are already expected to follow it.
  book->kind = QStringLiteral("A");
  ASSERT_EQ(app.dosinglform("fixt_acc"), "OPEN");
  fixt_acc& w = *window();
  for (char c : {'F', 'I', 'E'}) EXPECT_FALSE(w.view_button(c)->isEnabled()) << c;
  for (char c : {'Z', 'R', 'S'}) EXPECT_TRUE(w.view_button(c)->isEnabled()) << c;
  // CH_CARG does hold the coal line, but an agency fixture does not use it. The estimate comes
  // from CH_AG as well, 777 in place of 1250.
  EXPECT_EQ(w.list_carg1->listcount(), 0);
  EXPECT_TRUE(w.list_carg_row().isEmpty());
  EXPECT_EQ(w.receiv_com1->estimate(), 777);
}

}  // namespace
}  // namespace kelt::testing

#include "fixt_acc_test.moc"
