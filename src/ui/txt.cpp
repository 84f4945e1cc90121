#include "ui/txt.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>
#include <utility>

#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "ui/host.h"
#include "ui/picture.h"
#include "ui/shortcut.h"

namespace kelt {

namespace {

constexpr const char* title = "Keltravenor";

// Lets through only what can still become a number of the field.
class number_validator : public QValidator {
 public:
  number_validator(picture_digits d, QObject* parent) : QValidator(parent), d_(d) {}
  State validate(QString& input, int&) const override {
    return fits_picture(input.toStdString(), d_) ? Acceptable : Invalid;
  }

 private:
  picture_digits d_;
};

bool is_number_type(xb::ftype t) {
  switch (t) {
    case xb::ftype::numeric:
    case xb::ftype::floating:
    case xb::ftype::integer:
    case xb::ftype::currency:
    case xb::ftype::double_:
      return true;
    default:
      return false;
  }
}

bool has_digit(const QString& s) {
  for (QChar c : s) {
    if (c.isDigit()) return true;
  }
  return false;
}

}  // namespace

txt::txt(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, &txt::on_edited);
}

void txt::set_ismoney(bool on) {
  ismoney_ = on;
  if (on) {
    mask_ = money_mask;
    kind_ = kind::number;
  }
  apply_kind();
  show_value(value());
}

void txt::set_mask(std::string_view mask) {
  mask_ = ismoney_ ? std::string(money_mask) : std::string(mask);
  apply_kind();
  show_value(value());
}

void txt::bind(std::shared_ptr<xb::record> rec, std::string_view field) {
  const int i = rec->fields().find(field);
  if (i < 0) {
    throw xb::xbase_error(xb::errc::not_found, std::string(field), "no such member");
  }
  const xb::field_def& f = rec->fields()[i];
  if (f.type == xb::ftype::character) {
    kind_ = kind::text;
  } else if (is_number_type(f.type)) {
    kind_ = kind::number;
  } else if (f.type == xb::ftype::date) {
    kind_ = kind::date;
  } else if (f.type == xb::ftype::datetime) {
    kind_ = kind::datetime;
  } else {
    throw xb::xbase_error(xb::errc::wrong_type, f.name, "an entry field cannot show this type");
  }
  if (ismoney_) kind_ = kind::number;
  rec_ = std::move(rec);
  field_ = f.name;
  def_ = f;
  apply_kind();
  refresh();
}

void txt::refresh() {
  show_value(value());
}

void txt::set_value(const xb::value& v) {
  switch (v.kind()) {
    case xb::vkind::number:
      kind_ = kind::number;
      break;
    case xb::vkind::date:
      kind_ = kind::date;
      break;
    case xb::vkind::datetime:
      kind_ = kind::datetime;
      break;
    default:
      kind_ = ismoney_ ? kind::number : kind::text;
      break;
  }
  value_ = v;
  if (rec_) (*rec_)[field_] = v;
  apply_kind();
  show_value(v);
}

xb::value txt::value() const {
  if (rec_) return (*rec_)[field_];
  if (!value_.is_none()) return value_;
  switch (kind_) {
    case kind::number:
      return xb::value(0.0);
    case kind::date:
      return xb::value(xb::date());
    case kind::datetime:
      return xb::value(xb::datetime());
    case kind::text:
      break;
  }
  return xb::value(std::string());
}

std::optional<xb::value> txt::typed_value() const {
  const std::string shown = displayText().toStdString();
  switch (kind_) {
    case kind::text:
      return xb::value(xb::utf8_to_cp1252(text().toStdString()));
    case kind::number:
      if (auto n = parse_typed_number(shown)) return xb::value(*n);
      return std::nullopt;
    case kind::date:
      if (!has_digit(displayText())) return xb::value(xb::date());
      if (auto d = xb::date::parse(shown); d && !d->empty()) return xb::value(*d);
      return std::nullopt;
    case kind::datetime:
      if (!has_digit(displayText())) return xb::value(xb::datetime());
      if (auto t = xb::datetime::parse(shown); t && !t->empty()) return xb::value(*t);
      return std::nullopt;
  }
  return std::nullopt;
}

