#pragma once
// The entry field of every window: selects its text on entry, Enter moves on like Tab, Escape
// does nothing, money fields show the mask "999 999 999.99", a typed date of 1900 to 1949 is
// moved to 2000 to 2049 on leaving, and every change the user makes marks the field and its
// window as changed. A field may be bound to a member of a record object, which it then
// shows and keeps up to date as the user types.
#include <QLineEdit>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/structure.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

class QContextMenuEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

namespace kelt {

class txt : public QLineEdit {
  Q_OBJECT
 public:
  enum class kind { text, number, date, datetime };

  explicit txt(QWidget* parent = nullptr);
  txt(const txt&) = delete;
  txt& operator=(const txt&) = delete;

  // Set by the field when the user changes it; never cleared by the field itself.
  bool waschanged = false;
  // The field lies in a window whose check_save() runs after each change.
  bool in_edit_form = false;

  // A money field: a number under the money mask, whatever mask was asked for.
  void set_ismoney(bool on);
  bool ismoney() const { return ismoney_; }
  // The picture of a number field ("" none: the field's width and decimals); a money field
  // keeps the money mask.
  void set_mask(std::string_view mask);
  const std::string& mask() const { return mask_; }

  // Binds the field to a member of a record object: the field takes the member's type (C text,
  // N F I Y B number, D date, T date-time) and width, shows its value and writes each complete
  // value the user types back into it. Throws xb::xbase_error(not_found) for a member the
  // record does not hold and (wrong_type) for a logical or memo member.
  void bind(std::shared_ptr<xb::record> rec, std::string_view field);
  const std::string& bound_field() const { return field_; }
  // Shows the bound member's value again (after the program changed the record object).
  void refresh();

  // An unbound field shows a value and takes its kind from it (text for none).
  void set_value(const xb::value& v);
  kind value_kind() const { return kind_; }
  // What the field holds now as a value of its kind; nullopt while the text is not one (a
  // date half typed).
  std::optional<xb::value> typed_value() const;
  // The last complete value: the bound member, or the value of an unbound field.
  xb::value value() const;

  // Leaving the field: applies the century rule to a changed date and lays a number out in its
  // picture. A text that is no value of the field's kind is reported and the last complete
  // value shown again; false then.
  bool valid();

 signals:
  // After every interactive change, once the window has been told.
  void changed();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void on_edited();
  void apply_kind();
  void show_value(const xb::value& v);
  void store(const xb::value& v);

  bool ismoney_ = false;
  std::string mask_;
  kind kind_ = kind::text;
  std::shared_ptr<xb::record> rec_;
  std::string field_;
  xb::field_def def_;   // the bound member's field; width 0 when unbound
  xb::value value_;     // an unbound field's last complete value
  bool dirty_ = false;  // typed into since the value was last shown
  bool select_on_release_ = false;
};

// A txt that only shows: disabled, it takes no input.
class txtview : public txt {
  Q_OBJECT
 public:
  explicit txtview(QWidget* parent = nullptr);
};

}  // namespace kelt
