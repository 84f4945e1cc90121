// The posting editor on the offscreen platform, called as its hosts call it: the voyage list,
// the separate payments window, Pays In & Out and fixture accounting stand in for themselves in
// their slots. Typed amounts and rates, the modes with their start fields and years, the item's
// codes, the detail panels, Save and Cancel.
// (The stand-ins' Q_OBJECTs are moc'ed through the include at the end.)
#include "voyage_accounts/ed_exp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QtTest/QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "app/window_call.h"
#include "data/roe.h"
#include "test_clock.h"
#include "ui/edt.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyage_accounts/ed_exp_bunk.h"
#include "voyage_accounts/ed_exp_com.h"
#include "voyage_accounts/ed_exp_oth.h"
#include "voyage_accounts/ed_exp_sep.h"
#include "voyage_list_standin.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

using voyage_list = voyage_list_standin;

// The separate payments window, Pays In & Out and a window holding the received-commission
// panel, each with what the editor reads of it.
class payves_standin : public QWidget {
  Q_OBJECT
 public:
  Q_INVOKABLE QString myear() const { return year; }
  Q_INVOKABLE QString mvessel() const { return QStringLiteral("NORTH WIND"); }
  Q_INVOKABLE QString mkod_sown() const { return QStringLiteral("OWN2"); }
  QString year = QStringLiteral("2004");
};

class paysout_standin : public QWidget {
  Q_OBJECT
 public:
  Q_INVOKABLE QString mown() const { return own; }
  Q_INVOKABLE QString pays_nam() const { return QStringLiteral("PAYS IN"); }
  Q_INVOKABLE QString macct() const { return acct; }
  QString own = QStringLiteral("OWN3");
  QString acct = QStringLiteral("001");
};

class expens_standin : public QWidget {
  Q_OBJECT
 public:
  Q_INVOKABLE QString mpp_kod() const { return QStringLiteral("P009"); }
};

class fixt_acc_standin : public QWidget {
  Q_OBJECT
 public:
  Q_INVOKABLE QString myear() const { return QStringLiteral("2003"); }
  // The selected cargo line's columns, none when the fixture has no lines.
  Q_INVOKABLE QStringList list_carg_row() const { return line; }
  QStringList line;
};

class ed_exp_test : public ui_test {
 protected:
  ed_exp_test() {
    r.areas.set_environment(clock);
    r.spr.spr_cur = "USD";
    r.spr.spr_acct = "000";
    r.kod_com_rec = "RC";
    r.kod_saldo = "SALD";
    for (const char* t : {"ACC_INF", "DEL", "CURVAL", "CURVFIX", "FIRM", "CHART"}) make(t);
    for (const char* y : {"2003", "2004", "2005"}) make("EXPENS", y);
    add_rows(make("KLASVAL"), {{{"kod_val", "USD"}, {"val_engnam", "DOLLAR"}},
                               {{"kod_val", "EUR"}, {"val_engnam", "EURO"}},
                               {{"kod_val", "GBP"}, {"val_engnam", "POUND"}}});
    add_rows(make("ACCOUNTS"), {{{"acc_id", "000"}, {"acc_cur", "USD"}},
                                {{"acc_id", "001"}, {"acc_cur", "USD"}},
                                {{"acc_id", "002"}, {"acc_cur", "GBP"}},
                                {{"acc_id", "003"}, {"acc_cur", "EUR"}}});
    add_rows(make("MTYP"), {{{"typ", "AG"},
                             {"acc_name", "AGENCY"},
                             {"razdel", "D"},
                             {"typ_frei", "O"},
                             {"own_exp", "G"}},
                            {{"typ", "OW"},
                             {"acc_name", "OWNERS"},
                             {"razdel", "DV"},
                             {"typ_frei", "O"},
                             {"own_exp", "O"}},
                            {{"typ", "CM"},
                             {"acc_name", "COMMISSION"},
                             {"razdel", "DR"},
                             {"typ_frei", "C"},
                             {"own_exp", "C"},
                             {"kuda", "1"}},
                            {{"typ", "BK"},
                             {"acc_name", "BUNKERS"},
                             {"razdel", "D"},
                             {"typ_frei", "B"},
                             {"own_exp", "G"},
                             {"kuda", "1"}},
                            {{"typ", "PI"},
                             {"acc_name", "RECEIPT"},
                             {"razdel", "Z"},
                             {"typ_frei", "V"},
                             {"own_exp", "R"}},
                            {{"typ", "RC"},
                             {"acc_name", "COMM RECEIVED"},
                             {"razdel", "Z"},
                             {"typ_frei", "V"},
                             {"own_exp", "R"},
                             {"kuda", "C"}}});
    add_rows(make("VOYAGE"), {{{"kod_voy", "V001"},
                               {"vessel", "ANNA"},
                               {"kod_sown", "OWN1"},
                               {"kod_chart", "C001"},
                               {"y_chart", "2005"},
                               {"v_fixtn", "0042"}}});
    voyages = std::make_unique<voyage_list>(app);
    voyages->make_current("V001");
  }
  ~ed_exp_test() override {
    w.reset();
    voyages.reset();
  }

