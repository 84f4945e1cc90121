/*
 * Builds the right-click menu for one control and carries out its commands. Cut, copy and paste
 * are passed to the control's own slots by name, clearing is done here, and the font command sends
 * the dialog's choice through the same answer text that parse_font_answer reads. The menu and the
 * dialog run event loops of their own in which the control can be destroyed, so it is held in
 * QPointers and tested before use.
 */
#include "app/edtshort.h"

#include <QAction>
#include <QFontDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <string>

namespace kelt {

namespace {

// Removes the selection without touching the clipboard; nothing when nothing is selected.
void clear_selection(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // del without a selection would remove the character after the cursor, hence the test.
    if (e->hasSelectedText() && !e->isReadOnly()) e->del();
  } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
    // Edits through a text cursor ignore the read-only state, so it is checked here. textCursor
    // returns a copy, which has to be set back afterwards.
    if (!e->isReadOnly()) {
      QTextCursor c = e->textCursor();
      c.removeSelectedText();
      e->setTextCursor(c);
    }
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    if (!e->isReadOnly()) {
      QTextCursor c = e->textCursor();
      c.removeSelectedText();
      e->setTextCursor(c);
    }
  }
}

// The standard editing slot of the control (cut, copy, paste), which every Qt editor has. The
// control keeps the focus the right click gave it; taking it again here would lose the
// selection of a field that had lost it to another window.
void run_edit(QWidget* w, const char* slot) {
  // The call by name needs no cast to an editor class; a widget without such a slot makes it
  // return false, which is ignored.
  if (w) QMetaObject::invokeMethod(w, slot);
}

QAction* add_bar(QMenu* m, const QString& caption, const QKeySequence& key, const QString& status) {
  QAction* a = m->addAction(caption);
  if (!key.isEmpty()) {
    a->setShortcut(key);
    // The key is the control's own; the menu only shows it.
    a->setShortcutContext(Qt::WidgetShortcut);
  }
  a->setStatusTip(status);
  return a;
}

}  // namespace

std::optional<font_answer> parse_font_answer(std::string_view answer) {
  if (answer.empty()) return std::nullopt;
  const QString text = QString::fromUtf8(answer.data(), static_cast<qsizetype>(answer.size()));
  const qsizetype first = text.indexOf(',');
  font_answer a;
  a.name = text.left(first < 0 ? text.size() : first).trimmed();
  if (first < 0) return a;
  const qsizetype second = text.indexOf(',', first + 1);
  // For "Arial,12,BI" the commas are at 5 and 8, so this takes two characters from 6, the 12.
  // Without a second comma, -1 takes everything to the end.
  const QString size = text.mid(first + 1, second < 0 ? -1 : second - first - 1).trimmed();
  bool ok = false;
  const double s = size.toDouble(&ok);
  a.size = ok && s > 0 ? s : 0;
  if (second >= 0) {
    const QString style = text.mid(second + 1).toUpper();
    a.bold = style.contains('B');
    a.italic = style.contains('I');
  }
  return a;
}

QString font_answer_text(const QFont& f) {
  QString style;
  if (f.bold()) style += 'B';
  if (f.italic()) style += 'I';
  const double size = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
  return QString("%1,%2,%3").arg(f.family()).arg(size).arg(style);
}

void apply_font_answer(QWidget* control, const font_answer& a) {
  if (!control) return;
  QFont f = control->font();
  if (!a.name.isEmpty()) f.setFamily(a.name);
  if (a.size > 0) f.setPointSizeF(a.size);
  // Set in both directions: an answer without a style part, such as "Arial,12", turns bold and
  // italic off.
  f.setBold(a.bold);
  f.setItalic(a.italic);
  control->setFont(f);
}

void choose_font(QWidget* control) {
  if (!control) return;
  QPointer<QWidget> guard(control);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, control->font(), control->window(), "Font");
  if (!ok || !guard) return;
  // Going through the text keeps family, size, bold and italic; other traits picked in the dialog,
  // such as underline, are dropped.
  const std::string text = font_answer_text(chosen).toStdString();
  if (const auto a = parse_font_answer(text)) apply_font_answer(guard, *a);
}

QMenu* make_edtshort(QWidget* oref, QWidget* parent) {
  auto* m = new QMenu(parent);
  m->setObjectName("edtshort");
  QPointer<QWidget> target(oref);
  QAction* font = add_bar(m, "&Font...", {}, {});
  QObject::connect(font, &QAction::triggered, m, [target] { choose_font(target); });
  m->addSeparator();
  QAction* cut = add_bar(m, "Cu&t", QKeySequence("Ctrl+X"),
                         "Removes the selection and places it onto the Clipboard");
  QObject::connect(cut, &QAction::triggered, m, [target] { run_edit(target, "cut"); });
  QAction* copy =
      add_bar(m, "&Copy", QKeySequence("Ctrl+C"), "Copies the selection onto the Clipboard");
  QObject::connect(copy, &QAction::triggered, m, [target] { run_edit(target, "copy"); });
  QAction* paste =
      add_bar(m, "&Paste", QKeySequence("Ctrl+V"), "Pastes the contents of the Clipboard");
  QObject::connect(paste, &QAction::triggered, m, [target] { run_edit(target, "paste"); });
  QAction* clear =
      add_bar(m, "Cle&ar", {}, "Removes the selection and does not place it onto the Clipboard");
  // Clear needs its own routine because the editors' clear slot empties the whole text, not just
  // the selection.
  QObject::connect(clear, &QAction::triggered, m, [target] {
    if (target) clear_selection(target);
  });
  return m;
}

void edtshort(QWidget* oref, const QPoint& global_pos) {
  QMenu* m = make_edtshort(oref, oref);
  // The menu is a child of the control, so it may be gone after exec; the guard is then null, and
  // deleting null does nothing.
  QPointer<QMenu> guard(m);
  m->exec(global_pos);
  // The chosen command may have closed the control (and the menu with it).
  delete guard.data();
}

}  // namespace kelt
