#pragma once
// What the control and editor tests share: the Qt application on the offscreen platform, a
// company's data directory with a run pointing at it (stops throw), the scripted messages
// with hooks, the application object, and small helpers to fill tables and drive widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <QtTest/QTest>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../app/frame_fixture.h"
#include "../data/data_dir_fixture.h"
#include "app/keltrav.h"
#include "data/catalogue.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {

using field_values = xb::row_values;

class ui_test : public data_dir {
 protected:
  ~ui_test() override { flush_deletes(); }

  // Appends rows to a table file (opened apart from the run, as another program would).
  static void add_rows(const std::string& path, const std::vector<field_values>& rows) {
    xb::append_rows(*xb::table::open(path), rows);
  }

  // Shows a window and waits until it is active, so focus moves as it would for a user.
  static void show_active(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  }

  // Types into an entry field as a user does, over what it held, and leaves it with Tab; the
  // separators of a masked field (a date-time) are the mask's. An empty text empties the field.
  static void type(QLineEdit* f, const std::string& text) {
    f->setFocus(Qt::TabFocusReason);
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Delete);
    f->setCursorPosition(0);
    std::string keys;
    for (char c : text) {
      if (f->inputMask().isEmpty() || std::isdigit(static_cast<unsigned char>(c))) keys += c;
    }
    QTest::keyClicks(f, QString::fromStdString(keys));
    QTest::keyClick(f, Qt::Key_Tab);
  }

  keltrav app{r};
};

inline std::string utf8(const QString& s) {
  return s.toStdString();
}

}  // namespace kelt::testing