  ed_exp& open(exp_call c) {
    w = std::make_unique<ed_exp>(app, c);
    EXPECT_TRUE(w->ready());
    show_active(*w);
    return *w;
  }
  // Types into a field and leaves it with Enter, as a user does.
  static void type(QLineEdit* f, const QString& text) {
    f->setFocus(Qt::TabFocusReason);
    f->selectAll();
    QTest::keyClicks(f, text);
    QTest::keyClick(f, Qt::Key_Return);
  }
  static void pick(ref_call* f, const QString& name) { type(f->ref_name(), name); }
  static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

  // The money of the editor's record object.
  posting_money shown() const { return money_of(w->rec()); }
  std::string field(const char* name) const {
    return std::string(xb::trim(w->rec()[name].as_text()));
  }

  // The postings of a year, read apart from the run.
  struct stored {
    std::map<std::string, std::string> text;
    posting_money money;
    std::string notes;
  };
  std::vector<stored> rows(const char* year = "2005") const {
    std::vector<stored> v;
    auto t = xb::table::open(path_of("EXPENS", year));
    for (t->go_top(); !t->eof(); t->skip()) {
      stored s;
      for (const char* f :
           {"p_kod", "r_kod", "typ", "typ_frei", "own_exp", "kuda", "kod_voy", "kod_act",
            "kod_chart", "p_vessel", "p_sown", "acct", "cur", "cur_acc", "dat_exp", "pp_kod"}) {
        s.text[f] = std::string(xb::trim(t->text(f)));
      }
      s.money = money_of(*t);
      s.notes = t->memo("notes");
      v.push_back(s);
    }
    return v;
  }
  void posting_in(const char* year, const field_values& row) {
    add_rows(path_of("EXPENS", year), {row});
  }

  static void expect_money(const posting_money& got, const posting_money& want, const char* what) {
    EXPECT_NEAR(got.amount, want.amount, 1e-9) << what;
    EXPECT_NEAR(got.roe, want.roe, 1e-9) << what;
    EXPECT_NEAR(got.amount_acc, want.amount_acc, 1e-9) << what;
    EXPECT_NEAR(got.roe_acc, want.roe_acc, 1e-9) << what;
    EXPECT_NEAR(got.amount_dm, want.amount_dm, 1e-9) << what;
  }

  kelt_test::test_clock clock;  // today is 14.03.2005
  std::unique_ptr<voyage_list> voyages;
  std::unique_ptr<ed_exp> w;
  // The rate dialog answers from this table and notes what it was asked.
  std::map<std::string, double> rates{{"EUR", 1.10}, {"GBP", 1.25}};
  std::vector<std::string> asked;
  scoped_rate_dialog dialog{[this](run&, const rate_request& q) {
    asked.push_back(q.currency);
    return rates[q.currency];
  }};
};

const exp_call voyage_add{"oFormExpens", "ADD", "D", "D/A", "", "A001"};

