#pragma once
// The separate payments window of one vessel in one year: the postings of the owners' extra
// expenses (V) or of the additional gross expenses (G) booked against the vessel, filtered by
// item and period, sorted by a chosen column, with their total in the base currency and the
// report PAYVES. New and changed postings go through the posting editor, which reads the
// year, vessel and owner of this window; deletion happens here. The voyage list (and the hire
// window) drive it through init_expens; the last call wins.
#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "voyage_accounts/payves_list.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTreeWidget;

namespace kelt {

class double_label;
class keltrav;
class print_com;
class ref_call;
class txt;

class payves : public QDialog {
  Q_OBJECT
  // The item filter the lookup stores into (a code of MTYP, blank for every item).
  Q_PROPERTY(QString mtyp READ mtyp_text WRITE set_mtyp_text)
 public:
  explicit payves(keltrav& app, QWidget* parent = nullptr);
  payves(const payves&) = delete;
  payves& operator=(const payves&) = delete;
  ~payves() override;

  // Takes the vessel (its name), the year of the postings and the owner given to new ones,
  // names the window after the vessel and lists again; section and filters stay.
  Q_INVOKABLE void init_expens(const QString& vessel, const QString& year, const QString& owner);
  // The list and the total again.
  Q_INVOKABLE void refresh_exp();
  // "OWN": the owners' extra expenses; "GROSS": the additional expenses.
  Q_INVOKABLE void swi_typlist(const QString& what);
  // Deletes the posting of the current row, after the question.
  Q_INVOKABLE void del_exp();

  // What the posting editor reads of this window.
  Q_INVOKABLE QString myear() const;
  Q_INVOKABLE QString mvessel() const;
  Q_INVOKABLE QString mkod_sown() const;

  QString mtyp_text() const;
  void set_mtyp_text(const QString& v);

  // The period check box switched on or off; a date changed.
  void period_toggled(bool on);
  // Orders the list by one of payves_order.
  void sort_by(std::string_view tag);
  // The pages' actions.
  void edit_exp();
  void add_exp();

  const std::string& mr_kod() const { return mr_kod_; }
  const std::string& type_list() const { return type_list_; }
  double total_amount() const { return total_; }
  // The posting keys of the rows shown, in list order.
  const std::vector<std::string>& akodes() const { return akodes_; }
  payves_list& list_table() { return list_; }

  QRadioButton* own_option;
  QRadioButton* gross_option;
  ref_call* ref_calltyp;
  QCheckBox* check_period;
  txt* txtfrom;
  txt* txttill;
  print_com* print;
  QTabBar* pages;
  QPushButton* cmd_item;
  QPushButton* cmd_date;
  QPushButton* cmd_original;
  QPushButton* cmd_acc;
  QPushButton* cmd_amount;
  QTreeWidget* list_exp;
  double_label* total_label;
  txt* txttotal;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Fills the list from the work table in its order, then makes the posting's row current
  // (none when it is not listed; the first row when key is empty).
  void show_rows(const std::string& key = {});
  payves_filter filter() const;
  void page_chosen(int i);
  void place();

  keltrav& app_;
  payves_list list_;
  std::string myear_;
  std::string mvessel_;
  std::string mkod_sown_;
  std::string mr_kod_ = "V";
  std::string type_list_ = "OWN";
  std::string mtyp_;
  std::vector<std::string> akodes_;
  std::vector<payves_row> rows_;
  double total_ = 0;
  bool switching_ = false;
  bool closing_ = false;
};

}  // namespace kelt
