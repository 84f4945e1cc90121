#pragma once
// The options window "Programm & Data Options": restores the settings at start-up (mode
// "STOR") and edits them (mode "GET"); SAVE writes the settings file, CANCEL reads it back.
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/modal_window.h"
#include "app/settings.h"
#include "common/run.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

namespace kelt {

class keltrav;

// Edits the run's settings in place, field by field; only SAVE writes them to the file. The
// directories are the exception: the run keeps those it was built on until the next start, so
// the window edits, checks and saves the typed ones apart.
class admin : public modal_window<admin> {
  Q_OBJECT
 public:
  explicit admin(keltrav& app, QWidget* parent = nullptr);
  admin(const admin&) = delete;
  admin& operator=(const admin&) = delete;
  ~admin() override;

  // Prepares the window for its mode; false when it is not to be shown ("STOR" with a
  // settings file whose directories pass, "GET" with the password refused). Anything other
  // than "STOR" counts as "GET".
  bool init(std::string_view what_do);
  // SAVE (true) and CANCEL (false); the window closes when the directories pass.
  void ex_admin(bool dosave);

  QTabWidget* pages() const { return pages_; }
  // The ACCESS list, rebuilt from the settings whenever the page is shown.
  QTreeWidget* modules() const { return modules_; }
  // The directories as typed; the run's stay in force.
  const directories& typed() const { return typed_; }

 protected:
  void reject() override;  // no close box: Escape does nothing

 private:
  struct password_field {
    QLineEdit* edit = nullptr;
    std::string settings::*member = nullptr;
    bool edited = false;
  };

  QWidget* make_program_page();
  QWidget* make_company_page();
  QWidget* make_general_page();
  QWidget* make_access_page();
  void refresh();          // every field from the settings
  void rebuild_modules();  // the ACCESS list from the levels
  void module_selected();
  void level_pressed(int level);
  void vosgren_toggled(bool on);
  void take_passwords();  // typed passwords into the settings as hashes
  void clear_passwords();
  void trim_settings();  // surrounding blanks and a directory's closing separator go

  run& run_;
  QTabWidget* pages_ = nullptr;
  QTreeWidget* modules_ = nullptr;
  QLineEdit* module_name_ = nullptr;
  QButtonGroup* levels_ = nullptr;
  QCheckBox* vosgren_ = nullptr;
  QCheckBox* tchjux_ = nullptr;
  std::array<password_field, 3> passwords_;
  std::vector<std::function<void()>> refreshers_;
  directories typed_;
  bool vosgren_at_open_ = false;
  bool refreshing_ = false;
};

}  // namespace kelt