TEST_F(ed_exp_test, a_voyage_expense_in_euro_on_a_dollar_account_is_saved_with_its_three_amounts) {
  ed_exp& e = open(voyage_add);
  EXPECT_EQ(e.windowTitle(), QStringLiteral("<< ADD >> D/A"));
  EXPECT_EQ(e.objectName(), QStringLiteral("Edit_form2"));
  EXPECT_FALSE(e.Yes_no1->save_button()->isEnabled());  // no item yet
  pick(e.ref_calltyp, "AGENCY");
  EXPECT_TRUE(e.Yes_no1->save_button()->isEnabled());
  EXPECT_EQ(e.edit_exp_add, nullptr);  // an item of kind O has no detail panel
  pick(e.edit_exp->ref_callcdem, "EUR");
  type(e.edit_exp->txtam, "1000");
  pick(e.edit_exp->ref_callacct, "001");
  EXPECT_TRUE(e.edit_exp->txtroe->isEnabled());
  EXPECT_TRUE(e.edit_exp->txtamount_acc->isEnabled());
  e.edit_exp->txtroe->setFocus();  // entering the rate proposes the rate of the day
  EXPECT_EQ(asked, std::vector<std::string>{"EUR"});
  expect_money(shown(), {1000, 1.10, 1100, 1, 1100}, "after the rate");
  e.edit_exp->remarks->setPlainText(QStringLiteral("agency fee"));
  click(e.Yes_no1->save_button());

  const auto saved = rows();
  ASSERT_EQ(saved.size(), 1u);
  const stored& s = saved[0];
  EXPECT_EQ(e.mp_kod, s.text.at("p_kod"));
  EXPECT_FALSE(s.text.at("p_kod").empty());
  EXPECT_EQ(s.text.at("r_kod"), "D");
  EXPECT_EQ(s.text.at("typ"), "AG");
  EXPECT_EQ(s.text.at("own_exp"), "G");
  EXPECT_EQ(s.text.at("kod_voy"), "V001");
  EXPECT_EQ(s.text.at("kod_act"), "A001");
  EXPECT_EQ(s.text.at("kod_chart"), "C001");
  EXPECT_EQ(s.text.at("p_vessel"), "ANNA");
  EXPECT_EQ(s.text.at("p_sown"), "OWN1");
  EXPECT_EQ(s.text.at("dat_exp"), "20050314");
  EXPECT_EQ(s.text.at("cur"), "EUR");
  EXPECT_EQ(s.text.at("cur_acc"), "USD");
  expect_money(s.money, {1000, 1.10, 1100, 1, 1100}, "stored");
  EXPECT_EQ(s.notes, "agency fee");
}

TEST_F(ed_exp_test, an_item_not_offered_for_the_section_is_cleared_and_save_disabled) {
  ed_exp& e = open(voyage_add);
  pick(e.ref_calltyp, "AGENCY");
  EXPECT_TRUE(e.Yes_no1->save_button()->isEnabled());
  pick(e.ref_calltyp, "RECEIPT");  // an item of section Z only
  EXPECT_EQ(field("typ"), "");
  EXPECT_TRUE(e.ref_calltyp->ref_name()->text().isEmpty());
  EXPECT_FALSE(e.Yes_no1->save_button()->isEnabled());
}

TEST_F(ed_exp_test, a_new_amount_or_currency_leaves_no_figure_of_the_old_one) {
  ed_exp& e = open(voyage_add);
  pick(e.ref_calltyp, "AGENCY");
  pick(e.edit_exp->ref_callcdem, "EUR");
  type(e.edit_exp->txtam, "1000");
  pick(e.edit_exp->ref_callacct, "001");
  e.edit_exp->txtroe->setFocus();
  type(e.edit_exp->txtam, "2000");
  expect_money(shown(), {2000, 1.10, 2200, 1, 2200}, "a new amount");
  pick(e.edit_exp->ref_callcdem, "GBP");
  expect_money(shown(), {2000, 0, 0, 1, 0}, "a new currency");
  e.edit_exp->txtroe->setFocus();
  EXPECT_EQ(asked, (std::vector<std::string>{"EUR", "GBP"}));
  expect_money(shown(), {2000, 1.25, 2500, 1, 2500}, "the new currency's rate");
}

TEST_F(ed_exp_test, an_account_in_a_third_currency_takes_the_typed_account_amount) {
  ed_exp& e = open(voyage_add);
  pick(e.ref_calltyp, "AGENCY");
  pick(e.edit_exp->ref_callcdem, "EUR");
  type(e.edit_exp->txtam, "1000");
  pick(e.edit_exp->ref_callacct, "002");
  EXPECT_EQ(field("cur_acc"), "GBP");
  EXPECT_FALSE(e.edit_exp->txtroe->isEnabled());
  type(e.edit_exp->txtamount_acc, "860");
  e.edit_exp->txtroe_acc->setFocus();
  EXPECT_EQ(asked, std::vector<std::string>{"GBP"});
  expect_money(shown(), {1000, 0.86, 860, 1.25, 1075}, "third currency");
}

