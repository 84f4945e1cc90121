/*
 * Holds a proposed year apart from the accepted one: choose() offers the spinner's value to the
 * host and moves taken_ only when the host agrees. Enter reaches it through keyPressEvent, a
 * double click through the event filter.
 */
#include "reference/pexp_year.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace kelt {

pexp_year::pexp_year(year_host& host, int year, int current_year, QWidget* parent)
    : QSpinBox(parent), host_(host), taken_(year) {
  setRange(1992, current_year);
  setValue(year);
  check = [](pexp_year& s) { s.setValue(s.taken_year()); };
  lineEdit()->installEventFilter(this);
}

void pexp_year::choose() {
  const int year = value();
  if (host_.new_year(year)) {
    taken_ = year;
  } else if (check) {
    check(*this);
  }
}

void pexp_year::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    choose();
    e->accept();
    return;
  }
  QSpinBox::keyPressEvent(e);
}

void pexp_year::focusOutEvent(QFocusEvent* e) {
  // Stepping or typing alone commits nothing: with 2004 taken, an unconfirmed 2001 turns back into
  // 2004.
  setValue(taken_);
  QSpinBox::focusOutEvent(e);
}

bool pexp_year::eventFilter(QObject* watched, QEvent* e) {
  if (watched == lineEdit() && e->type() == QEvent::MouseButtonDblClick) {
    choose();
    return true;
  }
  return QSpinBox::eventFilter(watched, e);
}

}  // namespace kelt
