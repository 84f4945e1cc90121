#pragma once
// The freight receipts window of the current voyage: the cargo lines of its fixture and, for
// the selected line, the receipts booked with their nets. It opens the receipt editor, deletes
// receipts with their deductions, keeps the line's percentage of freight received and has
// the voyage list recompute the voyage's result after every change.
#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QTabBar;
class QTreeWidget;

namespace kelt {

class keltrav;

class freight : public QDialog {
  Q_OBJECT
 public:
  explicit freight(keltrav& app, QWidget* parent = nullptr);

  // Takes the current voyage: caption, then both lists.
  Q_INVOKABLE void init_frei();
  // The cargo lines of the voyage's fixture, the first selected, then the receipts.
  Q_INVOKABLE void refresh_frt();
  // The receipts of the selected line; writes back the line's percentage received.
  Q_INVOKABLE void refresh_exp();

  // The pages' actions and the Del key of the receipts list.
  void edit_cargo();
  void edit_receipt();
  void add_receipt();
  void delete_receipt();

  // "CARGO LIST", "EDIT"; "FREIGHT RCVD LIST", "EDIT", "ADD".
  QTabBar* cargo_pages;
  QTreeWidget* list_carg;
  QTabBar* frt_pages;
  QTreeWidget* list_frt;

  std::vector<std::string> akodes;   // kod_line of the listed cargo lines
  std::vector<double> av_pct;        // their percentage received, as last read or written
  std::vector<std::string> akodes2;  // p_kod of the listed receipts

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int cargo_index() const;    // the selected line, the first when none is; -1 when empty
  int receipt_index() const;  // likewise for the receipts
  void select_line(const std::string& kod_line);
  void select_receipt(const std::string& p_kod);
  void cargo_page(int i);
  void receipt_page(int i);
  void after_change();

  keltrav& app_;
  bool switching_ = false;
};

}  // namespace kelt
