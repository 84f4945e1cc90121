// The account editors in the browser on the offscreen platform: an account typed in with its
// currency and company, the hide mark that Cancel does not drop unasked, and the account group's
// two lists (open accounts only, one currency, members kept in order, a hidden or deleted member
// kept on Save).
#include "reference/ed_acct.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include "editor_fixture.h"
#include "reference/ed_accgroup.h"
#include "reference/ed_controls.h"
#include "reference/ref_call.h"

namespace kelt::testing {
namespace {

// Googletest takes ownership of the environment and deletes it, so nothing here may. Being at
// namespace scope, it is registered during static initialisation, before the tests run.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class ed_acct_test : public editor_test {
 protected:
  // The rows are picked to cover the cases of the group's lists: A01 (USD) and A02 (EUR) are open,
  // A03 (USD) is closed, and the group names A03 and A09, an id that has no row in ACCOUNTS.
  // Changing a row here shifts the row numbers that the tests use.
  ed_acct_test() {
    add_rows(make("KLASVAL"), {{{"kod_count", "US"}, {"kod_val", "USD"}, {"val_engnam", "DOLLAR"}},
                               {{"kod_count", "DE"}, {"kod_val", "EUR"}, {"val_engnam", "EURO"}}});
    add_rows(make("FIRM"), {{{"fkey", "F001"}, {"name", "OCEAN LINES"}}});
    add_rows(make("ACCOUNTS"), {{{"acc_id", "A01"},
                                 {"acc_cur", "USD"},
                                 {"acc_firm", "F001"},
                                 {"name_firm", "OCEAN LINES"},
                                 {"acc_note", "MAIN"}},
                                {{"acc_id", "A02"},
                                 {"acc_cur", "EUR"},
                                 {"acc_firm", "F001"},
                                 {"name_firm", "OCEAN LINES"}},
                                {{"acc_id", "A03"}, {"acc_cur", "USD"}, {"isclosed", true}}});
    add_rows(make("ACCGROUP"), {{{"kod", "G001"}, {"gr_name", "DOLLARS"}, {"acclist", "A03,A09"}}});
  }