TEST_F(ed_exp_test, without_an_account_the_base_currency_is_one_to_one) {
  ed_exp& e = open(voyage_add);
  pick(e.ref_calltyp, "AGENCY");
  pick(e.edit_exp->ref_callcdem, "USD");
  type(e.edit_exp->txtam, "500");
  EXPECT_FALSE(e.edit_exp->txtroe->isEnabled());
  EXPECT_FALSE(e.edit_exp->txtamount_acc->isEnabled());
  expect_money(shown(), {500, 1, 0, 1, 500}, "base currency");
  EXPECT_TRUE(asked.empty());
}

TEST_F(ed_exp_test, a_plain_edit_keeps_a_stored_one_to_one_rate_between_two_currencies) {
  posting_in("2005", {{"p_kod", "P001"},
                      {"r_kod", "D"},
                      {"typ", "AG"},
                      {"typ_frei", "O"},
                      {"own_exp", "G"},
                      {"kod_voy", "V001"},
                      {"cur", "EUR"},
                      {"acct", "001"},
                      {"cur_acc", "USD"},
                      {"amount", 1000.0},
                      {"roe", 1.0},
                      {"amount_acc", 1000.0},
                      {"roe_acc", 1.0},
                      {"amount_dm", 1000.0}});
  ed_exp& e = open({"oFormExpens", "EDIT", "D", "D/A", "P001", "A001"});
  expect_money(shown(), {1000, 1, 1000, 1, 1000}, "at opening");
  type(e.edit_exp->txtam, "1200");
  expect_money(shown(), {1200, 1, 1200, 1, 1200}, "a new amount alone");
  click(e.Yes_no1->save_button());
  EXPECT_EQ(e.mp_kod, "P001");
  expect_money(rows()[0].money, {1200, 1, 1200, 1, 1200}, "stored");
}

TEST_F(ed_exp_test, an_edit_takes_the_item_s_current_codes_and_panel) {
  posting_in("2005", {{"p_kod", "P001"},
                      {"r_kod", "R"},
                      {"typ", "CM"},
                      {"typ_frei", "O"},
                      {"own_exp", "G"},
                      {"kod_voy", "V001"},
                      {"cur", "USD"},
                      {"amount", 50.0}});
  ed_exp& e = open({"oFormExpens", "EDIT", "R", "DEMUR", "P001", "A001"});
  EXPECT_NE(dynamic_cast<ed_exp_com*>(e.edit_exp_add), nullptr);
  EXPECT_EQ(field("typ_frei"), "C");
  EXPECT_EQ(field("own_exp"), "C");
  EXPECT_EQ(field("kuda"), "1");
  click(e.Yes_no1->save_button());
  const stored s = rows()[0];
  EXPECT_EQ(s.text.at("typ_frei"), "C");
  EXPECT_EQ(s.text.at("own_exp"), "C");
  EXPECT_EQ(s.text.at("kuda"), "1");
}

TEST_F(ed_exp_test, an_owners_item_clears_the_account_in_a_voyage_section_but_not_in_v) {
  ed_exp& d = open(voyage_add);
  pick(d.edit_exp->ref_callcdem, "USD");
  pick(d.edit_exp->ref_callacct, "001");
  EXPECT_EQ(field("acct"), "001");
  pick(d.ref_calltyp, "OWNERS");
  EXPECT_EQ(field("acct"), "");
  EXPECT_EQ(field("cur_acc"), "");
  EXPECT_FALSE(d.edit_exp->ref_callacct->isEnabled());
  pick(d.ref_calltyp, "AGENCY");
  EXPECT_TRUE(d.edit_exp->ref_callacct->isEnabled());
  w.reset();

  payves_standin payves;
  app.set_slot("payves", &payves);
  ed_exp& v = open({"oFormPayVes", "ADD", "V", "Separate Expenses", "", ""});
  pick(v.edit_exp->ref_callacct, "001");
  pick(v.ref_calltyp, "OWNERS");
  EXPECT_EQ(field("acct"), "001");
  EXPECT_TRUE(v.edit_exp->ref_callacct->isEnabled());
  w.reset();
}

