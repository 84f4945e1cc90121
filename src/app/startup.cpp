/*
 * Carries the program from its command line to its event loop and out again. start_program fills
 * the run from the arguments and kelt.ini, then hands over to keltrav::do_run, which goes through
 * the opening dialogs, the password, the temporary-file sweep and the window size before it waits
 * in the loop. The way out is kelt_exit, whose cleanup saves the window size, closes the windows
 * and tables and ends that loop. The steps share the run: its settings give the paths, its
 * per-user values the window size.
 */
#include "app/startup.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>

#include "app/adm_user.h"
#include "app/admin.h"
#include "app/keltrav.h"
#include "app/main_window.h"
#include "app/passw.h"
#include "app/settings.h"
#include "common/files.h"
#include "platform/msg/msg.h"
#include "platform/xbase/env.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace fs = std::filesystem;

namespace {

constexpr const char* default_name = "KELTRAV";

// Stops at the first regular file; subdirectories do not count, and a directory that is missing or
// cannot be read gives false through ec.
bool lists_files(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) return true;
  }
  return false;
}

// The local calendar day of a file's last change.
xb::date modified_day(const fs::path& p, std::error_code& ec) {
  const auto ft = fs::last_write_time(p, ec);
  if (ec) return {};
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(ft));
  std::tm local{};
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024.
  return xb::date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// A number of the per-user file, 0 when missing or not a number.
double user_number(const run& r, const char* name) {
  const xb::value* v = r.usr.find(name);
  return v && v->kind() == xb::vkind::number ? v->as_number() : 0;
}

void report(run& r, const std::exception& e) {
  msg::current().stop(e.what(), r.prg_name);
}

}  // namespace

std::string command_name(std::string_view arg) {
  // The cut comes before the filter, so dropped characters still use up places: "AB CDEFGHI" is
  // cut to "AB CDEFG" and gives "ABCDEFG".
  std::string s = xb::upper(arg.substr(0, 8));
  std::string kept;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    // The unsigned value keeps isalnum defined for bytes above 127, and the limit of 128 shuts out
    // accented letters whatever the locale.
    if (u < 128 && (std::isalnum(u) || c == '_' || c == '-')) kept += c;
  }
  return kept.empty() ? default_name : kept;
}

void take_command_line(run& r, const QStringList& args) {
  r.comp_name = command_name(args.size() > 0 ? args[0].toStdString() : "");
  r.user_name = command_name(args.size() > 1 ? args[1].toStdString() : "");
  r.num_version = 4;
}

std::string read_kelt_ini(const fs::path& dir) {
  std::ifstream in(dir / "kelt.ini", std::ios::binary);
  std::string startdir;
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary mode, so a Windows line end leaves its carriage return here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (xb::upper(line.substr(0, 7)) != "MAINDIR") continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string d(xb::trim(std::string_view(line).substr(eq + 1)));
    if (d.empty() || !lists_files(native_path(d))) {
      // A later MAINDIR line that is empty or names a directory without files also cancels an
      // earlier good one; a line without "=" leaves it standing.
      startdir.clear();
      continue;
    }
    // settings_file puts the company name straight after this text, so the separator has to be
    // part of it.
    if (d.back() != '\\' && d.back() != '/') d += fs::path::preferred_separator;
    startdir = d;
  }
  return startdir;
}

std::string main_caption(std::string_view comp_name) {
  std::string caption = "Keltravenor ";
  if (!xb::xeq(comp_name, default_name)) caption += comp_name;
  return caption;
}

