#pragma once
// The reported running cost window of the current voyage: the voyage's dates, the calculation
// line by line with its summary, the cost per day, its recalculation, its printing and its
// save into the voyage record. It remembers whether the user typed into the end date or the
// cost, and offers to save on closing when so.
#include <QDialog>
#include <memory>
#include <string>

#include "voyage_accounts/run_cost_calc.h"

class QCloseEvent;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelt {

class keltrav;
class print_bas;
class print_com;
class txt;
class txtview;

class run_cost : public QDialog {
  Q_OBJECT
 public:
  explicit run_cost(keltrav& app, QWidget* parent = nullptr);
  run_cost(const run_cost&) = delete;
  run_cost& operator=(const run_cost&) = delete;
  ~run_cost() override;

  // Shows the stored state of the current voyage: caption, dates, calculation text, its last
  // line as the footer and the stored cost; print and preview off.
  Q_INVOKABLE void init_pic();
  // "ReCALCULATE": the calculation over the dates shown, with a current voyage only.
  Q_INVOKABLE void refresh_exp();
  // "SAVE": the cost and the text shown into the current voyage under its lock.
  Q_INVOKABLE void save_cost();

  // The user typed into To or the cost per day since the window opened.
  bool typed() const { return typed_; }
  // The calculation text as shown and saved (lines ended by the run's line end).
  const std::string& note() const { return note_; }
  print_bas& print_list() const { return *print_list_; }

  txtview* from;
  txt* to;
  QPlainTextEdit* text;
  QLineEdit* footer;
  txt* cost;
  QPushButton* recalc;
  QPushButton* save;
  print_com* print;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void show_note(const std::string& note);
  void print_report(const std::string& what);

  keltrav& app_;
  std::unique_ptr<print_bas> print_list_;
  std::string note_;
  bool typed_ = false;
};

}  // namespace kelt