TEST_F(ed_exp_test, each_mode_starts_its_posting_and_saves_it_in_its_year) {
  payves_standin payves;
  paysout_standin paysout;
  fixt_acc_standin fixt_acc;
  app.set_slot("payves", &payves);
  app.set_slot("paysout", &paysout);
  app.set_slot("fixt_acc", &fixt_acc);

  // Separate payments: the vessel payments window's year, vessel and owner.
  ed_exp& v = open({"oFormPayVes", "ADD", "V", "Separate Expenses", "", ""});
  EXPECT_NE(dynamic_cast<ed_exp_sep*>(v.edit_exp_add), nullptr);
  pick(v.ref_calltyp, "OWNERS");
  click(v.Yes_no1->save_button());
  ASSERT_EQ(rows("2004").size(), 1u);
  EXPECT_EQ(rows("2004")[0].text.at("p_vessel"), "NORTH WIND");
  EXPECT_EQ(rows("2004")[0].text.at("p_sown"), "OWN2");
  EXPECT_EQ(rows("2004")[0].text.at("r_kod"), "V");

  // A received commission: the panel's year, the base account and currency, its codes.
  ed_exp& c = open({"oFormFixt_acc", "ADD", "Z", "Rcvd Comm Fixt 0042", "SEA LION", "C009"});
  EXPECT_FALSE(c.ref_calltyp->isEnabled());
  EXPECT_EQ(utf8(c.ref_calltyp->ref_name()->text()), "COMM RECEIVED");
  type(c.edit_exp->txtam, "300");
  click(c.Yes_no1->save_button());
  ASSERT_EQ(rows("2003").size(), 1u);
  const stored rc = rows("2003")[0];
  EXPECT_EQ(rc.text.at("typ"), "RC");
  EXPECT_EQ(rc.text.at("kuda"), "C");
  EXPECT_EQ(rc.text.at("typ_frei"), "V");
  EXPECT_EQ(rc.text.at("own_exp"), "R");
  EXPECT_EQ(rc.text.at("acct"), "000");
  EXPECT_EQ(rc.text.at("p_vessel"), "SEA LION");
  EXPECT_EQ(rc.text.at("kod_chart"), "C009");
  EXPECT_EQ(rc.notes, "Rcvd Comm Fixt 0042");
  expect_money(rc.money, {300, 1, 300, 1, 300}, "received commission");

  // Pays In & Out: the listed company and account, the year of the date.
  ed_exp& p = open({"oFormPaysOut", "ADD", "Z", "PAYS IN", "", ""});
  EXPECT_EQ(field("p_vessel"), "PAYS IN");
  EXPECT_EQ(field("p_sown"), "OWN3");
  EXPECT_EQ(field("acct"), "001");
  pick(p.ref_calltyp, "RECEIPT");
  type(p.txtdat_exp, "02.01.2004");
  click(p.Yes_no1->save_button());
  ASSERT_EQ(rows("2004").size(), 2u);
  EXPECT_EQ(rows("2004")[1].text.at("p_vessel"), "PAYS IN");
  EXPECT_EQ(rows("2005").size(), 0u);
  w.reset();
}

TEST_F(ed_exp_test, a_fixture_credit_is_proposed_from_the_selected_cargo_line) {
  fixt_acc_standin fixt_acc;
  fixt_acc.line = QStringList{"COAL", "25000.000", "MT", "18.50", "USD", "MT", "462 500.00"};
  app.set_slot("fixt_acc", &fixt_acc);
  add_rows(path_of("MTYP"), {{{"typ", "FC"},
                              {"acc_name", "FIXTURE CREDIT"},
                              {"razdel", "Z"},
                              {"typ_frei", "V"},
                              {"kuda", "F"}}});
  r.cur_year_fixt = "2004";
  add_rows(make("CHART", "2004"), {{{"kod_chart", "C009"}, {"vessel", "SEA LION"}}});
  opn_basa(r, "CHART", 0, false, 0, true, "2004");
  ed_exp& e = open({"oFormFixt_acc", "ADD", "Z", "CREDIT Fixt", "", "C009"});
  EXPECT_FALSE(e.ref_calltyp->isEnabled());
  EXPECT_EQ(utf8(e.ref_calltyp->ref_name()->text()), "FIXTURE CREDIT");
  EXPECT_EQ(utf8(e.edit_exp->remarks->toPlainText()), "Freight 25000.000 MT at 18.50 USD/MT");
  EXPECT_EQ(field("cur"), "USD");
  EXPECT_EQ(shown().amount, 462500);
  click(e.Yes_no1->save_button());
  ASSERT_EQ(rows("2004").size(), 1u);
  const stored s = rows("2004")[0];
  EXPECT_EQ(s.text.at("typ"), "FC");
  EXPECT_EQ(s.text.at("kuda"), "F");
  EXPECT_EQ(s.text.at("own_exp"), "R");
  EXPECT_EQ(s.text.at("p_vessel"), "SEA LION");
  EXPECT_EQ(s.text.at("kod_chart"), "C009");
  EXPECT_EQ(s.notes, "Freight 25000.000 MT at 18.50 USD/MT");
  w.reset();
}

