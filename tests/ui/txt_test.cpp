#include "ui/txt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/structure.h"
#include "ui/editmess.h"
#include "ui/edt.h"
#include "ui/host.h"
#include "ui/picture.h"
#include "ui/shortcut.h"
#include "ui_fixture.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// A window with entry fields that counts the check_save calls.
class host_window : public QDialog, public change_host {
 public:
  host_window() : layout_(new QVBoxLayout(this)) {}
  void check_save() override { ++check_saves; }
  template <class T>
  T* add(T* w) {
    layout_->addWidget(w);
    return w;
  }
  int check_saves = 0;

 private:
  QVBoxLayout* layout_;
};

std::shared_ptr<xb::record> make_record() {
  auto s = std::make_shared<const xb::structure>(xb::structure{
      xb::field_def::c("vessel", 20), xb::field_def::n("amount", 12, 2),
      xb::field_def::d("dat_exp"), xb::field_def::n("qty", 7, 3), xb::field_def::l("paid")});
  return std::make_shared<xb::record>(s);
}

class txt_test : public frame_test {
 protected:
  txt_test() {
    rec_ = make_record();
    (*rec_)["vessel"] = xb::value("KAPITAN");
    (*rec_)["amount"] = xb::value(0.0);
    (*rec_)["dat_exp"] = xb::value(xb::date());
    (*rec_)["qty"] = xb::value(0.0);
    vessel_ = w_.add(new txt);
    date_ = w_.add(new txt);
    money_ = w_.add(new txt);
    last_ = w_.add(new txt);
    vessel_->bind(rec_, "vessel");
    date_->bind(rec_, "dat_exp");
    money_->set_ismoney(true);
    money_->bind(rec_, "amount");
    last_->bind(rec_, "qty");
    w_.show();
    QApplication::setActiveWindow(&w_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w_));
  }

  // Types into a field as a user does (entering it selects all, so the typing replaces it)
  // and leaves it with Tab.
  void type_and_leave(txt* f, const QString& typed) {
    if (QApplication::focusWidget() == f) (f == vessel_ ? date_ : vessel_)->setFocus();
    f->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f, typed);
    QTest::keyClick(f, Qt::Key_Tab);
  }

  host_window w_;
  std::shared_ptr<xb::record> rec_;
  txt* vessel_;
  txt* date_;
  txt* money_;
  txt* last_;
};

TEST_F(txt_test, a_typed_date_of_1900_to_1949_takes_the_century_20_on_leaving) {
  struct row {
    const char* typed;
    const char* shown;
  };
  const std::vector<row> rows = {
      {"01021949", "01.02.2049"}, {"01011900", "01.01.2000"}, {"29021948", "29.02.2048"},
      {"31121949", "31.12.2049"}, {"01021950", "01.02.1950"}, {"31121899", "31.12.1899"},
      {"15062010", "15.06.2010"},
  };
  for (const row& c : rows) {
    type_and_leave(date_, QString::fromLatin1(c.typed));
    EXPECT_EQ(utf8(date_->displayText()), c.shown) << c.typed;
    EXPECT_EQ((*rec_)["dat_exp"].as_date().text(), c.shown) << c.typed;
    EXPECT_EQ(QApplication::focusWidget(), money_) << c.typed;
  }
}

TEST_F(txt_test, a_date_the_user_did_not_change_keeps_its_century) {
  (*rec_)["dat_exp"] = xb::value(*xb::date::parse("01.02.1949"));
  date_->refresh();
  date_->setFocus(Qt::TabFocusReason);
  QTest::keyClick(date_, Qt::Key_Tab);
  EXPECT_EQ(utf8(date_->displayText()), "01.02.1949");
  EXPECT_EQ((*rec_)["dat_exp"].as_date().text(), "01.02.1949");

  // Once changed, a date shown again by the program is again the program's.
  type_and_leave(date_, "01021930");
  EXPECT_EQ(utf8(date_->displayText()), "01.02.2030");
  (*rec_)["dat_exp"] = xb::value(*xb::date::parse("05.05.1935"));
  date_->refresh();
  date_->setFocus(Qt::TabFocusReason);
  QTest::keyClick(date_, Qt::Key_Tab);
  EXPECT_EQ((*rec_)["dat_exp"].as_date().text(), "05.05.1935");
}

TEST_F(txt_test, a_half_typed_date_is_reported_and_the_last_date_shown_again) {
  (*rec_)["dat_exp"] = xb::value(*xb::date::parse("10.10.2010"));
  date_->refresh();
  type_and_leave(date_, "0102");
  ASSERT_EQ(m_.count(), 1u);
  EXPECT_EQ(m_.last().text, "Invalid Date ...");
  EXPECT_EQ(m_.last().ic, msg::icon::stop);
  EXPECT_EQ(utf8(date_->displayText()), "10.10.2010");
  EXPECT_EQ((*rec_)["dat_exp"].as_date().text(), "10.10.2010");
}

