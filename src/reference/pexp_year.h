#pragma once
// The year spinner any window may place (the port-expense databank, the bank journal): Enter
// or a double click asks the host window for that year (new_year); when the host answers
// false the spinner's own check runs, which a host may replace.
#include <QSpinBox>
#include <functional>

namespace kelt {

// What the spinner asks of the window holding it.
class year_host {
 public:
  virtual ~year_host() = default;
  // Switches the window to the year; false when it did not.
  virtual bool new_year(int year) = 0;
};

class pexp_year : public QSpinBox {
  Q_OBJECT
 public:
  // The years 1992 to the current year (the run's today), starting on year.
  pexp_year(year_host& host, int year, int current_year, QWidget* parent = nullptr);

  // Runs after a refused new_year: by default puts the spinner back on the last year the host
  // took. A host may replace it.
  std::function<void(pexp_year&)> check;
  int taken_year() const { return taken_; }
  // Enter or a double click: what the spinner does with its year.
  void choose();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // Leaving the spinner without Enter keeps the year shown.
  void focusOutEvent(QFocusEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  year_host& host_;
  int taken_;
};

}  // namespace kelt
