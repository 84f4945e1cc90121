#include "voyages/mile_editor.h"

#include "app/keltrav.h"
#include "common/text_helpers.h"
#include "platform/msg/msg.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/value.h"
#include "ui/txt.h"

namespace kelt {

std::string too_wide_text(const std::string& caption, const xb::field_def& f, double value) {
  return caption + ": " + wd_left(value, 1, f.decimals) + " does not fit the field " + f.name +
         " N(" + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")";
}

mile_editor::mile_editor(keltrav& app) : voyage_editor(app, "MILE_VOY", "M_KOD", "MILE", "m_kod") {}

bool mile_editor::open_mile(const std::string& mode, const std::string& key, int position,
                            const std::string& kind, const std::string& parent) {
  setWindowTitle(QString::fromStdString(" << " + mode + " >>"));
  if (!open_record(mode, key)) return false;
  if (adding_mode(mode)) {
    rec()["num_point"] = xb::value(static_cast<double>(position));
    rec()["typ_line"] = xb::value(kind);
    rec()["mm_kod"] = xb::value(parent);
  }
  return true;
}

bool mile_editor::fits(const char* field, const std::string& caption) const {
  const xb::value& v = rec()[field];
  if (v.kind() != xb::vkind::number) return true;
  const xb::field_def& f = rec().fields()[static_cast<size_t>(rec().fields().find(field))];
  if (xb::format_number(v.as_number(), f.width, f.decimals)) return true;
  msg::current().stop(too_wide_text(caption, f, v.as_number()), state().prg_name);
  return false;
}

bool mile_editor::may_save() {
  for (const checked& c : checked_) {
    if (!fits(c.field.c_str(), c.caption)) return false;
  }
  return true;
}

void mile_editor::check_at_save(const char* field, const std::string& caption) {
  checked_.push_back({field, caption});
}

txt* mile_editor::number_field(const char* field, const char* mask, const std::string& caption) {
  auto* f = new txt(body());
  f->in_edit_form = true;
  f->bind(rec_ptr(), field);
  f->set_mask(mask);
  check_at_save(field, caption);
  // The value the field held before the user typed, shown again when the typed one is refused.
  auto before = std::make_shared<xb::value>(rec()[field]);
  connect(f, &QLineEdit::editingFinished, this, [this, f, field, caption, before] {
    if (!fits(field, caption)) {
      rec()[field] = *before;
      f->refresh();
    } else {
      *before = rec()[field];
    }
    left_field();
  });
  return f;
}

txtview* mile_editor::shown_field(const char* field, const char* mask) {
  auto* f = new txtview(body());
  f->bind(rec_ptr(), field);
  f->set_mask(mask);
  return f;
}

txtview* mile_editor::shown_value(const char* mask) {
  auto* f = new txtview(body());
  f->set_value(xb::value(0.0));
  f->set_mask(mask);
  return f;
}

}  // namespace kelt