TEST_F(txt_test, money_fields_take_the_money_mask_whatever_mask_was_asked) {
  money_->set_mask("999999999.99");
  EXPECT_EQ(money_->mask(), "999 999 999.99");
  txt plain;
  plain.set_mask("999999999.99");
  plain.set_ismoney(true);
  EXPECT_EQ(plain.mask(), "999 999 999.99");

  struct row {
    double n;
    const char* shown;
  };
  const std::vector<row> rows = {
      {0, "          0.00"},           {0.5, "          0.50"},          {1234.5, "      1 234.50"},
      {1234567.125, "  1 234 567.13"}, {999999999.99, "999 999 999.99"}, {-12.5, "        -12.50"},
      {-1234.125, "     -1 234.13"},   {-99999999.99, "-99 999 999.99"}, {100000, "    100 000.00"},
  };
  for (const row& c : rows) {
    (*rec_)["amount"] = xb::value(c.n);
    money_->refresh();
    EXPECT_EQ(utf8(money_->displayText()), c.shown) << c.n;
  }
}

TEST_F(txt_test, typed_money_is_laid_out_in_the_mask_and_no_wider_than_it) {
  type_and_leave(money_, "1234.5");
  EXPECT_EQ(utf8(money_->displayText()), "      1 234.50");
  EXPECT_DOUBLE_EQ((*rec_)["amount"].as_number(), 1234.5);

  // Ten integer digits and a third decimal do not go in.
  money_->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(money_, "1234567890");
  EXPECT_EQ(utf8(money_->text()), "123456789");
  QTest::keyClicks(money_, ".129");
  EXPECT_EQ(utf8(money_->text()), "123456789.12");
  QTest::keyClick(money_, Qt::Key_Tab);
  EXPECT_EQ(utf8(money_->displayText()), "123 456 789.12");
  EXPECT_DOUBLE_EQ((*rec_)["amount"].as_number(), 123456789.12);

  // A number field without a mask keeps to its field's width and decimals.
  type_and_leave(last_, "123.4567");
  EXPECT_DOUBLE_EQ((*rec_)["qty"].as_number(), 123.456);
  EXPECT_EQ(utf8(last_->displayText()), "123.456");
}

TEST_F(txt_test, each_interactive_change_marks_field_and_window_and_asks_check_save) {
  vessel_->in_edit_form = true;
  // What the program puts in is no change.
  vessel_->set_value(xb::value("OTHER"));
  date_->refresh();
  EXPECT_FALSE(vessel_->waschanged);
  EXPECT_FALSE(w_.waschanged);
  EXPECT_EQ(w_.check_saves, 0);

  last_->setFocus(Qt::TabFocusReason);
  vessel_->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(vessel_, "AB");
  EXPECT_TRUE(vessel_->waschanged);
  EXPECT_TRUE(w_.waschanged);
  EXPECT_EQ(w_.check_saves, 2);
  // The record object follows as the user types.
  EXPECT_EQ((*rec_)["vessel"].as_text(), "AB");
  QTest::keyClick(vessel_, Qt::Key_Backspace);
  EXPECT_EQ(w_.check_saves, 3);
  EXPECT_EQ((*rec_)["vessel"].as_text(), "A");

  // A field outside an editor marks the window but asks nothing.
  w_.waschanged = false;
  type_and_leave(money_, "5");
  EXPECT_TRUE(money_->waschanged);
  EXPECT_TRUE(w_.waschanged);
  EXPECT_EQ(w_.check_saves, 3);

  // The field never clears its own flag; the window may.
  w_.waschanged = false;
  vessel_->refresh();
  EXPECT_TRUE(vessel_->waschanged);
}

TEST_F(txt_test, enter_moves_on_like_tab_and_escape_does_nothing) {
  vessel_->setFocus(Qt::TabFocusReason);
  QTest::keyClick(vessel_, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), date_);
  QTest::keyClick(date_, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(QApplication::focusWidget(), money_);

  // Escape neither changes the field nor reaches the dialog (which would close).
  QTest::keyClicks(money_, "12");
  QTest::keyClick(money_, Qt::Key_Escape);
  EXPECT_TRUE(w_.isVisible());
  EXPECT_EQ(utf8(money_->text()), "12");
  EXPECT_EQ(QApplication::focusWidget(), money_);
}

