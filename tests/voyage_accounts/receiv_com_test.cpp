// The received-commission panel on the offscreen platform, placed in stand-ins of its two
// hosts: fixture accounting in its slot with the fixture book beside it, and a hire window
// (named FORMHIRE...) on a time charter of another year. Listing, booking for the estimate,
// the fixture's mark, Del, the posting editor's pages and the password's place in each action.
// (The stand-ins' Q_OBJECTs are moc'ed through the include at the end.)
#include "voyage_accounts/receiv_com.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "app/passw.h"
#include "app/window_call.h"
#include "data/postings.h"
#include "test_clock.h"
#include "ui/double_label.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyage_accounts/ed_exp.h"
#include "voyage_accounts/ed_exp_oth.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// The fixture book in its slot: CHART of its year open under its alias, the current fixture
// found again by find_chart.
class fixture_book : public QWidget {
  Q_OBJECT
 public:
  fixture_book(keltrav& app, std::string current) : mkod_fix(std::move(current)), app_(app) {
    opn_basa(app.state(), "CHART", 0, false, 0, true);
    app.state().areas.get("CHART").set_order("FIXTN");
    app.set_slot("fixture", this);
  }
  ~fixture_book() override { app_.state().areas.close("CHART"); }

  Q_INVOKABLE bool find_chart() {
    xb::table& t = app_.state().areas.get("CHART");
    t.set_order("KOD_CHART");
    const bool found = t.seek(xb::value(mkod_fix));
    t.set_order("FIXTN");
    ++finds;
    return found;
  }

  std::string mkod_fix;
  int finds = 0;

 private:
  keltrav& app_;
};

// A host window: the panel inside, the year the posting editor reads of it.
class host_window : public QWidget {
  Q_OBJECT
 public:
  host_window(keltrav& app, const char* name, const char* slot) : panel(new receiv_com(app, this)) {
    setObjectName(QString::fromLatin1(name));
    (new QVBoxLayout(this))->addWidget(panel);
    app.set_slot(slot, this);
  }
  Q_INVOKABLE QString myear() const { return QString::fromStdString(panel->myear); }

  receiv_com* panel;
};

class receiv_com_test : public ui_test {
 protected:
  receiv_com_test() {
    r.areas.set_environment(clock);
    r.spr.spr_cur = "USD";
    r.spr.spr_acct = "000";
    r.spr.spr_dun = "DUNO";
    r.kod_com_rec = "RC  ";
    for (const char* t : {"ACC_INF", "DEL", "CURVAL", "CURVFIX", "FIRM"}) make(t);
    for (const char* y : {"2004", "2005"}) make("EXPENS", y);
    add_rows(make("KLASVAL"), {{{"kod_val", "USD"}, {"val_engnam", "DOLLAR"}}});
    add_rows(make("ACCOUNTS"), {{{"acc_id", "000"}, {"acc_cur", "USD"}}});
    add_rows(make("MTYP"), {{{"typ", "PI"},
                             {"acc_name", "RECEIPT"},
                             {"razdel", "Z"},
                             {"typ_frei", "V"},
                             {"own_exp", "R"},
                             {"kuda", "F"}},
                            {{"typ", "RC"},
                             {"acc_name", "COMM RECEIVED"},
                             {"razdel", "Z"},
                             {"typ_frei", "V"},
                             {"own_exp", "R"},
                             {"kuda", "C"}}});
    // A new single-voyage fixture starts with its mark set.
    fixtures(true);
    add_rows(make("CHART", "2004"), {{{"kod_chart", "T001"},
                                      {"fixtn", "0007"},
                                      {"s_t", "T"},
                                      {"vessel", "SEA LION"},
                                      {"notreccm", true}}});
  }
  // Fixtures C001 (the panel's) and C002 of 2005 with their marks.
  void fixtures(bool marked) {
    add_rows(make("CHART"), {{{"kod_chart", "C001"},
                              {"fixtn", "0042"},
                              {"s_t", "S"},
                              {"vessel", "SEA LION"},
                              {"notreccm", marked}},
                             {{"kod_chart", "C002"},
                              {"fixtn", "0043"},
                              {"s_t", "S"},
                              {"vessel", "SEA BEAR"},
                              {"notreccm", marked}}});
  }
  ~receiv_com_test() override {
    acc.reset();
    hire.reset();
    book.reset();
  }

