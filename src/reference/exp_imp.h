#pragma once
// The window "Export & Import": a year's data (whole or the rows of chosen vessels and
// accounts) packed into a zip in the backup directory, or an archive unpacked over the data
// directory. The work itself is kt_export and kt_import of the data layer.
#include <QDialog>
#include <string>
#include <string_view>

#include "app/modal_window.h"
#include "data/exp_imp.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace kelt {

class ref_call;

class exp_imp : public modal_window<exp_imp> {
  Q_OBJECT
 public:
  explicit exp_imp(keltrav& app, QWidget* parent = nullptr);
  exp_imp(const exp_imp&) = delete;
  exp_imp& operator=(const exp_imp&) = delete;

  // Asks the spr_p_adm password; false (not shown) when it is refused.
  bool init(std::string_view mode);

  QRadioButton* export_button() const { return export_; }
  QRadioButton* import_button() const { return import_; }
  QLabel* soft_label() const { return soft_label_; }
  QLineEdit* soft_field() const { return soft_; }
  QLabel* archive_label() const { return archive_label_; }
  QLineEdit* archive_field() const { return archive_; }
  QPushButton* find_file() const { return find_; }
  QListWidget* archive_list() const { return entries_; }
  QRadioButton* select_button() const { return select_; }
  QRadioButton* all_button() const { return all_; }
  ref_call* vessel_picker() const { return vessel_picker_; }
  ref_call* account_picker() const { return account_picker_; }
  QTreeWidget* vessels() const { return vessels_; }
  QTreeWidget* accounts() const { return accounts_; }
  QProgressBar* progress() const { return bar_; }
  QLabel* progress_label() const { return bar_label_; }
  QPushButton* start() const { return start_; }

  // What the window has chosen, as START hands it over.
  exp_imp_choice choice() const;
  // Adds a picked vessel ("VESSEL") or account ("ACCOUNT") at the top unless it is listed.
  void add_picked(QTreeWidget* list, const QString& entry);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void mode_chosen();
  void entry_chosen();
  void selection_chosen();
  void find_archive();
  void start_pressed();
  bool exporting() const;

  run& run_;
  QButtonGroup* modes_ = nullptr;
  QRadioButton* export_ = nullptr;
  QRadioButton* import_ = nullptr;
  QLabel* soft_label_ = nullptr;
  QLineEdit* soft_ = nullptr;
  QLabel* archive_label_ = nullptr;
  QLineEdit* archive_ = nullptr;
  QPushButton* find_ = nullptr;
  QListWidget* entries_ = nullptr;
  QRadioButton* select_ = nullptr;
  QRadioButton* all_ = nullptr;
  ref_call* vessel_picker_ = nullptr;
  ref_call* account_picker_ = nullptr;
  QTreeWidget* vessels_ = nullptr;
  QTreeWidget* accounts_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* bar_label_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace kelt
