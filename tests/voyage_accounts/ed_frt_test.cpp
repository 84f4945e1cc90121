// The freight receipt editor on the offscreen platform: the receipt typed field by field,
// Save writing the cargo line and the receipt's postings, the refusals, and the cargo lines
// editor kept as it was.
#include "voyage_accounts/ed_frt.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "app/window_call.h"
#include "data/roe.h"
#include "freight_fixture.h"
#include "reference/ref_call.h"
#include "ui/record_objects.h"
#include "ui/txt.h"
#include "ui/yes_no.h"

namespace kelt::testing {
namespace {

using voyage_accounts::ed_frt;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// The cargo lines editor in its slot: its mode, and each reload counted.
class cargo_lines_standin : public QWidget {
  Q_OBJECT
 public:
  Q_INVOKABLE QString what_do() const { return mode; }
  Q_INVOKABLE void ini_fix() { ++reloads; }
  QString mode = QStringLiteral("VIEW");
  int reloads = 0;
};

class ed_frt_test : public freight_test_base {
 protected:
  static std::string text_of(txt* f) { return std::string(xb::trim(f->text().toStdString())); }
  // Enters a field and leaves it without typing, as a user tabbing through.
  static void enter(txt* f) {
    f->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f, Qt::Key_Tab);
  }
  void save(ed_frt& e) { e.Yes_no1->save_button()->click(); }
};

TEST_F(ed_frt_test, the_receipt_typed_field_by_field_under_both_settings) {
  struct setting {
    int calcmancomm;
    const char* m;
    const char* nr;
    const char* stored_m;
  };
  for (const setting& s :
       {setting{1, "625.00", "47 595.00", "625.00"}, setting{2, "609.38", "47 610.63", "609.38"}}) {
    SCOPED_TRACE(s.calcmancomm);
    r.spr.spr_calcmancomm = s.calcmancomm;
    ed_frt e(app, nullptr);
    ASSERT_TRUE(e.init("L001", "", "PAY"));
    show_active(e);
    EXPECT_EQ(e.windowTitle().toStdString(), " << EDIT FREIGHT >> NORDIC OWNERS");
    EXPECT_FALSE(e.txtqty->isEnabled()) << "PAY keeps the cargo fields closed";
    EXPECT_TRUE(e.txtcmchr->isEnabled());
    type(e.txtdate, "14.03.2005");
    type(e.ref_callacct->ref_name(), "001");
    EXPECT_EQ(e.labacccur->text().toStdString(), "USD");
    EXPECT_TRUE(e.txtroe->isEnabled());
    type(e.txtpct, "50");
    enter(e.txtroe);
    type(e.txtbank, "30");
    enter(e.txtroeacc);
    const frt_chain& f = e.figures();
    EXPECT_EQ(f.f, 50000);
    EXPECT_EQ(f.c, 1250);
    EXPECT_EQ(f.n, 48750);
    EXPECT_EQ(f.r, 1);
    EXPECT_EQ(f.a, 48750);
    EXPECT_EQ(f.received, 48720);
    EXPECT_EQ(f.o, 500);
    EXPECT_EQ(f.k, 1);
    EXPECT_EQ(text_of(e.txtman), s.m);
    EXPECT_EQ(text_of(e.txtnr), s.nr);
    EXPECT_EQ(text_of(e.txtnrb), s.nr);
    EXPECT_EQ(e.ref_callacctman->ref_name()->text().toStdString(), "001");
    EXPECT_EQ(e.txtdatman->value().as_date(), xb::date::from_ymd(2005, 3, 14));
    type(e.ref_callacctman->ref_name(), "002");
    EXPECT_EQ(e.figures().acctduno, "001") << "a GBP account gives way to the receipt's";

    save(e);
    EXPECT_EQ(e.mp_kod, "L001");
    const std::vector<std::string> all = postings();
    ASSERT_EQ(all.size(), s.calcmancomm == 1 ? 5u : 10u) << "five postings for each receipt";
    const std::vector<std::string> rows(all.end() - 5, all.end());
    const std::string k = e.receipt_key();
    EXPECT_EQ(rows[0], "|FRT|50000.00|50000.00|50000.00");
    EXPECT_EQ(rows[1], k + "|CCHR|1250.00|1250.00|1250.00");
    EXPECT_EQ(rows[2], k + "|CMAN|" + s.stored_m + "|" + s.stored_m + "|" + s.stored_m);
    EXPECT_EQ(rows[3], k + "|COTH|500.00|500.00|500.00");
    EXPECT_EQ(rows[4], k + "|BANK|30.00|30.00|30.00");
    EXPECT_EQ(line_number("dunor"), 1) << "the account is in the freight currency";
  }
}

TEST_F(ed_frt_test, a_third_currency_account_has_its_rate_from_the_amount_credited) {
  scoped_rate_dialog dialog(
      [](run&, const rate_request& q) { return q.currency == "GBP" ? 1.6 : 0; });
  ed_frt e(app, nullptr);
  ASSERT_TRUE(e.init("L001", "", "PAY"));
  show_active(e);
  type(e.txtdate, "14.03.2005");
  type(e.ref_callacct->ref_name(), "002");
  EXPECT_FALSE(e.txtroe->isEnabled());
  EXPECT_TRUE(e.txtacc->isEnabled());
  EXPECT_EQ(e.labkcur->text().toStdString(), "GBP");
  type(e.txtpct, "50");
  type(e.txtacc, "39000");
  EXPECT_DOUBLE_EQ(e.figures().r, 0.8);
  type(e.txtbank, "24");
  enter(e.txtroeacc);
  EXPECT_DOUBLE_EQ(e.figures().k, 1.6) << "the rate of GBP, asked on entering k";
  save(e);
  const std::vector<std::string> rows = postings();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4].substr(rows[4].find('|')), "|BANK|30.00|24.00|38.40") << "B / r in USD";
  EXPECT_EQ(line_number("dunor"), 0) << "k is not the freight currency's rate";
}