  static std::vector<std::string> rows(const QListWidget* l) {
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(utf8(l->item(i)->text()));
    return out;
  }
  // A double click delivered to the list itself, laid out as it is once shown.
  static void double_click(QListWidget* l, int row) {
    // Forces the pending layout, because the rectangle asked for next is only meaningful once the
    // items have their places.
    l->doItemsLayout();
    const QPointF at = l->visualItemRect(l->item(row)).center();
    const QPointF global = l->viewport()->mapToGlobal(at);
    // The same four events, in the same order, as Qt delivers for a real double click: press,
    // release, double click, release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      // The buttons state of a mouse event tells what is still held after it, so it is empty on a
      // release and holds the left button otherwise.
      const bool up = type == QEvent::MouseButtonRelease;
      QMouseEvent e(type, at, global, Qt::LeftButton, up ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
      // An item view gets its mouse events through its viewport, and the position is in viewport
      // coordinates. sendEvent returns only after delivery, so an event on the stack is enough.
      QApplication::sendEvent(l->viewport(), &e);
    }
  }
};

// Save must stay disabled with the id alone and with id and currency, and open only with the
// company as well. The one editor object serves both pages, so ADD must also clear what EDIT had
// shown.
TEST_F(ed_acct_test, an_account_needs_its_id_currency_and_company) {
  browse("V_NACCT_ADM", [this](view_kls& v) {
    v.set_page("EDIT");
    auto* ed = editor<ed_acct>(v);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(utf8(ed->text1->text()), "A01");
    EXPECT_EQ(utf8(ed->currency->ref_name()->text()), "USD");
    EXPECT_EQ(utf8(ed->company->ref_name()->text()), "OCEAN LINES");
    EXPECT_FALSE(ed->hide->isChecked());
    // The hide mark alone is a change Cancel asks about.
    QTest::keyClick(ed->hide, Qt::Key_Space);
    // The key press reaches the record being edited at once, before any Save.
    EXPECT_TRUE((*v.rec())["isclosed"].as_logic());
    cancel_asks(v);

    v.set_page("ADD");
    EXPECT_EQ(utf8(ed->company->ref_name()->text()), "");
    ed->text1->setFocus();
    QTest::keyClicks(ed->text1, "a05");
    EXPECT_EQ(utf8(ed->text1->text()), "A05");
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    ed->currency->ref_name()->setFocus();
    QTest::keyClicks(ed->currency->ref_name(), "eur");
    // Return makes the lookup take what was typed, here "eur", which is stored as EUR.
    QTest::keyClick(ed->currency->ref_name(), Qt::Key_Return);
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    ed->company->ref_name()->setFocus();
    QTest::keyClicks(ed->company->ref_name(), "ocean lines");
    QTest::keyClick(ed->company->ref_name(), Qt::Key_Return);
    // Clicking a disabled button does nothing, so this stops the callback early. ASSERT leaves
    // only the lambda; the checks after browse still run.
    ASSERT_TRUE(v.cmd_first()->isEnabled());
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  EXPECT_EQ(stored("ACCOUNTS", "acc_id"), (std::vector<std::string>{"A01", "A02", "A03", "A05"}));
  EXPECT_EQ(stored("ACCOUNTS", "isclosed").size(), 4u);
  auto t = xb::table::open(path_of("ACCOUNTS"));
  t->go(1);
  EXPECT_FALSE(t->logic("isclosed"));  // dropped by No
  // Records count from 1, so the new account is the fourth, behind the three of the constructor.
  t->go(4);
  EXPECT_EQ(t->text("acc_cur"), "EUR");
  // Only the company's name was typed; the lookup supplied its key, and both are stored in the
  // account.
  EXPECT_EQ(t->text("acc_firm"), "F001");
  EXPECT_EQ(xb::trim(t->text("name_firm")), "OCEAN LINES");
}

TEST_F(ed_acct_test, a_group_keeps_its_hidden_and_deleted_members_and_takes_one_currency) {
  browse("V_NGROUP", [this](view_kls& v) {
    v.set_page("EDIT");
    auto* ed = editor<ed_accgroup>(v);
    ASSERT_NE(ed, nullptr);
    // A03 is closed and so not on offer, yet it is shown as a member. A09 has no account row to
    // take a currency from: its line is the id, two spaces and three blanks.
    EXPECT_EQ(rows(ed->accounts),
              (std::vector<std::string>{"A01  USD  MAIN OCEAN LINES", "A02  EUR  OCEAN LINES"}));
    EXPECT_EQ(rows(ed->members), (std::vector<std::string>{"A03  USD", "A09     "}));
    // Saved unchanged, the hidden and the deleted member stay.
    v.cmd_first()->click();
    EXPECT_EQ(stored("ACCGROUP", "acclist"), (std::vector<std::string>{"A03,A09"}));
    v.set_page("EDIT");
    // Row 1 is A09. Removing it leaves A03, whose USD then decides which accounts the group
    // accepts.
    ed->members->setCurrentRow(1);
    QTest::keyClick(ed->members, Qt::Key_Delete);
    EXPECT_TRUE(v.waschanged);
    // Reset by hand so that the next checks see only what the double clicks do, not the removal
    // above.
    v.waschanged = false;
    double_click(ed->accounts, 1);  // EUR: refused without a word
    EXPECT_EQ(ed->members->count(), 1);
    EXPECT_FALSE(v.waschanged);
    double_click(ed->accounts, 0);
    EXPECT_EQ(ed->members->count(), 2);
    EXPECT_TRUE(v.waschanged);
    double_click(ed->accounts, 0);  // held already
    EXPECT_EQ(ed->members->count(), 2);
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  // A09 was removed and A01 appended behind A03; the list is not sorted by id.
  EXPECT_EQ(stored("ACCGROUP", "acclist"), (std::vector<std::string>{"A03,A01"}));
}

// The first member fixes the currency: A02 (EUR) makes the group refuse A01 (USD) until A02 is
// removed, after which A01 is accepted.
TEST_F(ed_acct_test, a_new_group_takes_any_currency_again_once_emptied) {
  browse("V_NGROUP", [this](view_kls& v) {
    v.set_page("ADD");
    auto* ed = editor<ed_accgroup>(v);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->members->count(), 0);
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    double_click(ed->accounts, 1);             // EUR
    EXPECT_FALSE(v.cmd_first()->isEnabled());  // no name yet
    double_click(ed->accounts, 0);             // USD: refused
    EXPECT_EQ(rows(ed->members), (std::vector<std::string>{"A02  EUR"}));
    ed->members->setCurrentRow(0);
    QTest::keyClick(ed->members, Qt::Key_Delete);
    EXPECT_EQ(ed->members->count(), 0);
    double_click(ed->accounts, 0);
    EXPECT_EQ(rows(ed->members), (std::vector<std::string>{"A01  USD"}));
    ed->text1->setFocus();
    QTest::keyClicks(ed->text1, "main");
    ASSERT_TRUE(v.cmd_first()->isEnabled());
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    // A removal alone is a change Cancel asks about.
    v.set_page("EDIT");
    EXPECT_EQ(utf8(ed->text1->text()), "MAIN");
    // The group's only member is removed here, but cancel_asks drops the change, so A01 is still
    // stored at the end.
    ed->members->setCurrentRow(0);
    QTest::keyClick(ed->members, Qt::Key_Delete);
    cancel_asks(v);
    v.cmd_second()->click();
  });
  EXPECT_EQ(stored("ACCGROUP", "gr_name"), (std::vector<std::string>{"DOLLARS", "MAIN"}));
  EXPECT_EQ(stored("ACCGROUP", "acclist"), (std::vector<std::string>{"A03,A09", "A01"}));
  auto t = xb::table::open(path_of("ACCGROUP"));
  t->go(2);
  // The key was never typed, so a filled one shows that saving a new group supplies it.
  EXPECT_FALSE(xb::is_blank(t->text("kod")));
}

}  // namespace
}  // namespace kelt::testing
