// The separate payments window on the offscreen platform, opened by name as the voyage list
// opens it: what init_expens shows, the section switch with the item lookup, the period
// filter of another year, the sort buttons, Delete with its question, Add and Edit through the
// posting editor, and the report PAYVES read back from its PDF.
#include "voyage_accounts/payves.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "app/window_call.h"
#include "data/roe.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "reference/ref_call.h"
#include "test_clock.h"
#include "ui/print_com.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyage_accounts/ed_exp.h"
#include "voyage_accounts/ed_exp_oth.h"
#include "voyage_accounts/ed_exp_panel.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

xb::date day(int d, int m, int y = 2005) {
  return xb::date::from_ymd(y, m, d);
}

// ANNA's separate payments of 2005 under two owners in both sections, and one of 2004.
class payves_test : public ui_test {
 protected:
  payves_test() {
    r.areas.set_environment(clock);
    r.spr.spr_cur = "USD";
    r.spr.spr_acct = "000";
    for (const char* t : {"ACC_INF", "DEL", "CURVAL", "CURVFIX", "FIRM", "CHART"}) make(t);
    add_rows(make("KLASVAL"), {{{"kod_val", "USD"}, {"val_engnam", "DOLLAR"}},
                               {{"kod_val", "EUR"}, {"val_engnam", "EURO"}}});
    add_rows(make("ACCOUNTS"),
             {{{"acc_id", "000"}, {"acc_cur", "USD"}}, {{"acc_id", "001"}, {"acc_cur", "USD"}}});
    add_rows(make("MTYP"), {item("CREW", "CREW WAGES", "V"), item("INSU", "INSURANCE", "VG"),
                            item("REPA", "REPAIRS", "G")});
    add_rows(make("EXPENS"), {posting("P001", "V", "OWN1", "CREW", day(1, 1), "EUR", 300, 330),
                              posting("P002", "V", "OWN2", "INSU", day(15, 3), "USD", 1200, 1200),
                              posting("P003", "V", "OWN1", "CREW", day(31, 12), "USD", 50, 50),
                              posting("P004", "G", "OWN1", "REPA", day(10, 2), "USD", 700, 700),
                              posting("P005", "G", "OWN2", "INSU", day(1, 4), "USD", 80, 80)});
    add_rows(make("EXPENS", "2004"),
             {posting("P101", "V", "OWN1", "CREW", day(9, 9, 2004), "USD", 90, 90)});
  }
  ~payves_test() override {
    if (QWidget* w = app.slot("payves")) delete w;
  }

  static field_values item(const char* typ, const char* name, const char* sections) {
    return {{"typ", typ},
            {"acc_name", name},
            {"razdel", sections},
            {"typ_frei", "O"},
            {"own_exp", "O"}};
  }
  static field_values posting(const char* key, const char* section, const char* owner,
                              const char* typ, xb::date d, const char* cur, double amount,
                              double amount_dm) {
    return {{"p_kod", key},     {"p_vessel", "ANNA"},    {"r_kod", section}, {"p_sown", owner},
            {"typ", typ},       {"dat_exp", d},          {"acct", "001"},    {"cur", cur},
            {"amount", amount}, {"amount_dm", amount_dm}};
  }

  // Opens the window by name, as the voyage list's button does, and loads it.
  payves& open(const char* year = "2005", const char* owner = "OWN1") {
    EXPECT_EQ(app.dosinglform("Payves"), "OPEN");
    call_window(app, "payves", "init_expens",
                {QStringLiteral("ANNA"), QString::fromLatin1(year), QString::fromLatin1(owner)});
    auto* w = qobject_cast<payves*>(app.slot("payves"));
    EXPECT_NE(w, nullptr);
    show_active(*w);
    return *w;
  }

