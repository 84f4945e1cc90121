#include "voyages/ed_spd.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>

#include "platform/xbase/structure.h"
#include "ui/txt.h"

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
  make_time_fields();
  const std::string type1 = bunktyp1.toStdString(), type2 = bunktyp2.toStdString();
  bun1 = number_field("m_bun_1", "9999.999", "BUNKER On BOARD " + type1 + ", MT");
  bun2 = number_field("m_bun_2", "9999.999", "BUNKER On BOARD " + type2 + ", MT");
  cons1 = number_field("m_cons1", "999.999", "Consumption " + type1 + ", MT / Day");
  cons2 = number_field("m_cons2", "999.999", "Consumption " + type2 + ", MT / Day");
  note_field();

  form()->addRow(QStringLiteral("DATE"), date);
  form()->addRow(QStringLiteral("LOG Dist, miles"), miles);
  form()->addRow(time_grid(QStringLiteral("Ds")));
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
  show_time_values();
}

}  // namespace kelt
