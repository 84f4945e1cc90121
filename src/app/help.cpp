/*
 * Finds the help file and shows it in one window that is reused while it stays open. The file for
 * F1 and the window are kept in a small object hung under the application object and found by
 * name, so the free functions share state without globals. install_f1 sets the starting file,
 * helpcall replaces it when it finds one, and the shortcut asks for the file at each press.
 */
#include "app/help.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "app/keltrav.h"
#include "common/files.h"
#include "platform/xbase/env.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// What the run knows of its help: F1's file and the window. A child of the application
// object, so it goes with the run.
class help_desk : public QObject {
 public:
  // The class has no Q_OBJECT of its own, so findChild tells it apart by this name alone; no other
  // direct child of the application may use it.
  explicit help_desk(QObject* parent) : QObject(parent) { setObjectName("kelt_help_desk"); }
  std::string f1;
  QPointer<help_window> window;
};

help_desk* desk_of(const keltrav& app) {
  return app.findChild<help_desk*>("kelt_help_desk", Qt::FindDirectChildrenOnly);
}

help_desk& desk(keltrav& app) {
  help_desk* d = desk_of(app);
  return d ? *d : *new help_desk(&app);
}

void show_help(keltrav& app, const std::string& file) {
  help_desk& d = desk(app);
  if (!d.window) {
    // A child of the main window, so it goes with it.
    d.window = new help_window(app.main_window());
    // Closing destroys the window, which clears the desk's QPointer, so the next call builds a new
    // one.
    d.window->setAttribute(Qt::WA_DeleteOnClose);
  }
  d.window->show_file(file);
  d.window->show();
  d.window->raise();
  d.window->activateWindow();
}

}  // namespace

help_window::help_window(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("kelt_help");
  setWindowTitle("Keltravenor Help");
  browser_ = new QTextBrowser(this);
  browser_->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(720, 600);
}

void help_window::show_file(const std::string& file) {
  file_ = file;
  browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
}

std::string find_help(const std::string& dir) {
  namespace fs = std::filesystem;
  xb::env& e = xb::env::posix();
  const std::string base = xb::is_blank(dir) ? fs::current_path().string() : native_path(dir);
  const auto help_dir = e.resolve_case((fs::path(base) / "help").string());
  if (!help_dir) return {};
  const auto file = e.resolve_case((fs::path(*help_dir) / help_file_name).string());
  std::error_code ec;
  // The overload with an error code returns false instead of throwing, so a file that cannot be
  // examined counts as not found.
  if (!file || !fs::is_regular_file(*file, ec)) return {};
  return *file;
}

void helpcall(keltrav& app) {
  const std::string file = find_help(app.state().spr.spr_soft);
  // Returning here keeps F1 on the file it had.
  if (file.empty()) return;
  desk(app).f1 = file;
  show_help(app, file);
}

void install_f1(keltrav& app) {
  help_desk& d = desk(app);
  d.f1 = find_help(app.state().kelt_startdir);
  // F1's file is set on every call, but the shortcut is made once: a second one on the same key
  // would make the key ambiguous, and activated would not fire.
  if (!app.main_window() || app.main_window()->findChild<QShortcut*>("kelt_f1")) return;
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), app.main_window());
  f1->setObjectName("kelt_f1");
  f1->setContext(Qt::ApplicationShortcut);
  QObject::connect(f1, &QShortcut::activated, &app, [&app] {
    const std::string file = f1_file(app);
    if (!file.empty()) show_help(app, file);
  });
}

std::string f1_file(const keltrav& app) {
  const help_desk* d = desk_of(app);
  return d ? d->f1 : std::string();
}

help_window* open_help(const keltrav& app) {
  const help_desk* d = desk_of(app);
  return d ? d->window.data() : nullptr;
}

}  // namespace kelt
