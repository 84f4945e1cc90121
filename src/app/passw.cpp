/*
 * Asks for a level's password in a modal window and reports true when access is refused. Both
 * passw forms go through ask, which opens no window when nothing is stored, and otherwise runs it
 * to its end and inverts granted(). Enter, Tab and a mouse click that takes the focus away all
 * meet in confirm, which answers once; reject ends the question without checking.
 */
#include "app/passw.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/settings.h"
#include "common/run.h"
#include "platform/msg/msg.h"
#include "platform/xbase/text.h"

namespace kelt {

std::string field_bytes(const QString& text) {
  return xb::utf8_to_cp1252(text.toStdString());
}

QString field_text(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(bytes));
}

// setText does not emit textEdited, so the handler does not call itself, but it moves the cursor
// to the end; the position is saved and put back.
void upper_as_typed(QLineEdit* field) {
  QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
    const QString up = field_text(upper_1252(field_bytes(text)));
    if (up == text) return;
    const int at = field->cursorPosition();
    field->setText(up);
    field->setCursorPosition(at);
  });
}

// The size is settled before the position is worked out from it. A 200x100 window over a visible
// parent framed at (0,0) with 1000x800 goes to (499-99, 399-49) = (400,350); a hidden parent
// counts as none.
void centre_window(QWidget* w) {
  w->adjustSize();
  const QWidget* parent = w->parentWidget();
  QRect area;
  if (parent && parent->isVisible())
    area = parent->frameGeometry();
  else if (const QScreen* s = QGuiApplication::primaryScreen())
    area = s->availableGeometry();
  if (area.isValid()) w->move(area.center() - w->rect().center());
}

namespace {

bool ask(run& r, double level, keltrav* app) {
  const std::string* stored = password_of_level(r.spr, level);
  if (!stored || xb::is_blank(*stored)) return false;
  QWidget* parent = app ? static_cast<QWidget*>(app->main_window()) : nullptr;
  passw_window w(r, level, parent);
  centre_window(&w);
  modal_guard guard;
  guard.take(app);
  w.exec();
  return !w.granted();
}

}  // namespace

passw_window::passw_window(run& r, double level, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                          Qt::WindowStaysOnTopHint),
      run_(r),
      level_(level),
      field_(new QLineEdit(this)) {
  setWindowTitle(caption_for(level));
  setModal(true);
  // password_form uses the first ten characters only, so a longer entry would add nothing.
  field_->setMaxLength(10);
  field_->setEchoMode(QLineEdit::Password);
  field_->setMinimumWidth(field_->fontMetrics().averageCharWidth() * 14);
  upper_as_typed(field_);
  field_->installEventFilter(this);
  connect(field_, &QLineEdit::returnPressed, this, &passw_window::confirm);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(field_);
  field_->setFocus();
}

QString passw_window::caption_for(double level) {
  const char* name = level == 1 ? "Function" : level == 2 ? "Admin" : "Extension";
  return QStringLiteral("Enter %1 Password, Please ...").arg(QLatin1String(name));
}

void passw_window::confirm() {
  // One Enter can arrive twice, through returnPressed and then keyPressEvent, and the focus can
  // leave afterwards. The flag is set before the check and the wait, so later calls return here.
  if (answered_) return;
  answered_ = true;
  const std::string* stored = password_of_level(run_.spr, level_);
  granted_ = stored && password_matches(*stored, field_bytes(field_->text()));
  if (granted_) {
    QDialog::done(Accepted);
    return;
  }
  setWindowTitle(QStringLiteral("The Password Is Not Correct ..."));
  msg::current().inkey(2.0);
  QDialog::done(Rejected);
}

void passw_window::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    confirm();
    return;
  }
  QDialog::keyPressEvent(e);  // Escape ends in reject()
}

bool passw_window::eventFilter(QObject* watched, QEvent* e) {
  if (watched == field_) {
    // Leaving the field confirms it like Enter.
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      // Returning true swallows the key, so the focus does not move on as well. Focus lost for a
      // reason other than the mouse does not confirm.
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        confirm();
        return true;
      }
    } else if (e->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason) {
      confirm();
    }
  }
  return QDialog::eventFilter(watched, e);
}

// granted_ keeps its initial false here, which ask turns into a refusal.
void passw_window::reject() {
  answered_ = true;  // Escape refuses without a message
  QDialog::reject();
}

bool passw(keltrav& app, double level) {
  return ask(app.state(), level, &app);
}

bool passw(run& r, double level) {
  return ask(r, level, nullptr);
}

}  // namespace kelt
