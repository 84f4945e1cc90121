#pragma once
// The voyage list "Operating Files": the voyages of the working year in vessel order, and the
// current voyage that every voyage window works on. The shared voyage table VOYAGE stands on
// the highlighted row; find_voy() puts it back on the current voyage. When the current voyage
// changes, the open windows that depend on it follow in a fixed order.
//
// What other windows reach by name (call_window on slot "operat"): find_voy, init_pic,
// change_year, init_hire, refresh_inc, calc_b, calc_vosgren, grid_refresh and the getters
// mkod_voy, mf_ytch, mf_fntch, isfixroe; set_mkod_voy for the new-voyage window;
// show_result for the voyage result. The menu's Recalculate Bunker, bunker report and Remove
// Voyage press the list's actions recalc_bunk, pr_bunk and del_voy. The list carries the voyage
// result br_down1 of its current voyage and is both its host (print list, rates, fixture opener,
// parent time charter) and the voyage list it reaches. "Demmurrage" expects of the expenses window
// the properties opr_kod and mr_kod, its pages pageframe1 and pagevoy_activate(). Keys (mkod_voy,
// owners) travel as QString holding the key's bytes one to one (Latin-1), names (vessels) as text.
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/chart_dbf.h"
#include "data/print_bas.h"
#include "data/roe.h"
#include "reference/form_class.h"
#include "ui/print_com.h"
#include "voyages/br_down.h"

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
  // Recomputes the current voyage's result and stores its net income, duration and end; the
  // fields under the list show the stored duration and equivalent.
  Q_INVOKABLE void refresh_inc();
  // "Voyage File": the result of the current voyage with printing, previewed through the
  // layout VOYAGE with the main toolbar and close box off meanwhile.
  Q_INVOKABLE void voyage_file();
  // "Voyage File" as a word-processor document: the printing run, then its document.
  Q_INVOKABLE void voyage_file_document();
  // The average end prices of the bunker of the voyage the table stands on, from its begin
  // stock and its purchases.
  Q_INVOKABLE void calc_b();
  // "Recalculate Bunker": the current voyage's end stock carried to the vessel's later
  // voyages, as end quantity and price or, with lot costing, as lots (recalc_vosgren).
  Q_INVOKABLE void recalc_bunk();
  Q_INVOKABLE void recalc_vosgren();
  // "Voyage Bunker Consumption Report": the bunker-only result of the current voyage through
  // the layout VOYAGE without the note, previewed, then printed when the user wants it.
  Q_INVOKABLE void pr_bunk();
  // "Remove Voyage": the current voyage with everything it holds in the year, after two
  // warnings; the list then makes the row it stands on current. A voyage another user
  // removed is told and nothing is deleted.
  Q_INVOKABLE void del_voy();
  // The lot split of the voyage the table stands on into br_down1's lot arrays, while a voyage
  // is current; the split rewrites the voyage's begin stock and prices and its end prices.
  Q_INVOKABLE void calc_vosgren();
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
  // The print list the voyage result fills, made at the first printing run; nullptr when it
  // could not be made (the user was told).
  print_bas* print_bas1();
  get_roe get_roe1{state()};
  // The voyage's note is left out of the voyage file while this is on.
  bool noprintnotes = false;
  // Where the voyage file goes: the report layouts and the preview (a test puts its own).
  std::string dir_reports = reports_dir();
  print_output output = platform_output();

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
  // The layout VOYAGE over the print list the result filled, previewed; with ask_print the
  // user is then asked whether to print it.
  void voyage_report(bool ask_print);

  // The voyage result's two sides of the list.
  class result_host : public br_host {
   public:
    explicit result_host(operat& o) : o_(o) {}
    print_bas* print_bas1() override { return o_.print_bas1(); }
    double get_roe1(std::string_view currency, xb::date date) override;
    chart_dbf* chart_dbf_class(std::string_view name) override;
    std::string mf_ytch() override { return o_.mf_ytch_; }
    std::string mf_fntch() override { return o_.mf_fntch_; }
    std::string mvessel() override;

   private:
    operat& o_;
  };
  class result_list : public br_voyage_list {
   public:
    explicit result_list(operat& o) : o_(o) {}
    bool find_voy() override { return o_.find_voy(); }
    void show_result(double v_dur, double net_inc) override { o_.show_result(v_dur, net_inc); }
    void show_stop(const std::string& message) override;
    void refresh_route() override;

   private:
    operat& o_;
  };

  std::unique_ptr<print_bas> print_list_;
  result_host result_host_{*this};
  result_list result_list_{*this};

 public:
  // The voyage result of the current voyage.
  br_down br_down1{state(), result_host_, &result_list_};

 private:
  std::string mkod_voy_;
  std::string mf_ytch_;
  std::string mf_fntch_;
  bool isfixroe_ = false;
  bool activated_ = false;
  bool closed_ = false;
};

}  // namespace kelt
