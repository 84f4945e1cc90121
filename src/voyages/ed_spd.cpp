#include "voyages/ed_spd.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>

#include "platform/xbase/field_codec.h"
#include "platform/xbase/structure.h"
#include "ui/txt.h"
#include "voyages/passage_calc.h"

namespace kelt {

ed_spd::ed_spd(keltrav& app, const std::string& mode, const std::string& key, int position,
               const std::string& kind, const std::string& parent, const QString& bunktyp1,
               const QString& bunktyp2)
    : mile_editor(app),
      day_(std::make_shared<xb::record>(
          std::make_shared<const xb::structure>(xb::structure{xb::field_def::d("M_DAY")}))) {
  if (!open_mile(mode, key, position, kind, parent)) return;
  QWidget* b = body();
  const xb::value& arrival = rec()["m_arriv"];
  (*day_)["m_day"] =
      xb::value(arrival.kind() == xb::vkind::datetime ? arrival.as_datetime().day() : xb::date());
  date = new txt(b);
  date->in_edit_form = true;
  date->bind(day_, "m_day");
  connect(date, &QLineEdit::editingFinished, this, [this] { take_date(); });
  miles = number_field("m_miles", "99999", "LOG Dist, miles");
  hours = number_field("m_hours", "9999.9", "SEA Hours");
  minutes = shown_field("m_min", "99");
  days_sea = shown_value("999.99");
  hours_st = number_field("m_hours_st", "9999.9", "SHELTERING Hours");
  minutes_st = shown_field("m_min_st", "99");
  days_shelt = shown_value("999.99");
  speed = shown_value("999.99");
  const std::string type1 = bunktyp1.toStdString(), type2 = bunktyp2.toStdString();
  bun1 = number_field("m_bun_1", "9999.999", "BUNKER On BOARD " + type1 + ", MT");
  bun2 = number_field("m_bun_2", "9999.999", "BUNKER On BOARD " + type2 + ", MT");
  cons1 = number_field("m_cons1", "999.999", "Consumption " + type1 + ", MT / Day");
  cons2 = number_field("m_cons2", "999.999", "Consumption " + type2 + ", MT / Day");
  note = new txt(b);
  note->in_edit_form = true;
  note->bind(rec_ptr(), "m_note");

  form()->addRow(QStringLiteral("DATE"), date);
  form()->addRow(QStringLiteral("LOG Dist, miles"), miles);
  auto* time = new QGridLayout;
  time->addWidget(new QLabel(QStringLiteral("Hours"), b), 0, 1);
  time->addWidget(new QLabel(QStringLiteral("Min"), b), 0, 2);
  time->addWidget(new QLabel(QStringLiteral("Ds"), b), 0, 3);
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
  form()->addRow(time);
  auto* bunker = new QGridLayout;
  bunker->addWidget(new QLabel(bunktyp1, b), 0, 1);
  bunker->addWidget(new QLabel(bunktyp2, b), 0, 2);
  bunker->addWidget(new QLabel(QStringLiteral("BUNKER"), b), 1, 0);
  bunker->addWidget(new QLabel(QStringLiteral("On BOARD"), b), 2, 0);
  bunker->addWidget(bun1, 2, 1);
  bunker->addWidget(bun2, 2, 2);
  bunker->addWidget(new QLabel(QStringLiteral("MT"), b), 2, 3);
  bunker->addWidget(new QLabel(QStringLiteral("Consumption"), b), 3, 0);
  bunker->addWidget(cons1, 3, 1);
  bunker->addWidget(cons2, 3, 2);
  bunker->addWidget(new QLabel(QStringLiteral("MT / Day"), b), 3, 3);
  form()->addRow(bunker);
  form()->addRow(QStringLiteral("NOTE"), note);
  show_values();
  init_form();
  ready_ = true;
}

std::string ed_spd::run(keltrav& app, const std::string& mode, const std::string& key, int position,
                        const std::string& kind, const std::string& parent, const QString& bunktyp1,
                        const QString& bunktyp2) {
  ed_spd e(app, mode, key, position, kind, parent, bunktyp1, bunktyp2);
  if (!e.ready()) return {};
  return e.exec_result();
}

void ed_spd::take_date() {
  const xb::value& v = (*day_)["m_day"];
  const xb::date d = v.kind() == xb::vkind::date ? v.as_date() : xb::date();
  rec()["m_arriv"] = xb::value(d.empty() ? xb::datetime() : xb::datetime(d, 0));
}

bool ed_spd::may_save() {
  take_date();
  return mile_editor::may_save();
}

void ed_spd::show_values() {
  const mile_figures f = figures_of(rec());
  speed->set_value(xb::value(xb::round_half_away(speed_of(f.miles, sea_hours(f)), 2)));
  days_sea->set_value(xb::value(sea_days(f)));
  days_shelt->set_value(xb::value(shelter_days(f)));
}

}  // namespace kelt