  // Fixture accounting on fixture C001 of 2005 with the book open on it, as the host sets the
  // panel up: the contract, the list, then the estimate and the mark.
  receiv_com& fixture_accounting(double est) {
    book = std::make_unique<fixture_book>(app, "C001");
    acc = std::make_unique<host_window>(app, "FORMFIXTACC", "fixt_acc");
    receiv_com& p = *acc->panel;
    p.oform = "oFormFixt_acc";
    p.myear = "2005";
    p.mkod_chart = "C001";
    p.mvessel = "SEA LION";
    p.mfixtn = "0042";
    set_up(p, est);
    show_active(*acc);
    return p;
  }
  // A hire window on time charter T001 of 2004 with its commission estimate of 800.00.
  receiv_com& hire_window() {
    hire = std::make_unique<host_window>(app, "FORMHIRE", "hire");
    receiv_com& p = *hire->panel;
    p.oform = "oFormHire";
    p.myear = "2004";
    p.mkod_chart = "T001";
    p.mvessel = "SEA LION";
    p.mfixtn = "0007";
    set_up(p, 800);
    show_active(*hire);
    return p;
  }
  static void set_up(receiv_com& p, double est) {
    p.refresh_com(false);
    p.set_estimate(est);
    if (est != 0) p.chartreccom();
  }

  bool mark(const char* kod_chart, const char* year = {}) const {
    auto t = xb::table::open(path_of("CHART", year ? year : ""));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (xb::trim(t->text("kod_chart")) == kod_chart) return t->logic("notreccm");
    }
    ADD_FAILURE() << "no fixture " << kod_chart;
    return false;
  }
  // The postings of a year as "<r_kod>|<typ>|<kod_chart>|<amount_dm>|<notes>", in file order.
  std::vector<std::string> postings(const char* year = "2005") const {
    std::vector<std::string> v;
    auto t = xb::table::open(path_of("EXPENS", year));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (t->deleted()) continue;
      v.push_back(
          std::string(xb::trim(t->text("r_kod"))) + "|" + std::string(xb::trim(t->text("typ"))) +
          "|" + std::string(xb::trim(t->text("kod_chart"))) + "|" +
          std::string(xb::trim(xb::str(t->num("amount_dm"), 12, 2))) + "|" + t->memo("notes"));
    }
    return v;
  }
  void posting_in(const char* year, const char* p_kod, const char* r_kod, const char* typ,
                  const char* kod_chart, double amount_dm, const char* notes) {
    add_rows(path_of("EXPENS", year), {{{"p_kod", p_kod},
                                        {"r_kod", r_kod},
                                        {"typ", typ},
                                        {"kod_chart", kod_chart},
                                        {"acct", "000"},
                                        {"cur_acc", "USD"},
                                        {"dat_exp", xb::date::from_ymd(2005, 2, 1)},
                                        {"amount_dm", amount_dm},
                                        {"notes", notes}}});
  }
  // The list's rows as their visible columns, "notes|date|account".
  static std::vector<std::string> listed(const receiv_com& p) {
    std::vector<std::string> v;
    for (int i = 0; i < p.ListComRec->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* it = p.ListComRec->topLevelItem(i);
      v.push_back(utf8(it->text(0) + "|" + it->text(1) + "|" + it->text(2)));
    }
    return v;
  }
  static void press_del(receiv_com& p, int row) {
    p.ListComRec->setCurrentItem(p.ListComRec->topLevelItem(row));
    p.ListComRec->setFocus();
    QTest::keyClick(p.ListComRec, Qt::Key_Delete);
  }
  // The password of the received-commission level, asked in a window of its own.
  void with_password() {
    r.spr.spr_p_comrec = 2;
    r.spr.spr_passw = "ADM";
  }
  // Answers the password window and the posting editor whenever one opens, noting each in
  // events: the password typed (refused while none is given), the amount typed and saved
  // (cancelled while none is given). A window no step expected is answered all the same.
  void answer(QWidget* w) {
    if (auto* pw = qobject_cast<passw_window*>(w)) {
      events.push_back("password");
      if (password.empty()) {
        pw->close();
        return;
      }
      QTest::keyClicks(pw->field(), QString::fromStdString(password));
      QTest::keyClick(pw->field(), Qt::Key_Return);
    } else if (auto* e = qobject_cast<ed_exp*>(w)) {
      events.push_back("editor");
      if (amount.empty()) {
        e->Yes_no1->cancel_button()->click();
        return;
      }
      QApplication::setActiveWindow(e);
      EXPECT_TRUE(QTest::qWaitForWindowActive(e));
      QLineEdit* f = e->edit_exp->txtam;
      f->setFocus(Qt::TabFocusReason);
      f->selectAll();
      QTest::keyClicks(f, QString::fromStdString(amount));
      QTest::keyClick(f, Qt::Key_Return);
      QTest::mouseClick(e->Yes_no1->save_button(), Qt::LeftButton);
    } else {
      events.push_back("window " + utf8(w->objectName()));
      w->close();
    }
  }
  void note_boxes() {
    m.on_show = [this](const msg::box& b) { events.push_back("box " + b.text); };
  }

  kelt_test::test_clock clock;  // today is 14.03.2005
  std::unique_ptr<fixture_book> book;
  std::unique_ptr<host_window> acc, hire;
  std::vector<std::string> events;
  std::string password, amount;
  modal_watch watch{[this](QWidget* w) { answer(w); }};
};

