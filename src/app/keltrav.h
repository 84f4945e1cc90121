#pragma once
// The application object of a run: owns the main window and the run's state, keeps the
// single-instance windows in their slots by name, and guards the main window while a modal
// window is open.
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"

class QAction;
class QDialog;
class QEventLoop;
class QToolBar;

namespace kelt {

class keltrav;

// Makes a window by name. Returns nullptr when the window's initialisation refuses (it is
// then not shown and its slot stays empty). A modal window runs to its end inside the call
// and returns nullptr as well; when its initialisation refused it calls keltrav::open_refused()
// first. A modal factory may instead return its window unshown: dosinglform then runs it to
// its end (QDialog::exec for a dialog) and deletes it.
using window_factory = std::function<QWidget*(keltrav& app, const std::string& param)>;

struct window_kind {
  window_factory make;
  bool modal = false;
};

// Windows register themselves by name once (case-insensitive), usually from a static
// initialiser in their own file; a window not registered cannot be opened and its menu bar
// stays disabled.
void register_window(const std::string& name, window_kind kind);
bool window_registered(std::string_view name);

// Layers above the frame (reference data, fixtures ...) hook themselves into every new
// application object, usually from a static initialiser: the hook runs at the end of the
// object's construction.
void on_app_created(std::function<void(keltrav&)> hook);

// The kind registered under a name, nullptr when none: for the windows that are made straight
// into a slot of their own (the chart windows) or made without being shown (the ticker).
const window_kind* find_window(std::string_view name);

// Owns the run's main window and window slots; not copyable. Install run::stop_handler before
// constructing it: the object wraps that handler so that an immediate stop clears the
// shutdown handler first.
class keltrav : public QObject {
  Q_OBJECT
 public:
  explicit keltrav(run& r, QMainWindow* main_window = nullptr);
  keltrav(const keltrav&) = delete;
  keltrav& operator=(const keltrav&) = delete;
  ~keltrav() override;

  run& state() { return run_; }
  QMainWindow* main_window() const { return main_window_; }

  // --- window manager ---
  // "OPEN", "SHOW", "CLOSE" or "" (see the window manager's rules). A window that is not
  // registered, or whose initialisation refused, answers "" and leaves its slot empty; a
  // window asked to close that refuses stays in its slot and answers "SHOW".
  std::string dosinglform(std::string_view formnm, bool notopen = false,
                          std::string_view param = "");
  void releasemasfrm(const std::vector<std::string>& names);
  // Modal windows call prev_close(false) when shown and prev_close(true) when closed; nested
  // modal windows are counted, so the guard comes back only when the last one closes.
  void prev_close(bool doclose);
  bool guard_open() const { return modal_depth_ == 0; }
  void swi_tool();
  // The check mark of Admin > Toolbar (the menu's action once the menu sets it).
  bool toolbar_checked() const;
  void set_toolbar_action(QAction* a) { toolbar_action_ = a; }

  // The live window in a slot, or nullptr.
  QWidget* slot(std::string_view name) const;
  // For windows opened straight into their slot without dosinglform.
  void set_slot(std::string_view name, QWidget* w);
  // Called by a modal window's factory whose initialisation refused (see window_factory).
  void open_refused() { refused_ = true; }

  // The main toolbar once shown (nullptr before).
  QToolBar* toolbar() const { return toolbar_; }
  void set_toolbar(QToolBar* t);
  // The position ticker toolbar while it is shown.
  QWidget* tool_velk() const { return tool_velk_; }
  void set_tool_velk(QWidget* w) { tool_velk_ = w; }

  // --- the run (start-up, the event loop and the exit; in startup.cpp) ---
  // "Keltravenor " and the company, nothing after it for a company beginning "KELTRAV".
  const std::string& cmainwindcaption() const { return caption_; }

