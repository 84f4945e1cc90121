#pragma once
// What the distance window tests share: a company with four ports, an application object, a
// window made and shown as its opener makes it, and the moves a user makes in it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../app/frame_fixture.h"
#include "app/keltrav.h"
#include "dist_ports.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "reference/dist_form.h"

namespace kelt::testing {

class dist_test : public dist_ports {
 protected:
  dist_test() { app_ = std::make_unique<keltrav>(r); }
  ~dist_test() override {
    app_.reset();
    flush_deletes();
  }

  template <class W>
  std::unique_ptr<W> open() {
    auto w = std::make_unique<W>(*app_);
    EXPECT_TRUE(w->init(""));
    w->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns it
    w->show();
    return w;
  }

  // Types the start of a port's name into the port list and presses Enter.
  static void append(dist_form& w, const char* name) {
    QTest::keyClicks(w.port_list(), QString::fromLatin1(name));
    QTest::keyClick(w.port_list(), Qt::Key_Return);
  }
  static QStringList route_rows(const dist_form& w) {
    QStringList rows;
    const QTreeWidget* t = w.route();
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
      QString row = t->topLevelItem(i)->text(0);
      for (int c = 1; c < t->columnCount(); ++c) row += u'|' + t->topLevelItem(i)->text(c);
      rows << row;
    }
    return rows;
  }
  static QStringList listed(const dist_form& w) {
    QStringList rows;
    const QTreeWidget* t = w.distance_list();
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
      QString row = t->topLevelItem(i)->text(0);
      for (int c = 1; c < t->columnCount(); ++c) row += u'|' + t->topLevelItem(i)->text(c);
      rows << row;
    }
    return rows;
  }
  static void select(dist_form& w, int row) {
    w.route()->setCurrentItem(w.route()->topLevelItem(row));
  }
  // Types into a value field as the user does and leaves it with Enter.
  static void type_value(QLineEdit* field, const char* text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(text));
    QTest::keyClick(field, Qt::Key_Return);
  }
  static msg::box save_question() {
    return {"Keltravenor", "Save Distance ?", msg::icon::question, msg::buttons::yes_no,
            msg::answer::yes};
  }
  // The work tables left in the temporary directory.
  size_t work_files() const {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(r.dir_tmp)) {
      if (e.path().filename().string().front() == 'D') ++n;
    }
    return n;
  }

  std::unique_ptr<keltrav> app_;
};

}  // namespace kelt::testing