  // The list as shown: "<item>|<date>|<amount>|<currency>|<account>|<base amount>".
  static std::vector<std::string> shown_rows(const payves& w) {
    std::vector<std::string> v;
    for (int i = 0; i < w.list_exp->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* it = w.list_exp->topLevelItem(i);
      std::string row;
      for (int c = 0; c < it->columnCount(); ++c) {
        row += (c ? "|" : "") + it->text(c).trimmed().toStdString();
      }
      v.push_back(row);
    }
    return v;
  }
  static std::vector<std::string> items(const payves& w) {
    std::vector<std::string> v;
    for (int i = 0; i < w.list_exp->topLevelItemCount(); ++i) {
      v.push_back(w.list_exp->topLevelItem(i)->text(0).toStdString());
    }
    return v;
  }
  static std::string total(const payves& w) { return w.txttotal->text().trimmed().toStdString(); }

  // Types into a field and leaves it with Enter, as a user does.
  static void type(QLineEdit* f, const QString& text) {
    f->setFocus(Qt::TabFocusReason);
    f->selectAll();
    QTest::keyClicks(f, text);
    QTest::keyClick(f, Qt::Key_Return);
  }
  static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  void press_delete(payves& w, int row) {
    w.list_exp->setCurrentItem(w.list_exp->topLevelItem(row));
    w.list_exp->setFocus();
    QTest::keyClick(w.list_exp, Qt::Key_Delete);
  }

  // The postings of a year, "<key>|<owner>|<section>|<amount>", read apart from the run.
  std::vector<std::string> stored(const char* year = "2005") const {
    std::vector<std::string> v;
    auto t = xb::table::open(path_of("EXPENS", year));
    for (t->go_top(); !t->eof(); t->skip()) {
      v.push_back(std::string(xb::trim(t->text("p_kod"))) + "|" +
                  std::string(xb::trim(t->text("p_sown"))) + "|" + t->text("r_kod") + "|" +
                  std::string(xb::trim(xb::str(t->num("amount"), 12, 2))));
    }
    return v;
  }

  kelt_test::test_clock clock;  // today is 14.03.2005
  scoped_rate_dialog dialog{[](run&, const rate_request&) { return 1.0; }};
};

TEST_F(payves_test, opened_by_name_it_lists_the_vessels_owners_payments_of_the_year) {
  payves& w = open();
  EXPECT_EQ(app.slot("oFormPayVes"), &w) << "the host name the posting editor is given";
  EXPECT_EQ(w.windowTitle().toStdString(), "ANNA Separate Payments");
  EXPECT_TRUE(w.own_option->isChecked());
  // Both owners, in date order, with the total in the base currency.
  EXPECT_THAT(shown_rows(w), ElementsAre("CREW WAGES|01.01.2005|300.00|EUR|001|330.00",
                                         "INSURANCE|15.03.2005|1200.00|USD|001|1200.00",
                                         "CREW WAGES|31.12.2005|50.00|USD|001|50.00"));
  EXPECT_EQ(total(w), "1 580.00");
  EXPECT_EQ(w.cmd_amount->text().toStdString(), "Amount(USD)");
  EXPECT_TRUE(w.pages->isTabEnabled(1));
  // What the posting editor reads.
  EXPECT_EQ(call_window(app, "oFormPayVes", "myear")->toString().toStdString(), "2005");
  EXPECT_EQ(call_window(app, "oFormPayVes", "mvessel")->toString().toStdString(),
            xb::padr("ANNA", 20));
  EXPECT_EQ(call_window(app, "oFormPayVes", "mkod_sown")->toString().toStdString(), "OWN1");

  // The last call wins: another year and owner.
  call_window(app, "payves", "init_expens",
              {QStringLiteral("ANNA"), QStringLiteral("2004"), QStringLiteral("OWN2")});
  EXPECT_THAT(shown_rows(w), ElementsAre("CREW WAGES|09.09.2004|90.00|USD|001|90.00"));
  EXPECT_EQ(call_window(app, "payves", "mkod_sown")->toString().toStdString(), "OWN2");
  // Opening again only shows it.
  EXPECT_EQ(app.dosinglform("payves"), "SHOW");
}