bool txt::valid() {
  if (!dirty_) return true;
  std::optional<xb::value> v = typed_value();
  if (!v) {
    const bool is_date = kind_ == kind::date || kind_ == kind::datetime;
    msg::current().stop(is_date ? "Invalid Date ..." : "Invalid Number ...", title);
    show_value(value());
    return false;
  }
  // Only a date the user typed takes the century: one shown by the program stays as it is.
  if (kind_ == kind::date) v = xb::value(century_rule(v->as_date()));
  store(*v);
  if (kind_ != kind::text) show_value(*v);
  dirty_ = false;
  return true;
}

void txt::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The same as Tab: on to the next control, and nothing else sees the key.
      focusNextPrevChild(true);
      e->accept();
      return;
    case Qt::Key_Escape:
      e->accept();
      return;
    default:
      QLineEdit::keyPressEvent(e);
  }
}

void txt::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (e->reason() == Qt::PopupFocusReason) return;
  selectAll();
  // The click that brought the focus would put the cursor where it landed.
  select_on_release_ = e->reason() == Qt::MouseFocusReason;
}

void txt::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // A menu or another window taking the focus for a while is not leaving the field.
  if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
  valid();
}

void txt::mouseReleaseEvent(QMouseEvent* e) {
  QLineEdit::mouseReleaseEvent(e);
  if (select_on_release_) {
    select_on_release_ = false;
    selectAll();
  }
}

void txt::contextMenuEvent(QContextMenuEvent* e) {
  open_shortcut_menu(this, e->globalPos());
  e->accept();
}

void txt::on_edited() {
  dirty_ = true;
  waschanged = true;
  if (std::optional<xb::value> v = typed_value()) store(*v);
  if (change_host* h = find_change_host(parentWidget())) {
    h->waschanged = true;
    if (in_edit_form) h->check_save();
  }
  emit changed();
}

void txt::apply_kind() {
  setValidator(nullptr);
  switch (kind_) {
    case kind::text:
      setInputMask(QString());
      setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      setMaxLength(def_.width > 0 ? def_.width : 32767);
      break;
    case kind::number: {
      setInputMask(QString());
      setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      picture_digits d{18, 9};
      if (!mask_.empty()) {
        d = digits_of(mask_);
        setMaxLength(static_cast<int>(mask_.size()));
      } else if (def_.width > 0) {
        d.decimals = def_.decimals;
        d.integer = def_.width - def_.decimals - (def_.decimals > 0 ? 1 : 0);
        setMaxLength(def_.width);
      } else {
        setMaxLength(32767);
      }
      setValidator(new number_validator(d, this));
      break;
    }
    case kind::date:
      setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      setInputMask(QStringLiteral("99.99.9999"));
      break;
    case kind::datetime:
      setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      setInputMask(QStringLiteral("99.99.9999 99:99"));
      break;
  }
}

void txt::show_value(const xb::value& v) {
  QString shown;
  switch (kind_) {
    case kind::text:
      if (v.kind() == xb::vkind::text) {
        shown = QString::fromStdString(xb::cp1252_to_utf8(xb::trim_right(v.as_text())));
      }
      break;
    case kind::number: {
      const double n = v.kind() == xb::vkind::number ? v.as_number() : 0.0;
      if (!mask_.empty()) {
        shown = QString::fromStdString(format_picture(n, mask_));
      } else if (def_.width > 0) {
        std::optional<std::string> s = xb::format_number(n, def_.width, def_.decimals);
        shown = QString::fromStdString(s ? std::string(xb::trim_left(*s)) : std::to_string(n));
      } else {
        shown = QString::number(n, 'g', 15);
      }
      break;
    }
    case kind::date:
      if (v.kind() == xb::vkind::date) shown = QString::fromStdString(v.as_date().text());
      break;
    case kind::datetime:
      if (v.kind() == xb::vkind::datetime) {
        shown = QString::fromStdString(v.as_datetime().text());
      }
      break;
  }
  setText(shown);
  dirty_ = false;
}

void txt::store(const xb::value& v) {
  if (rec_) {
    (*rec_)[field_] = v;
  } else {
    value_ = v;
  }
}

txtview::txtview(QWidget* parent) : txt(parent) {
  setEnabled(false);
}

}  // namespace kelt
