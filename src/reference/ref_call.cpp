/*
 * Ties a text box and its button to a reference table: the user types a name or picks a row in the
 * browser, and the code and name land in the host's variables, record objects or table fields.
 * Typed text goes through check(), a pick through storclas("CALL"), and both end in store(), which
 * writes the values and tells the edit form whether they changed. The event filter starts both
 * paths from keys and focus changes, with checking_ keeping moves made by the control itself from
 * starting another check. initname() goes the other way, from stored code to shown text.
 */
#include "reference/ref_call.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include "app/help.h"
#include "app/keltrav.h"
#include "common/run.h"
#include "data/catalogue.h"
#include "data/locks.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "reference/ref_ids.h"
#include "reference/view_kls.h"
#include "ui/host.h"
#include "ui/record_objects.h"

namespace kelt {

namespace {

// Raised on the host window while the browser is open from an edit form; iscallref reads it.
constexpr const char* iscallref_property = "iscallref";

QString shown(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(bytes));
}

std::string bytes(const QString& s) {
  return xb::utf8_to_cp1252(s.toStdString());
}

// "m.<alias>.<field>" or "<alias>.<field>": the record object's alias and member.
bool split_member(const std::string& var, std::string& alias, std::string& field) {
  // "m.ali.kod" and "ali.kod" both give alias "ali" and field "kod". A name without a dot returns
  // false, and the callers then treat it as a property of the window.
  std::string v = var;
  if (v.size() > 2 && (v[0] == 'm' || v[0] == 'M') && v[1] == '.') v.erase(0, 2);
  const size_t dot = v.find('.');
  if (dot == std::string::npos) return false;
  alias = v.substr(0, dot);
  field = v.substr(dot + 1);
  return true;
}

// Trailing blanks do not count for text, so a value padded to its field width equals the same
// value unpadded and is not taken for a change.
bool same(const xb::value& a, const xb::value& b) {
  if (a.kind() == xb::vkind::text && b.kind() == xb::vkind::text) {
    return xb::trim_right(a.as_text()) == xb::trim_right(b.as_text());
  }
  return a == b;
}

// Releases the record lock on every way out of the block, including an exception from put.
struct unlock_at_end {
  xb::table& t;
  ~unlock_at_end() { t.unlock(); }
};

}  // namespace

bool iscallref(const QWidget* window) {
  return window && window->property(iscallref_property).toBool();
}

ref_call_clas::ref_call_clas(keltrav& app, QWidget* parent)
    : QWidget(parent),
      app_(app),
      ref_name_(new QLineEdit(this)),
      ref_comm_(new QPushButton(QStringLiteral("R"), this)) {
  ref_name_->setObjectName(QStringLiteral("ref_name"));
  ref_comm_->setObjectName(QStringLiteral("ref_comm"));
  ref_comm_->setToolTip(QStringLiteral("Call Reference "));
  // Without this, Enter inside a dialog could press the button and open the browser.
  ref_comm_->setAutoDefault(false);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  row->addWidget(ref_name_, 1);
  row->addWidget(ref_comm_);
  ref_comm_->setFixedWidth(ref_comm_->fontMetrics().horizontalAdvance(QStringLiteral("RR")) + 8);
  setFocusProxy(ref_name_);
  ref_name_->installEventFilter(this);
  connect(ref_comm_, &QPushButton::clicked, this, [this] { storclas("CALL"); });
}

run& ref_call_clas::state() const {
  return app_.state();
}

std::string ref_call_clas::check_ref(std::string_view value, std::string_view id,
                                     std::string_view what) {
  // The kelt:: prefix selects the free function; unqualified, the name would find this member.
  return kelt::check_ref(state(), ref_case_nkl(id), value, what, filter);
}

// The width decides where a browser answer is cut into code and name, and how many blanks make an
// empty code. An explicit len_code wins, then the width of the record member that var_code names,
// then the id's own.
int ref_call_clas::code_width() const {
  if (len_code > 0) return len_code;
  std::string alias, field;
  if (split_member(var_code, alias, field)) {
    if (auto rec = record_objects::of(app_).find(alias)) {
      const int i = rec->fields().find(field);
      if (i >= 0) return rec->fields()[static_cast<size_t>(i)].width;
    }
  }
  return ref_case_nkl(nkl).len_code;
}

// An empty value stands for anything that cannot be read: no open table, end of file, an unknown
// record object or a property the window lacks.
xb::value ref_call_clas::read(const std::string& var, bool code_side) const {
  const std::string& mode = code_side ? typ_code : typ_name;
  if (mode == "D") {
    xb::table* t = state().areas.find(nam_alias);
    if (!t || t->eof() || var.empty()) return {};
    return t->get(var);
  }
  std::string alias, field;
  if (split_member(var, alias, field)) {
    if (auto rec = record_objects::of(app_).find(alias)) return (*rec)[field];
    return {};
  }
  if (var.empty() || !window()) return {};
  const QVariant p = window()->property(var.c_str());
  if (!p.isValid()) return {};
  // Numeric properties stay numbers so that same() can compare them with a numeric code; all other
  // types are read as text.
  if (p.typeId() == QMetaType::Double || p.typeId() == QMetaType::Int) {
    return xb::value(p.toDouble());
  }
  return xb::value(bytes(p.toString()));
}