TEST_F(payves_test, a_section_switch_clears_the_item_filter) {
  payves& w = open();
  type(w.ref_calltyp->ref_name(), QStringLiteral("CREW WAGES"));
  EXPECT_EQ(w.property("mtyp").toString().toStdString(), "CREW");
  EXPECT_THAT(items(w), ElementsAre("CREW WAGES", "CREW WAGES"));
  EXPECT_EQ(total(w), "380.00");

  click(w.gross_option);
  EXPECT_EQ(w.mr_kod(), "G");
  EXPECT_EQ(w.type_list(), "GROSS");
  EXPECT_TRUE(w.ref_calltyp->ref_name()->text().isEmpty());
  EXPECT_TRUE(w.property("mtyp").toString().trimmed().isEmpty());
  EXPECT_THAT(items(w), ElementsAre("REPAIRS", "INSURANCE")) << "every item of section G";
  EXPECT_EQ(total(w), "780.00");
  // The lookup now offers the items of G only.
  type(w.ref_calltyp->ref_name(), QStringLiteral("CREW WAGES"));
  EXPECT_TRUE(w.ref_calltyp->ref_name()->text().isEmpty());
  EXPECT_THAT(items(w), ElementsAre("REPAIRS", "INSURANCE"));
  type(w.ref_calltyp->ref_name(), QStringLiteral("REPAIRS"));
  EXPECT_THAT(items(w), ElementsAre("REPAIRS"));

  click(w.own_option);
  EXPECT_EQ(w.mr_kod(), "V");
  EXPECT_THAT(items(w), ElementsAre("CREW WAGES", "INSURANCE", "CREW WAGES"));
}

TEST_F(payves_test, the_period_takes_postings_on_from_and_till) {
  payves& w = open();
  EXPECT_FALSE(w.txtfrom->isEnabled());
  click(w.check_period);
  EXPECT_TRUE(w.txtfrom->isEnabled());
  EXPECT_EQ(w.txtfrom->text().toStdString(), "01.01.2005");
  EXPECT_EQ(w.txttill->text().toStdString(), "31.12.2005");
  EXPECT_EQ(items(w).size(), 3u) << "postings on both ends of the year";
  type(w.txtfrom, QStringLiteral("15.03.2005"));
  EXPECT_THAT(shown_rows(w), ElementsAre("INSURANCE|15.03.2005|1200.00|USD|001|1200.00",
                                         "CREW WAGES|31.12.2005|50.00|USD|001|50.00"));
  type(w.txttill, QStringLiteral("15.03.1905"));  // the century rule
  EXPECT_EQ(w.txttill->text().toStdString(), "15.03.2005");
  EXPECT_THAT(items(w), ElementsAre("INSURANCE"));
  EXPECT_EQ(total(w), "1 200.00");
  click(w.check_period);
  EXPECT_FALSE(w.txtfrom->isEnabled());
  EXPECT_EQ(items(w).size(), 3u) << "off again, every date";
}

TEST_F(payves_test, another_years_list_keeps_its_postings_when_the_period_is_switched_on) {
  // A time charter of the year before: the working year is 2005.
  payves& w = open("2004");
  EXPECT_EQ(w.txtfrom->text().toStdString(), "01.01.2005") << "as made";
  click(w.check_period);
  EXPECT_EQ(w.txtfrom->text().toStdString(), "01.01.2004");
  EXPECT_EQ(w.txttill->text().toStdString(), "31.12.2004");
  EXPECT_THAT(items(w), ElementsAre("CREW WAGES"));
  EXPECT_EQ(total(w), "90.00");
}

TEST_F(payves_test, the_sort_buttons_order_the_list_from_its_first_row) {
  payves& w = open();
  click(w.cmd_amount);
  EXPECT_THAT(items(w), ElementsAre("CREW WAGES", "CREW WAGES", "INSURANCE"));
  EXPECT_EQ(w.list_exp->currentItem(), w.list_exp->topLevelItem(0));
  EXPECT_EQ(w.list_exp->topLevelItem(0)->text(5).trimmed().toStdString(), "50.00");
  click(w.cmd_item);
  EXPECT_THAT(shown_rows(w), ElementsAre("CREW WAGES|01.01.2005|300.00|EUR|001|330.00",
                                         "CREW WAGES|31.12.2005|50.00|USD|001|50.00",
                                         "INSURANCE|15.03.2005|1200.00|USD|001|1200.00"));
  click(w.cmd_original);
  EXPECT_EQ(w.list_exp->topLevelItem(2)->text(2).trimmed().toStdString(), "1200.00");
  click(w.cmd_date);
  EXPECT_EQ(w.list_exp->topLevelItem(0)->text(1).toStdString(), "01.01.2005");
  // A rebuild keeps the order chosen.
  click(w.cmd_amount);
  click(w.gross_option);
  EXPECT_THAT(items(w), ElementsAre("INSURANCE", "REPAIRS"));
}

