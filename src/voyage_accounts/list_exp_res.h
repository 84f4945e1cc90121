#pragma once
// The expense panel of the journal's expense pages: the postings of the page's section for
// the journal's voyages within a range of voyage numbers (per_voy), by item and, for port
// disbursements and canal dues, by side, in a grid over the journal's rows table C_EXPENJ
// under five heading buttons that sort it, with the section's totals in the base currency.
#include <QFrame>
#include <array>
#include <string>

#include "voyage_accounts/jour_exp.h"
#include "voyage_accounts/journal.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;
class QToolButton;

namespace kelt {

class double_label;
class keltrav;
class ref_call;
class table_model;

// The range of voyage numbers: FROM and TILL, applied by Enter or a double click in either;
// a typed range not applied is dropped when the focus leaves the panel.
class per_voy : public QFrame {
  Q_OBJECT
 public:
  per_voy(journal& host, QWidget* parent);

  QSpinBox* SpFrom;
  QSpinBox* SpTo;
  // The applied range.
  int min_voy = 0;
  int max_voy = 0;

  // Applies the spinners and lists again.
  void refresh_per();
  // The spinners back to the applied range.
  void restore();
  // After a fill of every voyage: the range and the spinners' limits from low to high.
  void set_range(int low, int high);
  // The range, both spinners and their limits back to 0 ... 999.
  void reset();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  journal& host_;
};

class list_exp_res : public QFrame, public jour_expense_panel {
  Q_OBJECT
 public:
  list_exp_res(keltrav& app, journal& host, QWidget* parent);
  ~list_exp_res() override;

  // What the journal asks of it.
  void set_item_classifier(const std::string& nkl) override;
  void show_side_filter(bool on) override;
  void clear_rows() override;
  void refresh_bot() override;
  void refresh_exp(bool new_spvoy) override;
  void reset_range() override;
  std::string print_alias() override;

  jour_expenj& rows() { return rows_; }

  // The headings, which sort by their column: "Voy", "PORT Name", "Item", "Date",
  // "Amount(<base currency>)".
  std::array<QToolButton*, 5> heads{};
  QTableView* grid;
  per_voy* per_voy1;
  ref_call* ref_typ;  // the item lookup on the journal's mtyp
  QWidget* side_filter;
  QToolButton* ComGross;
  QToolButton* ComOwns;
  QToolButton* ComAll;
  double_label* LbBase;
  QLabel* LbNet;
  QLabel* LbOwn;
  QLabel* LbGross;
  QLineEdit* TxNet;
  QLineEdit* TxOwn;
  QLineEdit* TxGross;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void sort_by(size_t column);
  void choose_side(const std::string& own);
  void redraw();

  keltrav& app_;
  journal& host_;
  jour_expenj rows_;
  table_model* model_;
};

}  // namespace kelt