bool ref_call_clas::write(const std::string& var, const xb::value& v, bool code_side) {
  const std::string& mode = code_side ? typ_code : typ_name;
  if (mode == "D") return false;  // the "D" fields are written together in store()
  std::string alias, field;
  if (split_member(var, alias, field)) {
    if (auto rec = record_objects::of(app_).find(alias)) {
      xb::value& member = (*rec)[field];
      // Compared before the assignment, since member refers to the record's own value and the old
      // one is lost afterwards.
      const bool changed = !same(member, v);
      member = v;
      return changed;
    }
    return false;
  }
  if (var.empty() || !window()) return false;
  // The old value is read back in the same form as it will be compared, before setProperty
  // overwrites it.
  const xb::value old = read(var, code_side);
  if (v.kind() == xb::vkind::number) {
    window()->setProperty(var.c_str(), v.as_number());
  } else if (v.kind() == xb::vkind::text) {
    window()->setProperty(var.c_str(), shown(v.as_text()));
  } else {
    window()->setProperty(var.c_str(), QString());
  }
  return !same(old, v);
}

xb::value ref_call_clas::stored_code() const {
  return read(var_code, true);
}

// Code and name have separate modes, so one may go to a variable while the other goes to a table
// field. Whatever was really altered is gathered in changed, which the edit form and ischanged
// then receive.
void ref_call_clas::store(const xb::value& code, const xb::value& name) {
  bool changed = false;
  // Mode "M": a variable; mode "D": the host table's fields under one record lock.
  if (typ_code == "M") {
    changed = write(var_code, code, true);
  }
  if (typ_name == "M") {
    const QString text = name.kind() == xb::vkind::text     ? shown(xb::trim_right(name.as_text()))
                         : name.kind() == xb::vkind::number ? QString::number(name.as_number())
                         : name.kind() == xb::vkind::date   ? shown(name.as_date().text())
                                                            : QString();
    if (var_name.empty()) {
      ref_name_->setText(text);
    } else {
      write(var_name, name, false);
      ref_name_->setText(text);
    }
  }
  if (typ_code == "D" || typ_name == "D") {
    xb::table* t = state().areas.find(nam_alias);
    if (t && !t->eof()) {
      // Comparing first means that picking the same row again neither locks the record nor marks
      // it changed. If the lock is not obtained, both fields keep their values and changed is left
      // as it was.
      const bool code_differs = typ_code == "D" && !same(t->get(var_code), code);
      const bool name_differs = typ_name == "D" && !same(t->get(var_name), name);
      if ((code_differs || name_differs) && rec_lock(state(), nam_alias)) {
        unlock_at_end guard{*t};
        try {
          if (typ_code == "D") t->put(var_code, code);
          if (typ_name == "D") t->put(var_name, name);
          changed = true;
        } catch (const xb::xbase_error& e) {
          msg::current().stop(e.what(), "Keltravenor");
        }
      }
    }
    if (typ_name == "D" && name.kind() == xb::vkind::text) {
      ref_name_->setText(shown(xb::trim_right(name.as_text())));
    }
  }
  if (isinedform) {
    if (change_host* host = find_change_host(parentWidget())) {
      // Save is weighed again after every check, but only a real change marks the record:
      // an editor's check_save marks it, and the same pick must not.
      const bool was_changed = host->waschanged;
      host->check_save();
      host->waschanged = was_changed || changed;
    }
  }
  // Only a "?" is answered; a "Y" or "N" already there stays until "?" is set again.
  if (ischanged == "?") ischanged = changed ? "Y" : "N";
}

// Three outcomes: a known name stores its code; an unknown one stores a blank code, clears the box
// and fails; an empty box stores blanks too, and fails only when doselect demands a choice.
bool ref_call_clas::check() {
  std::string text(xb::trim(bytes(ref_name_->text())));
  // The blank code has the full code width, so it fills the field as a real code would.
  const std::string blank(static_cast<size_t>(code_width()), ' ');
  bool passed = true;
  xb::value code{blank}, name{std::string()};
  if (!xb::is_blank(text)) {
    if (isuppername) text = xb::upper(text);
    const std::string found = check_ref(text, nkl, "cd");
    if (!xb::is_blank(found)) {
      code = xb::value(found);
      name = xb::value(text);
    } else {
      passed = false;
    }
  } else if (doselect) {
    passed = false;
  }
  store(code, name);
  if (!passed) ref_name_->clear();
  isvalidok = passed;
  return passed;
}

