/*
 * Draws a title as three copies of one text, each set off by a pixel from the next, and clips a
 * scrolling text box to a strip. The face, the third label, is the copy that size and text are
 * read back from.
 */
#include "ui/n_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>

namespace kelt {

n_label::n_label(const QString& company, QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  QFont f = font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 2);
  const QColor colours[3] = {QColor(Qt::darkGray), QColor(Qt::gray), QColor(Qt::darkBlue)};
  for (int i = 0; i < 3; ++i) {
    labels_[i] = new QLabel(this);
    labels_[i]->setFont(f);
    labels_[i]->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = labels_[i]->palette();
    p.setColor(QPalette::WindowText, colours[i]);
    labels_[i]->setPalette(p);
  }
  set_company(company);
}

void n_label::set_company(const QString& company) {
  const QString name = company.trimmed();
  for (QLabel* l : labels_) {
    l->setText(name);
    l->adjustSize();
  }
  // All three labels share text and font, so one size hint serves for all. The two extra pixels
  // hold the farthest shadow: a 200 by 40 face needs 202 by 42.
  const QSize s = labels_[2]->sizeHint();
  setMinimumSize(s.width() + 2, s.height() + 2);
}

QString n_label::company() const {
  return labels_[2]->text();
}

void n_label::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  // The shadows lie two and one pixels down and right of the face.
  labels_[0]->move(2, 2);
  labels_[1]->move(1, 1);
  labels_[2]->move(0, 0);
  labels_[2]->raise();
}

rupor::rupor(QWidget* parent) : QFrame(parent), Text1(new QLineEdit(this)) {
  setFrameShape(QFrame::NoFrame);
  Text1->setFrame(false);
  Text1->setReadOnly(true);
  Text1->setFocusPolicy(Qt::NoFocus);
  Text1->move(0, 0);
}

void rupor::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  // The box grows with the strip but never narrows with it: a box 900 wide stays 900 in a strip of
  // 400.
  Text1->resize(std::max(Text1->width(), e->size().width()), e->size().height());
}

}  // namespace kelt