TEST_F(ed_frt_test, a_receipt_without_an_account_saved_before_k_was_entered_has_k_proposed) {
  ed_frt e(app, nullptr);
  ASSERT_TRUE(e.init("L001", "", "PAY"));
  show_active(e);
  EXPECT_EQ(e.figures().r, 1) << "no account: r is 1";
  EXPECT_EQ(e.labkcur->text().toStdString(), "USD");
  type(e.txtdate, "14.03.2005");
  type(e.txtpct, "50");
  EXPECT_EQ(e.figures().m, 625) << "the commissions are there without an account";
  save(e);
  const std::vector<std::string> rows = postings();
  ASSERT_EQ(rows.size(), 4u) << "no bank charges";
  EXPECT_EQ(rows[0], "|FRT|50000.00|50000.00|50000.00") << "k 1 for the base currency";
  auto t = xb::table::open(path_of("EXPENS"));
  for (t->go_top(); !t->eof(); t->skip()) {
    EXPECT_EQ(xb::trim(t->text("cur_acc")), "");
    EXPECT_EQ(t->num("roe_acc"), 1);
  }
}

TEST_F(ed_frt_test, a_missing_item_refuses_the_save_before_anything_is_written) {
  r.kod_com_oth = "";
  ed_frt e(app, nullptr);
  ASSERT_TRUE(e.init("L001", "", "PAY"));
  show_active(e);
  type(e.txtcmchr, "3");
  type(e.ref_callacct->ref_name(), "001");
  type(e.txtpct, "50");
  enter(e.txtroeacc);
  save(e);
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor",
                                "No Item Type For Other Commission In Item Types: Nothing Was "
                                "Saved ...",
                                msg::icon::stop, msg::buttons::ok}));
  EXPECT_TRUE(postings().empty());
  EXPECT_EQ(line_number("cmchr"), 2.5) << "the cargo line is not written either";
  EXPECT_EQ(e.mp_kod, "L001") << "still open";
  EXPECT_TRUE(e.result() == 0);
}