TEST_F(receiv_com_test, generating_twice_books_two_postings_and_the_mark_goes_off_after_the_first) {
  receiv_com& p = fixture_accounting(1250);
  EXPECT_TRUE(mark("C001"));
  EXPECT_FALSE(p.com_mark->isVisible());
  EXPECT_EQ(utf8(p.TxComEst->text()), "     1 250.00");

  p.cmdgen->click();
  EXPECT_EQ(p.received(), 1250);
  EXPECT_FALSE(mark("C001"));
  EXPECT_TRUE(mark("C002"));  // only the panel's fixture
  EXPECT_TRUE(p.com_mark->isVisible());
  EXPECT_EQ(listed(p), std::vector<std::string>{"Rcvd Comm Fixt 0042|14.03.2005|000 USD"});

  p.cmdgen->click();
  EXPECT_EQ(p.received(), 2500);
  EXPECT_NE(utf8(p.TxComRec->text()).find("2500.00"), std::string::npos);
  EXPECT_FALSE(mark("C001"));
  EXPECT_EQ(m.count(), 0u);

  // Each posting wholly in the base currency, with the codes of a received commission.
  auto t = xb::table::open(path_of("EXPENS"));
  ASSERT_EQ(t->reccount(), 2u);
  for (t->go_top(); !t->eof(); t->skip()) {
    for (const auto& [field, want] :
         std::vector<std::pair<const char*, const char*>>{{"r_kod", "Z"},
                                                          {"typ", "RC"},
                                                          {"typ_frei", "V"},
                                                          {"own_exp", "R"},
                                                          {"kuda", "C"},
                                                          {"kod_chart", "C001"},
                                                          {"p_vessel", "SEA LION"},
                                                          {"acct", "000"},
                                                          {"cur", "USD"},
                                                          {"cur_acc", "USD"},
                                                          {"kod_voy", ""},
                                                          {"pp_kod", ""}}) {
      EXPECT_EQ(xb::trim(t->text(field)), want) << field;
    }
    const posting_money money = money_of(*t);
    EXPECT_EQ(money.amount, 1250);
    EXPECT_EQ(money.amount_acc, 1250);
    EXPECT_EQ(money.amount_dm, 1250);
    EXPECT_EQ(money.roe, 1);
    EXPECT_EQ(money.roe_acc, 1);
    EXPECT_FALSE(xb::is_blank(t->text("p_kod")));
  }
  // The list shows no amounts: only the total does.
  EXPECT_TRUE(p.ListComRec->isColumnHidden(3));
  EXPECT_TRUE(p.ListComRec->isColumnHidden(4));
  EXPECT_EQ(utf8(p.cur_heading->text()), "USD");
  EXPECT_EQ(utf8(p.firm_heading->text()), "DUNO");
  EXPECT_EQ(utf8(p.cmdgen->toolTip()), "Generate Commission Received");
  std::vector<std::string> pages;
  for (int i = 0; i < p.pageframe1->count(); ++i) pages.push_back(utf8(p.pageframe1->tabText(i)));
  EXPECT_EQ(pages, (std::vector<std::string>{"COMMISSION RECEIVED LIST", "EDIT", "ADD"}));
}