bool delcor(run& r, const delcor_options& o) {
  const std::string marker = path_join(r.spr.spr_soft, "LASTPACK");
  xb::env& e = r.env();
  const xb::date today = r.today();
  try {
    if (!e.exists(marker)) {
      auto f = e.open(marker, xb::open_mode::create_new);
      // Ten blanks match no date, so the comparison below lets the first sweep go ahead.
      f->write_at(0, "          ", 10);
    }
  } catch (const xb::xbase_error&) {
    // Made meanwhile by another workstation, or not makeable: the open below decides.
  }

  // The lock stands for "another workstation holds it" and keeps the day's sweep to one.
  std::unique_ptr<xb::file> f;
  // With the default options this makes ten tries with nine pauses between them, about 2.7 seconds
  // at most.
  for (int i = 0; i < o.tries && !f; ++i) {
    if (i > 0) r.sleep(o.pause);
    try {
      auto candidate = e.open(marker, xb::open_mode::read_write);
      if (candidate->try_lock(0, 10, xb::lock_kind::exclusive)) f = std::move(candidate);
    } catch (const xb::xbase_error&) {
    }
  }
  if (!f) return false;

  char head[10];
  const size_t got = f->read_at(0, head, sizeof head);
  const std::string today_text = today.text();
  // Compared only under the lock, so a workstation that waited for another one's sweep sees the
  // date just written and leaves.
  if (std::string(head, got) == today_text) return false;

  // The paths are gathered before anything is removed, because deleting during the walk leaves
  // open what the iterator still reports.
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(native_path(r.dir_tmp), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code fec;
    if (it->is_regular_file(fec)) files.push_back(it->path());
  }
  // Leaves without writing the date, so a later start on the same day looks again.
  if (files.empty()) return false;
  for (const fs::path& p : files) {
    std::error_code fec;
    const xb::date day = modified_day(p, fec);
    // With today the 10th, a file changed on the 4th goes (4 + 5 is before 10) and one from the
    // 5th stays. A file that cannot be removed is passed over and does not hold up the rest.
    if (!fec && !day.empty() && day + 5 < today) fs::remove(p, fec);
  }
  // Written last: a sweep cut short leaves the old date, and the next start repeats it.
  f->write_at(0, today_text.data(), 10);
  return true;
}

int start_program(const QStringList& args) {
  run r;
  take_command_line(r, args.mid(1));
  // Must come before the change of directory below, as kelt.ini is looked for where the program
  // was started.
  r.kelt_startdir = read_kelt_ini(fs::current_path());
  std::error_code ec;
  fs::current_path(QCoreApplication::applicationDirPath().toStdString(), ec);
  // Tables are written through at once and settings files are replaced whole, so nothing is
  // lost by leaving without unwinding.
  r.stop_handler = [](const stop_now&) {
    // _Exit runs no destructors or exit handlers, so buffered C output is flushed by hand first.
    std::fflush(nullptr);
    std::_Exit(stop_exit_status);
  };
  keltrav app(r);
  app.do_run();
  return 0;
}

// --- the application object's run ---

void keltrav::do_run() {
  main_window_->show();
  admin::run_modal(*this, "STOR");
  if (build_main_menu) build_main_menu(*this);
  startup_password();
  adm_user::run_modal(*this, "STOR");
  shownavtoolbar("toolship");
  upgrade_tables();
  delcor();
  restore_window_size();
  show_company_name();
  // cleanup may already have run during the steps above. Its end_loop found no loop to quit then,
  // so entering one now would wait for an end that has already been asked for.
  if (lisclean_) return;

  QEventLoop loop;
  // Resets loop_ on each way out of this scope, an exception included, so end_loop cannot reach a
  // loop that is gone.
  struct loop_ref {
    QEventLoop*& ref;
    ~loop_ref() { ref = nullptr; }
  } keep{loop_};
  loop_ = &loop;
  loop.exec();
}

void keltrav::startup_password() {
  for (int i = 0; i < 3; ++i) {
    // passw gives false when the user may go on; true uses up one of the three tries.
    if (!passw(*this, run_.spr.spr_p_kelt)) return;
  }
  clear_shutdown_handler();
  run_.stop("start-up password refused");
}

void keltrav::delcor() {
  kelt::delcor(run_);
}

