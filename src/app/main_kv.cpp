#include "app/main_kv.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/help.h"
#include "app/keltrav.h"
#include "app/pictures.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// A caption's "&" stays an "&" on screen instead of marking a hot letter.
QString menu_text(const QString& caption) {
  QString t = caption;
  return t.replace('&', "&&");
}

bool same_name(const QString& a, std::string_view b) {
  return a.compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                   Qt::CaseInsensitive) == 0;
}

// The first descendant, breadth first, whose object name is name (any case).
QObject* find_named(QObject* from, std::string_view name) {
  std::vector<QObject*> level{from};
  while (!level.empty()) {
    std::vector<QObject*> next;
    for (QObject* o : level) {
      for (QObject* c : o->children()) {
        if (same_name(c->objectName(), name)) return c;
        next.push_back(c);
      }
    }
    level = std::move(next);
  }
  return nullptr;
}

}  // namespace

// ---- helpers of the header

QObject* find_control(QObject* window, std::string_view path) {
  QObject* at = window;
  while (at && !path.empty()) {
    const size_t dot = path.find('.');
    const std::string_view part = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    if (!part.empty() && part.size() < 4 &&
        part.find_first_not_of("0123456789") == std::string_view::npos) {
      // The n-th button of a group, in the order the group holds them.
      const auto buttons = at->findChildren<QAbstractButton*>();
      const size_t n = std::stoul(std::string(part));
      at = n >= 1 && n <= static_cast<size_t>(buttons.size()) ? buttons[n - 1] : nullptr;
    } else {
      at = find_named(at, part);
    }
  }
  return at == window ? nullptr : at;
}

bool command_present(QObject* window, std::string_view path) {
  QObject* c = find_control(window, path);
  return qobject_cast<QAbstractButton*>(c) || qobject_cast<QAction*>(c);
}

bool command_available(QObject* window, std::string_view path) {
  QObject* c = find_control(window, path);
  if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->isEnabled();
  if (auto* a = qobject_cast<QAction*>(c)) return a->isEnabled();
  return false;
}

bool run_command(QObject* window, std::string_view path) {
  QObject* c = find_control(window, path);
  if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isEnabled()) {
    b->click();
    return true;
  }
  if (auto* a = qobject_cast<QAction*>(c); a && a->isEnabled()) {
    a->trigger();
    return true;
  }
  return false;
}

bool press_command(QObject* window, std::string_view path) {
  if (run_command(window, path)) return true;
  QObject* c = find_control(window, path);
  if (auto* b = qobject_cast<QAbstractButton*>(c)) {
    // What a click does, which Qt does not do for a disabled button: the next check state (a
    // checked option of an exclusive set stays checked), then pressed, released, clicked and
    // the group's click.
    QPointer<QAbstractButton> held(b);
    QPointer<QButtonGroup> group = b->group();
    const bool exclusive = b->autoExclusive() || (group && group->exclusive());
    if (b->isCheckable() && !(b->isChecked() && exclusive)) b->setChecked(!b->isChecked());
    if (held) emit b->pressed();
    if (held) emit b->released();
    if (held) emit b->clicked(b->isChecked());
    if (held && group) emit group->idClicked(group->id(b));
    if (held && group) emit group->buttonClicked(b);
    return true;
  }
  if (auto* a = qobject_cast<QAction*>(c)) {
    QPointer<QAction> held(a);
    if (a->isCheckable()) a->setChecked(!a->isChecked());
    if (held) emit a->triggered(a->isChecked());
    return true;
  }
  return false;
}

std::string browser_param(std::string_view id, int top, int left) {
  return std::string(id) + '\t' + std::to_string(top) + '\t' + std::to_string(left);
}

browser_request parse_browser_param(std::string_view param) {
  browser_request r;
  const size_t first = param.find('\t');
  r.id = std::string(param.substr(0, first));
  if (first == std::string_view::npos) return r;
  const size_t second = param.find('\t', first + 1);
  r.top = std::atoi(std::string(param.substr(first + 1, second - first - 1)).c_str());
  if (second != std::string_view::npos) {
    r.left = std::atoi(std::string(param.substr(second + 1)).c_str());
  }
  return r;
}

