#pragma once
// The message service with real Qt windows: message boxes, and the small frameless wait
// window at the top right of the main window. Needs a QApplication when it shows anything.
#include <QPointer>

#include "platform/msg/msg.h"

class QLabel;
class QWidget;

namespace msg {

// Shows QMessageBox boxes and one wait window; not copyable.
class qt_service : public service {
 public:
  qt_service() = default;
  qt_service(const qt_service&) = delete;
  qt_service& operator=(const qt_service&) = delete;
  ~qt_service() override;

  answer show(const box& b) override;
  int wait(const std::string& text, wait_mode mode, double seconds = 0) override;
  void clear_wait() override;
  int inkey(double seconds) override;

  // The wait window while it is up, else nullptr.
  QWidget* wait_window() const;

 private:
  void show_wait_window(const std::string& text);

  QPointer<QWidget> window_;
  QLabel* label_ = nullptr;
};

}  // namespace msg
