#pragma once
// What the tests of the classifier editors share: the browser opened on an id and driven once
// it shows, the editor of its EDIT or ADD page, typing into a field as the user does, and the
// stored rows of a table.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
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

  // Opens the browser on id and runs act once it shows; a browser left open is closed.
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

  // The page's editor as its class; nullptr (and a failure) when the page has another.
  template <class E>
  static E* open_page(view_kls& v, const char* page) {
    v.set_page(page);
    EXPECT_EQ(v.page(), page);
    auto* ed = dynamic_cast<E*>(v.ref_edit1());
    EXPECT_NE(ed, nullptr);
    return ed;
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

  // A field of every row, trimmed.
  std::vector<std::string> stored(const char* table, const char* field) {
    std::vector<std::string> out;
    auto t = xb::table::open(path_of(table));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (!t->deleted()) out.emplace_back(xb::trim(t->text(field)));
    }
    return out;
  }
};

}  // namespace kelt::testing