TEST_F(txt_test, entering_a_field_selects_its_whole_text) {
  vessel_->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(utf8(vessel_->selectedText()), "KAPITAN");
  date_->setFocus(Qt::TabFocusReason);
  // A click into the field selects it too, the click itself notwithstanding.
  QTest::mouseClick(vessel_, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(QApplication::focusWidget(), vessel_);
  EXPECT_EQ(utf8(vessel_->selectedText()), "KAPITAN");
}

TEST_F(txt_test, text_fields_take_no_more_than_their_field_holds) {
  vessel_->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(vessel_, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ((*rec_)["vessel"].as_text(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(txt_test, binding_refuses_members_it_cannot_show) {
  txt f;
  EXPECT_THROW(f.bind(rec_, "nosuch"), xb::xbase_error);
  EXPECT_THROW(f.bind(rec_, "paid"), xb::xbase_error);
}

TEST_F(txt_test, txtview_only_shows) {
  txtview v;
  v.set_value(xb::value(*xb::date::parse("03.04.2005")));
  EXPECT_FALSE(v.isEnabled());
  EXPECT_EQ(utf8(v.displayText()), "03.04.2005");
}

TEST_F(txt_test, right_click_opens_the_installed_shortcut_menu_for_the_control) {
  std::vector<QWidget*> opened;
  set_shortcut_menu([&](QWidget* control, const QPoint&) { opened.push_back(control); });
  auto* box = w_.add(new edt);
  for (QWidget* target : std::vector<QWidget*>{vessel_, box}) {
    QWidget* receiver = target == box ? box->viewport() : target;
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2),
                        receiver->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(receiver, &e);
  }
  set_shortcut_menu({});
  EXPECT_EQ(opened, (std::vector<QWidget*>{vessel_, box}));
}

TEST_F(txt_test, without_another_menu_a_right_click_opens_edtshort_whose_paste_is_a_change) {
  QApplication::clipboard()->setText("PASTED");
  vessel_->in_edit_form = true;
  date_->setFocus(Qt::TabFocusReason);
  vessel_->setFocus(Qt::TabFocusReason);
  QStringList bars;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    poll.stop();
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      bars << a->text();
      if (a->text() == "&Paste") a->trigger();
    }
    menu->close();
  });
  poll.start();
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), vessel_->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(vessel_, &e);
  EXPECT_EQ(bars, (QStringList{"&Font...", "Cu&t", "&Copy", "&Paste", "Cle&ar"}));
  EXPECT_EQ((*rec_)["vessel"].as_text(), "PASTED");
  EXPECT_TRUE(vessel_->waschanged);
  EXPECT_TRUE(w_.waschanged);
  EXPECT_EQ(w_.check_saves, 1);
}

// ---- the edit box and its button group

class edt_test : public frame_test {
 protected:
  edt_test() {
    box_ = w_.add(new edt);
    box_->setObjectName("edit1");
    buttons_ = w_.add(new editmess);
    w_.show();
    QApplication::setActiveWindow(&w_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w_));
    box_->set_text("first line\nsecond");
    box_->setFocus();
  }
  void select(int from, int to) {
    QTextCursor c = box_->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    box_->setTextCursor(c);
  }

  host_window w_;
  edt* box_;
  editmess* buttons_;
};

TEST_F(edt_test, typing_marks_box_and_window_but_the_program_setting_text_does_not) {
  EXPECT_FALSE(box_->waschanged);
  EXPECT_FALSE(w_.waschanged);
  QTest::keyClicks(box_, "x");
  EXPECT_TRUE(box_->waschanged);
  EXPECT_TRUE(w_.waschanged);
  EXPECT_EQ(w_.check_saves, 0);

  QTest::keyClick(box_, Qt::Key_Escape);
  EXPECT_TRUE(w_.isVisible());
}

TEST_F(edt_test, cut_and_copy_with_nothing_selected_leave_the_clipboard_alone) {
  QApplication::clipboard()->setText("kept");
  for (const char* what : {"CUT", "COPY"}) {
    select(3, 3);
    buttons_->blocks(what);
    EXPECT_EQ(utf8(QApplication::clipboard()->text()), "kept") << what;
    EXPECT_EQ(utf8(box_->toPlainText()), "first line\nsecond") << what;
  }
}

TEST_F(edt_test, cut_copy_and_paste_work_on_the_selection_and_give_back_the_focus) {
  buttons_->setFocus();
  select(0, 5);
  buttons_->blocks("COPY");
  EXPECT_EQ(utf8(QApplication::clipboard()->text()), "first");
  EXPECT_EQ(utf8(box_->toPlainText()), "first line\nsecond");
  EXPECT_EQ(QApplication::focusWidget(), box_);

  select(6, 17);  // "line\nsecond" across the line end
  QTest::mouseClick(buttons_->cut_button(), Qt::LeftButton);
  EXPECT_EQ(utf8(QApplication::clipboard()->text()), "line\nsecond");
  EXPECT_EQ(utf8(box_->toPlainText()), "first ");
  EXPECT_TRUE(w_.waschanged);

  QApplication::clipboard()->setText("ONE");
  select(0, 5);
  buttons_->blocks("PASTE");
  EXPECT_EQ(utf8(box_->toPlainText()), "ONE ");
  EXPECT_FALSE(box_->textCursor().hasSelection());
  EXPECT_EQ(box_->textCursor().position(), 3);
  buttons_->blocks("PASTE");  // at the cursor
  EXPECT_EQ(utf8(box_->toPlainText()), "ONEONE ");
  EXPECT_EQ(QApplication::focusWidget(), box_);
}

TEST_F(edt_test, the_group_finds_the_windows_edit1_by_default) {
  EXPECT_EQ(buttons_->ed(), box_);
  EXPECT_EQ(utf8(buttons_->cut_button()->toolTip()), "Cut");
  EXPECT_EQ(utf8(buttons_->copy_button()->toolTip()), "Copy");
  EXPECT_EQ(utf8(buttons_->paste_button()->toolTip()), "Paste");
  EXPECT_EQ(utf8(buttons_->find_button()->toolTip()), "Find");
}

}  // namespace
}  // namespace kelt::testing
