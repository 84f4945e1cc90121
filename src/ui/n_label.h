#pragma once
// The company's name as the main window's shadowed title (three labels laid over each other),
// and the ticker line: a borderless strip showing the part of its text box that lies inside
// it, the text box being moved across to scroll the text.
#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;

namespace kelt {

class n_label : public QFrame {
  Q_OBJECT
 public:
  explicit n_label(const QString& company, QWidget* parent = nullptr);

  void set_company(const QString& company);
  QString company() const;
  QLabel* label(int i) const { return labels_[i]; }  // 0 and 1 the shadows, 2 the face

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QLabel* labels_[3];
};

class rupor : public QFrame {
  Q_OBJECT
 public:
  explicit rupor(QWidget* parent = nullptr);

  // The moving text box; the ticker writes its text and moves it.
  QLineEdit* Text1;

 protected:
  void resizeEvent(QResizeEvent* e) override;
};

}  // namespace kelt
