// The freight receipts window on the offscreen platform: the cargo lines and receipts of the
// current voyage, the percentage received written back, receipts added through the editor and
// deleted with their deductions, and the voyage's result recomputed after each change, by a
// stand-in voyage list and by the real one. (The voyage list stand-in's Q_OBJECT is moc'ed
// through the include at the end.)
#include "voyage_accounts/freight.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/window_call.h"
#include "freight_fixture.h"
#include "reference/ref_call.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyage_accounts/ed_frt.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class freight_test : public freight_test_base {
 protected:
  ~freight_test() override { w.reset(); }

  freight& open() {
    w = std::make_unique<freight>(app, nullptr);
    app.set_slot("freight", w.get());
    w->init_frei();
    return *w;
  }
  static std::vector<std::string> row(QTreeWidget* list, int i) {
    std::vector<std::string> v;
    const QTreeWidgetItem* item = list->topLevelItem(i);
    for (int c = 0; c < item->columnCount(); ++c) v.push_back(item->text(c).toStdString());
    return v;
  }
  // The receipt editor filled as a user does: 50 % on 14.03.2005 into account 001 with 30 bank
  // charges, then saved.
  static void enter_half_received(QWidget* dialog) {
    auto* e = qobject_cast<voyage_accounts::ed_frt*>(dialog);
    ASSERT_TRUE(e);
    QApplication::setActiveWindow(e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    type(e->txtdate, "14.03.2005");
    type(e->ref_callacct->ref_name(), "001");
    type(e->txtpct, "50");
    type(e->txtbank, "30");
    e->txtroeacc->setFocus();
    e->Yes_no1->save_button()->click();
  }
  void press_delete(int receipt) {
    w->list_frt->setCurrentItem(w->list_frt->topLevelItem(receipt));
    w->list_frt->setFocus();
    QTest::keyClick(w->list_frt, Qt::Key_Delete);
  }

  std::unique_ptr<freight> w;
};

TEST_F(freight_test, the_lists_show_the_line_and_its_receipts_and_write_the_percentage_received) {
  book(40);
  book(35.5);
  freight& f = open();
  EXPECT_EQ(f.windowTitle().toStdString(), "ANNA Voy 7 FREIGHT");
  ASSERT_EQ(f.list_carg->topLevelItemCount(), 1);
  EXPECT_EQ(row(f.list_carg, 0),
            (std::vector<std::string>{"WHEAT", "50000.000 MT", "        2.00 USD", "   100000.00",
                                      "     4750.00"}));
  ASSERT_EQ(f.list_frt->topLevelItemCount(), 2);
  EXPECT_EQ(f.list_frt->headerItem()->text(5).toStdString(), "  Net, USD");
  // 40 %: F 40 000, C 1 000, bank 30; net less 500 management and 400 other commission.
  EXPECT_EQ(row(f.list_frt, 0), (std::vector<std::string>{"14.03.2005", " 40%", "    38970.00 USD",
                                                          "001", "    38070.00", "    38070.00"}));
  EXPECT_EQ(row(f.list_frt, 1)[1], " 36%") << "35.5 shown without decimals";
  EXPECT_EQ(line_number("v_pct"), 75.5);
  EXPECT_EQ(f.av_pct, std::vector<double>{75.5});
}

TEST_F(freight_test, deleting_one_of_two_same_date_receipts_keeps_the_other_with_its_deductions) {
  const std::string first = book(40);
  const std::string second = book(35.5);
  freight& f = open();
  m.answers.push_back(msg::answer::yes);
  press_delete(0);
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor ** Delete **", "Delete Freight 14.03.2005 ?",
                                msg::icon::question, msg::buttons::yes_no, msg::answer::yes}));
  ASSERT_EQ(f.akodes2, std::vector<std::string>{second});
  const std::vector<std::string> left = postings();
  ASSERT_EQ(left.size(), 5u);
  for (size_t i = 1; i < left.size(); ++i) EXPECT_EQ(left[i].substr(0, 4), second);
  EXPECT_EQ(line_number("v_pct"), 35.5);
  EXPECT_EQ(voyages->steps(), QStringList{"refresh_inc"});

  m.answers.push_back(msg::answer::no);
  press_delete(0);
  EXPECT_EQ(postings().size(), 5u) << "No keeps it";
  EXPECT_EQ(voyages->steps().size(), 1);
  (void)first;
}

TEST_F(freight_test, deleting_the_only_receipt_clears_the_percentage_and_the_net_income) {
  book(50);
  voyages->refresh_inc();
  EXPECT_EQ(voyage_number("net_inc"), 47595);
  open();
  m.answers.push_back(msg::answer::yes);
  press_delete(0);
  EXPECT_TRUE(postings().empty()) << "the receipt and its four deductions";
  EXPECT_EQ(line_number("v_pct"), 0);
  EXPECT_EQ(voyage_number("net_inc"), 0);
}

TEST_F(freight_test, a_receipt_added_through_its_page_is_listed_and_reaches_the_result) {
  freight& f = open();
  show_active(f);
  ASSERT_EQ(f.list_frt->topLevelItemCount(), 0);
  modal_watch watch(enter_half_received);
  f.frt_pages->setCurrentIndex(2);  // ADD
  EXPECT_EQ(watch.seen(), 1);
  EXPECT_EQ(f.frt_pages->currentIndex(), 0) << "back to the list";
  ASSERT_EQ(f.list_frt->topLevelItemCount(), 1);
  EXPECT_EQ(row(f.list_frt, 0)[4], "    47595.00");
  EXPECT_EQ(line_number("v_pct"), 50);
  EXPECT_EQ(voyage_number("net_inc"), 47595);
  EXPECT_EQ(voyages->steps(), QStringList{"refresh_inc"});
}

