#pragma once
// The printer window "USER Printers Definition": each user's printer of reports and of
// invoices, kept in the per-user file; mode "STOR" restores them without a window.
#include <QDialog>
#include <string_view>

#include "app/keltrav.h"

class QComboBox;

namespace kelt {

class keltrav;
struct run;

// Picks the two printers; SAVE rewrites the per-user file whole, keeping every other value.
class adm_user : public QDialog {
  Q_OBJECT
 public:
  explicit adm_user(keltrav& app, QWidget* parent = nullptr);
  adm_user(const adm_user&) = delete;
  adm_user& operator=(const adm_user&) = delete;
  ~adm_user() override;

  // "STOR" restores the printers and answers false (not shown); anything else fills the
  // lists and answers true.
  bool init(std::string_view what_do);
  void save();    // SAVE
  void cancel();  // CANCEL

  QComboBox* reports() const { return reports_; }
  QComboBox* invoices() const { return invoices_; }

  // Runs the window in a mode to its end; false when it was not shown.
  static bool run_modal(keltrav& app, std::string_view what_do);

 protected:
  void reject() override;  // Escape and the close box cancel
  void done(int r) override;

 private:
  keltrav& app_;
  run& run_;
  QComboBox* reports_ = nullptr;
  QComboBox* invoices_ = nullptr;
  modal_guard guard_;
};

// Restores usr_prn_rep and usr_prn_inv from the per-user file; both empty when the report
// printer is not a text afterwards.
void restore_printers(run& r);

}  // namespace kelt
