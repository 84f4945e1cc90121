/*
 * Runs a report layout over the selected table and passes the finished pages to a preview or a
 * printer. A click goes through dispatch to the host's replacement or straight to do_rep, which
 * sets up the guard, the table and the printer before send lays out the document. send calls
 * begin_run before the layout and end_run after it, and print_com_pg builds on these two: a full
 * run stores a page number in each row through ADD_NUM_PG, and a later range run filters on the
 * stored numbers.
 */
#include "ui/print_com.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "app/keltrav.h"
#include "common/files.h"
#include "common/run.h"
#include "data/catalogue.h"
#include "data/locks.h"
#include "data/tables.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

namespace fs = std::filesystem;

const std::string title = "Keltravenor";

void stop(const std::string& text) {
  msg::current().stop(text, title);
}

std::string shown_printer(const std::string& printer) {
  return printer.empty() ? std::string("Default printer") : printer;
}

std::string not_run(const std::string& report, const std::string& why) {
  return "Report " + report + " Cannot Be Printed ...\n" + why;
}

std::string not_printed(const std::string& report, const std::string& printer,
                        const std::string& why) {
  return "Report " + report + " Was Not Printed On " + shown_printer(printer) + " ...\n" + why;
}

// <dir>/<name>.xml whatever the case of the file's name, as the engine finds it.
bool layout_exists(const std::string& dir, const std::string& name) {
  const std::string wanted = xb::upper(name + ".xml");
  std::error_code ec;
  // Errors go to ec instead of being thrown, so a missing or unreadable directory, or the empty
  // path reports_dir may return, just means that the layout is not found.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (xb::upper(it->path().filename().string()) == wanted) return true;
  }
  return false;
}

// Selects STAT_ONE while it lives when no table is selected, giving it its one row when it
// has none; afterwards closes it when it opened it and selects the area selected before.
class stat_one_scope {
 public:
  explicit stat_one_scope(run& r) : r_(r), before_(r.areas.selected_area()) {
    // With a table already selected nothing is changed: replaced_ stays false, ok() is true and
    // the destructor does nothing.
    if (r_.areas.selected()) return;
    replaced_ = true;
    const table_decl* decl = find_table("STAT_ONE");
    const std::string alias = decl->name;
    if (const int open = r_.areas.area_of(alias); open != 0) {
      r_.areas.select_area(open);
    } else {
      const std::string path =
          path_join(table_directory(r_, decl->dir), decl->file_for(decl->name));
      // nal_ophi has told the user when the table cannot be opened.
      if (!nal_ophi(r_, 0, path, {}, false, 5, false, alias)) return;
      // Recorded before the row is added, so that the destructor also closes the table when
      // add_rec fails. A STAT_ONE that was already open leaves this 0 and stays open.
      opened_ = r_.areas.selected_area();
    }
    xb::table& t = *r_.areas.selected();
    t.go_top();
    if (t.eof() && !add_rec(r_, alias)) return;
    ok_ = true;
  }
  stat_one_scope(const stat_one_scope&) = delete;
  stat_one_scope& operator=(const stat_one_scope&) = delete;
  ~stat_one_scope() {
    if (!replaced_) return;
    if (opened_ != 0) r_.areas.close_area(opened_);
    r_.areas.select_area(before_);
  }

  // A table is selected to print over.
  bool ok() const { return !replaced_ || ok_; }

 private:
  run& r_;
  int before_;
  bool replaced_ = false;
  bool ok_ = false;
  int opened_ = 0;
};

// Takes the windows in the slots out of always-on-top while it lives.
class on_top_lowered {
 public:
  on_top_lowered(keltrav* app, const std::vector<std::string>& names) {
    if (!app) return;
    for (const std::string& s : names) {
      QWidget* w = app->slot(s);
      // Only windows that have the flag now are recorded, so the destructor does not put others on
      // top.
      if (!w || !(w->windowFlags() & Qt::WindowStaysOnTopHint)) continue;
      set(w, false);
      lowered_.emplace_back(w);
    }
  }
  on_top_lowered(const on_top_lowered&) = delete;
  on_top_lowered& operator=(const on_top_lowered&) = delete;
  ~on_top_lowered() {
    for (const QPointer<QWidget>& w : lowered_) {
      if (w) set(w, true);
    }
  }

