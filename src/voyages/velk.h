#pragma once
// The position ticker "Info Run": a toolbar along the bottom of the main window whose text
// moves across it, one row at a time: where each vessel of the calendar year is and the
// freight not received, or, while Pays In & Out is open, that window's account balances
// (its recalc("RUPOR") adds them by add_line of the ticker in keltrav::tool_velk()). It also
// makes the position list, a word-processor document of the same walk.
#include <QToolBar>
#include <string>
#include <vector>

#include "voyages/posit_text.h"

class QComboBox;
class QLineEdit;
class QTimer;

namespace kelt {

class keltrav;
class rupor;

class velk : public QToolBar {
  Q_OBJECT
 public:
  explicit velk(keltrav& app, QWidget* parent = nullptr);

  // Rebuilds the rows and starts the timer, or stops it when no row has a title.
  Q_INVOKABLE void refresh_exp();
  // The fleet walk: "RUPOR" (or "") the ticker's rows, "WORD" the rows of the position list
  // into the document open in the word processor.
  Q_INVOKABLE void refresh_oper(const QString& what_do = QString());
  Q_INVOKABLE void wrd_posit();
  Q_INVOKABLE void add_line(const QString& title, const QString& text);

  // One step of the moving text (the timer's, every 10 ms).
  void tick();
  // The drop-down "Trak" (row 1 first), "Previous" and "Next": the wanted row comes at the
  // next tick; row 1 is reached past the last row, so the rows are rebuilt first.
  void choose(int row);
  void previous();
  void next();

  std::vector<rupor_line> mas_txt_rupor;
  int row_shown = 0;  // 1-based; 0 none yet
  int offset = 0;     // of the moving text, in pixels
  int rebuilds = 0;

  QLineEdit* title;
  rupor* rupor1;
  QComboBox* trak;
  QTimer* timer;

 private:
  void show_row();
  void place();
  void resizeEvent(QResizeEvent* e) override;
  bool english() const;

  keltrav& app_;
};

}  // namespace kelt
