#pragma once
// The printer window "USER Printers Definition": each user's printer of reports and of
// invoices, kept in the per-user file; mode "STOR" restores them without a window.
#include <QDialog>
#include <string_view>

#include "app/modal_window.h"

class QComboBox;

namespace kelt {

class keltrav;
struct run;

// Picks the two printers; SAVE rewrites the per-user file whole, keeping every other value.
class adm_user : public modal_window<adm_user> {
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

 protected:
  void reject() override;  // Escape and the close box cancel

 private:
  run& run_;
  QComboBox* reports_ = nullptr;
  QComboBox* invoices_ = nullptr;
};

// Restores usr_prn_rep and usr_prn_inv from the per-user file; both empty when the report
// printer is not a text afterwards.
void restore_printers(run& r);

}  // namespace kelt
