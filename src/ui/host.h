#pragma once
// What the shared controls ask of the window that holds them: the window's change flag and,
// in windows that edit a record, the decision whether Save may be enabled.
class QWidget;

namespace kelt {

// A window holding entry fields: told of every interactive change. Not copyable.
class change_host {
 public:
  change_host() = default;
  change_host(const change_host&) = delete;
  change_host& operator=(const change_host&) = delete;
  virtual ~change_host() = default;

  bool waschanged = false;
  // Runs after each change of a field marked in_edit_form; an editor decides there whether
  // Save may be enabled.
  virtual void check_save() {}
};

// The nearest window (the control itself, a parent or further up) that is a change_host, or
// nullptr when none is.
change_host* find_change_host(QWidget* control);

}  // namespace kelt