TEST_F(freight_test, the_cargo_page_edits_the_line_and_lists_it_again) {
  book(40);
  freight& f = open();
  show_active(f);
  modal_watch watch([this](QWidget* dialog) {
    auto* e = qobject_cast<voyage_accounts::ed_frt*>(dialog);
    ASSERT_TRUE(e);
    QApplication::setActiveWindow(e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    EXPECT_TRUE(e->txtqty->isEnabled()) << "the cargo mode";
    EXPECT_EQ(e->receipt_key(), w->akodes2.front()) << "with the line's first receipt";
    type(e->txtcmchr, "5");
    e->Yes_no1->save_button()->click();
  });
  f.cargo_pages->setCurrentIndex(1);  // EDIT
  EXPECT_EQ(watch.seen(), 1);
  EXPECT_EQ(f.cargo_pages->currentIndex(), 0);
  EXPECT_EQ(row(f.list_carg, 0)[4], "     7250.00") << "5 + 1.25 + 1 % of 100 000";
  EXPECT_EQ(row(f.list_frt, 0)[2], "    37970.00 USD") << "the receipt recomputed at 5 %";
  EXPECT_EQ(voyages->steps(), QStringList{"refresh_inc"});
}

TEST_F(freight_test, a_voyage_without_a_fixture_year_lists_nothing_and_opens_nothing) {
  voyages->current = "V002";
  freight& f = open();
  EXPECT_EQ(f.list_carg->topLevelItemCount(), 0);
  EXPECT_EQ(f.list_frt->topLevelItemCount(), 0);
  modal_watch watch([](QWidget* dialog) { dialog->close(); });
  f.frt_pages->setCurrentIndex(2);
  f.cargo_pages->setCurrentIndex(1);
  QTest::qWait(20);
  EXPECT_EQ(watch.seen(), 0);
  EXPECT_TRUE(voyages->steps().isEmpty());
}

TEST_F(freight_test, the_voyage_list_opens_it_by_name) {
  EXPECT_EQ(app.dosinglform("freight"), "OPEN");
  ASSERT_TRUE(app.slot("freight"));
  EXPECT_TRUE(call_window(app, "oFormFreight", "init_frei"));
  EXPECT_EQ(app.slot("freight")->windowTitle().toStdString(), "ANNA Voy 7 FREIGHT");
  delete app.slot("freight");
}

// The real voyage list in place of the stand-in: its Freight button opens the window, and the
// result it stores after a receipt is saved or deleted there is the voyage engine's own.
class freight_voyage_list_test : public freight_test {
 protected:
  freight_voyage_list_test() {
    voyages.reset();
    r.home_mem = dir("user.mem");
    for (const char* t : {"K_STAT", "ACT_VOY", "SHELT", "VESSEL", "PORTS"}) make(t);
  }
  ~freight_voyage_list_test() override {
    if (QWidget* list = app.slot("operat")) list->close();
    flush_deletes();
  }
};

TEST_F(freight_voyage_list_test, a_receipt_saved_or_deleted_changes_the_lists_stored_net_income) {
  ASSERT_EQ(app.dosinglform("operat"), "OPEN");
  QWidget* list = app.slot("operat");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(call_window(app, "operat", "mkod_voy")->toString().toStdString(), "V001");
  auto* button = list->findChild<QAbstractButton*>(QStringLiteral("ComFrt"));
  ASSERT_NE(button, nullptr);
  button->click();
  auto* f = qobject_cast<freight*>(app.slot("freight"));
  ASSERT_NE(f, nullptr);
  show_active(*f);
  EXPECT_EQ(f->windowTitle().toStdString(), "ANNA Voy 7 FREIGHT");
  EXPECT_EQ(voyage_number("net_inc"), 0);

  modal_watch watch(enter_half_received);
  f->frt_pages->setCurrentIndex(2);  // ADD
  ASSERT_EQ(watch.seen(), 1);
  ASSERT_EQ(f->list_frt->topLevelItemCount(), 1);
  // The voyage has no costs: 50 % received, 50 000 less 1 250 charterers', 625 management,
  // 500 other commission and 30 bank charges, 47 595; and 50 % due, 47 625 net of the same
  // commissions.
  EXPECT_EQ(voyage_number("net_inc"), 95220);

  m.answers.push_back(msg::answer::yes);
  f->list_frt->setCurrentItem(f->list_frt->topLevelItem(0));
  f->list_frt->setFocus();
  QTest::keyClick(f->list_frt, Qt::Key_Delete);
  EXPECT_EQ(m.last().text, "Delete Freight 14.03.2005 ?");
  EXPECT_EQ(f->list_frt->topLevelItemCount(), 0);
  // All of it due again: 100 000 less 2 500, 1 250 and 1 000; no bank charges.
  EXPECT_EQ(voyage_number("net_inc"), 95250);
  EXPECT_EQ(m.count(), 1u) << "nothing told but the question";
}

}  // namespace
}  // namespace kelt::testing

#include "moc_freight_fixture.cpp"
#include "moc_voyage_list_standin.cpp"
