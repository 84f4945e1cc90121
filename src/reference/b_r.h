#pragma once
// The "Backup & Restore & Reindex" window: picks a row of directories and a mode and runs it
// (data/backup.h), showing the files at hand, the directory and its share done.
#include <QDialog>
#include <string_view>

#include "app/modal_window.h"
#include "data/backup.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kelt {

// Modal, fixed size, on top. Opened only when the admin level's password is given; it keeps
// the main toolbar and close box disabled while it is open. The reindex writes its progress
// into it through the run (run::reindex_progress) while it runs.
class b_r : public modal_window<b_r> {
  Q_OBJECT
 public:
  explicit b_r(keltrav& app, QWidget* parent = nullptr);
  b_r(const b_r&) = delete;
  b_r& operator=(const b_r&) = delete;
  ~b_r() override;

  // Asks the password of the level spr_p_adm; false when it is refused.
  bool init(std::string_view mode);

  QComboBox* rows() const { return rows_; }
  QButtonGroup* modes() const { return modes_; }  // ids: backup_mode
  QLabel* left_label() const { return left_label_; }
  QLabel* right_label() const { return right_label_; }
  QLineEdit* left_field() const { return left_; }
  QLineEdit* right_field() const { return right_; }
  QLabel* directory_label() const { return directory_; }
  QProgressBar* progress() const { return bar_; }
  QPushButton* start_button() const { return start_; }
  QPushButton* close_button() const { return close_; }
  // Whether a field is shown as the source side, and in red (the backup side of a RESTORE).
  static bool highlighted(const QLineEdit* field);
  static bool in_red(const QLineEdit* field);

  // How the directories are replaced; tests put a failing disk or a step hook here.
  dir_swap_options swap;

 private:
  void choose(backup_mode mode);  // fields, labels and highlight of a mode
  void clear_mode();              // no mode chosen: as at opening
  void on_start();

  QComboBox* rows_;
  QButtonGroup* modes_;
  QLabel* left_label_;
  QLabel* right_label_;
  QLineEdit* left_;
  QLineEdit* right_;
  QLabel* directory_;
  QProgressBar* bar_;
  QPushButton* start_;
  QPushButton* close_;
  bool running_ = false;
};

}  // namespace kelt