TEST_F(receiv_com_test, an_empty_estimate_books_nothing_and_leaves_the_mark_off) {
  receiv_com& p = fixture_accounting(0);
  EXPECT_TRUE(mark("C001"));  // the host sets no mark without an estimate
  p.cmdgen->click();
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Estimated Commission Is Empty ...", msg::icon::stop,
                                msg::buttons::ok}));
  EXPECT_TRUE(postings().empty());
  EXPECT_FALSE(mark("C001"));
}

TEST_F(receiv_com_test, the_only_posting_deleted_sets_the_mark_again_only_with_an_estimate) {
  struct {
    double estimate;
    bool mark_after;
  } const cases[] = {{1250, true}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.estimate);
    make("EXPENS");
    make("DEL");
    fixtures(false);
    posting_in("2005", "K001", "Z", "RC", "C001", 300, "Rcvd Comm Fixt 0042");
    receiv_com& p = fixture_accounting(c.estimate);
    // The host's setting up found the commission received.
    EXPECT_FALSE(mark("C001"));
    EXPECT_TRUE(p.com_mark->isVisible());

    m.answers.push_back(msg::answer::yes);
    press_del(p, 0);
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor ** Delete **", "Delete Rcvd Comm Fixt 0042 ?",
                                  msg::icon::question, msg::buttons::yes_no, msg::answer::yes}));
    EXPECT_TRUE(postings().empty());
    EXPECT_TRUE(listed(p).empty());
    EXPECT_EQ(p.received(), 0);
    EXPECT_FALSE(p.com_mark->isVisible());
    EXPECT_EQ(mark("C001"), c.mark_after);
    // The deletion is noted for EXPENS.
    auto del = xb::table::open(path_of("DEL"));
    del->go_top();
    ASSERT_FALSE(del->eof());
    EXPECT_EQ(xb::trim(del->text("d_name")), "EXPENS");
    acc.reset();
    book.reset();
  }
}

TEST_F(receiv_com_test, the_received_commission_item_is_listed_in_any_section_and_nothing_else) {
  posting_in("2005", "K001", "Z", "RC", "C001", 300, "in section Z");
  posting_in("2005", "K002", "Z", "PI", "C001", 5000, "a fixture credit");
  posting_in("2005", "K003", "S", "RC", "C001", 20, "in section S");
  posting_in("2005", "K004", "Z", "RC", "C002", 70, "another fixture");
  posting_in("2005", "K005", "Z", "", "C001", 9, "without an item");
  posting_in("2004", "K006", "Z", "RC", "C001", 40, "another year");
  receiv_com& p = fixture_accounting(1250);
  // In the fixture's order: section, then link, then item.
  EXPECT_EQ(listed(p), (std::vector<std::string>{"in section S|01.02.2005|000 USD",
                                                 "in section Z|01.02.2005|000 USD"}));
  EXPECT_EQ(p.received(), 320);
  EXPECT_NE(utf8(p.TxComRec->text()).find("320.00"), std::string::npos);
  EXPECT_FALSE(mark("C001"));
}

