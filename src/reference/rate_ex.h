#pragma once
// The rate-of-exchange entry: asks the user the rate the lookup could not find, proposing the
// nearest stored one, and returns it, storing it first as a new rate row on Save (rate_store).
#include <QDialog>

#include "data/roe.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelt {

class keltrav;
struct run;

// The modal "Currency Rates" window. It returns the rate in its box however it is closed;
// SAVE and OK accept only a rate above 0, and closing it otherwise returns 0 (no rate) unless
// the box holds one above 0. SAVE closes only once the rate is stored; when it could not be,
// the window stays open after the stop message.
class rate_ex : public QDialog {
  Q_OBJECT
 public:
  rate_ex(run& r, const rate_request& q, QWidget* parent = nullptr);
  rate_ex(const rate_ex&) = delete;
  rate_ex& operator=(const rate_ex&) = delete;

  // The rate the window returns.
  double rr() const { return rr_; }
  // What the window shows: the fixture's year and number ("05/0012") in fixture mode, else
  // the date asked.
  QString asked_text() const;

  QLineEdit* rate_box() const { return box_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* ok_button() const { return ok_; }

 protected:
  void reject() override;

 private:
  // The box's rate into rr_; a rate of 0 or below is refused with a stop message.
  bool take_rate();
  void on_save();
  void on_ok();

  run& run_;
  rate_request q_;
  double rr_ = 0;
  QLineEdit* box_;
  QPushButton* save_;
  QPushButton* ok_;
};

// Shows the window modally, with the main window guarded while it is open when app is
// given, and returns its rate.
double ask_rate_ex(run& r, const rate_request& q, keltrav* app = nullptr);
// Makes every get_roe ask through this window, guarding app's main window.
void install_rate_ex(keltrav& app);

}  // namespace kelt
