#pragma once
// The edit box of free texts (notes, remarks, terms): the shortcut menu on a right click,
// Escape does nothing, and every change the user makes marks the box and its window as
// changed. Also the plain label, edit box and text box classes the windows are built from.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

class QContextMenuEvent;
class QKeyEvent;

namespace kelt {

class edt : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit edt(QWidget* parent = nullptr);
  edt(const edt&) = delete;
  edt& operator=(const edt&) = delete;

  // Set on every change by the user; never cleared by the box itself.
  bool waschanged = false;

  // Puts a text in as the program does: not a change of the user's. Hosts set the text
  // through here, since setPlainText cannot tell the two apart.
  void set_text(const QString& text);

 signals:
  void changed();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void on_text_changed();
  bool setting_ = false;
};

// The caption labels of the shaded column headings.
class labfields : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
};

// Plain edit box and text box: nothing added.
class s_editbox : public QPlainTextEdit {
  Q_OBJECT
 public:
  using QPlainTextEdit::QPlainTextEdit;
};

class s_textbox : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
};

}  // namespace kelt
