#pragma once
// The voyage list "Operating Files": the voyages of the working year in vessel order, and the
// current voyage that every voyage window works on. The shared voyage table VOYAGE stands on
// the highlighted row; find_voy() puts it back on the current voyage. When the current voyage
// changes, the open windows that depend on it follow in a fixed order.
//
// What other windows reach by name (call_window on slot "operat"): find_voy, init_pic,
// change_year, init_hire, refresh_inc, calc_b, calc_vosgren, grid_refresh and the getters
// mkod_voy, mf_ytch, mf_fntch, isfixroe; set_mkod_voy for the new-voyage window;
// show_result for the voyage result. "Demmurrage" expects of the expenses window the
// properties opr_kod and mr_kod, its pages pageframe1 and pagevoy_activate(). Keys
// (mkod_voy, owners) travel as QString holding the key's bytes one to one (Latin-1), names
// (vessels) as text.
#include <QString>
#include <string>
#include <vector>

#include "data/chart_dbf.h"
#include "reference/form_class.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kelt {

class double_label;
class grid_oper;
class operat_but;

class operat : public form_class {
  Q_OBJECT
 public:
  // The password of spr_p_oper has been granted by the factory.
  explicit operat(keltrav& app);
  ~operat() override;

  // Puts VOYAGE on the current voyage when it is not there; true when it now stands on it.
  // False without a current voyage, or when the voyage is gone (another user removed it):
  // the table is then at its end, so a reader finds no voyage and writes nothing.
  Q_INVOKABLE bool find_voy();
  // Makes the highlighted row the current voyage and refreshes the dependent windows.
  Q_INVOKABLE void init_pic() override;
  // Switches the working year; returns the year in force.
  Q_INVOKABLE int change_year(int nyear, bool doinit);
  // "HIRE": the parent time charter of the current voyage; "FIXT": its fixture's fixed-rate
  // flag; the fixture's owner is written back into the voyage. False (after " Not Found
  // Chart !!! ") when the fixture is missing, and without a current voyage.
  Q_INVOKABLE bool init_hire(const QString& what_do);
  // The voyage result's refresh, bunker prices and lot split; they change nothing until the
  // voyage result engine is built.
  Q_INVOKABLE void refresh_inc() {}
  Q_INVOKABLE void calc_b() {}
  Q_INVOKABLE void calc_vosgren() {}
  // Redraws the list after another window changed a listed field.
  Q_INVOKABLE void grid_refresh();
  // Shows a voyage's duration and its time-charter equivalent (TxDur, TxTchEq), as the
  // voyage result does after it stored them.
  Q_INVOKABLE void show_result(double v_dur, double net_inc);

  Q_INVOKABLE QString mkod_voy() const;
  Q_INVOKABLE void set_mkod_voy(const QString& key);
  Q_INVOKABLE QString mf_ytch() const { return QString::fromStdString(mf_ytch_); }
  Q_INVOKABLE QString mf_fntch() const;
  Q_INVOKABLE bool isfixroe() const { return isfixroe_; }

  const std::string& current_key() const { return mkod_voy_; }
  std::string typ_grid = "grid_oper";
  // The fixture table's opener, in order FIXTN between uses; shared with the voyage result.
  chart_dbf chart_dbf1;
  std::string fil_mem;

  // The controls other windows and the menu reach by name.
  grid_oper* grid_kls1 = nullptr;
  QLineEdit* ref_find_box;
  QLineEdit* TxVessel;
  QLineEdit* TxNumVoy;
  QLineEdit* TxCommen;
  QLineEdit* TxFixtn;
  QLineEdit* TxDur;
  double_label* TchEqLabel;  // the shaded caption of the equivalent
  QLineEdit* TxTchEq;
  QSpinBox* spinner1;
  QWidget* commandgroup1;
  QPushButton* ComPrelim;
  QPushButton* ComNote;
  QPushButton* commNewVoy;
  QPushButton* CommHire;
  QPushButton* CommEstCost;
  QPushButton* ComRunCost;
  operat_but* operat_but1;
  QPushButton* Command1;
  QPushButton* Command4;
  QPushButton* Command2;
  QPushButton* ComPayves;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build_controls();
  void connect_commands();
  void enable_commands();
  void add_grid();
  void remove_grid();
  void param(const std::string& what_do);
  void show_current();
  void clear_current();
  void refresh_dependents();
  bool kind_in_tch() const;  // the voyage the table stands on lies within a time charter
  std::string open_or_show(const char* name, const std::string& param = "");
  void open_route();
  void focus_list();
  void year_chosen();

  std::string mkod_voy_;
  std::string mf_ytch_;
  std::string mf_fntch_;
  bool isfixroe_ = false;
  bool activated_ = false;
  bool closed_ = false;
};

}  // namespace kelt