void keltrav::restore_window_size() {
  try {
    if (!run_.home_mem.empty()) read_user_file(run_);
  } catch (const std::exception& e) {
    report(run_, e);
  }
  int w = static_cast<int>(user_number(run_, "USR_SCR_WIDTH"));
  int h = static_cast<int>(user_number(run_, "USR_SCR_HEIGHT"));
  // A missing value reads as 0, so a first start comes here, as does a stored size with just one
  // side too small, such as 1200 by 90.
  if (w <= 100 || h <= 100) {
    main_window_->showMaximized();
    // Lets the pending window events run, so that the width and height read next are those of the
    // maximised window.
    QCoreApplication::processEvents();
    w = main_window_->width();
    h = main_window_->height();
    if (w <= 100 || h <= 100) {
      // No window manager maximised it (a bare X server): take the screen's working area.
      if (const QScreen* screen = main_window_->screen()) {
        w = screen->availableGeometry().width();
        h = screen->availableGeometry().height();
      }
    }
    run_.usr.put("USR_SCR_WIDTH", w);
    run_.usr.put("USR_SCR_HEIGHT", h);
    try {
      if (!run_.home_mem.empty()) write_user_file(run_);
    } catch (const std::exception& e) {
      report(run_, e);
    }
    // The measured size is kept but the maximised state is not: the window ends up as a normal one
    // of that size.
    main_window_->showNormal();
  }
  main_window_->resize(w, h);
}

void keltrav::show_company_name() {
  const std::string name(xb::trim(run_.spr.spr_comp));
  const std::string logo = native_path(path_join(run_.spr.spr_pict, "logo.jpg"));
  show_company(*main_window_, QString::fromStdString(xb::cp1252_to_utf8(name)),
               QString::fromStdString(logo));
}

void keltrav::shownavtoolbar(const std::string& name) {
  // Counts each call but builds the toolbar on the first one only; if make_toolbar gives nothing
  // then, later calls do not try again.
  if (++nforminstancecount_ == 1 && make_toolbar) {
    if (QToolBar* t = make_toolbar(*this, name)) {
      main_window_->addToolBar(Qt::TopToolBarArea, t);
      set_toolbar(t);
    }
  }
  if (toolbar_ && toolbar_checked()) toolbar_->show();
}

void keltrav::on_shutdown() {
  if (msg::current().yes_no("Do You Want To Quit ?", run_.prg_name, msg::answer::yes)) {
    kelt_exit();
  }
}

void keltrav::kelt_exit() {
  releasemasfrm({"Fixture", "Operat", "Bnk_acct", "Analys", "GrAnalys1", "GrAnalys2", "GrAnalys3"});
  if (tool_velk_) {
    tool_velk_->close();
    tool_velk_->deleteLater();
    tool_velk_ = nullptr;
  }
  clear_shutdown_handler();
  cleanup();
}

bool keltrav::cleanup() {
  if (main_window_ && !run_.home_mem.empty()) {
    try {
      // The file is written whole, so it is read afresh first; otherwise values saved since the
      // last read would be overwritten with old ones.
      read_user_file(run_);
      run_.usr.put("USR_SCR_WIDTH", main_window_->width());
      run_.usr.put("USR_SCR_HEIGHT", main_window_->height());
      write_user_file(run_);
    } catch (const std::exception& e) {
      report(run_, e);
    }
  }

  if (QApplication::instance()) {
    // Closing one window may release others (its dependants), so hold them weakly.
    std::vector<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets()) open.emplace_back(w);
    for (const QPointer<QWidget>& w : open) {
      if (!w || w == main_window_ || !w->isVisible() || qobject_cast<QToolBar*>(w)) continue;
      const Qt::WindowType type = w->windowType();
      if (type == Qt::ToolTip || type == Qt::Popup) continue;
      // A window that refuses to close ends the cleanup here, with the slots, the tables and the
      // event loop left as they are.
      if (!w->close()) return false;
    }
  }
  slots_.clear();

  if (main_window_) main_window_->setWindowTitle(old_caption_);
  run_.areas.close_all();
  end_loop();
  lisclean_ = true;
  return true;
}

void keltrav::end_loop() {
  // quit only asks the loop to end; do_run goes on once control is back in the loop.
  if (loop_) loop_->quit();
}

}  // namespace kelt
