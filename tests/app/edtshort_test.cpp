/*
 * Checks the shortcut menu of edit controls and the font answers behind its Font bar. A font
 * answer is text of the form name,size,style: it is parsed into parts, applied to a control and
 * written back in the same form. The menu tests open the real menu at a control and press a bar's
 * hot letter from a queued timer, because the menu holds the caller until it closes. Results are
 * read from the control, its font and the shared clipboard.
 */
#include "app/edtshort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/main_kv.h"
#include "frame_fixture.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

TEST(font_answer, name_size_and_style_letters) {
  // The expected parts of one answer. A size of 0 means that the answer gives none, and an empty
  // name likewise, so applying it keeps the control's own.
  struct font_case {
    const char* answer;
    const char* name;
    double size;
    bool bold;
    bool italic;
  };
  // Style letters count in either case and in either order, so "bi" and "ib" both give bold and
  // italic, while N gives neither. Blanks around a part are dropped.
  const font_case cases[] = {
      {"Arial,12,B", "Arial", 12, true, false},
      {"Courier New,10,bi", "Courier New", 10, true, true},
      {"Verdana,10.5,I", "Verdana", 10.5, false, true},
      {"Tahoma,9,", "Tahoma", 9, false, false},
      {"Times New Roman,11,N", "Times New Roman", 11, false, false},
      {"Tahoma,9", "Tahoma", 9, false, false},     // no style part
      {"Arial", "Arial", 0, false, false},         // no size either
      {"Arial,,BI", "Arial", 0, true, true},       // an empty size keeps the size
      {"Arial,large,B", "Arial", 0, true, false},  // so does one that is no number
      {"Arial,-4,B", "Arial", 0, true, false},
      {",12,I", "", 12, false, true},  // an empty name keeps the name
      {" Arial , 12 , ib", "Arial", 12, true, true},
  };
  for (const font_case& c : cases) {
    const auto a = parse_font_answer(c.answer);
    ASSERT_TRUE(a) << c.answer;
    EXPECT_EQ(a->name.toStdString(), c.name) << c.answer;
    EXPECT_DOUBLE_EQ(a->size, c.size) << c.answer;
    EXPECT_EQ(a->bold, c.bold) << c.answer;
    EXPECT_EQ(a->italic, c.italic) << c.answer;
  }
  // Nothing at all is the one input here that gives no answer; damaged parts merely fall back to
  // their neutral values.
  EXPECT_FALSE(parse_font_answer(""));
}

TEST(font_answer, applied_to_a_control_and_written_back_the_same_way) {
  QLineEdit field;
  QFont start("DejaVu Sans");
  start.setPointSizeF(9);
  start.setBold(true);
  field.setFont(start);

  apply_font_answer(&field, *parse_font_answer("DejaVu Serif,14.5,I"));
  EXPECT_EQ(field.font().family(), "DejaVu Serif");
  EXPECT_DOUBLE_EQ(field.font().pointSizeF(), 14.5);
  EXPECT_FALSE(field.font().bold());
  EXPECT_TRUE(field.font().italic());
  EXPECT_EQ(font_answer_text(field.font()), "DejaVu Serif,14.5,I");

  // What the answer leaves out stays as it was.
  apply_font_answer(&field, *parse_font_answer(",,B"));
  EXPECT_EQ(field.font().family(), "DejaVu Serif");
  EXPECT_DOUBLE_EQ(field.font().pointSizeF(), 14.5);
  EXPECT_TRUE(field.font().bold());
  EXPECT_FALSE(field.font().italic());
  // Without a control the call has to return quietly.
  apply_font_answer(nullptr, font_answer{});
}

// Holds one line field with known text; the tests select parts of it by position and run menu bars
// on it.
class shortcut_menu_test : public ::testing::Test {
 protected:
  shortcut_menu_test() {
    field_.setText("Voyage 12 Hamburg");
    field_.show();
    // A known starting text, so that a copy or cut that did nothing cannot pass on what an earlier
    // test left behind.
    QApplication::clipboard()->setText("clipboard");
  }
  // Runs the bar with its hot letter in the menu shown at the control, after the events that
  // are due (the focus moving back from the last menu) as a user's click would find them.
  void choose_by_letter(QWidget* control, Qt::Key letter) {
    // Queued before the menu opens: edtshort blocks in the menu's own event loop, and that loop is
    // what runs this timer.
    QTimer::singleShot(0, [letter] {
      // Without an open menu no key is sent, and the test then fails on its own checks.
      if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        QTest::keyClick(m, letter);
      }
    });
    edtshort(control, control->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::processEvents();
  }
  // The events are run at once, so that the selection has settled before the menu opens.
  void select(int start, int length) {
    field_.setSelection(start, length);
    QCoreApplication::processEvents();
  }
  QLineEdit field_;
};

TEST_F(shortcut_menu_test, bars_with_their_hot_letters_keys_and_status_texts) {
  // The caller owns the menu that make_edtshort returns, hence the unique_ptr.
  std::unique_ptr<QMenu> m(make_edtshort(&field_));
  struct bar_case {
    const char* text;
    const char* key;
    const char* status;
  };
  const bar_case bars[] = {
      {"&Font...", "", ""},
      {"", "", ""},
      {"Cu&t", "Ctrl+X", "Removes the selection and places it onto the Clipboard"},
      {"&Copy", "Ctrl+C", "Copies the selection onto the Clipboard"},
      {"&Paste", "Ctrl+V", "Pastes the contents of the Clipboard"},
      {"Cle&ar", "", "Removes the selection and does not place it onto the Clipboard"},
  };
  const QList<QAction*> shown = m->actions();
  // Stops the test on a different count, since the loop below indexes the actions by the table's
  // length.
  ASSERT_EQ(shown.size(), static_cast<qsizetype>(std::size(bars)));
  for (size_t i = 0; i < std::size(bars); ++i) {
    QAction* a = shown[static_cast<qsizetype>(i)];
    // An empty text in the table marks the separator line; its empty key and status are compared
    // like the others.
    EXPECT_EQ(a->isSeparator(), *bars[i].text == '\0') << i;
    EXPECT_EQ(a->text().toStdString(), bars[i].text) << i;
    EXPECT_EQ(a->shortcut(), QKeySequence(bars[i].key)) << i;
    EXPECT_EQ(a->statusTip().toStdString(), bars[i].status) << i;
  }
}

