#pragma once
// What the classifier editors' tests share: the browser opened on an id with an action run on
// it once it shows, the stored values of a table's field, and the Cancel that must ask.
#include <gtest/gtest.h>

#include <QComboBox>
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
  editor_test() { make("ACC_INF"); }

  // Opens the browser on the id and runs act on it once it shows.
  void browse(const char* id, const std::function<void(view_kls&)>& act) {
    modal_watch watch([&](QWidget* w) {
      auto* v = qobject_cast<view_kls*>(w);
      if (!v) return;
      act(*v);
      if (v->isVisible()) v->done(0);  // a test that forgot to close it fails below
    });
    view_kls::call(app, xb::value(id), 30, 50, xb::value(std::string()), false);
  }

  // The editor of the page as its class; fails the test when it is another.
  template <class E>
  static E* editor(view_kls& v) {
    auto* e = dynamic_cast<E*>(v.ref_edit1());
    EXPECT_NE(e, nullptr);
    return e;
  }

  std::vector<std::string> stored(const char* table, const char* field) {
    std::vector<std::string> out;
    auto t = xb::table::open(path_of(table));
    for (t->go_top(); !t->eof(); t->skip()) out.emplace_back(xb::trim(t->text(field)));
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
};

}  // namespace kelt::testing
