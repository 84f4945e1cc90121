#pragma once
// The Save/Cancel pair of a record editor. Save writes the editor's record object back to its
// table under a record lock: over the row of the edited key, or as a new row with a key drawn
// from the counter before anything is appended. Cancel on a changed record always asks before
// anything typed is dropped.
#include <QWidget>
#include <functional>
#include <string>

class QPushButton;

namespace kelt {

class edit_form;

class yes_no : public QWidget {
  Q_OBJECT
 public:
  explicit yes_no(QWidget* parent = nullptr);
  yes_no(const yes_no&) = delete;
  yes_no& operator=(const yes_no&) = delete;

  std::string ali;          // alias of the table written ("": the editor's)
  std::string ali_tag;      // tag the edited row is sought in
  std::string ali_code;     // key of the row being edited (EDIT)
  std::string ali_add;      // counter of a new key; empty: the record object's key is kept
  std::string ali_add_fld;  // field that takes the new key
  std::string ali_year;     // year directory of the table
  std::string ali_bas;      // catalogue name, set by hosts alongside the editor's

  QPushButton* save_button() const { return save_; }
  QPushButton* cancel_button() const { return cancel_; }

  // Save: true when the record was written (the window is then closed through ret_back).
  bool save();
  // Cancel: true when the window was closed without saving.
  bool cancel();
  // Closes the window after Save (true) or Cancel (false).
  void ret_back(bool saved);

  // For windows that place the pair alone: what Save does there instead, and what closing
  // does instead of the editor's ret_back. In a record editor, addreplace runs while the
  // written row is still locked and current, after the editor's own.
  std::function<bool()> replace_save;
  std::function<void(bool saved)> replace_ret_back;
  std::function<void()> on_addreplace;

 private:
  edit_form* editor() const;
  bool write(edit_form& f);

  QPushButton* save_;
  QPushButton* cancel_;
};

}  // namespace kelt