 private:
  static void set(QWidget* w, bool on) {
    // A changed window flag hides the window.
    const bool shown = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) w->show();
  }

  // A window may be destroyed while the preview is up; its QPointer then turns null and the
  // destructor passes over it.
  std::vector<QPointer<QWidget>> lowered_;
};

// The buttons' pictures: a printer and a page under a magnifier, with greyed forms.
QIcon button_icon(bool preview) {
  QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    // The painter lives in its own block so that drawing has ended before the image is read below.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are given in a 16 by 16 grid and doubled to fill the 32 by 32 image.
    p.scale(2, 2);
    const QColor ink(40, 60, 90);
    p.setPen(QPen(ink, 1));
    if (preview) {
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 1.5, 9, 12));
      for (double y = 4; y <= 10; y += 2) p.drawLine(QPointF(4, y), QPointF(10, y));
      p.setBrush(QColor(200, 225, 245, 200));
      p.drawEllipse(QPointF(10, 9), 3.5, 3.5);
      p.setPen(QPen(ink, 2));
      p.drawLine(QPointF(12.5, 11.5), QPointF(15, 14.5));
    } else {
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(120, 135, 150));
      p.drawRect(QRectF(1.5, 6.5, 13, 6));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 10.5, 7, 4));
      p.setPen(QPen(QColor(60, 170, 60), 1));
      p.drawPoint(QPointF(12.5, 8.5));
    }
  }
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(img), QIcon::Normal);
  QImage grey = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    for (int x = 0; x < grey.width(); ++x) {
      const QColor c = grey.pixelColor(x, y);
      // Squeezes brightness into the upper half: black becomes 128, white 255, and the ink colour,
      // with a grey value of 57, becomes 156. Alpha is kept, so the background stays transparent.
      const int g = 128 + qGray(c.rgb()) / 2;
      grey.setPixelColor(x, y, QColor(g, g, g, c.alpha()));
    }
  }
  icon.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
  return icon;
}

QToolButton* make_button(QWidget* parent, const char* name, bool preview) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(QString::fromLatin1(name));
  b->setIcon(button_icon(preview));
  b->setIconSize(QSize(24, 24));
  b->setAutoRaise(false);
  return b;
}

}  // namespace

std::string reports_dir() {
  // applicationDirPath needs an application object. Each print_com calls this function to
  // initialise dir_reports.
  if (!QCoreApplication::instance()) return {};
  fs::path dir = QCoreApplication::applicationDirPath().toStdString();
  for (int up = 0; up < 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
    std::error_code ec;
    const fs::path candidate = dir / "resources" / "reports";
    if (fs::is_directory(candidate, ec)) return candidate.string();
    // The parent of a root directory is the root itself, so the climb ends here instead of looking
    // there again.
    if (dir == dir.parent_path()) break;
  }
  return {};
}

std::string choose_printer(std::string_view setting, const std::vector<std::string>& installed) {
  const std::string name(xb::trim(setting));
  if (name.empty() || xb::upper(name) == "DEFAULT") return {};
  // Installed names are compared exactly, unlike the word DEFAULT: a setting of "office" does not
  // find "OFFICE" and falls back to the default printer.
  if (std::find(installed.begin(), installed.end(), name) == installed.end()) return {};
  return name;
}

print_output platform_output() {
  print_output o;
  o.printers = [] {
    std::vector<std::string> names;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
    return names;
  };
  o.state = [](const std::string& printer) { return report::check_printer(printer); };
  o.preview = [](const report::document& d, QWidget* parent) { report::preview(d, {}, parent); };
  o.print = [](const report::document& d, const std::string& printer, QWidget* parent) {
    return report::print(d, printer, {}, true, parent);
  };
  return o;
}

// ---- print_com

print_com::print_com(run& r, keltrav* app, QWidget* parent) : QWidget(parent), r_(r), app_(app) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  print_ = make_button(this, "Print", false);
  preview_ = make_button(this, "Preview", true);
  layout->addWidget(print_);
  layout->addWidget(preview_);
  connect(print_, &QToolButton::clicked, this, [this] { print_click(); });
  connect(preview_, &QToolButton::clicked, this, [this] { preview_click(); });
}

print_com::~print_com() = default;

void print_com::print_click() {
  dispatch("PRINT");
}

void print_com::preview_click() {
  // Lives until dispatch returns. The preview lasts until the user closes it, so the windows get
  // their flag back only after that.
  on_top_lowered lowered(app_, on_top_slots());
  dispatch("VIEW");
}