QString shown_caption(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

void call_position(keltrav& app) {
  if (QWidget* shown = app.tool_velk(); shown && shown->isVisible()) {
    run_command(shown, "wrd_posit");
    return;
  }
  const window_kind* k = find_window("velk");
  if (!k || !k->make) return;
  std::unique_ptr<QWidget> ticker(k->make(app, ""));
  if (ticker) run_command(ticker.get(), "wrd_posit");
}

void build_main_kv(keltrav& app) {
  main_kv::build(app);
  install_f1(app);
}

// ---- the menu

main_kv* main_kv::build(keltrav& app) {
  QMainWindow* w = app.main_window();
  auto* bar = new QMenuBar(w);
  bar->setObjectName("main_kv");
  auto* menu = new main_kv(app, bar);
  w->setMenuBar(bar);  // the bar that was there goes
  return menu;
}

main_kv* main_kv::of(const keltrav& app) {
  QMainWindow* w = app.main_window();
  if (!w || !w->menuWidget()) return nullptr;
  return w->menuWidget()->findChild<main_kv*>(QString(), Qt::FindDirectChildrenOnly);
}

main_kv::main_kv(keltrav& app, QMenuBar* menu_bar) : QObject(menu_bar), app_(app), bar_(menu_bar) {
  add_pad("Operating", "messages", operating_bars());
  add_pad("FixtureBook", "fixtb", fixture_bars());
  add_pad("Tools", "tools", tools_bars());
  add_pad("Admin", "options", admin_bars());
  QAction* exit = bar("messages", 30);
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  QAction* style = bar("options", 4);
  style->setCheckable(true);
  style->setChecked(app_.state().mspr_typdoc == 1);
  QAction* toolbar = bar("options", 11);
  toolbar->setCheckable(true);
  toolbar->setChecked(app_.toolbar_checked());
  app_.set_toolbar_action(toolbar);
  help_ = bar_->addAction("Help");
  help_->setObjectName("help");
  connect(help_, &QAction::triggered, this, [this] { helpcall(app_); });
}

void main_kv::add_pad(const QString& caption, const QString& popup, std::vector<bar_def> bars) {
  pad_def p;
  p.caption = caption;
  p.popup = popup;
  p.menu = bar_->addMenu(caption);
  p.menu->setObjectName(popup);
  const std::string pict = app_.state().spr.spr_pict;
  for (const bar_def& b : bars) {
    if (b.caption.isEmpty()) {
      p.actions[b.number] = p.menu->addSeparator();
      continue;
    }
    QAction* a = p.menu->addAction(menu_text(b.caption));
    if (b.picture) a->setIcon(picture_icon(pict, b.picture));
    if (b.command) connect(a, &QAction::triggered, this, b.command);
    p.actions[b.number] = a;
  }
  p.bars = std::move(bars);
  pads_.push_back(std::move(p));
  const size_t index = pads_.size() - 1;
  connect(pads_[index].menu, &QMenu::aboutToShow, this,
          [this, index] { refresh_pad(pads_[index]); });
}

const main_kv::pad_def* main_kv::find_pad(std::string_view name) const {
  for (const pad_def& p : pads_) {
    if (same_name(p.caption, name) || same_name(p.popup, name)) return &p;
  }
  return nullptr;
}

QMenu* main_kv::pad(std::string_view name) const {
  const pad_def* p = find_pad(name);
  return p ? p->menu : nullptr;
}

QAction* main_kv::bar(std::string_view pad, int number) const {
  const pad_def* p = find_pad(pad);
  if (!p) return nullptr;
  auto it = p->actions.find(number);
  return it == p->actions.end() ? nullptr : it->second;
}

void main_kv::refresh(std::string_view pad) {
  for (pad_def& p : pads_) {
    if (&p == find_pad(pad)) refresh_pad(p);
  }
}

void main_kv::refresh_pad(pad_def& p) {
  for (const bar_def& b : p.bars) {
    if (b.caption.isEmpty()) continue;
    QAction* a = p.actions.at(b.number);
    a->setEnabled(!b.enabled || b.enabled());
  }
  if (p.popup == "options") {
    p.actions.at(4)->setChecked(app_.state().mspr_typdoc == 1);
    p.actions.at(11)->setChecked(app_.toolbar_checked());
  }
}

void main_kv::set_hire_bar(const QString& caption, bool available) {
  hire_available_ = available;
  bar("fixtb", 16)->setText(menu_text(caption));
}

void main_kv::menu_typdoc() {
  run& r = app_.state();
  r.mspr_typdoc = r.mspr_typdoc == 1 ? 2 : 1;
  bar("options", 4)->setChecked(r.mspr_typdoc == 1);
}

// ---- conditions

bool main_kv::voyage_open() const {
  return app_.state().areas.find("VOYAGE") != nullptr;
}

bool main_kv::on_voyage() const {
  const xb::table* t = app_.state().areas.find("VOYAGE");
  return t && !t->eof();
}

bool main_kv::chart_open() const {
  return app_.state().areas.find("CHART") != nullptr;
}

std::string main_kv::chart_kind() const {
  const xb::table* t = app_.state().areas.find("CHART");
  if (!t || t->eof() || t->fields().find("s_t") < 0) return "";
  return std::string(xb::trim(t->text("s_t")));
}

bool main_kv::openable(std::string_view name) const {
  const window_kind* k = find_window(name);
  return k && k->make;
}

bool main_kv::present(std::string_view window, std::string_view control) const {
  return command_present(app_.slot(window), control);
}

bool main_kv::pressable(std::string_view window, std::string_view control) const {
  return command_available(app_.slot(window), control);
}

// ---- commands

void main_kv::press(std::string_view window, std::string_view control) {
  press_command(app_.slot(window), control);
}

void main_kv::focus(std::string_view window, std::string_view control) {
  QWidget* w = app_.slot(window);
  auto* c = w ? qobject_cast<QWidget*>(find_control(w, control)) : nullptr;
  if (!c) return;
  w->raise();
  w->activateWindow();
  c->setFocus(Qt::OtherFocusReason);
}

void main_kv::open(std::string_view name, std::string_view param) {
  app_.dosinglform(name, false, param);
}

// ---- the bars of each pad

std::vector<main_kv::bar_def> main_kv::operating_bars() {
  // A command of the voyage list, offered while the voyage table is open and the voyage list
  // holds the command and the windows it opens exist; with_button: only while the button is
  // enabled as well.
  auto command = [this](int n, const char* caption, const char* pict, const char* control,
                        std::vector<std::string> windows, bool with_button = false) {
    return bar_def{n, caption, pict,
                   [this, control, windows, with_button] {
                     if (!voyage_open() || !present("operat", control)) return false;
                     if (with_button && !pressable("operat", control)) return false;
                     for (const std::string& w : windows) {
                       if (!openable(w)) return false;
                     }
                     return true;
                   },
                   [this, control] { press("operat", control); }};
  };
  // A command of the voyage list that has no button of its own, offered on a voyage.
  auto method = [this](int n, const char* caption, const char* pict, const char* name) {
    return bar_def{n, caption, pict,
                   [this, name] { return on_voyage() && present("operat", name); },
                   [this, name] { press("operat", name); }};
  };
  return {
      {1, "Voyage List", "open16.bmp", [this] { return openable("operat"); },
       [this] { open("operat"); }},
      {2, "Year", "year16.bmp",
       [this] { return voyage_open() && find_control(app_.slot("operat"), "Spinner1"); },
       [this] { focus("operat", "Spinner1"); }},
      {3, {}, nullptr, {}, {}},
      {4, "New Voyage", "new16.bmp", [this] { return voyage_open() && openable("newv"); },
       [this] { open("newv", "ADD"); }},
      {5, "Rename Voyage", "rename16.bmp", [this] { return on_voyage() && openable("newv"); },
       [this] { open("newv", "EDIT"); }},
      method(6, "Remove Voyage", "delete16.bmp", "del_voy"),
      method(7, "Recalculate Bunker", "rec_bu16.bmp", "recalc_bunk"),
      {8, {}, nullptr, {}, {}},
      command(9, "Route", "route16.bmp", "operat_but1.ComWshee", {"route"}),
      command(10, "Freight", "freigh16.bmp", "operat_but1.ComFrt", {"freight"}),
      command(11, "Voyage Expenses", "expens16.bmp", "operat_but1.ComExp", {"route", "expens"}),
      command(12, "Demmurrage", "demur16.bmp", "operat_but1.ComDem", {"route", "expens"}),
      command(13, "Sheltering", "shelt16.bmp", "operat_but1.ComShelt", {"shelt"}),
      command(14, "Reported Run Cost", "run_co16.bmp", "commandgroup1.ComRunCost", {"run_cost"}),
      {15, {}, nullptr, {}, {}},
      command(16, "Voyage Note", "note16.bmp", "commandgroup1.ComNote", {"note"}),
      command(17, "Voyage File", "voy_re16.bmp", "Command1", {}),
      {18, "Voyage Bunker Consumption Report", "bunker16.bmp",
       [this] { return voyage_open() && present("operat", "pr_bunk"); },
       [this] { press("operat", "pr_bunk"); }},
      {19, "Time & Speed & Bunker Consumption", "r_days16.bmp",
       [this] { return voyage_open() && openable("perehody"); }, [this] { open("perehody", ""); }},
      {20, {}, nullptr, {}, {}},
      // The voyage list's passages command (underperformance for the firm QOR), not the
      // separate vessel payments that its caption names.
      {21, "Separate VesPayments", "payves16.bmp",
       [this] {
         const bool qor = xb::upper(app_.state().spr.spr_dun).starts_with("QOR");
         return voyage_open() && present("operat", "operat_but1.ComPayves") &&
                openable(qor ? "vortan" : "perehody");
       },
       [this] { press("operat", "operat_but1.ComPayves"); }},
      {22, {}, nullptr, {}, {}},
      command(23, "Hire Paid", "hire_p16.bmp", "commandgroup1.CommHire", {"hire"}, true),
      {24, {}, nullptr, {}, {}},
      {25, "Estimated Run Cost", "erun_c16.bmp", [this] { return openable("vescost"); },
       [this] { open("vescost", ""); }},
      {26, {}, nullptr, {}, {}},
      command(27, "Journal", "prelim16.bmp", "commandgroup1.ComPrelim", {"journal"}),
      {28, "Position List", "tch_fr16.bmp",
       [this] { return openable("velk") || app_.tool_velk() != nullptr; },
       [this] { call_position(app_); }},
      {29, {}, nullptr, {}, {}},
      {30, "Exit", "exit_s16.bmp", {}, [this] { app_.kelt_exit(); }},
  };
}

std::vector<main_kv::bar_def> main_kv::fixture_bars() {
  // The kind options are the buttons of OpGrType in their order.
  auto kind_list = [this](int n, const char* caption, const char* pict, int option) {
    const std::string control = "OpGrType." + std::to_string(option);
    return bar_def{n, caption, pict,
                   [this, control] { return chart_open() && present("fixture", control); },
                   [this, control] { press("fixture", control); }};
  };
  // Offered while the fixture book holds the button and the button is enabled.
  auto button = [this](int n, const char* caption, const char* pict, const char* control) {
    return bar_def{n, caption, pict, [this, control] { return pressable("fixture", control); },
                   [this, control] { press("fixture", control); }};
  };
  return {
      {1, "FixtureList", "f_book16.bmp", [this] { return openable("fixture"); },
       [this] { open("fixture"); }},
      {2, "Year", "year16.bmp",
       [this] { return chart_open() && find_control(app_.slot("fixture"), "Spinner1"); },
       [this] { focus("fixture", "Spinner1"); }},
      {3, {}, nullptr, {}, {}},
      kind_list(4, "Single Type", "s16.bmp", 1),
      kind_list(5, "TimeCharter Type", "t16.bmp", 2),
      kind_list(6, "Agency Type", "a16.bmp", 3),
      {7, {}, nullptr, {}, {}},
      // Pressing the description box turns it over and runs its handler.
      button(8, "Fixt Description", "book216.bmp", "ChBook"),
      button(9, "Full List", "big_fi16.bmp", "ComBig"),
      {10, {}, nullptr, {}, {}},
      button(11, "New Fixture", "new16.bmp", "comNew"),
      button(12, "Fixt CurrenciesRates", "curren16.bmp", "ComROE"),
      button(13, "Invoices", "pr_inv16.bmp", "ComDoc"),
      {14, "Fixt Accounting", "fix_ac16.bmp",
       [this] {
         const std::string kind = chart_kind();
         return chart_open() && (kind.empty() || kind == "S") && present("fixture", "ComPrelim") &&
                openable("fixt_acc");
       },
       [this] { press("fixture", "ComPrelim"); }},
      {15, {}, nullptr, {}, {}},
      {16, "HIRE", nullptr,
       [this] {
         return hire_available_ && chart_open() && present("fixture", "CommHire") &&
                openable("hire");
       },
       [this] { press("fixture", "CommHire"); }},
  };
}

std::vector<main_kv::bar_def> main_kv::tools_bars() {
  auto window = [this](int n, const char* caption, const char* pict, std::string name,
                       std::string param = "") {
    return bar_def{n, caption, pict, [this, name] { return openable(name); },
                   [this, name, param] { open(name, param); }};
  };
  auto browser = [&window](int n, const char* caption, const char* pict, const char* id) {
    return window(n, caption, pict, "view_kls", browser_param(id, 50, 150));
  };
  return {
      window(1, "Analysis & Accounting & Statistics", "analys16.bmp", "analys"),
      window(2, "Pays IN & OUT", "paymen16.bmp", "PaysOut"),
      window(3, "Analysis Tree", "tree16.bmp", "analis_tree"),
      window(4, "Analysis Tree Errors", "tree_e16.bmp", "analis_tree", "ERRORS"),
      {5, {}, nullptr, {}, {}},
      window(6, "Distances", "dist16.bmp", "distanc"),
      browser(7, "Port Expenses", "expens16.bmp", "V_NPEXP<SHOW>"),
      browser(8, "Currency Rates", "curren16.bmp", "V_NCURV<SHOW>"),
      browser(9, "Vessel Details", "ship16.bmp", "V_NSHIP<SHOW>"),
      window(10, "River Distances", "dist16.bmp", "dist_riv"),
  };
}

std::vector<main_kv::bar_def> main_kv::admin_bars() {
  auto window = [this](int n, const char* caption, const char* pict, std::string name,
                       std::string param = "") {
    return bar_def{n, caption, pict, [this, name] { return openable(name); },
                   [this, name, param] { open(name, param); }};
  };
  // Backup and export work on closed tables.
  auto closed_tables = [this](int n, const char* caption, const char* pict, std::string name) {
    return bar_def{n, caption, pict,
                   [this, name] { return !voyage_open() && !chart_open() && openable(name); },
                   [this, name] { open(name); }};
  };
  std::vector<bar_def> bars{
      window(1, "Options", "option16.bmp", "admin"),
      window(2, "Report Direction", "print16.bmp", "adm_user", "GET"),
      window(3, "References List", "ref_li16.bmp", "REF_LIST"),
      {4, "WinXP Style of Documents", nullptr, {}, [this] { menu_typdoc(); }},
      {5, "Invoices Setup", "inv_se16.bmp",
       [this] { return app_.state().mspr_typdoc != 1 && openable("inv_set"); },
       [this] { open("inv_set"); }},
      window(6, "Fixed Rate Differentials", "date16.bmp", "view_kls",
             browser_param("V_NROTT<SHOW>", 50, 150)),
      {7, {}, nullptr, {}, {}},
      closed_tables(8, "Backup & Restore & Reindex", "backup16.bmp", "b_r"),
      closed_tables(9, "Export & Import", "exp_im16.bmp", "exp_imp"),
      {10, {}, nullptr, {}, {}},
      {11,
       "Toolbar",
       nullptr,
       {},
       [this] {
         // Choosing a checkable bar has already turned its mark; swi_tool turns it itself.
         QAction* a = bar("options", 11);
         a->setChecked(!a->isChecked());
         app_.swi_tool();
       }},
  };
  return bars;
}

}  // namespace kelt