TEST_F(receiv_com_test, without_a_received_commission_item_nothing_is_listed_or_booked) {
  r.kod_com_rec.clear();
  posting_in("2005", "K005", "Z", "", "C001", 9, "without an item");
  receiv_com& p = fixture_accounting(1250);
  EXPECT_TRUE(listed(p).empty());
  EXPECT_EQ(p.received(), 0);
  EXPECT_TRUE(mark("C001"));

  const msg::box refused{"Keltravenor",
                         "No Item Type For Commission Received (Section Z, Additional Details "
                         "C) In Item Types: Nothing Was Booked ...",
                         msg::icon::stop, msg::buttons::ok};
  p.cmdgen->click();
  EXPECT_EQ(m.last(), refused);
  amount = "300";
  p.pageframe1->setCurrentIndex(2);
  EXPECT_EQ(m.count(), 2u);
  EXPECT_EQ(m.last(), refused);
  EXPECT_TRUE(events.empty());  // no editor was opened
  EXPECT_EQ(p.pageframe1->currentIndex(), 0);
  EXPECT_EQ(postings().size(), 1u);
}

TEST_F(receiv_com_test, add_and_edit_go_through_the_posting_editor_and_list_again) {
  posting_in("2005", "K001", "Z", "RC", "C001", 300, "first");
  receiv_com& p = fixture_accounting(1250);
  amount = "200";
  p.pageframe1->setCurrentIndex(2);
  EXPECT_EQ(p.pageframe1->currentIndex(), 0);
  EXPECT_EQ(events, std::vector<std::string>{"editor"});
  EXPECT_EQ(listed(p), (std::vector<std::string>{"first|01.02.2005|000 USD",
                                                 "Rcvd Comm Fixt 0042|14.03.2005|000 USD"}));
  EXPECT_EQ(p.received(), 500);
  // The editor saved into the panel's year with the codes the panel books.
  EXPECT_EQ(postings().back(), "Z|RC|C001|200.00|Rcvd Comm Fixt 0042");

  // A double click edits the row under it, which is highlighted again after the list.
  amount = "250";
  QTreeWidgetItem* second = p.ListComRec->topLevelItem(1);
  p.ListComRec->setCurrentItem(second);
  const QRect at = p.ListComRec->visualItemRect(second);
  QTest::mousePress(p.ListComRec->viewport(), Qt::LeftButton, {}, at.center());
  QTest::mouseDClick(p.ListComRec->viewport(), Qt::LeftButton, {}, at.center());
  EXPECT_EQ(events, (std::vector<std::string>{"editor", "editor"}));
  EXPECT_EQ(p.received(), 550);
  EXPECT_EQ(p.ListComRec->currentItem(), p.ListComRec->topLevelItem(1));
  EXPECT_EQ(postings().back(), "Z|RC|C001|250.00|Rcvd Comm Fixt 0042");
}

