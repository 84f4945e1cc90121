#include "app/keltrav.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QMainWindow>
#include <QPointer>
#include <QToolBar>
#include <utility>

#include "app/main_kv.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/toolship.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

std::map<std::string, window_kind>& registry() {
  // Built on first use: windows register from static initialisers of other files.
  static std::map<std::string, window_kind> windows;
  return windows;
}

// Qt clears WA_DeleteOnClose when it accepts a close and schedules the deletion, so a window
// that has closed but is not deleted yet already counts as released.
bool live(const QPointer<QWidget>& w) {
  return !w.isNull() && w->testAttribute(Qt::WA_DeleteOnClose);
}

// Watches a modal window that is not a dialog until it is hidden or destroyed.
class modal_watch : public QObject {
 public:
  explicit modal_watch(QEventLoop& loop) : loop_(loop) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) loop_.quit();
    return false;
  }

 private:
  QEventLoop& loop_;
};

// Runs a modal window that its factory handed back unshown, then deletes it.
void run_modal(QWidget* w) {
  QPointer<QWidget> guard(w);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  if (auto* d = qobject_cast<QDialog*>(w)) {
    d->exec();
  } else {
    QEventLoop loop;
    modal_watch watch(loop);
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->setWindowModality(Qt::ApplicationModal);
    w->installEventFilter(&watch);
    w->show();
    loop.exec();
    if (guard) guard->removeEventFilter(&watch);
  }
  delete guard.data();
}

}  // namespace

namespace {

std::vector<std::function<void(keltrav&)>>& app_created_hooks() {
  static std::vector<std::function<void(keltrav&)>> hooks;
  return hooks;
}

}  // namespace

void on_app_created(std::function<void(keltrav&)> hook) {
  app_created_hooks().push_back(std::move(hook));
}

void register_window(const std::string& name, window_kind kind) {
  registry()[xb::upper(name)] = std::move(kind);
}

bool window_registered(std::string_view name) {
  return registry().count(xb::upper(name)) != 0;
}

const window_kind* find_window(std::string_view name) {
  auto it = registry().find(xb::upper(name));
  return it == registry().end() ? nullptr : &it->second;
}

keltrav::keltrav(run& r, QMainWindow* main_window) : run_(r), main_window_(main_window) {
  if (!main_window) {
    own_main_window_ = make_main_window();
    main_window_ = own_main_window_.get();
  }
  caption_ = main_caption(run_.comp_name);
  old_caption_ = main_window_->windowTitle();
  main_window_->setWindowTitle(QString::fromStdString(xb::cp1252_to_utf8(caption_)));
  main_window_->installEventFilter(this);
  // No right-click menu of the toolbars: Admin > Toolbar and Info Run alone show and hide the
  // main toolbar and the ticker, so their marks stay true.
  main_window_->setContextMenuPolicy(Qt::PreventContextMenu);
  build_main_menu = build_main_kv;
  make_toolbar = make_toolship;

  // An immediate stop ends the program without the quit question.
  outer_stop_ = std::move(run_.stop_handler);
  run_.stop_handler = [this](const stop_now& s) {
    shutdown_handler_ = false;
    if (outer_stop_) outer_stop_(s);
  };
  for (const auto& hook : app_created_hooks()) hook(*this);
}

keltrav::~keltrav() {
  if (!lisclean_) cleanup();
  run_.stop_handler = std::move(outer_stop_);
  if (main_window_) main_window_->removeEventFilter(this);
  own_main_window_.reset();
}

std::string keltrav::dosinglform(std::string_view formnm, bool notopen, std::string_view param) {
  const std::string name = xb::upper(formnm);
  auto it = slots_.find(name);
  if (it != slots_.end() && live(it->second)) {
    QWidget* w = it->second;
    if (notopen) {
      // A window that refuses stays live in its slot, as a shown one does, so a check box
      // that asked for the close is ticked again.
      return release(w) ? "CLOSE" : "SHOW";
    }
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    return "SHOW";
  }
  if (notopen) return "";

  auto kind = registry().find(name);
  if (kind == registry().end() || !kind->second.make) return "";
  // Copied: the factory may register further windows while it runs.
  const window_kind k = kind->second;
  const std::string arg(param);
  if (k.modal) {
    refused_ = false;
    QWidget* w = k.make(*this, arg);
    if (w) run_modal(w);
    const bool refused = refused_;
    refused_ = false;
    return refused ? "" : "OPEN";
  }
  QWidget* w = k.make(*this, arg);
  if (!w) return "";
  w->setAttribute(Qt::WA_DeleteOnClose, true);
  slots_[name] = w;
  w->show();
  return "OPEN";
}

void keltrav::releasemasfrm(const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    auto it = slots_.find(xb::upper(n));
    if (it != slots_.end() && live(it->second)) release(it->second);
  }
}

bool keltrav::release(QWidget* w) {
  // Closes as by its close box, so the window runs its own clean-up; a window that refuses
  // stays in its slot.
  if (!w->close()) return false;
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->deleteLater();
  return true;
}

void keltrav::prev_close(bool doclose) {
  if (!doclose) {
    ++modal_depth_;
  } else if (modal_depth_ > 0) {
    --modal_depth_;
  }
  apply_guard();
}

void keltrav::apply_guard() {
  if (toolbar_) toolbar_->setEnabled(guard_open());
}

void keltrav::set_toolbar(QToolBar* t) {
  toolbar_ = t;
  apply_guard();
}

bool keltrav::toolbar_checked() const {
  return toolbar_action_ ? toolbar_action_->isChecked() : toolbar_checked_;
}

void keltrav::swi_tool() {
  const bool on = !toolbar_checked();
  if (toolbar_action_) {
    toolbar_action_->setCheckable(true);
    toolbar_action_->setChecked(on);
  }
  toolbar_checked_ = on;
  if (toolbar_) toolbar_->setVisible(on);
}

QWidget* keltrav::slot(std::string_view name) const {
  auto it = slots_.find(xb::upper(name));
  if (it == slots_.end() || !live(it->second)) return nullptr;
  return it->second;
}

void keltrav::set_slot(std::string_view name, QWidget* w) {
  const std::string n = xb::upper(name);
  if (!w) {
    slots_.erase(n);
    return;
  }
  w->setAttribute(Qt::WA_DeleteOnClose, true);
  slots_[n] = w;
}

bool keltrav::eventFilter(QObject* watched, QEvent* event) {
  if (watched == main_window_ && event->type() == QEvent::Close) {
    // The close box is off while a modal window is open.
    if (!guard_open()) {
      event->ignore();
      return true;
    }
    if (shutdown_handler_) {
      event->ignore();
      on_shutdown();
      return true;
    }
    // Without a handler the main window's close ends the run.
    end_loop();
  }
  return QObject::eventFilter(watched, event);
}

void run_in_own_loop(QDialog* w) {
  QPointer<QDialog> held(w);
  centre_window(w);
  QEventLoop loop;
  QObject::connect(w, &QDialog::finished, &loop, &QEventLoop::quit);
  QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
  w->show();
  loop.exec();
  if (held) {
    held->setAttribute(Qt::WA_DeleteOnClose, false);
    delete held.data();
  }
}

}  // namespace kelt
