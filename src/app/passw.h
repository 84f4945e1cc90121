#pragma once
// The password window: asks the password of a level and answers granted or refused; asks
// nothing, and grants, when the level needs no password or none is set for it.
#include <QDialog>
#include <string>
#include <string_view>

class QKeyEvent;
class QLineEdit;

namespace kelt {

class keltrav;
struct run;

// One question for the password of a level; granted or refused once, then it closes.
class passw_window : public QDialog {
  Q_OBJECT
 public:
  passw_window(run& r, double level, QWidget* parent = nullptr);
  passw_window(const passw_window&) = delete;
  passw_window& operator=(const passw_window&) = delete;

  // "Enter Function Password, Please ...", "Enter Admin ..." or "Enter Extension ...".
  static QString caption_for(double level);
  bool granted() const { return granted_; }
  QLineEdit* field() const { return field_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void reject() override;

 private:
  void confirm();

  run& run_;
  double level_;
  QLineEdit* field_;
  bool answered_ = false;
  bool granted_ = false;
};

// Makes a field turn what is typed into upper case, as the settings' fields do.
void upper_as_typed(QLineEdit* field);
// The text of a field as the run's Windows-1252 bytes, and back.
std::string field_bytes(const QString& text);
QString field_text(std::string_view bytes);

// True when access is refused. Levels other than 1, 2 and 4, and a level whose password is
// empty, grant without a window. The first form guards the main window while it asks.
bool passw(keltrav& app, double level);
bool passw(run& r, double level);

}  // namespace kelt