bool ref_call_clas::storclas(const std::string& what_do) {
  if (what_do == "CHECK") return check();
  if (what_do != "CALL") return false;
  QWidget* host = window();
  // With cl_parent "FORM", a window at x 200, y 100 opens the browser at left 250, top 130;
  // otherwise the offsets are used alone.
  int top = 30, left = 50;
  if (cl_parent == "FORM" && host) {
    top += host->y();
    left += host->x();
  }
  const std::string start = xb::upper(xb::trim(bytes(ref_name_->text())));
  if (isinedform && host) host->setProperty(iscallref_property, true);
  const xb::value answer =
      view_kls::call(app_, xb::value(nkl), top, left, xb::value(start), doselect);
  if (isinedform && host) host->setProperty(iscallref_property, false);
  // Only blank text counts as no choice; a numeric or date answer is taken as a pick, even a zero.
  const bool empty = answer.kind() == xb::vkind::text && xb::is_blank(answer.as_text());
  if (empty) {
    // Mode "M" empties code and name; mode "D" changes no field; unchecked, nothing.
    if (docheck && typ_code == "M") {
      store(xb::value(std::string(static_cast<size_t>(code_width()), ' ')),
            xb::value(std::string()));
    }
    ref_name_->setFocus();
    return false;
  }
  if (answer.kind() == xb::vkind::text) {
    // The browser joins code and name at full width: with a width of 4, "0012ABC" splits into
    // "0012" and "ABC". An answer no longer than the code leaves the name empty.
    const size_t width = static_cast<size_t>(code_width());
    const std::string& a = answer.as_text();
    store(xb::value(a.substr(0, width)), xb::value(a.size() > width ? a.substr(width) : ""));
  } else {
    // A number or date comes without a name, so it serves as both, and store() formats it for the
    // box.
    store(answer, answer);
  }
  isvalidok = true;
  move_on(true);
  return true;
}

// Fills the box from the stored code without writing anything back: the code itself when
// iscode_name is set, otherwise the name looked up for it.
void ref_call_clas::initname() {
  const xb::value code = stored_code();
  if (iscode_name) {
    ref_name_->setText(code.kind() == xb::vkind::text ? shown(xb::trim(code.as_text()))
                                                      : QString());
  } else if (code.kind() == xb::vkind::text && !xb::is_blank(code.as_text())) {
    ref_name_->setText(shown(xb::trim(check_ref(code.as_text(), nkl, "par_nm"))));
  } else {
    ref_name_->clear();
  }
}

void ref_call_clas::move_on(bool past_button) {
  // Moving the focus makes the box lose it, which would start a second check from the event
  // filter; the flag holds that back.
  checking_ = true;
  QWidget* next = ref_comm_;
  if (past_button) {
    next = ref_comm_->nextInFocusChain();
    // Skips widgets that Tab could not reach, and the box itself. The focus chain is circular, so
    // the walk ends at the button when nothing else qualifies.
    while (next && next != ref_comm_ &&
           (!next->isVisible() || !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus) ||
            next == ref_name_)) {
      next = next->nextInFocusChain();
    }
  }
  if (next) next->setFocus(Qt::TabFocusReason);
  checking_ = false;
}

bool ref_call_clas::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ref_name_) {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      // Recorded for every key pressed in the box, including those handled here.
      lastkey = k->key();
      // Alt+F1 must be tested before plain F1, whose test ignores modifiers and would open help
      // instead.
      if (k->key() == Qt::Key_F1 && (k->modifiers() & Qt::AltModifier)) {
        storclas("CALL");
        return true;
      }
      if (k->key() == Qt::Key_F1) {
        helpcall(app_);
        return true;
      }
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
        // Enter or Down after a valid name passes over the button to the next field.
        const bool passed = docheck ? storclas("CHECK") : true;
        move_on(passed);
        return true;
      }
    } else if (e->type() == QEvent::FocusOut && docheck && !checking_) {
      const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
      // A window or popup taking the focus does not leave the field, nor a click on the
      // field's own button, which opens the browser on the text as typed.
      const bool to_button =
          why == Qt::MouseFocusReason && QApplication::focusWidget() == ref_comm_;
      if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && !to_button) {
        // A message or focus change during the check could send another FocusOut; the flag stops
        // it from nesting.
        checking_ = true;
        storclas("CHECK");
        checking_ = false;
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}

ref_call::ref_call(keltrav& app, QWidget* parent) : ref_call_clas(app, parent) {}

// Copies the id's settings into the control. An unknown id shows a message and leaves bd_kls
// empty, with the other settings untouched.
void ref_call::case_nkl() {
  const ref_desc d = ref_case_nkl(nkl);
  if (!d.found) {
    msg::current().wait("<ref_call.init> ERROR!! reference id not founded! " + nkl,
                        msg::wait_mode::until_key);
    bd_kls.clear();
    return;
  }
  bd_kls = d.bd_kls;
  ali_kls = d.ali_kls;
  ordc_kls = d.ordc_kls;
  ordn_kls = d.ordn_kls;
  kls_code = d.kls_code;
  kls_name = d.kls_name;
  no_table = d.no_table;
  // A width set beforehand takes precedence over the id's.
  if (len_code == 0) len_code = d.len_code;
  // An item-type id brings its section's filter (none for another letter).
  if (xb::upper(nkl).rfind("V_NTYP", 0) == 0) filter = d.filter;
}

}  // namespace kelt