TEST_F(ed_exp_test, an_opening_balance_has_the_fixed_balance_item_and_may_be_saved_at_once) {
  paysout_standin paysout;
  app.set_slot("paysout", &paysout);
  ed_exp& e = open({"oFormPaysOut", "ADD", "Q", "SALDO", "", ""});
  EXPECT_FALSE(e.ref_calltyp->isEnabled());
  EXPECT_EQ(utf8(e.ref_calltyp->ref_name()->text()), "SALDO");
  EXPECT_EQ(field("typ"), "SALD");
  EXPECT_EQ(field("r_kod"), "Q");
  EXPECT_TRUE(e.Yes_no1->save_button()->isEnabled());
  w.reset();
}

TEST_F(ed_exp_test, a_pays_date_in_a_year_without_postings_is_refused) {
  paysout_standin paysout;
  app.set_slot("paysout", &paysout);
  clock.at = xb::datetime::from_parts(2007, 5, 1, 9, 0);  // no postings for 2007
  ed_exp& p = open({"oFormPaysOut", "ADD", "Z", "PAYS IN", "", ""});
  EXPECT_TRUE(p.rec()["dat_exp"].as_date().empty());
  type(p.txtdat_exp, "01.05.2007");
  EXPECT_EQ(QApplication::focusWidget(), p.txtdat_exp);
  type(p.txtdat_exp, "01.05.2005");
  EXPECT_EQ(p.Yes_no1->ali_year, "2005");
  w.reset();
}

TEST_F(ed_exp_test, an_edit_in_pays_in_out_keeps_the_company_when_the_list_has_none) {
  paysout_standin paysout;
  app.set_slot("paysout", &paysout);
  posting_in("2004", {{"p_kod", "P007"},
                      {"r_kod", "Z"},
                      {"typ", "PI"},
                      {"p_vessel", "PAYS IN"},
                      {"p_sown", "OWN9"},
                      {"acct", "001"},
                      {"dat_exp", xb::date::from_ymd(2004, 6, 1)}});
  paysout.own = "";
  ed_exp& e = open({"oFormPaysOut", "EDIT", "Z", "PAYS IN", "P007", "2004"});
  EXPECT_FALSE(e.txtdat_exp->isEnabled());
  EXPECT_EQ(field("p_sown"), "OWN9");
  click(e.Yes_no1->save_button());
  EXPECT_EQ(rows("2004")[0].text.at("p_sown"), "OWN9");

  paysout.own = "OWN3";
  ed_exp& again = open({"oFormPaysOut", "EDIT", "Z", "PAYS IN", "P007", "2004"});
  click(again.Yes_no1->save_button());
  EXPECT_EQ(rows("2004")[0].text.at("p_sown"), "OWN3");
  w.reset();
}

TEST_F(ed_exp_test, the_commission_panel_sets_the_amount_and_the_money_follows) {
  ed_exp& e = open({"oFormExpens", "ADD", "R", "DEMUR", "", "A001"});
  pick(e.ref_calltyp, "COMMISSION");
  auto* com = dynamic_cast<ed_exp_com*>(e.edit_exp_add);
  ASSERT_NE(com, nullptr);
  EXPECT_EQ(utf8(com->ref_callcur->ref_name()->text()), "USD");  // until a code is set
  pick(e.edit_exp->ref_callcdem, "EUR");
  pick(e.edit_exp->ref_callacct, "001");
  e.edit_exp->txtroe->setFocus();
  type(com->txtqty, "2.5");
  EXPECT_EQ(shown().amount, 0);  // the percentage alone computes nothing
  type(com->txtprice, "40000");
  EXPECT_EQ(e.edit_exp->txtam->value().as_number(), 1000);
  expect_money(shown(), {1000, 1.10, 1100, 1, 1100}, "from the panel");
  type(com->txtqty, "3");  // a new percentage alone keeps the amount computed before
  expect_money(shown(), {1000, 1.10, 1100, 1, 1100}, "a new percentage alone");
  type(com->txtqty, "0");
  type(com->txtprice, "40000");
  expect_money(shown(), {0, 1.10, 0, 1, 0}, "percentage 0");
}

