#pragma once
// The new-voyage window: makes a voyage from a single-voyage fixture of a chosen fixture book
// year ("ADD"), or changes the vessel, number, previous number and kind of the current voyage
// ("EDIT"). The work itself is new_voyage's; the window collects the choice and the numbers.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <string>
#include <string_view>

#include "app/modal_window.h"

namespace kelt {

class key_list;
class ref_call;

class newv : public modal_window<newv> {
 public:
  newv(keltrav& app, QWidget* parent);
  ~newv() override;

  // "ADD" or "EDIT"; false (not shown) in "EDIT" without a current voyage.
  bool init(std::string_view mode);
  // Runs the window to its end at the top left of the main window.
  static bool run_modal(keltrav& app, std::string_view mode);

  // With doclear the choice is emptied; otherwise the list's fixture is taken and, in "ADD",
  // the numbers proposed.
  void init_pic(bool doclear);
  void check_save();
  // mves padded to the key width (blank stays blank), and the lookup shows it.
  void set_vessel(std::string_view name);
  // The fixture year in force after trying nyear (a year without fixtures changes nothing).
  int change_year(int nyear, bool doinit);
  void save();
  void cancel();

  std::string what_do;
  std::string mves, mkod_chart;
  bool waschanged = false;
  int fixture_year = 0;

  QSpinBox* spinner1;
  QGroupBox* optiongroup1;  // "Fixture Base" (chosen) or "Free Style" (never enabled)
  key_list* grid_kls1;
  ref_call* vessel;  // the lookup on the vessel classifier
  QLineEdit *fixtn, *voynum, *lastvoy;
  QPushButton *save_button, *cancel_button;

 protected:
  void reject() override { cancel(); }
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void fill_list();
  void finish();
  std::string edited_kod_voy_;
};

}  // namespace kelt
