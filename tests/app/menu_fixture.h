#pragma once
// What the menu and toolbar tests share: an application object on a temporary company with
// the pictures written, fake windows registered under the names the bars open (each test's
// registrations are undone when it ends), and the voyage and fixture tables opened as the
// voyage list and the fixture book keep them open.
#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "app/drawing/picture_drawing.h"
#include "app/keltrav.h"
#include "data/tables.h"
#include "frame_fixture.h"
#include "platform/xbase/session.h"
#include "platform/xbase/table.h"
#include "window_registrations.h"

namespace kelt::testing {

// Every window a bar or a toolbar control opens.
inline const std::vector<std::string>& bar_windows() {
  static const std::vector<std::string> names{
      "operat",   "fixture",  "newv",        "route",   "freight",  "expens",   "shelt", "run_cost",
      "note",     "perehody", "vortan",      "hire",    "vescost",  "journal",  "velk",  "fixt_acc",
      "analys",   "PaysOut",  "analis_tree", "distanc", "view_kls", "dist_riv", "admin", "adm_user",
      "REF_LIST", "inv_set",  "b_r",         "exp_imp", "granalys"};
  return names;
}

class app_test : public frame_test {
 protected:
  app_test() {
    r_.spr.spr_soft = dir_.string();
    r_.spr.spr_pict = (dir_ / "PICT").string();
    fs::create_directories(dir_ / "PICT");
    write_pictures(dir_ / "PICT");
  }
  ~app_test() override {
    r_.areas.close_all();
    registrations_.restore();
  }

  // Registers a window under a name for this test; the default records its name and
  // parameter and makes a plain window.
  void fake(const std::string& name, window_factory make = {}, bool modal = false) {
    if (!make) {
      make = [this, name](keltrav&, const std::string& param) -> QWidget* {
        opened_.emplace_back(name, param);
        return new QWidget;
      };
    }
    registrations_.set(name, {std::move(make), modal});
  }
  void fake_all() {
    for (const std::string& n : bar_windows()) fake(n);
  }
  // The name has no window for this test.
  void remove_window(const std::string& name) { registrations_.set(name, {}); }

  // A table of the declared structure in the session under its own name as alias.
  xb::table& open_table(const char* name) {
    const table_decl* d = find_table(name);
    const std::string path = (dir_ / d->file).string();
    create_table(*d, path);
    return r_.areas.open(path, {.alias = name});
  }
  // VOYAGE open as the voyage list keeps it: on a voyage, or at its end.
  xb::table& open_voyage(bool on_voyage) {
    xb::table& t = open_table("VOYAGE");
    xb::record rec = t.blank_record();
    rec["vessel"] = "ALPHA";
    t.append(rec);
    t.go_top();
    if (!on_voyage) t.skip();
    return t;
  }
  // CHART open as the fixture book keeps it, on a fixture of the kind.
  xb::table& open_chart(const char* kind) {
    xb::table& t = open_table("CHART");
    xb::record rec = t.blank_record();
    rec["vessel"] = "ALPHA";
    rec["s_t"] = kind;
    t.append(rec);
    t.go_top();
    return t;
  }

  keltrav app_{r_};
  std::vector<std::pair<std::string, std::string>> opened_;  // name, parameter

 private:
  window_registrations registrations_;
};

// A window with commands: buttons and actions at the paths the menu names, each recording its
// press under its path.
class command_window : public QWidget {
 public:
  explicit command_window(std::vector<std::string>* log) : log_(log) {}

  QPushButton* button(const std::string& path) {
    QWidget* parent = this;
    std::string rest = path;
    for (size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1)) {
      const QString group = QString::fromStdString(rest.substr(0, dot));
      QWidget* g = parent->findChild<QWidget*>(group, Qt::FindDirectChildrenOnly);
      if (!g) {
        g = new QWidget(parent);
        g->setObjectName(group);
      }
      parent = g;
    }
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromStdString(rest));
    QObject::connect(b, &QPushButton::clicked, [this, path] { log_->push_back(path); });
    return b;
  }
  QAction* action(const std::string& name) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromStdString(name));
    QObject::connect(a, &QAction::triggered, [this, name] { log_->push_back(name); });
    return a;
  }

 private:
  std::vector<std::string>* log_;
};

}  // namespace kelt::testing