  // The start after the application object is made: the settings, the main menu, the start-up
  // password, the user's printers, the main toolbar, the classifier upgrades, the temporary-file
  // sweep, the window size, the company name and logo, then the event loop; returns when the
  // loop ends. Refusals end the program through run::stop.
  void do_run();
  // What the start calls one by one (public for the tests).
  void startup_password();
  void upgrade_tables();
  void delcor();
  void restore_window_size();
  void show_company_name();
  // The first call makes the toolbar through make_toolbar; every call shows it.
  void shownavtoolbar(const std::string& name);

  // The close box (and the operating system's shutdown) while the handler is installed: asks
  // "Do You Want To Quit ?" and runs kelt_exit on Yes.
  void on_shutdown();
  bool shutdown_handler() const { return shutdown_handler_; }
  void clear_shutdown_handler() { shutdown_handler_ = false; }
  // The orderly exit: releases the main windows and the ticker, clears the handler, cleans up.
  void kelt_exit();
  // Saves the window size, closes every window and table and ends the event loop; true when
  // every window agreed to close.
  bool cleanup();
  bool lisclean() const { return lisclean_; }
  // Ends the event loop of do_run (nothing when it is not running).
  void end_loop();
  bool loop_running() const { return loop_ != nullptr; }

  // The start-up's makers of the main menu bar (main_kv) and the main toolbar (toolship, by
  // name); the constructor sets them, a test may replace them, and empty hooks do nothing.
  std::function<void(keltrav&)> build_main_menu;
  std::function<QToolBar*(keltrav&, const std::string& name)> make_toolbar;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply_guard();
  bool release(QWidget* w);

  run& run_;
  std::unique_ptr<QMainWindow> own_main_window_;
  QPointer<QMainWindow> main_window_;  // a window the caller handed in may go first
  QToolBar* toolbar_ = nullptr;
  QPointer<QAction> toolbar_action_;
  bool toolbar_checked_ = true;
  int nforminstancecount_ = 0;
  QPointer<QWidget> tool_velk_;
  std::map<std::string, QPointer<QWidget>> slots_;  // upper-case window name
  int modal_depth_ = 0;
  bool refused_ = false;

  std::string caption_;
  QString old_caption_;
  bool shutdown_handler_ = true;
  bool lisclean_ = false;
  QEventLoop* loop_ = nullptr;
  std::function<void(const stop_now&)> outer_stop_;
};

// Centres a window over its visible parent, else on the screen.
void centre_window(QWidget* w);

// Runs a dialog made with new, whose initialisation has accepted, to its end: centred, modal,
// in an event loop of its own rather than by exec(), since the slot the dialog has put itself
// into deletes it when it closes; deletes it afterwards when it is still there.
void run_in_own_loop(QDialog* w);

// Runs a dialog W(app, parent) in a mode to its end, centred over the main window; false when
// its init(mode) refused and it was not shown.
template <class W>
bool run_modal_dialog(keltrav& app, std::string_view mode) {
  W w(app, app.main_window());
  if (!w.init(mode)) return false;
  centre_window(&w);
  w.exec();
  return true;
}

// Registers a modal window class W whose static run_modal(app, param) runs it to its end and
// answers false when its initialisation refused.
template <class W>
void register_modal_window(const std::string& name) {
  register_window(name, {[](keltrav& app, const std::string& param) -> QWidget* {
                           if (!W::run_modal(app, param)) app.open_refused();
                           return nullptr;
                         },
                         true});
}

// Holds the main window's guard off (toolbar and close box disabled) while a modal window is
// open: taken when the window shows, given back once when it closes or is destroyed.
class modal_guard {
 public:
  modal_guard() = default;
  modal_guard(const modal_guard&) = delete;
  modal_guard& operator=(const modal_guard&) = delete;
  ~modal_guard() { release(); }
  void take(keltrav* app) {
    if (app_ || !app) return;
    app_ = app;
    app_->prev_close(false);
  }
  void release() {
    if (!app_) return;
    keltrav* app = app_;
    app_ = nullptr;
    app->prev_close(true);
  }
  bool held() const { return app_ != nullptr; }

 private:
  QPointer<keltrav> app_;
};

}  // namespace kelt