TEST_F(ed_frt_test, an_edited_receipt_takes_the_lines_percentages_and_keeps_its_postings_at_zero) {
  const std::string key = book(50);
  const std::vector<std::string> before = postings();
  {
    auto t = xb::table::open(path_of("CH_CARG"), {.exclusive = true});
    t->go_top();
    t->put("cmchr", xb::value(5.0));
  }
  ed_frt e(app, nullptr);
  ASSERT_TRUE(e.init("L001", key, "PAY"));
  show_active(e);
  EXPECT_EQ(e.figures().c, 2500) << "commissions from the line's present percentages";
  EXPECT_EQ(e.figures().b, 30);
  EXPECT_EQ(e.ref_callacct->ref_name()->text().toStdString(), "001");
  type(e.txtfrt, "0");
  EXPECT_EQ(e.figures().p, 0);
  type(e.txtcmoth, "2");
  save(e);
  EXPECT_EQ(e.mp_kod, "L001");
  EXPECT_EQ(line_number("cmoth"), 2) << "the cargo line is written";
  EXPECT_EQ(postings(), before) << "with F 0 the postings stay as they were";
}

TEST_F(ed_frt_test, cancel_after_opening_a_stored_receipt_asks_and_writes_nothing_on_no) {
  const std::string key = book(50);
  const std::vector<std::string> before = postings();
  ed_frt e(app, nullptr);
  ASSERT_TRUE(e.init("L001", key, "PAY"));
  m.answers.push_back(msg::answer::no);
  e.Yes_no1->cancel_button()->click();
  EXPECT_EQ(m.last().text, "Do You Want To Save Edition?");
  EXPECT_EQ(e.mp_kod, "");
  EXPECT_EQ(postings(), before);
}

TEST_F(ed_frt_test, the_cargo_lines_editor_keeps_its_record_object_and_reloads_only_at_rest) {
  auto held = record_objects::of(app).declare("CH_CARG",
                                              xb::table::open(path_of("CH_CARG"))->blank_record());
  (*held)["cqtty"] = xb::value(123.0);  // an unsaved edit of the cargo lines editor
  cargo_lines_standin lines;
  app.set_slot("fixts_2", &lines);
  for (const char* mode : {"EDIT", "VIEW"}) {
    SCOPED_TRACE(mode);
    lines.mode = QString::fromLatin1(mode);
    lines.reloads = 0;
    ed_frt e(app, nullptr);
    ASSERT_TRUE(e.init("L001", "", "CARGO"));
    EXPECT_TRUE(e.txtqty->isEnabled());
    type(e.txtcmchr, "3");
    save(e);
    EXPECT_EQ(lines.reloads, std::string(mode) == "VIEW" ? 1 : 0);
  }
  EXPECT_EQ(record_objects::of(app).find("CH_CARG"), held);
  EXPECT_EQ((*held)["cqtty"].as_number(), 123);
  EXPECT_EQ(line_number("cmchr"), 3);
  app.set_slot("fixts_2", nullptr);
}

TEST_F(ed_frt_test, a_new_quantity_in_cargo_mode_moves_the_gross_and_the_freight_received) {
  ed_frt e(app, nullptr);
  ASSERT_TRUE(e.init("L001", "", "CARGO"));
  show_active(e);
  EXPECT_EQ(e.ref_callcargo->ref_name()->text().toStdString(), "WHEAT");
  EXPECT_TRUE(e.ref_callunit->isEnabled());
  type(e.ref_callacct->ref_name(), "001");
  type(e.txtpct, "50");
  type(e.txtqty, "60000");
  EXPECT_EQ(e.figures().gross, 120000) << "2.00 USD per tonne";
  EXPECT_EQ(e.figures().f, 60000) << "the percent stays";
  EXPECT_EQ(text_of(e.txtgrfrt), "120 000.00");
  enter(e.txtroeacc);
  save(e);
  EXPECT_EQ(line_number("grfrt"), 120000);
  EXPECT_EQ(line_number("cqtty"), 60000);
  EXPECT_EQ(postings().front(), "|FRT|60000.00|60000.00|60000.00");
  EXPECT_TRUE(m.boxes.empty()) << m.boxes.front().text;
}

TEST_F(ed_frt_test, a_line_gone_or_no_current_voyage_opens_nothing) {
  ed_frt gone(app, nullptr);
  EXPECT_FALSE(gone.init("L009", "", "PAY"));
  EXPECT_EQ(m.last().text, "Source Was Not Found ...");
  voyages->current = "V999";
  ed_frt none(app, nullptr);
  EXPECT_FALSE(none.init("L001", "", "PAY"));
}

}  // namespace
}  // namespace kelt::testing

#include "ed_frt_test.moc"
#include "moc_freight_fixture.cpp"
#include "moc_voyage_list_standin.cpp"
