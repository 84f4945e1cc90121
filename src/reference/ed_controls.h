#pragma once
// What the classifier editors build their pages of beyond the text boxes: a row of caption and
// control, a text box that takes upper case only, a check box and a drop-down list over a member
// of the record object, and a lookup over one. Every change the user makes through them marks
// the record changed and asks the editor's check_save(), as a typed change does, so Cancel asks
// before dropping it.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "reference/ed_kls.h"

class QLineEdit;

namespace kelt {

class ref_call;

// Whether a member holds a value: text not blank, a number not zero, a date given.
bool has_value(const xb::value& v);

// Marks the record changed and runs the browser's check_save (which asks the editor).
void note_change(ed_kls& e);

// Typed and pasted letters become capitals (a name or id kept in upper case). After bind(): binding
// resets the box's validator.
void upper_case(QLineEdit* box);

// Places the caption and the control as the next row of the grid.
void add_row(QGridLayout* grid, const QString& caption, QWidget* control);

// A check box over a logical member: a click writes the member and notes the change.
class ed_check : public QCheckBox {
  Q_OBJECT
 public:
  ed_check(ed_kls& e, const QString& caption, std::string field);
  // Shows the member's value (after the record object was filled).
  void refresh();

 private:
  ed_kls& editor_;
  std::string field_;
};

// A drop-down list of codes with their captions; choosing one runs picked(code) and notes the
// change. A list without entries is disabled.
class ed_combo : public QComboBox {
  Q_OBJECT
 public:
  using entry = std::pair<std::string, QString>;  // code, caption
  ed_combo(ed_kls& e, std::function<void(const std::string& code)> picked);
  void set_entries(const std::vector<entry>& entries);
  // Selects the entry of that code; none when no entry has it.
  void select_code(const std::string& code);
  // The code of the selected entry ("" when none is).
  std::string code() const;

 private:
  std::vector<std::string> codes_;
};

// A lookup over the member field of the record object ("M" mode), telling the editor's window
// of each change; iscode_name shows the code itself (currencies).
ref_call* ed_lookup(ed_kls& e, const std::string& id, const std::string& field, bool iscode_name);

}  // namespace kelt
