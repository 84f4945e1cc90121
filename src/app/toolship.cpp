/*
 * Builds the main toolbar from tables of controls and carries out their commands. add_control
 * turns each row into an action and records the window it depends on; refresh later enables the
 * action only if that window can be opened. Most commands go to the application's dosinglform,
 * while the graph windows are made here in up to three slots. Info Run is a switch instead: its
 * checked state makes or removes a second bar, which the application object holds.
 */
#include "app/toolship.h"

#include <QAction>
#include <QMainWindow>
#include <QToolButton>

#include "app/keltrav.h"
#include "app/main_kv.h"
#include "app/pictures.h"
#include "platform/msg/msg.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// A window kind that is listed but has no make function counts as not openable.
bool openable(std::string_view name) {
  const window_kind* k = find_window(name);
  return k && k->make;
}

}  // namespace

toolship::toolship(keltrav& app, QWidget* parent) : QToolBar(parent), app_(app) {
  setObjectName("toolship");
  setWindowTitle("Keltravenor  MainMenu");
  setMovable(true);
  setFloatable(true);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(24, 24));

  // The inner function keeps only the pointer to the name, so the name must outlive the toolbar,
  // as string literals do.
  auto open = [this](const char* name) { return [this, name] { app_.dosinglform(name); }; };
  const control_def windows[] = {
      {"OperatingFiles", "globe.bmp", "globe_ds.bmp", "operat", open("operat")},
      {"FixtureBook", "book_7.bmp", "book7_ds.bmp", "fixture", open("fixture")},
      {"Analysis & Accounting", "analys.bmp", "anal_ds.bmp", "analys", open("analys")},
      {"Pays IN & OUT", "acc_list3.bmp", "acc_lds.bmp", "PaysOut", open("PaysOut")},
      {"Graph Analysis", "an_graph.bmp", "graph_ds.bmp", "granalys", [this] { graph_analysis(); }},
  };
  for (const control_def& d : windows) add_control(d);
  addSeparator();

  add_control({"Info Run", "run_str.bmp", "run_ds.bmp", "velk", {}});
  // Relies on add_control having just appended this action; nothing may be added in between.
  info_run_ = controls_.back();
  info_run_->setCheckable(true);
  info_run_->setChecked(false);
  // Info Run has no command in its row because toggled, unlike triggered, also reports changes
  // made by setChecked in code.
  connect(info_run_, &QAction::toggled, this, [this](bool on) { info_run_toggled(on); });
  addSeparator();

  // Exit names no window, so refresh keeps it enabled; the three view_kls rows are enabled or
  // disabled together.
  const control_def tools[] = {
      {"Distances", "dist.bmp", "dist_ds.bmp", "distanc", open("distanc")},
      {"VesselDescription", "vessel.bmp", "ves_ds.bmp", "view_kls",
       [this] { browser("V_NSHIP<SHOW>", 50, 50); }},
      {"CurrenciesRates", "currency.bmp", "cur_ds.bmp", "view_kls",
       [this] { browser("V_NCURV<SHOW>", 50, 150); }},
      {"PortExpenses", "disb2.bmp", "disb_ds.bmp", "view_kls",
       [this] { browser("V_NPEXP<SHOW>", 50, 150); }},
      {"Exit", "exit.bmp", "exit_dis.bmp", "", [this] { exit_question(); }},
      {"References List", "ref_list.bmp", "ref_dis.bmp", "REF_LIST",
       [this] { app_.dosinglform("REF_LIST", false); }},
  };
  for (const control_def& d : tools) add_control(d);
  addSeparator();
  refresh();
}

void toolship::add_control(const control_def& d) {
  const QString tip = QString::fromUtf8(d.tooltip);
  // A single "&" in an action's text marks a shortcut letter, so "Pays IN & OUT" becomes "Pays IN
  // && OUT"; the tooltip and object name keep the plain form.
  QAction* a = addAction(QString(tip).replace('&', "&&"));
  a->setToolTip(tip);
  a->setObjectName(tip);
  const QIcon icon = picture_icon(app_.state().spr.spr_pict, d.picture, d.disabled_picture);
  a->setIcon(icon);
  if (icon.isNull()) {
    // Without its picture the control would be blank: it shows its tooltip instead.
    if (auto* b = qobject_cast<QToolButton*>(widgetForAction(a))) {
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
  }
  if (d.command) connect(a, &QAction::triggered, this, d.command);
  // controls_ and needs_ grow in step, because refresh pairs them by index.
  controls_.push_back(a);
  needs_.push_back(d.window);
}

QAction* toolship::control(std::string_view tooltip) const {
  for (QAction* a : controls_) {
    if (a->toolTip() == QString::fromUtf8(tooltip.data(), static_cast<qsizetype>(tooltip.size()))) {
      return a;
    }
  }
  return nullptr;
}

void toolship::refresh() {
  for (size_t i = 0; i < controls_.size(); ++i) {
    controls_[i]->setEnabled(needs_[i].empty() || openable(needs_[i]));
  }
}

void toolship::browser(const char* id, int top, int left) {
  app_.dosinglform("view_kls", false, browser_param(id, top, left));
}

void toolship::graph_analysis() {
  // Takes the first free slot: with GrAnalys1 and GrAnalys2 in use, the new window gets "3" and is
  // kept as GrAnalys3. kelt_exit lists the same three names, so a change to them concerns both
  // places.
  for (int n = 1; n <= 3; ++n) {
    const std::string slot = "GrAnalys" + std::to_string(n);
    if (app_.slot(slot)) continue;
    const window_kind* k = find_window("granalys");
    if (!k || !k->make) return;
    QWidget* w = k->make(app_, std::to_string(n));
    if (!w) return;  // its initialisation refused
    app_.set_slot(slot, w);
    w->show();
    return;
  }
  // Reached only when all three slots are taken; no fourth window is made here.
  app_.dosinglform("GrAnalys1");
}

void toolship::info_run_toggled(bool on) {
  if (!on) {
    if (QWidget* t = app_.tool_velk()) {
      // The application lets go of the bar before it closes, so code run by the closing no longer
      // finds it there.
      app_.set_tool_velk(nullptr);
      t->close();
      t->deleteLater();
    }
    return;
  }
  if (app_.tool_velk()) return;
  const window_kind* k = find_window("velk");
  QWidget* w = k && k->make ? k->make(app_, "") : nullptr;
  if (!w) {
    // Without the blocker, unchecking would emit toggled and call this method again with false.
    QSignalBlocker quiet(info_run_);
    info_run_->setChecked(false);
    return;
  }
  // Only a toolbar is docked at the bottom of the main window; a widget of another kind is simply
  // shown.
  if (auto* bar = qobject_cast<QToolBar*>(w); bar && app_.main_window()) {
    app_.main_window()->addToolBar(Qt::BottomToolBarArea, bar);
  }
  app_.set_tool_velk(w);
  run_command(w, "refresh_exp");
  w->show();
}

void toolship::exit_question() {
  if (msg::current().yes_no("Do You Want To Quit ?", "Keltravenor", msg::answer::yes)) {
    app_.kelt_exit();
  }
}

QToolBar* make_toolship(keltrav& app, const std::string& name) {
  // Any other name gives nullptr, on which shownavtoolbar adds no toolbar.
  if (xb::upper(name) != "TOOLSHIP") return nullptr;
  return new toolship(app, app.main_window());
}

}  // namespace kelt