TEST_F(shortcut_menu_test, clipboard_commands_act_on_the_clicked_control) {
  // "Voyage " takes positions 0 to 6, so the number starts at 7 and the town at 10.
  select(7, 2);  // "12"
  choose_by_letter(&field_, Qt::Key_C);
  EXPECT_EQ(QApplication::clipboard()->text(), "12");
  EXPECT_EQ(field_.text(), "Voyage 12 Hamburg");

  select(10, 7);  // "Hamburg"
  choose_by_letter(&field_, Qt::Key_T);
  EXPECT_EQ(QApplication::clipboard()->text(), "Hamburg");
  EXPECT_EQ(field_.text(), "Voyage 12 ");

  // The cut left 10 characters, so the cursor stands at the end and the paste restores the full
  // text.
  field_.setCursorPosition(10);
  choose_by_letter(&field_, Qt::Key_P);
  EXPECT_EQ(field_.text(), "Voyage 12 Hamburg");

  // Takes the blank after "Voyage" as well, which is why the rest starts with "12".
  select(0, 7);
  choose_by_letter(&field_, Qt::Key_A);
  EXPECT_EQ(field_.text(), "12 Hamburg");
  EXPECT_EQ(QApplication::clipboard()->text(), "Hamburg");  // Clear leaves it alone

  // Clear with nothing selected removes nothing.
  field_.deselect();
  // With the cursor at the start, a Clear that worked like the Delete key would remove the "1".
  field_.setCursorPosition(0);
  choose_by_letter(&field_, Qt::Key_A);
  EXPECT_EQ(field_.text(), "12 Hamburg");
}

TEST_F(shortcut_menu_test, edit_boxes_take_the_same_commands) {
  QPlainTextEdit plain;
  QTextEdit rich;
  plain.show();
  rich.show();
  for (QWidget* box : std::vector<QWidget*>{&plain, &rich}) {
    // The two boxes share no base class with text functions, so the helpers try each type in turn.
    auto set = [box](const QString& t) {
      if (auto* p = qobject_cast<QPlainTextEdit*>(box)) p->setPlainText(t);
      if (auto* r = qobject_cast<QTextEdit*>(box)) r->setPlainText(t);
    };
    auto text = [box] {
      if (auto* p = qobject_cast<QPlainTextEdit*>(box)) return p->toPlainText();
      return qobject_cast<QTextEdit*>(box)->toPlainText();
    };
    auto select_all = [box] {
      // Called by name because selectAll is a slot in both classes but not in their common base.
      QMetaObject::invokeMethod(box, "selectAll");
      QCoreApplication::processEvents();
    };
    set("remarks");
    select_all();
    choose_by_letter(box, Qt::Key_T);
    // A cut has to empty the box and fill the clipboard; the paste below then proves that the same
    // text comes back.
    EXPECT_EQ(text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "remarks");
    choose_by_letter(box, Qt::Key_P);
    EXPECT_EQ(text(), "remarks");
    select_all();
    choose_by_letter(box, Qt::Key_A);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "remarks");
  }
}

TEST_F(shortcut_menu_test, font_takes_the_dialogs_answer_and_cancel_keeps_the_font) {
  QFont start("DejaVu Sans");
  start.setPointSize(10);
  field_.setFont(start);

  QFont wanted("DejaVu Serif");
  wanted.setPointSize(15);
  wanted.setBold(true);
  wanted.setItalic(true);
  std::vector<QFont> offered;
  // Set before the menu opens, because the font dialog runs modally inside the menu command.
  modal_watch accept([&](QWidget* w) {
    auto* d = qobject_cast<QFontDialog*>(w);
    ASSERT_NE(d, nullptr);
    // Noted before the wanted font is set, since that call changes what the dialog reports.
    offered.push_back(d->currentFont());
    d->setCurrentFont(wanted);
    d->accept();
  });
  choose_by_letter(&field_, Qt::Key_F);
  // Has to hold before offered[0] is read, as the list is empty when no dialog came.
  ASSERT_EQ(accept.seen(), 1);
  EXPECT_EQ(offered[0].family(), "DejaVu Sans");  // the dialog starts on the control's font
  const QFont got = field_.font();
  EXPECT_EQ(got.family(), "DejaVu Serif");
  EXPECT_EQ(got.pointSize(), 15);
  EXPECT_TRUE(got.bold());
  EXPECT_TRUE(got.italic());
}

TEST_F(shortcut_menu_test, cancelling_the_font_dialog_leaves_the_font_unchanged) {
  QFont start("DejaVu Sans");
  start.setPointSize(10);
  field_.setFont(start);
  modal_watch cancel([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  choose_by_letter(&field_, Qt::Key_F);
  EXPECT_EQ(cancel.seen(), 1);
  // Compares whole fonts, so a change in family, size or style would be noticed.
  EXPECT_EQ(field_.font(), start);

  choose_font(nullptr);  // no control, no dialog
  // Still the one dialog from above: the call without a control must not have opened a second.
  EXPECT_EQ(cancel.seen(), 1);
}

}  // namespace
}  // namespace kelt::testing