TEST_F(ed_exp_test, a_new_demurrage_item_points_to_the_last_claim_listed_if_there_is_one) {
  open({"oFormExpens", "ADD", "R", "DEMUR", "", "A001"});
  EXPECT_EQ(field("pp_kod"), "");
  w.reset();
  expens_standin expens;
  expens.setGeometry(100, 200, 300, 300);
  app.set_slot("expens", &expens);
  ed_exp& e = open({"oFormExpens", "ADD", "R", "DEMUR", "", "A001"});
  EXPECT_EQ(field("pp_kod"), "P009");
  EXPECT_EQ(e.pos(),
            QPoint(expens.x(), expens.y() + 20));  // at the host's left edge, below its top
  w.reset();
}

TEST_F(ed_exp_test, a_voyage_in_a_chartered_in_time_charter_links_its_postings_to_the_charter) {
  voyages.reset();
  {
    auto v = xb::table::open(path_of("VOYAGE"));
    v->go_top();
    v->put("v_stch", xb::value("I"));
  }
  voyages = std::make_unique<voyage_list>(app);
  voyages->make_current("V001");
  voyages->ytch = "2005";
  voyages->fntch = "0077";
  add_rows(path_of("CHART"), {{{"kod_chart", "T077"}, {"fixtn", "0077"}, {"s_t", "I"}}});
  open(voyage_add);
  EXPECT_EQ(field("kod_tch"), "T077");
  EXPECT_TRUE(m.boxes.empty());
  w.reset();

  voyages->fntch = "0078";
  ed_exp& e = open(voyage_add);
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", " Not Found TimeCharter Fixture !!! ",
                                msg::icon::stop, msg::buttons::ok}));
  EXPECT_EQ(field("kod_tch"), "");
  pick(e.ref_calltyp, "AGENCY");
  click(e.Yes_no1->save_button());  // the posting is still saved
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(ed_exp_test, the_base_rate_of_a_voyage_with_fixed_rates_is_the_fixture_s) {
  r.spr.spr_isroefix = true;
  voyages->fixroe = true;
  std::vector<rate_request> requests;
  scoped_rate_dialog fixed([&requests](run&, const rate_request& q) {
    requests.push_back(q);
    return 1.2;
  });
  ed_exp& e = open(voyage_add);
  pick(e.ref_calltyp, "AGENCY");
  pick(e.edit_exp->ref_callcdem, "EUR");
  type(e.edit_exp->txtam, "100");
  e.edit_exp->txtroe_acc->setFocus();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].fixture_mode);
  EXPECT_EQ(requests[0].fix_year, "2005");
  EXPECT_EQ(requests[0].fix_number, "0042");
  expect_money(shown(), {100, 1, 0, 1.2, 120}, "fixed rate");
}

TEST_F(ed_exp_test, a_panel_currency_reaches_the_money_panel_and_marks_the_change) {
  ed_exp& e = open({"oFormExpens", "ADD", "B", "BUNKER", "", "A001"});
  add_rows(path_of("MTYP"), {{{"typ", "BB"},
                              {"acc_name", "FUEL"},
                              {"razdel", "B"},
                              {"typ_frei", "B"},
                              {"own_exp", "G"}}});
  pick(e.ref_calltyp, "FUEL");
  auto* bunk = dynamic_cast<ed_exp_bunk*>(e.edit_exp_add);
  ASSERT_NE(bunk, nullptr);
  e.waschanged = false;
  pick(bunk->ref_callcur, "GBP");
  EXPECT_EQ(field("cur"), "GBP");
  EXPECT_EQ(utf8(e.edit_exp->ref_callcdem->ref_name()->text()), "GBP");
  EXPECT_TRUE(e.waschanged);
  type(bunk->txtqty, "250.5");
  type(bunk->txtprice, "300");
  EXPECT_EQ(shown().amount, 75150);
  m.answers.push_back(msg::answer::cancel);
  click(e.Yes_no1->cancel_button());
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Do You Want To Save Edition?", msg::icon::question,
                                msg::buttons::yes_no_cancel, msg::answer::yes}));
  EXPECT_TRUE(e.isVisible());  // Cancel stays in the editor
  m.answers.push_back(msg::answer::no);
  click(e.Yes_no1->cancel_button());
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(e.mp_kod, "");
  EXPECT_TRUE(rows().empty());
}

