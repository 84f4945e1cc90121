#pragma once
// The voyage journal of the voyage list's vessel in the working year: over all voyages of
// that vessel of the current voyage's kind, the freight received (or the management
// commission) per voyage and cargo line, the postings of each voyage-expense section, and a
// summary of the voyage results against the running cost or the hire; it prints each of them,
// and the voyage file of the current voyage and the vessel's operating details. It books
// nothing; building the voyage file lets the voyage result store the current voyage's result.
//
// The voyage list opens it ("journal", slot oFormJournal) and calls init_expens whenever its
// current voyage changes. The journal reads the voyage list's own voyage table and ends every
// scan by putting it back on the current voyage (find_voy).
//
// The expense pages show the panel that lists one section's postings; it is reached through
// jour_expense_panel and sits in the placeholder list_exp_res.
#include <QDialog>
#include <QString>
#include <memory>
#include <string>

#include "data/chart_dbf.h"
#include "data/print_bas.h"
#include "data/roe.h"
#include "voyage_accounts/jour_frt.h"
#include "voyage_accounts/jour_sum.h"
#include "voyages/br_down.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;

namespace kelt {

class keltrav;
class print_com;

// What the journal asks of the expense panel on its expense pages.
struct jour_expense_panel {
  virtual ~jour_expense_panel() = default;
  // The item lookup's classifier changed ("V_NTYP" and the section letter): the lookup is bound
  // to it anew with its shown name blanked (the journal has set mtyp to four blanks).
  virtual void set_item_classifier(const std::string& nkl) = 0;
  // The GROSS/OWNS/ALL group, shown and enabled for port disbursements and canal dues only.
  virtual void show_side_filter(bool on) = 0;
  // Empties the expense rows.
  virtual void clear_rows() = 0;
  // Captions and visibility of the totals for the journal's mr_kod.
  virtual void refresh_bot() = 0;
  // Fills the rows and totals; new_spvoy (or both range spinners at 0) takes all voyages and
  // sets the range anew.
  virtual void refresh_exp(bool new_spvoy) = 0;
  // The applied range and both spinners back to 0.
  virtual void reset_range() = 0;
  // The alias of the expense rows for the layout JOURNAL, in the sort chosen; "" when none.
  virtual std::string print_alias() = 0;
};

class journal : public QDialog {
  Q_OBJECT
  // The item lookup of the expense panel stores its code here.
  Q_PROPERTY(QString mtyp READ mtyp WRITE set_mtyp)

 public:
  explicit journal(keltrav& app, QWidget* parent = nullptr);
  ~journal() override;

  // Follows the voyage list's current voyage: only "VOY" (and a voyage file selected) when the
  // vessel, year, kind and time charter stay; otherwise everything is read again.
  Q_INVOKABLE void init_expens();
  // Shows the page of that code ("FREIGHT", "EXP_R" ... "EXP_O", "ANALYS"); doref reads its
  // data again even when it is the page shown.
  Q_INVOKABLE void swi_typlist(const QString& what_do, bool doref);
  Q_INVOKABLE void refresh_frt();
  Q_INVOKABLE void refresh_an();
  // The expense panel's captions and list (nothing without a panel).
  Q_INVOKABLE void refresh_bot();
  Q_INVOKABLE void refresh_exp(bool new_spvoy = false);
  // The print selection outside the pages: "VOYAGE_FIL" the voyage file of the current
  // voyage, "VOYAGE_SUM" the vessel's operating details.
  Q_INVOKABLE void swi_vf(const QString& what_do);
  // "VIEW" or "PRINT": the selection in force through its layout.
  Q_INVOKABLE void do_rep(const QString& what_do);

