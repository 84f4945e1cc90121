#include "voyages/mile_editor.h"

#include <QGridLayout>
#include <QLabel>

#include "app/keltrav.h"
#include "common/text_helpers.h"
#include "platform/msg/msg.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/value.h"
#include "ui/txt.h"
#include "voyages/passage_calc.h"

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

void mile_editor::make_time_fields() {
  hours = number_field("m_hours", "9999.9", "SEA Hours");
  minutes = shown_field("m_min", "99");
  days_sea = shown_value("999.99");
  hours_st = number_field("m_hours_st", "9999.9", "SHELTERING Hours");
  minutes_st = shown_field("m_min_st", "99");
  days_shelt = shown_value("999.99");
  speed = shown_value("999.99");
}

QGridLayout* mile_editor::time_grid(const QString& days_caption) {
  QWidget* b = body();
  auto* time = new QGridLayout;
  time->addWidget(new QLabel(QStringLiteral("Hours"), b), 0, 1);
  time->addWidget(new QLabel(QStringLiteral("Min"), b), 0, 2);
  time->addWidget(new QLabel(days_caption, b), 0, 3);
  time->addWidget(new QLabel(QStringLiteral("SEA"), b), 1, 0);
  time->addWidget(hours, 1, 1);
  time->addWidget(minutes, 1, 2);
  time->addWidget(days_sea, 1, 3);
  time->addWidget(new QLabel(QStringLiteral("SHELTERING"), b), 2, 0);
  time->addWidget(hours_st, 2, 1);
  time->addWidget(minutes_st, 2, 2);
  time->addWidget(days_shelt, 2, 3);
  time->addWidget(new QLabel(QStringLiteral("Speed, kn"), b), 3, 0);
  time->addWidget(speed, 3, 1);
  return time;
}

void mile_editor::show_time_values() {
  const mile_figures f = figures_of(rec());
  speed->set_value(xb::value(xb::round_half_away(speed_of(f.miles, sea_hours(f)), 2)));
  days_sea->set_value(xb::value(sea_days(f)));
  days_shelt->set_value(xb::value(shelter_days(f)));
}

txt* mile_editor::note_field() {
  note = new txt(body());
  note->in_edit_form = true;
  note->bind(rec_ptr(), "m_note");
  return note;
}

}  // namespace kelt
