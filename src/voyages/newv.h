#pragma once
// The new-voyage window: makes a voyage from a single-voyage fixture of a chosen fixture book
// year ("ADD"), or changes the vessel, number, previous number and kind of the current voyage
// ("EDIT"). The work itself is new_voyage's; the window collects the choice and the numbers.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <string>
#include <string_view>

#include "app/modal_window.h"
#include "data/chart_dbf.h"
#include "ui/list_grid.h"

namespace kelt {

class ref_call;

// The fixture list: vessel and number of the single-voyage fixtures of the table the host's
// opener holds, in the host's order, with the voyage list's type-ahead in both columns; no
// header, and only the current cell marked.
class grid_newvoy : public list_grid {
  Q_OBJECT
 public:
  grid_newvoy(run& r, grid_host& host, QWidget* parent = nullptr);
};

class newv : public modal_window<newv>, public grid_host {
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
  // Enter or a double click in the fixture list.
  void init_pic() override { init_pic(false); }
  void check_save();
  // mves padded to the key width (blank stays blank), and the lookup shows it.
  void set_vessel(std::string_view name);
  // The fixture year in force after trying nyear (a year without fixtures changes nothing).
  int change_year(int nyear, bool doinit);
  void save();
  void cancel();

  // The fixture list's table and order, and its search text (the box takes no typing).
  std::string nam_alias() const override;
  std::string ord_bd() const override { return ord_bd_; }
  QLineEdit* ref_find() const override { return ref_find_; }

  std::string what_do;
  std::string mves, mkod_chart;
  bool waschanged = false;
  int fixture_year = 0;  // the year of the fixtures table in force
  chart_dbf chart_dbf1;  // holds CHART of fixture_year open while the window is

  QSpinBox* spinner1;
  QGroupBox* optiongroup1;           // "Fixture Base" (chosen) or "Free Style" (never enabled)
  grid_newvoy* grid_kls1 = nullptr;  // made anew for each fixtures table
  ref_call* vessel;                  // the lookup on the vessel classifier
  QLineEdit *fixtn, *voynum, *lastvoy;
  QPushButton *save_button, *cancel_button;

 protected:
  void reject() override { cancel(); }
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void remove_list();
  void add_list();
  void finish();
  std::string edited_kod_voy_;
  std::string ord_bd_ = "VESSEL_S";
  bool chart_open_ = false;  // chart_dbf1 holds a table now
  QLineEdit* ref_find_;
  QVBoxLayout* list_place_;
};

}  // namespace kelt