// do_rep does not come back through here, so a host's replacement can call it without looping.
void print_com::dispatch(const std::string& what) {
  if (replace_do_rep) {
    replace_do_rep(what);
  } else {
    do_rep(what);
  }
}

// The guard and the table scope are locals, so every return below undoes them, in reverse order:
// first the earlier table selection comes back, then the guard ends.
bool print_com::do_rep(std::string_view what) {
  const std::string w = xb::upper(xb::trim(what));
  const bool view = w == "VIEW";
  if (!view && w != "PRINT") return false;
  // The toolbar and close box are off while the report runs, unless a modal window already
  // holds them (its own close gives them back).
  modal_guard guard;
  if (app_ && app_->guard_open()) guard.take(app_);
  stat_one_scope one(r_);
  if (!one.ok()) return false;
  std::string printer;
  if (!view) {
    const xb::value* v = r_.usr.find(xb::upper(targ_prn));
    // A missing value or one that is not text counts as empty and so means the default printer.
    // Text is converted to UTF-8 because the installed names it is compared with come from Qt in
    // UTF-8.
    const std::string setting =
        v && v->kind() == xb::vkind::text ? xb::cp1252_to_utf8(v->as_text()) : std::string();
    printer = choose_printer(setting, output.printers());
    // Asked before the layout runs, so a printer that is not ready leaves the page numbers of the
    // last full run as they were. A preview skips the printer altogether.
    if (output.state(printer) != report::printer_state::ready) {
      stop("Printer Is Not Ready ...\n" + shown_printer(printer));
      return false;
    }
  }
  return send(filrep, view, printer);
}

bool print_com::send(const std::string& name, bool view, const std::string& printer) {
  if (!layout_exists(dir_reports, name)) {
    stop("Report " + name + " Not Found ...\n" +
         (fs::path(dir_reports) / (name + ".xml")).string());
    return false;
  }
  // Requires a selected table; do_rep has made sure of one through stat_one_scope.
  xb::table& t = *r_.areas.selected();
  report::run_options o;
  o.env = &r_.env();
  o.variable = variable;
  o.function = [this](std::string_view fn, const std::vector<xb::value>& args,
                      int page) -> std::optional<xb::value> {
    // The commands' own functions come first, so a host function cannot replace ADD_NUM_PG. With
    // no answer from either, the engine gets nullopt.
    if (auto v = own_function(fn, args, page)) return v;
    if (function) return function(fn, args, page);
    return std::nullopt;
  };
  // Called once the other options are set and before the layout starts, so an override can still
  // add its row condition.
  begin_run(o);
  // The two results are kept apart because a cancelled print dialog leaves laid_out true and sent
  // false: the rows are fully numbered although nothing was printed.
  bool laid_out = false;
  bool sent = false;
  report::document d;
  // Set only while the layout runs; add_num_pg writes to the row this table stands on. Each way
  // out of the run clears it, on failure before the message is shown.
  running_ = &t;
  try {
    d = report::run(dir_reports, name, t, o);
    laid_out = true;
  } catch (const report::report_error& e) {
    running_ = nullptr;
    stop(not_run(name, e.reason()));
  } catch (const std::exception& e) {
    running_ = nullptr;
    stop(not_run(name, e.what()));
  }
  running_ = nullptr;
  if (laid_out) {
    if (view) {
      output.preview(d, window());
      sent = true;
    } else {
      try {
        sent = output.print(d, printer, window());
      } catch (const report::report_error& e) {
        stop(not_printed(name, printer, e.reason()));
      } catch (const std::exception& e) {
        stop(not_printed(name, printer, e.what()));
      }
    }
  }
  // Reached after a failed layout too, so an override can always finish what its begin_run
  // started.
  end_run(laid_out);
  return sent;
}

void print_com::begin_run(report::run_options& /*o*/) {}

void print_com::end_run(bool /*laid_out*/) {}

std::optional<xb::value> print_com::own_function(std::string_view /*name*/,
                                                 const std::vector<xb::value>& /*args*/,
                                                 int /*page*/) {
  return std::nullopt;
}

std::vector<std::string> print_com::on_top_slots() const {
  return {"journal", "note",      "big_acct",  "big_fixt",
          "formg",   "granalys1", "granalys2", "granalys3"};
}

// ---- print_com_pg

