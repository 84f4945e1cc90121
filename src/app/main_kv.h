#pragma once
// The main menu bar: the pads Operating, FixtureBook, Tools, Admin and Help, whose bars open
// windows through the window manager by name and press the commands of the open voyage list
// and fixture book; each pad works out which of its bars are enabled every time it opens.
//
// What the bars need of the windows they drive (a bar is disabled while it is missing):
// - windows are opened by their registered names; a name with no factory disables its bar.
//   Besides the main windows these are "newv" (new voyage, modal, parameter "ADD" or "EDIT"),
//   "view_kls" (the classifier browser, modal, parameter from browser_param), "analis_tree"
//   (the analysis tree report; parameter "ERRORS" for its error form), "inv_set" (invoice
//   templates), "b_r" and "exp_imp" (backup, export) and "velk" (the position ticker).
// - a command of a window (the voyage list "operat", the fixture book "fixture", the ticker) is
//   a button or an action among its descendants, found by object name (any case) along a dotted
//   path from the window down ("operat_but1.ComWshee"); a number in the path is the n-th button
//   of a group ("OpGrType.2"). A window offers its commands without a button (del_voy,
//   recalc_bunk, pr_bunk; the ticker's wrd_posit and refresh_exp) as actions of those names.
//   "Spinner1" takes the focus.
// - a bar that presses a command is disabled while the window holding it is not open in its
//   slot, the command is not there, or a window the command opens is not registered. Otherwise
//   it follows its own condition (a table open, a voyage current, the kind of the fixture), not
//   the command's enabled state, except the bars whose condition is that state: Hire Paid
//   (Operating 23) and Fixt Description, Full List, New Fixture, Fixt CurrenciesRates and
//   Invoices (FixtureBook 8, 9 and 11 to 13); those are available while their command is
//   enabled. The FixtureBook pad's hire bar (16) shows the caption the fixture book sets for
//   its current fixture and is offered only while the book says so (set_hire_bar), the
//   fixture table is open and the book holds its hire button. Choosing a bar runs its command
//   even while the button or action is disabled: a click on a disabled button does nothing, so
//   the bar sends the click (toggling a check box or an option as the click would) or the
//   trigger itself, and the window's handler decides.
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace kelt {

class keltrav;

// The menu of a run; lives as long as the main window's menu bar, which owns it.
class main_kv : public QObject {
  Q_OBJECT
 public:
  // Builds the menu bar into the application's main window, replacing the bar that was there.
  static main_kv* build(keltrav& app);
  // The menu built for the application, nullptr before.
  static main_kv* of(const keltrav& app);

  main_kv(const main_kv&) = delete;
  main_kv& operator=(const main_kv&) = delete;

  QMenuBar* menu_bar() const { return bar_; }
  // A pad's popup by its caption or its popup name ("Operating" or "messages"); nullptr for
  // Help, which has none.
  QMenu* pad(std::string_view name) const;
  QAction* help_pad() const { return help_; }
  // A bar by its number within its pad (separators take numbers too); nullptr when none.
  QAction* bar(std::string_view pad, int number) const;
  // Works out the enabled states, the marks and the hire caption of a pad's bars, as opening
  // the pad does.
  void refresh(std::string_view pad);

  // The FixtureBook pad's hire bar as the fixture book's current fixture gives it: the caption,
  // and whether it is offered (then only while the fixture table is open and the book holds
  // its hire button). The book is the one place that sets it.
  void set_hire_bar(const QString& caption, bool available);

  // Admin > WinXP Style of Documents: switches the run's document style between 1 and 2 for
  // the rest of the run; the bar carries its mark while the style is 1.
  void menu_typdoc();

 private:
  struct bar_def {
    int number = 0;
    QString caption;                // empty: a separator
    const char* picture = nullptr;  // in the pictures directory
    std::function<bool()> enabled;  // empty: always enabled
    std::function<void()> command;
  };
  struct pad_def {
    QString caption;
    QString popup;
    QMenu* menu = nullptr;
    std::vector<bar_def> bars;
    std::map<int, QAction*> actions;
  };

  main_kv(keltrav& app, QMenuBar* menu_bar);
  void add_pad(const QString& caption, const QString& popup, std::vector<bar_def> bars);
  const pad_def* find_pad(std::string_view name) const;
  void refresh_pad(pad_def& p);

  std::vector<bar_def> operating_bars();
  std::vector<bar_def> fixture_bars();
  std::vector<bar_def> tools_bars();
  std::vector<bar_def> admin_bars();

  // Conditions of the bars.
  bool voyage_open() const;
  bool on_voyage() const;
  bool chart_open() const;
  std::string chart_kind() const;  // s_t of the fixture under CHART's pointer, trimmed
  bool openable(std::string_view name) const;
  // The window is open in its slot and holds the command ...
  bool present(std::string_view window, std::string_view control) const;
  // ... and the command is enabled (for the bars whose condition says so).
  bool pressable(std::string_view window, std::string_view control) const;
  // Commands. press runs the command even while it is disabled (press_command).
  void press(std::string_view window, std::string_view control);
  void focus(std::string_view window, std::string_view control);
  void open(std::string_view name, std::string_view param = "");

  keltrav& app_;
  QMenuBar* bar_;
  QAction* help_ = nullptr;
  std::vector<pad_def> pads_;
  bool hire_available_ = false;
};

// The start-up hook: builds the menu and installs F1.
void build_main_kv(keltrav& app);

// The control of a window at a dotted path (above); nullptr when missing or window is null.
QObject* find_control(QObject* window, std::string_view path);
// A command (a button or an action at the path) is there, enabled or not.
bool command_present(QObject* window, std::string_view path);
// A command is there and enabled.
bool command_available(QObject* window, std::string_view path);
// Clicks or triggers the command when it is available; false when it is not.
bool run_command(QObject* window, std::string_view path);
// Runs the command whether or not it is enabled, as choosing a menu bar does: the click or the
// trigger it would get, with the signals a real one sends. False when there is no command.
bool press_command(QObject* window, std::string_view path);

// Operating > Position List: the shown ticker's wrd_posit(), or one made for the purpose,
// run unshown and released.
void call_position(keltrav& app);

// The parameter of the classifier browser "view_kls": the classifier id, its top and left.
// The browser is opened with no start name and no pick.
struct browser_request {
  std::string id;
  int top = 0;
  int left = 0;
};
std::string browser_param(std::string_view id, int top, int left);
browser_request parse_browser_param(std::string_view param);

// A menu or toolbar caption as shown, without the doubled "&" that keeps it from being a
// hot letter.
QString shown_caption(const QString& text);

}  // namespace kelt