TEST_F(receiv_com_test,
       the_delete_question_comes_before_the_password_elsewhere_the_password_first) {
  with_password();
  posting_in("2005", "K001", "Z", "RC", "C001", 300, "first");
  receiv_com& p = fixture_accounting(1250);
  note_boxes();

  {  // Refused, each action does nothing.
    amount = "200";
    m.answers.push_back(msg::answer::yes);
    press_del(p, 0);
    p.cmdgen->click();
    p.pageframe1->setCurrentIndex(2);
    p.pageframe1->setCurrentIndex(1);
    EXPECT_EQ(events, (std::vector<std::string>{"box Delete first ?", "password", "password",
                                                "password", "password"}));
    EXPECT_EQ(postings().size(), 1u);
  }
  {  // A No asks no password.
    events.clear();
    m.answers.push_back(msg::answer::no);
    press_del(p, 0);
    EXPECT_EQ(events, std::vector<std::string>{"box Delete first ?"});
  }
  {  // Granted: the editor opens after the password.
    events.clear();
    password = "ADM";
    amount.clear();
    p.pageframe1->setCurrentIndex(1);
    EXPECT_EQ(events, (std::vector<std::string>{"password", "editor"}));
    p.cmdgen->click();
    EXPECT_EQ(events, (std::vector<std::string>{"password", "editor", "password"}));
    EXPECT_EQ(postings().size(), 2u);
  }
}

TEST_F(receiv_com_test, in_a_hire_window_the_time_charter_of_its_year_is_marked) {
  // The fixture book stands on a fixture of its own year meanwhile.
  book = std::make_unique<fixture_book>(app, "C001");
  xb::table& chart = r.areas.get("CHART");
  ASSERT_TRUE(book->find_chart());
  const uint32_t book_row = chart.recno();

  receiv_com& p = hire_window();
  EXPECT_TRUE(mark("T001", "2004"));

  p.cmdgen->click();
  EXPECT_EQ(postings("2004"), std::vector<std::string>{"Z|RC|T001|800.00|Rcvd Comm Fixt 0007"});
  EXPECT_TRUE(postings("2005").empty());
  EXPECT_FALSE(mark("T001", "2004"));
  EXPECT_TRUE(mark("C001"));
  EXPECT_EQ(book->finds, 1);  // the hire window's mark never asks the book
  EXPECT_EQ(chart.recno(), book_row);
  EXPECT_EQ(chart.order(), "FIXTN");

  // A commission added by hand goes into the time charter's year too.
  amount = "100";
  p.pageframe1->setCurrentIndex(2);
  EXPECT_EQ(postings("2004").size(), 2u);
  EXPECT_EQ(p.received(), 900);
}

TEST_F(receiv_com_test, a_posting_another_user_deleted_meanwhile_is_listed_no_more) {
  posting_in("2005", "K001", "Z", "RC", "C001", 300, "first");
  receiv_com& p = fixture_accounting(1250);
  {
    auto t = xb::table::open(path_of("EXPENS"));
    t->go_top();
    t->remove();
  }
  m.answers.push_back(msg::answer::yes);
  press_del(p, 0);
  EXPECT_EQ(m.count(), 1u);  // the question only
  EXPECT_TRUE(listed(p).empty());
  EXPECT_TRUE(mark("C001"));
}

TEST_F(receiv_com_test, the_mark_waits_while_another_user_holds_the_fixture) {
  receiv_com& p = hire_window();
  xb::session other;
  xb::table& t = other.open(path_of("CHART", "2004"));
  t.go_top();
  ASSERT_TRUE(t.try_lock());
  m.on_inkey = [&t](int n) {
    if (n == 2) t.unlock();
  };
  p.cmdgen->click();
  EXPECT_EQ(wait_texts(), std::vector<std::string>{"Waiting Record ... Waiting Record ..."});
  EXPECT_FALSE(mark("T001", "2004"));
}

TEST_F(receiv_com_test, the_mark_is_left_when_the_book_is_closed_or_on_another_fixture) {
  receiv_com& p = fixture_accounting(1250);
  book->mkod_fix = "C002";
  p.cmdgen->click();
  EXPECT_TRUE(mark("C001"));
  EXPECT_TRUE(mark("C002"));
  book.reset();
  p.cmdgen->click();
  EXPECT_TRUE(mark("C001"));
  EXPECT_EQ(p.received(), 2500);
}

}  // namespace
}  // namespace kelt::testing

#include "receiv_com_test.moc"
