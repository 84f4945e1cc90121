/*
 * Draws a caption strip from three pictures with a label over them. The background is painted
 * stretched to the whole strip, while the end pictures and the label are child widgets. place()
 * lays the children out, once at construction and again on each resize, and the height is fixed
 * from the label's size hint.
 */
#include "ui/double_label.h"

#include <QLabel>
#include <QPainter>

#include "app/pictures.h"
#include "common/run.h"
#include "ui/edt.h"

namespace kelt {

namespace {

QLabel* end_picture(const run& r, const char* name, QWidget* parent) {
  auto* image = new QLabel(parent);
  const QPixmap pic = load_picture(r.spr.spr_pict, name);
  image->setPixmap(pic);
  // Lets place() stretch the picture to the height of the strip.
  image->setScaledContents(true);
  // A picture that did not load gets size 0, so it takes no room.
  image->resize(pic.isNull() ? 0 : pic.width(), pic.isNull() ? 0 : pic.height());
  return image;
}

}  // namespace

double_label::double_label(const run& r, const QString& text, QWidget* parent, bool isbasecur)
    : QFrame(parent),
      Image1(end_picture(r, "d_l1_1.bmp", this)),
      Image2(end_picture(r, "d_l1_2.bmp", this)),
      LabOrig(new labfields(text, this)),
      LabShade(new labfields(text, this)),
      background_(load_picture(r.spr.spr_pict, "d_l1.bmp")),
      isbasecur_(isbasecur) {
  setFrameShape(QFrame::NoFrame);
  LabShade->hide();
  // Goes through set_text so that the hidden label gets the currency code too.
  if (isbasecur_) set_text(QString::fromStdString(r.spr.spr_cur));
  LabOrig->setAutoFillBackground(false);
  LabOrig->setAttribute(Qt::WA_TranslucentBackground);
  // Keeps the caption above both end pictures.
  LabOrig->raise();
  LabOrig->show();
  // The 7 pixels are the 4 above the label in place() and 3 below: a hint of 16 gives a strip of
  // 23.
  setFixedHeight(LabOrig->sizeHint().height() + 7);
  place();
}

void double_label::set_text(const QString& text) {
  LabOrig->setText(text);
  LabShade->setText(text);
}

QString double_label::text() const {
  return LabOrig->text();
}

void double_label::paintEvent(QPaintEvent*) {
  if (background_.isNull()) return;
  QPainter p(this);
  p.drawPixmap(rect(), background_);
}

void double_label::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  place();
}

void double_label::place() {
  // A strip 100 wide gives a label from 5 to 97. Below a width of 8 the label's width stays at 0
  // instead of going negative.
  LabOrig->setGeometry(5, 4, std::max(0, width() - 8), LabOrig->sizeHint().height());
  Image1->setGeometry(0, 0, Image1->width(), height());
  Image2->setGeometry(width() - 5, 0, Image2->width(), height());
}

}  // namespace kelt
