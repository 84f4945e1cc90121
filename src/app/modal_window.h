#pragma once
// What every modal dialog of the frame repeats around its own work: it holds the main
// window's guard from the moment it accepts to show until it closes, however it closes; one
// call runs it in a mode to its end; and it registers under its name.
#include <QDialog>
#include <string>
#include <string_view>

#include "app/keltrav.h"

namespace kelt {

// The base of a modal dialog W (class W : public modal_window<W>). W is made as
// W(keltrav&, QWidget* parent) and offers bool init(mode): false when it is not to be shown;
// when it accepts, init calls take_guard().
template <class W>
class modal_window : public QDialog {
 public:
  modal_window(const modal_window&) = delete;
  modal_window& operator=(const modal_window&) = delete;

  // Runs W in a mode to its end, centred over the main window; false when it was not shown.
  static bool run_modal(keltrav& app, std::string_view mode) {
    return run_modal_dialog<W>(app, mode);
  }

  keltrav& app() const { return app_; }

 protected:
  modal_window(keltrav& app, QWidget* parent, Qt::WindowFlags flags)
      : QDialog(parent, flags), app_(app) {
    setModal(true);
  }

  void take_guard() { guard_.take(&app_); }
  void done(int r) override {
    guard_.release();
    QDialog::done(r);
  }

 private:
  keltrav& app_;
  modal_guard guard_;
};

// Registers W under a name as a modal window that the window manager runs to its end. For a
// static initialiser in W's own file: const bool registered = register_modal<W>("name");
template <class W>
bool register_modal(const std::string& name) {
  register_modal_window<W>(name);
  return true;
}

}  // namespace kelt
