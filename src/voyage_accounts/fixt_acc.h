#pragma once
// Fixture accounting: the account of the fixture book's current single-voyage fixture over the
// voyage's year and the book's year, in six views (freight receipts, expenses, credits,
// summary, other income, debts) with top totals and footer sums in the fixture's freight
// currency; credits and debts booked through the posting editor, the remittance, the
// commission debt and the final balance, the cargo lines with the document generator, and the
// received commission. The fixture book opens it, refreshes it (init_expens) and releases it.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "voyage_accounts/list_exp.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTreeWidget;

namespace kelt {

class double_label;
class fixt_acc_sums;
class gen_notes;
class keltrav;
class list_carg;
class list_frt_acc;
class receiv_com;

class fixt_acc : public QWidget, public exp_list_host {
  Q_OBJECT
 public:
  explicit fixt_acc(keltrav& app, QWidget* parent = nullptr);
  ~fixt_acc() override;

  // Takes the fixture book's current fixture and fills everything again.
  Q_INVOKABLE void init_expens();
  // Shows the view of a letter of "FEZRIS"; dotop also refreshes the top totals.
  Q_INVOKABLE void swi_typlist(const QString& what_do, bool dotop);
  // The account list and footer of the view shown (every view but F).
  Q_INVOKABLE void refresh_exp(bool modi_top) override;
  Q_INVOKABLE void refresh_frt(bool modi_top);
  Q_INVOKABLE void refresh_bot();
  Q_INVOKABLE void gen_rem();
  Q_INVOKABLE void gen_commiss();
  Q_INVOKABLE void gen_final();
  // The posting editor's host contract: the selected cargo line's columns (the first when none
  // is selected; empty without lines), and the year of the received-commission panel.
  Q_INVOKABLE QStringList list_carg_row() const;
  Q_INVOKABLE QString myear() const;

  // What the list panel reads of its host.
  QString window_name() const override { return objectName(); }
  const std::vector<std::string>& akodes() const override { return akodes_; }
  QString mr_kod() const override { return QString::fromStdString(mr_kod_); }
  QTabBar* pageframe1() const override { return pages_; }

  // The year of each listed row (the voyage's or the book's).
  const std::vector<std::string>& row_years() const { return years_; }
  // The view button of a letter of "FEZRIS".
  QRadioButton* view_button(char letter) const;

  // The top totals: FREIGHT, Oth INCOME, EXPENSES, CREDIT Fixt, DEBT Fixt.
  std::array<QLineEdit*, 5> tops{};
  // The footer's amounts and captions, and the display currency beside them.
  std::array<QLineEdit*, 3> footer{};
  std::array<QLabel*, 3> captions{};
  double_label* labcur = nullptr;
  list_frt_acc* list_frt_acc1 = nullptr;
  QTreeWidget* listfrtrec = nullptr;
  list_carg* list_carg1 = nullptr;
  gen_notes* gen_notes1 = nullptr;
  receiv_com* receiv_com1 = nullptr;
  QPushButton* cmdview = nullptr;
  QPushButton* cmdcommiss = nullptr;
  QPushButton* cmdfinal = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build();
  void place();
  bool seek_fixture();
  void fill_tops();
  void show_sums(bool modi_top);
  void tell_missing_rate();
  void page_chosen(int index);
  void edit_row();
  void add_row();
  void select_key(const std::string& key);
  // The row selected (the first when none is); -1 when the list is empty.
  int current_row() const;
  bool of_book_year(int row) const;
  void set_estimate(double estimate);

  keltrav& app_;
  std::unique_ptr<fixt_acc_sums> sums_;
  std::vector<std::string> akodes_;
  std::vector<std::string> years_;
  std::string mr_kod_ = "R";
  std::string type_list_;
  std::string kod_fix_;
  QButtonGroup* views_ = nullptr;
  QTabBar* pages_ = nullptr;
  bool switching_ = false;
};

}  // namespace kelt
