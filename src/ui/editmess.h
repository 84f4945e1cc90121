#pragma once
// The Cut/Copy/Paste/Find button group of an edit box: each command works on the edit box it
// names and gives the focus back to it. Find has no command of its own; the window that uses
// the group hides it.
#include <QPointer>
#include <QWidget>
#include <string_view>

class QPlainTextEdit;
class QToolButton;

namespace kelt {

class editmess : public QWidget {
  Q_OBJECT
 public:
  explicit editmess(QWidget* parent = nullptr);

  // The edit box worked on; by default the box named "edit1" in the same window.
  void set_ed(QPlainTextEdit* box) { ed_ = box; }
  QPlainTextEdit* ed() const;

  // "CUT", "COPY" or "PASTE" (any other does nothing but give back the focus).
  void blocks(std::string_view what);

  QToolButton* cut_button() const { return cut_; }
  QToolButton* copy_button() const { return copy_; }
  QToolButton* paste_button() const { return paste_; }
  QToolButton* find_button() const { return find_; }

 private:
  QPointer<QPlainTextEdit> ed_;
  QToolButton* cut_;
  QToolButton* copy_;
  QToolButton* paste_;
  QToolButton* find_;
};

}  // namespace kelt