TEST_F(payves_test, delete_asks_and_deleting_the_last_row_leaves_a_total_of_zero) {
  payves& w = open();
  click(w.gross_option);
  m.answers.push_back(msg::answer::no);
  press_delete(w, 1);
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor ** Delete **", "Delete INSURANCE 80.00 USD ?",
                                msg::icon::question, msg::buttons::yes_no, msg::answer::yes}));
  EXPECT_EQ(stored().size(), 5u) << "No keeps it";

  m.answers.push_back(msg::answer::yes);
  press_delete(w, 1);
  EXPECT_THAT(items(w), ElementsAre("REPAIRS"));
  EXPECT_EQ(total(w), "700.00");
  m.answers.push_back(msg::answer::yes);
  press_delete(w, 0);
  EXPECT_TRUE(items(w).empty());
  EXPECT_EQ(total(w), "0.00");
  EXPECT_FALSE(w.pages->isTabEnabled(1)) << "nothing to edit";
  EXPECT_THAT(stored(),
              ElementsAre("P001|OWN1|V|300.00", "P002|OWN2|V|1200.00", "P003|OWN1|V|50.00"));
  press_delete(w, 0);
  EXPECT_EQ(m.count(), 3u) << "an empty list asks nothing";
}

TEST_F(payves_test, a_payment_added_gets_the_owner_of_the_last_call_and_becomes_current) {
  payves& w = open("2005", "OWN2");
  click(w.cmd_amount);
  modal_watch watch([](QWidget* dialog) {
    auto* e = qobject_cast<ed_exp*>(dialog);
    ASSERT_TRUE(e);
    QApplication::setActiveWindow(e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    EXPECT_EQ(e->windowTitle().toStdString(), "<< ADD >> Separate Expenses");
    type(e->ref_calltyp->ref_name(), QStringLiteral("INSURANCE"));
    type(e->edit_exp->ref_callcdem->ref_name(), QStringLiteral("USD"));
    type(e->edit_exp->txtam, QStringLiteral("500"));
    type(e->edit_exp->ref_callacct->ref_name(), QStringLiteral("001"));
    click(e->Yes_no1->save_button());
  });
  w.pages->setCurrentIndex(2);  // ADD
  EXPECT_EQ(watch.seen(), 1);
  EXPECT_EQ(w.pages->currentIndex(), 0) << "back to the list";
  const std::vector<std::string> left = stored();
  ASSERT_EQ(left.size(), 6u);
  EXPECT_EQ(left.back().substr(left.back().find('|')), "|OWN2|V|500.00");
  // Listed in the order in force, and current.
  EXPECT_THAT(items(w), ElementsAre("CREW WAGES", "CREW WAGES", "INSURANCE", "INSURANCE"));
  ASSERT_NE(w.list_exp->currentItem(), nullptr);
  EXPECT_EQ(w.list_exp->currentItem()->text(1).toStdString(), "14.03.2005");
  EXPECT_EQ(total(w), "2 080.00");
}

TEST_F(payves_test, an_edited_payment_left_out_by_the_filter_leaves_no_row_current) {
  payves& w = open();
  click(w.check_period);
  type(w.txttill, QStringLiteral("30.06.2005"));
  ASSERT_THAT(items(w), ElementsAre("CREW WAGES", "INSURANCE"));
  w.list_exp->setCurrentItem(w.list_exp->topLevelItem(1));
  modal_watch watch([](QWidget* dialog) {
    auto* e = qobject_cast<ed_exp*>(dialog);
    ASSERT_TRUE(e);
    QApplication::setActiveWindow(e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    EXPECT_EQ(e->windowTitle().toStdString(), "<< EDIT >> Separate Expenses");
    EXPECT_EQ(e->edit_exp->txtam->text().trimmed().toStdString(), "1 200.00");
    type(e->txtdat_exp, QStringLiteral("01.07.2005"));
    click(e->Yes_no1->save_button());
  });
  w.pages->setCurrentIndex(1);  // EDIT
  EXPECT_EQ(watch.seen(), 1);
  EXPECT_EQ(w.pages->currentIndex(), 0);
  EXPECT_THAT(items(w), ElementsAre("CREW WAGES"));
  EXPECT_EQ(w.list_exp->currentItem(), nullptr);
  EXPECT_EQ(total(w), "330.00");
}

TEST_F(payves_test, add_without_a_vessel_opens_no_editor) {
  ASSERT_EQ(app.dosinglform("payves"), "OPEN");
  auto* w = qobject_cast<payves*>(app.slot("payves"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->akodes().empty());
  modal_watch watch([](QWidget* dialog) { dialog->close(); });
  w->pages->setCurrentIndex(2);
  QTest::qWait(20);
  EXPECT_EQ(watch.seen(), 0);
  EXPECT_EQ(w->pages->currentIndex(), 0);
}

TEST_F(payves_test, preview_prints_the_list_as_filtered_and_sorted_with_its_total) {
  payves& w = open();
  type(w.ref_calltyp->ref_name(), QStringLiteral("CREW WAGES"));
  click(w.cmd_amount);
  std::vector<std::string> pages;
  w.print->output.preview = [&](const report::document& d, QWidget*) {
    const std::string pdf = dir("TMP") + "/payves.pdf";
    report::write_pdf(d, pdf);
    pages = kelt_test::pdf_pages(pdf);
    std::filesystem::remove(pdf);
  };
  w.print->preview_button()->click();
  ASSERT_EQ(pages.size(), 1u);
  const std::string& p = pages[0];
  for (const char* text : {"ANNA Separate Payments 2005", "Original Owners Extra Expenses",
                           "Amount(USD)", "31.12.2005", "01.01.2005", "330.00", "EUR", "380.00"}) {
    EXPECT_NE(p.find(text), std::string::npos) << text << " in\n" << p;
  }
  EXPECT_EQ(p.find("INSURANCE"), std::string::npos) << "left out by the item filter";
  EXPECT_LT(p.find("31.12.2005"), p.find("01.01.2005")) << "in the order shown";
}

TEST_F(payves_test, beside_the_voyage_list_it_opens_to_its_right_when_both_fit) {
  QWidget voyage_list;  // a stand-in in the voyage list's slot
  voyage_list.setGeometry(10, 60, 300, 400);
  show_active(voyage_list);
  app.set_slot("operat", &voyage_list);
  const int border = (voyage_list.frameGeometry().width() - voyage_list.width()) / 2;
  struct case_ {
    int main_width;
    bool beside;
  };
  for (const case_& c : {case_{1400, true}, case_{800, false}}) {
    SCOPED_TRACE(c.main_width);
    app.main_window()->setGeometry(20, 40, c.main_width, 900);
    ASSERT_EQ(app.dosinglform("payves"), "OPEN");
    QWidget* w = app.slot("payves");
    ASSERT_NE(w, nullptr);
    // Right of the list and its borders, else flush with the main window's right edge.
    EXPECT_EQ(w->pos(),
              QPoint(c.beside ? 20 + 300 + 2 * border : 20 + c.main_width - w->width() - 2 * border,
                     40 + 55));
    delete w;
  }
  app.set_slot("operat", nullptr);
}

TEST_F(payves_test, without_its_list_table_the_window_does_not_open) {
  r.dir_tmp = dir("NO_TMP");
  EXPECT_EQ(app.dosinglform("payves"), "");
  EXPECT_EQ(app.slot("payves"), nullptr);
  ASSERT_EQ(m.count(), 1u);
  EXPECT_THAT(m.last().text, ::testing::StartsWith("Work Table Can't Be Made ..."));
}

TEST_F(payves_test, closing_the_window_erases_its_list_table) {
  payves& w = open();
  const std::string path = w.list_table().path();
  ASSERT_TRUE(std::filesystem::exists(path));
  w.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app.slot("payves"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(r.areas.find("C_EXPENS"), nullptr);
}

}  // namespace
}  // namespace kelt::testing
