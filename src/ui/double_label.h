#pragma once
// The shaded caption strip above the columns of a list and beside some read-only fields: a
// background picture, a rounded end picture at each side and a transparent label on top.
#include <QFrame>
#include <QPixmap>
#include <QString>

class QLabel;
class QPaintEvent;
class QResizeEvent;

namespace kelt {

struct run;
class labfields;

class double_label : public QFrame {
  Q_OBJECT
 public:
  // text: the caption as given, leading blanks included (they indent it). isbasecur: the
  // caption is the base currency code instead. The pictures come from the pictures directory;
  // a missing one leaves its place empty.
  double_label(const run& r, const QString& text, QWidget* parent = nullptr,
               bool isbasecur = false);
  double_label(const double_label&) = delete;
  double_label& operator=(const double_label&) = delete;

  bool isbasecur() const { return isbasecur_; }
  // Changes the caption at run time, as windows do: both labels take the text.
  void set_text(const QString& text);
  QString text() const;

  QLabel* Image1;       // left end
  QLabel* Image2;       // right end, 5 pixels before the right edge
  labfields* LabOrig;   // the visible caption
  labfields* LabShade;  // never shown; kept with the same text

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void place();

  QPixmap background_;
  bool isbasecur_;
};

}  // namespace kelt