print_com_pg::print_com_pg(run& r, keltrav* app, QWidget* parent) : print_com(r, app, parent) {
  // The cast relies on the base constructor having installed a QHBoxLayout. Inserting at 0 to 3
  // puts the choices to the left of the two buttons.
  auto* layout = static_cast<QHBoxLayout*>(this->layout());
  all_ = new QRadioButton(QStringLiteral("All"), this);
  pages_ = new QRadioButton(QStringLiteral("Pages"), this);
  all_->setObjectName(QStringLiteral("All"));
  pages_->setObjectName(QStringLiteral("Pages"));
  all_->setChecked(true);
  pages_->setEnabled(false);
  from_ = new QSpinBox(this);
  to_ = new QSpinBox(this);
  from_->setObjectName(QStringLiteral("pgfrom"));
  to_->setObjectName(QStringLiteral("pgto"));
  for (QSpinBox* s : {from_, to_}) {
    s->setRange(0, 999);
    s->setEnabled(false);
  }
  int at = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{all_, pages_, from_, to_}) {
    layout->insertWidget(at++, w);
  }
  connect(all_, &QRadioButton::toggled, this, [this] { choice_changed(); });
  connect(pages_, &QRadioButton::toggled, this, [this] { choice_changed(); });
}

void print_com_pg::choice_changed() {
  const bool pages = pages_->isChecked();
  from_->setEnabled(pages);
  to_->setEnabled(pages);
}

// Being checked is not enough: Pages is enabled only after a complete full run, when the rows
// carry page numbers to select by.
bool print_com_pg::pages_run() const {
  return pages_->isEnabled() && pages_->isChecked();
}

bool print_com_pg::add_num_pg(int page) {
  // Outside a full run nothing is written, so reprinting a range keeps the numbers it selects by.
  if (!print_fst) return true;
  // Past the last row, or in a table without num_pg, no number is stored, but the range below is
  // still widened.
  if (xb::table* t = running(); t && !t->eof() && t->fields().find("num_pg") >= 0) {
    t->put("num_pg", xb::value(page));
  }
  // Zero means that no page has been seen yet. Rows on pages 1, 1, 2 and 3 give a range of 1 to 3.
  if (pgfrom == 0) pgfrom = page;
  pgto = std::max(pgto, page);
  return true;
}

void print_com_pg::new_report(bool isnew) {
  print_fst = isnew;
  if (isnew) {
    pgfrom = 0;
    pgto = 0;
    // Checking All unchecks Pages, and the toggled signals make choice_changed switch the spinners
    // off.
    all_->setChecked(true);
    pages_->setEnabled(false);
    return;
  }
  pages_->setEnabled(true);
  // The ranges are set before the values because a spin box clamps a value to its current range.
  // After a run of 12 pages both allow 1 to 12 and show 1 and 12.
  from_->setRange(pgfrom, pgto);
  to_->setRange(pgfrom, pgto);
  from_->setValue(pgfrom);
  to_->setValue(pgto);
}

void print_com_pg::begin_run(report::run_options& o) {
  // Kept for end_run, which must know how this run began, whatever the buttons say by then. A
  // range run with 2 and 4 chosen gets the condition BETWEEN(num_pg, 2, 4).
  full_run_ = !pages_run();
  if (full_run_) {
    new_report(true);
    return;
  }
  // A range reprint takes the rows the last full run numbered, as they were numbered.
  o.for_condition = "BETWEEN(num_pg, " + std::to_string(from_->value()) + ", " +
                    std::to_string(to_->value()) + ")";
}

void print_com_pg::end_run(bool laid_out) {
  // A range run leaves the page range and the choice alone, so further ranges of the same full run
  // can be printed.
  if (!full_run_) return;
  full_run_ = false;
  if (laid_out) {
    new_report(false);
  } else {
    // Numbering stopped part way: the rows do not say their pages, so Pages stays off.
    print_fst = false;
  }
}

std::optional<xb::value> print_com_pg::own_function(std::string_view name,
                                                    const std::vector<xb::value>& args, int page) {
  // Takes only the upper-case name without arguments; other calls go to the base class and from
  // there to the host's function.
  if (name == "ADD_NUM_PG" && args.empty()) return xb::value(add_num_pg(page));
  return print_com::own_function(name, args, page);
}

std::vector<std::string> print_com_pg::on_top_slots() const {
  return {"journal", "note", "big_acct", "big_fixt"};
}

}  // namespace kelt