  // What the expense panel reads and sets.
  Q_INVOKABLE QString mvessel() const;
  Q_INVOKABLE QString mf_typef() const { return QString::fromStdString(mf_typef_); }
  Q_INVOKABLE QString mr_kod() const { return QString::fromStdString(mr_kod_); }
  Q_INVOKABLE QString mtyp() const;
  Q_INVOKABLE void set_mtyp(const QString& typ);
  Q_INVOKABLE QString mown() const { return QString::fromStdString(mown_); }
  Q_INVOKABLE void set_mown(const QString& own) { mown_ = own.toStdString(); }
  Q_INVOKABLE QString type_list() const { return QString::fromStdString(type_list_); }
  Q_INVOKABLE QString type_vf() const { return QString::fromStdString(type_vf_); }
  Q_INVOKABLE QString typ_frt() const { return QString::fromStdString(typ_frt_); }
  Q_INVOKABLE double mvescost() const { return mvescost_; }

  // The expense panel placed into list_exp_res; the journal does not own it.
  void set_expense_panel(jour_expense_panel* panel) { panel_ = panel; }
  // The print list, made at its first use; nullptr when it could not be made.
  print_bas* print_bas1();

  // The pages and the controls outside them.
  QTabBar* pageframe1;
  QStackedWidget* pages;
  QLineEdit* TxVoy;
  QLineEdit* TxPrintWhat;
  print_com* print_com1;
  QPushButton* ComOperDet;  // "Operating Details"
  QPushButton* ComVoyFile;  // "Voyage File"
  // FREIGHT
  QPushButton* ComFrtList;  // "Freight Received List"
  QPushButton* ComComList;  // "Management Commission List"
  QTreeWidget* list_frt;
  QLabel* LbTotal;
  QLineEdit* TxTotal;
  QLineEdit* TxVoyages;
  // the expense pages
  QWidget* list_exp_res;
  // SUMMARY
  QTreeWidget* list_an;
  QLineEdit* TxTotDur;
  QLineEdit* TxAverage;
  QLabel* LbPrelim;  // "PRELIMINARY Analysis"
  QWidget* anal_hire;
  QLineEdit* TxFixt;
  QLineEdit* TxRate;
  QLabel* LbRateCur;
  QLineEdit* TxDel;
  QLineEdit* TxRedel;

  // The openers and the result the voyage file runs.
  get_roe get_roe1;
  chart_dbf chart_dbf1;  // fixtures, in order FIXTN between uses
  std::string dir_reports;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build();
  void page_chosen(int index, bool clicked);
  void freight_mode(const std::string& mode);
  void load_time_charter();
  void set_page_index(int index);

  class result_host : public br_host {
   public:
    explicit result_host(journal& j) : j_(j) {}
    print_bas* print_bas1() override { return j_.print_bas1(); }
    double get_roe1(std::string_view currency, xb::date date) override;
    chart_dbf* chart_dbf_class(std::string_view name) override;
    std::string mf_ytch() override { return j_.mf_ytch_; }
    std::string mf_fntch() override { return j_.mf_fntch_; }
    std::string mvessel() override { return j_.mvessel_; }

   private:
    journal& j_;
  };
  // The voyage list through its slot.
  class result_list : public br_voyage_list {
   public:
    explicit result_list(journal& j) : j_(j) {}
    bool find_voy() override;
    void show_result(double v_dur, double net_inc) override;
    void show_stop(const std::string& message) override;

   private:
    journal& j_;
  };

  keltrav& app_;
  std::unique_ptr<print_bas> print_list_;
  result_host result_host_{*this};
  result_list result_list_{*this};

 public:
  br_down br_down1;

 private:
  jour_expense_panel* panel_ = nullptr;
  std::string mvessel_, mcur_year_;
  std::string mf_typef_ = "S";
  std::string mf_fntch_, mf_ytch_;
  std::string h_kodchart_;
  double mvescost_ = 0;
  std::string mvescostval_;
  xb::datetime delday_, rdelday_;
  std::string type_list_ = "FREIGHT";
  std::string type_vf_;
  std::string mr_kod_;
  std::string mtyp_;
  std::string mown_;
  std::string typ_frt_ = "F";
  std::string nkl_;  // the item lookup's classifier
  jour_freight freight_;
  jour_summary summary_;
  bool clicked_ = false;
  bool switching_ = false;
};

}  // namespace kelt
