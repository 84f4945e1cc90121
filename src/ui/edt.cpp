#include "ui/edt.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include "ui/host.h"
#include "ui/shortcut.h"

namespace kelt {

edt::edt(QWidget* parent) : QPlainTextEdit(parent) {
  connect(this, &QPlainTextEdit::textChanged, this, &edt::on_text_changed);
}

void edt::set_text(const QString& text) {
  setting_ = true;
  setPlainText(text);
  setting_ = false;
}

void edt::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void edt::contextMenuEvent(QContextMenuEvent* e) {
  open_shortcut_menu(this, e->globalPos());
  e->accept();
}

void edt::on_text_changed() {
  if (setting_) return;
  waschanged = true;
  if (change_host* h = find_change_host(parentWidget())) h->waschanged = true;
  emit changed();
}

}  // namespace kelt
