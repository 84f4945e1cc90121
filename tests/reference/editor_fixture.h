#pragma once
// What the tests of the classifier editors share: the browser opened on an id and driven once
// it shows, the editor of its EDIT or ADD page, typing and choosing as the user does, the
// stored rows of a table, and the Cancel that must ask.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "reference/ed_kls.h"
#include "reference/view_kls.h"

namespace kelt::testing {

class editor_test : public ui_test {
 protected:
  editor_test() {
    make("ACC_INF");  // the counters
    add_rows(make("KLASVAL"), {{{"kod_count", "PA"},
                                {"name_count", "PANAMA"},
                                {"kod_val", "PAB"},
                                {"val_engnam", "BALBOA"}},
                               {{"kod_count", "US"},
                                {"name_count", "UNITED STATES"},
                                {"kod_val", "USD"},
                                {"val_engnam", "US DOLLAR"}}});
  }

  // Opens the browser on id (at start) and runs act once it shows; a browser left open is
  // closed.
  void browse(const char* id, const std::string& start, const std::function<void(view_kls&)>& act) {
    modal_watch watch([&](QWidget* w) {
      auto* v = qobject_cast<view_kls*>(w);
      if (!v) return;
      // Active, so the focus moves as it does for the user (leaving a field).
      QApplication::setActiveWindow(v);
      EXPECT_TRUE(QTest::qWaitForWindowActive(v));
      act(*v);
      if (v->isVisible()) v->done(0);
    });
    view_kls::call(app, xb::value(id), 30, 50, xb::value(start), false);
  }
  void browse(const char* id, const std::function<void(view_kls&)>& act) {
    browse(id, std::string(), act);
  }

  // The editor of the page shown as its class; fails the test when it is another.
  template <class E>
  static E* editor(view_kls& v) {
    auto* e = dynamic_cast<E*>(v.ref_edit1());
    EXPECT_NE(e, nullptr);
    return e;
  }
  // Shows the page and answers its editor as its class.
  template <class E>
  static E* open_page(view_kls& v, const char* page) {
    v.set_page(page);
    EXPECT_EQ(v.page(), page);
    return editor<E>(v);
  }

  // Replaces a box's text as typed.
  static void type(QLineEdit* box, const char* text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // Types into a box and leaves it with Tab.
  static void type_and_leave(QLineEdit* box, const char* text) {
    type(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
  }
  // Chooses entry i of a drop-down list as the keyboard does (the user's choice).
  static void choose(QComboBox* c, int i) {
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Home);
    for (int k = 0; k < i; ++k) QTest::keyClick(c, Qt::Key_Down);
  }
  static std::vector<std::string> entries(const QComboBox* c) {
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(utf8(c->itemText(i)));
    return out;
  }

  // A field of every row not deleted, trimmed.
  std::vector<std::string> stored(const char* table, const char* field) {
    std::vector<std::string> out;
    auto t = xb::table::open(path_of(table));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (!t->deleted()) out.emplace_back(xb::trim(t->text(field)));
    }
    return out;
  }

  // Cancel on EDIT or ADD after a change asks the save question; No drops the change.
  void cancel_asks(view_kls& v) {
    const size_t boxes = m.boxes.size();
    m.answers.push_back(msg::answer::no);
    v.cmd_second()->click();
    ASSERT_EQ(m.boxes.size(), boxes + 1);
    EXPECT_EQ(m.last().text, "Do You Want To Save Edition?");
    EXPECT_EQ(v.page(), "LIST");
  }
};

}  // namespace kelt::testing
