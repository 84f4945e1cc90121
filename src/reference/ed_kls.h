#pragma once
// The container of a classifier editor, placed by the browser on its EDIT and ADD pages over
// the record object m.<alias>, and the contract through which the browser drives it; the text
// box of the editors that reports every change; and the registry through which the browser
// finds the editor class of an id (an id whose editor is not registered lists and picks, with
// nothing to edit).
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xbase/table.h"
#include "ui/txt.h"

namespace kelt {

class form_class;

// An editor's text box: bound to a member of the record object, every change the user types
// marks it changed and runs the window's check_save() (txt's in_edit_form). A box kept in
// upper case gets upper_case() of ed_controls.h after its bind().
class txt_ed_kls : public txt {
  Q_OBJECT
 public:
  explicit txt_ed_kls(QWidget* parent = nullptr);
};

class ed_kls : public QWidget {
  Q_OBJECT
 public:
  ed_kls(form_class& host, QWidget* parent = nullptr);
  ed_kls(const ed_kls&) = delete;
  ed_kls& operator=(const ed_kls&) = delete;

  form_class& host() const { return host_; }
  // The window's record object m.<alias>.
  std::shared_ptr<xb::record> rec() const;

  // Shows the record object's values in the controls not bound to it; "EDIT" or "ADD".
  virtual void refresh_edit(const std::string& what_do);
  // Whether Save may be enabled; the base marks the window changed and asks for text1.
  virtual bool check_save();
  // Asked by Save before anything is written: false refuses the save (the editor has told the
  // user why). The base lets every record through.
  virtual bool may_save() { return true; }
  // Further writes into the saved row, while it is locked and current.
  virtual void addreplace() {}

  // The editor's first text box (the base check_save asks it for a value).
  txt_ed_kls* text1 = nullptr;

 private:
  form_class& host_;
};

// Makes the editor of a class name for a browser; nullptr refuses.
using classifier_editor_factory = std::function<ed_kls*(form_class& host, QWidget* parent)>;
// Registers an editor class by name ("ed_port"), usually from a static initialiser in the
// editor's own file: const bool registered = register_classifier_editor("ed_port", ...);
// An empty factory withdraws the name: its ids then have no editor.
bool register_classifier_editor(const std::string& name, classifier_editor_factory make);
bool classifier_editor_registered(std::string_view name);
// The editor of that name for the host, or nullptr when none is registered.
ed_kls* make_classifier_editor(std::string_view name, form_class& host, QWidget* parent);

}  // namespace kelt
