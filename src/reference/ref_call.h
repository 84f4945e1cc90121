#pragma once
// The lookup field: a text box ref_name showing the classifier's name for the stored code and
// a button ref_comm "R" that opens the classifier browser. A typed name is sought when the box
// is left and its code stored; the browser's pick is stored the same way. Code and name live
// in variables ("M": a member of a record object "m.<alias>.<field>", or a property of the
// host window) or in fields of the host table ("D"), rewritten under a record lock.
#include <QWidget>
#include <string>
#include <string_view>
#include <utility>

#include "platform/xbase/value.h"

class QLineEdit;
class QPushButton;

namespace kelt {

class keltrav;
struct run;

// Whether a lookup of the window has the classifier browser open: windows that save when they
// lose the focus do not save then.
bool iscallref(const QWidget* window);

class ref_call_clas : public QWidget {
  Q_OBJECT
 public:
  ref_call_clas(keltrav& app, QWidget* parent = nullptr);
  ref_call_clas(const ref_call_clas&) = delete;
  ref_call_clas& operator=(const ref_call_clas&) = delete;

  keltrav& app() const { return app_; }
  run& state() const;

  // What a host sets.
  std::string nkl;
  std::string var_code, var_name;
  std::string typ_code = "D", typ_name = "D";
  std::string nam_alias;
  int len_code = 0;  // 0: the width of the variable var_code names
  std::string cl_parent;
  bool docheck = true;
  bool doselect = false;
  bool iscode_name = false;
  bool isinedform = false;
  bool isuppername = true;
  std::string filter;
  std::string ischanged;
  // What case_nkl sets from the id table.
  std::string bd_kls, ali_kls, ordc_kls, ordn_kls;
  std::string kls_code = "kod", kls_name = "kod";
  bool no_table = false;
  // The last check's result and the last key pressed in the text box.
  bool isvalidok = false;
  int lastkey = 0;

  QLineEdit* ref_name() const { return ref_name_; }
  QPushButton* ref_comm() const { return ref_comm_; }

  // "CHECK": the typed name is sought and the result stored; "CALL": the browser's pick is
  // stored. Hosts extend it, calling it first. True when a code was stored.
  virtual bool storclas(const std::string& what_do);
  // The code for a name (what "cd") or the name for a code ("par_nm"); blank when none.
  std::string check_ref(std::string_view value, std::string_view id, std::string_view what);
  // Shows the name of the stored code (hosts call it when they load a record).
  void initname();
  // Sets the table properties from nkl; set_nkl calls it, and a host that changes nkl itself
  // calls it again.
  virtual void case_nkl() {}
  void set_nkl(std::string id) {
    nkl = std::move(id);
    case_nkl();
  }

  // The stored code (the variable, or the field of nam_alias).
  xb::value stored_code() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool check();
  // Stores the new code and name by the modes; notes a change to the host.
  void store(const xb::value& code, const xb::value& name);
  xb::value read(const std::string& var, bool code_side) const;
  bool write(const std::string& var, const xb::value& v, bool code_side);
  int code_width() const;
  void move_on(bool past_button);

  keltrav& app_;
  QLineEdit* ref_name_;
  QPushButton* ref_comm_;
  bool checking_ = false;
};

// The lookup field with the id table of the lookups (ref_ids).
class ref_call : public ref_call_clas {
  Q_OBJECT
 public:
  ref_call(keltrav& app, QWidget* parent = nullptr);
  // Table, tags, fields, width and filter from nkl; again after a host changed nkl. An id that
  // matches no row shows "<ref_call.init> ERROR!! reference id not founded! " and the id.
  void case_nkl() override;
};

}  // namespace kelt
