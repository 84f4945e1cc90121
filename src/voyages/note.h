#pragma once
// The voyage note "Voyage Note": the free text notes of the voyage list's current voyage,
// always on top beside the list. Typed text is offered for saving when the window loses the
// focus and when it closes, so it goes to the voyage it was typed for before the list moves
// on. The window keeps the key and year of the voyage it shows and saves into that voyage,
// also while the voyage list is closed.
//
// What the voyage list reaches by name (call_window on slot "note"): init_pic.
#include <QDialog>
#include <QString>
#include <string>

class QPushButton;

namespace kelt {

class keltrav;
class s_editbox;

class note : public QDialog {
  Q_OBJECT
 public:
  explicit note(keltrav& app, QWidget* parent = nullptr);

  // Shows the voyage the list's table stands on (its current voyage): caption and note.
  // Typed text not yet saved is offered for saving first. Nothing while the list is closed;
  // a list without a current voyage leaves the window empty.
  Q_INVOKABLE void init_pic();
  // Saves the typed text into the voyage shown. With doask only when it was changed and the
  // user says Yes to the question; otherwise (unchanged, or No) the stored note is shown
  // again and the typed text dropped.
  Q_INVOKABLE void save_note(bool doask);

  bool waschanged = false;
  s_editbox* Edit1;
  QPushButton* SAVE;
  QPushButton* CLOSE;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  // Shows the stored note of the voyage kept (kod_voy_ of year_).
  void reload();
  void show_voyage(const std::string& vessel, const std::string& num_voy, const std::string& notes);
  void show_none();
  // Writes the text into notes of the voyage kept under its record lock.
  void write();
  // CLOSE (and Escape): asks about changed text, then closes unless the user cancels.
  void close_asked();
  void put_text(const QString& text);

  keltrav& app_;
  std::string kod_voy_;  // the voyage shown; "" while none
  std::string year_;
  bool setting_ = false;  // the program puts text in: no change of the user's
  bool asking_ = false;   // a question of the window's own is open: no leave
  bool closing_ = false;
};

}  // namespace kelt
