#include "voyages/note.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "ui/edt.h"
#include "voyages/place_voyage_window.h"
#include "voyages/voyage_link.h"
#include "voyages/voyage_record.h"

namespace kelt {

namespace {

constexpr int fixed_height = 120;

QString shown(std::string_view bytes) {
  QString s = QString::fromStdString(xb::cp1252_to_utf8(bytes));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// The box's lines with the stored line end.
std::string stored(const QString& text, const std::string& line_end) {
  std::string s = xb::utf8_to_cp1252(text.toStdString());
  std::string out;
  for (const char c : s) {
    if (c == '\n') {
      out += line_end;
    } else {
      out += c;
    }
  }
  return out;
}

// Runs f with a flag set, put back after.
template <class F>
void with(bool& flag, F f) {
  const bool was = flag;
  flag = true;
  f();
  flag = was;
}

}  // namespace

note::note(keltrav& app, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      Edit1(new s_editbox(this)),
      SAVE(new QPushButton(QStringLiteral("&SAVE"), this)),
      CLOSE(new QPushButton(QStringLiteral("&CLOSE"), this)),
      app_(app) {
  setObjectName(QStringLiteral("note"));
  setModal(false);
  setWindowTitle(QStringLiteral("Voyage Note"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  SAVE->setObjectName(QStringLiteral("SAVE"));
  CLOSE->setObjectName(QStringLiteral("CLOSE"));
  for (QPushButton* b : {SAVE, CLOSE}) b->setAutoDefault(false);
  Edit1->installEventFilter(this);

  // The buttons at the right edge; the box takes the rest of the width.
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Edit1, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(SAVE);
  buttons->addWidget(CLOSE);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  setFixedHeight(fixed_height);
  setMinimumWidth(300);
  resize(420, fixed_height);

  connect(Edit1, &QPlainTextEdit::textChanged, this, [this] {
    if (!setting_) waschanged = true;
  });
  connect(SAVE, &QPushButton::clicked, this, [this] {
    save_note(false);
    close();
  });
  connect(CLOSE, &QPushButton::clicked, this, [this] { close_asked(); });

  place_voyage_window(app, *this);
  init_pic();
}

void note::init_pic() {
  // The list stands on another voyage now: what was typed for the one shown is offered first.
  if (waschanged) save_note(true);
  if (!app_.slot("operat")) return;
  xb::table* v = find_current_voyage(app_);
  if (!v) {
    show_none();
    return;
  }
  kod_voy_ = v->text("kod_voy");
  year_ = app_.state().cur_year;
  try {
    show_voyage(v->text("vessel"), v->text("num_voy"), v->memo("notes"));
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), app_.state().prg_name);
  }
}

void note::save_note(bool doask) {
  if (kod_voy_.empty()) {
    waschanged = false;
    return;
  }
  if (doask) {
    bool yes = false;
    if (waschanged) {
      with(asking_, [&] {
        yes =
            msg::current().yes_no("Do Yoy Want To Save Changes In Notes ?", app_.state().prg_name);
      });
    }
    if (!yes) {
      reload();
      return;
    }
  }
  write();
  waschanged = false;
}

void note::reload() {
  run& r = app_.state();
  try {
    own_open voyages(r, "VOYAGE", {.year = year_});
    if (!voyages.is_open()) return;
    xb::table& t = voyages.table();
    if (seek_voyage_key(t, kod_voy_)) {
      show_voyage(t.text("vessel"), t.text("num_voy"), t.memo("notes"));
    } else {
      show_none();
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
}

void note::write() {
  run& r = app_.state();
  bool written = false;
  try {
    own_open voyages(r, "VOYAGE", {.year = year_});
    if (!voyages.is_open()) return;
    xb::table& t = voyages.table();
    if (seek_voyage_key(t, kod_voy_) && rec_lock(r, voyages.alias())) {
      // Locking read the row again: another user may have removed it meanwhile.
      if (!t.deleted()) {
        t.put("notes", xb::value(stored(Edit1->toPlainText(), r.strend)));
        written = true;
      }
      t.unlock();
    }
  } catch (const xb::xbase_error& e) {
    with(asking_, [&] { msg::current().stop(e.what(), r.prg_name); });
    return;
  }
  if (!written) {
    // The text stays on screen, so the user can still copy it elsewhere.
    with(asking_, [&] {
      msg::current().stop("Voyage Not Found (Another User May Have Removed It). Note Not Saved ...",
                          r.prg_name);
    });
  }
}

void note::show_voyage(const std::string& vessel, const std::string& num_voy,
                       const std::string& notes) {
  setWindowTitle(QStringLiteral("m/v ") + shown(xb::trim(vessel)) + QStringLiteral(" Voy ") +
                 shown(xb::trim(num_voy)) + QStringLiteral(" NOTES"));
  put_text(shown(notes));
  Edit1->setReadOnly(false);
}

void note::show_none() {
  kod_voy_.clear();
  year_.clear();
  setWindowTitle(QStringLiteral("Voyage Note"));
  put_text(QString());
  Edit1->setReadOnly(true);
}

void note::put_text(const QString& text) {
  with(setting_, [&] { Edit1->setPlainText(text); });
  waschanged = false;
}

void note::close_asked() {
  if (waschanged) {
    msg::answer a = msg::answer::cancel;
    with(asking_, [&] {
      a = msg::current().yes_no_cancel("Do Yoy Want To Save Changes ?", app_.state().prg_name);
    });
    if (a == msg::answer::cancel) return;
    if (a == msg::answer::yes) save_note(false);
    waschanged = false;
  }
  close();
}

bool note::event(QEvent* e) {
  // Losing the focus to another window offers the typed text at once, before that window
  // acts on the click that took the focus; a question of the window's own is no leave.
  if (e->type() == QEvent::WindowDeactivate && !asking_ && !closing_ && isVisible()) {
    save_note(true);
  }
  return QDialog::event(e);
}

bool note::eventFilter(QObject* watched, QEvent* e) {
  // Escape in the box does nothing: it neither closes the window nor reaches it.
  if (watched == Edit1 &&
      (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    e->accept();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void note::closeEvent(QCloseEvent* e) {
  if (!closing_) {
    closing_ = true;
    if (waschanged) save_note(true);
  }
  e->accept();
}

void note::reject() {
  close_asked();
}

namespace {
const bool registered = [] {
  register_voyage_window("note",
                         [](keltrav& app) -> QWidget* { return new note(app, app.main_window()); });
  return true;
}();
}  // namespace

}  // namespace kelt