TEST_F(ed_exp_test, a_new_kind_of_item_swaps_the_panel_and_the_window_s_height) {
  ed_exp& e = open(voyage_add);
  pick(e.ref_calltyp, "AGENCY");
  const int bare = e.height();
  pick(e.ref_calltyp, "COMMISSION");
  auto* com = dynamic_cast<ed_exp_com*>(e.edit_exp_add);
  ASSERT_NE(com, nullptr);
  EXPECT_EQ(e.height(), bare + com->height());
  pick(e.ref_calltyp, "BUNKERS");
  auto* bunk = dynamic_cast<ed_exp_bunk*>(e.edit_exp_add);
  ASSERT_NE(bunk, nullptr);
  EXPECT_EQ(e.height(), bare + bunk->height());
  EXPECT_EQ(e.findChildren<ed_exp_panel*>().size(), 1);
  pick(e.ref_calltyp, "AGENCY");
  EXPECT_EQ(e.edit_exp_add, nullptr);
  EXPECT_EQ(e.height(), bare);
}

TEST_F(ed_exp_test, the_period_panel_shows_till_from_the_days_and_the_date) {
  payves_standin payves;
  app.set_slot("payves", &payves);
  ed_exp& e = open({"oFormPayVes", "ADD", "V", "Separate Expenses", "", ""});
  auto* sep = dynamic_cast<ed_exp_sep*>(e.edit_exp_add);
  ASSERT_NE(sep, nullptr);
  type(e.txtdat_exp, "01.01.2005");
  type(sep->txtqty, "0");
  EXPECT_EQ(utf8(sep->txttill->text()), "01.01.2005");
  type(sep->txtqty, "31");
  EXPECT_EQ(utf8(sep->txttill->text()), "01.02.2005");
  type(e.txtdat_exp, "01.03.2005");  // a new date moves the end
  EXPECT_EQ(utf8(sep->txttill->text()), "01.04.2005");
  w.reset();
}

TEST_F(ed_exp_test, an_edited_posting_gone_at_save_is_told_and_the_editor_stays) {
  posting_in("2005", {{"p_kod", "P001"}, {"r_kod", "D"}, {"typ", "AG"}, {"kod_voy", "V001"}});
  ed_exp& e = open({"oFormExpens", "EDIT", "D", "D/A", "P001", "A001"});
  {
    auto t = xb::table::open(path_of("EXPENS", "2005"));
    t->go_top();
    t->remove();
  }
  click(e.Yes_no1->save_button());
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Source Was Not Found ...", msg::icon::stop,
                                msg::buttons::ok}));
  EXPECT_TRUE(e.isVisible());
}

TEST_F(ed_exp_test, called_as_a_host_calls_it_it_returns_the_saved_key_or_nothing) {
  modal_watch save([this](QWidget* d) {
    auto* e = qobject_cast<ed_exp*>(d);
    if (!e) return;
    pick(e->ref_calltyp, "AGENCY");
    click(e->Yes_no1->save_button());
  });
  const std::string key = ed_exp::call(app, "oFormExpens", "ADD", "D", "D/A", "", "A001");
  EXPECT_FALSE(key.empty());
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].text.at("p_kod"), key);
}

TEST_F(ed_exp_test, called_and_cancelled_it_returns_nothing) {
  modal_watch cancel([](QWidget* d) {
    if (auto* e = qobject_cast<ed_exp*>(d)) click(e->Yes_no1->cancel_button());
  });
  EXPECT_EQ(ed_exp::call(app, "oFormExpens", "ADD", "D", "D/A", "", "A001"), "");
  EXPECT_TRUE(rows().empty());
}

}  // namespace
}  // namespace kelt::testing

#include "ed_exp_test.moc"
#include "moc_voyage_list_standin.cpp"
