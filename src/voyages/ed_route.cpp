#include "voyages/ed_route.h"

#include "platform/xbase/value.h"

namespace kelt {

ed_route::ed_route(keltrav& app, const std::string& mode, const std::string& key, int num_point)
    : voyage_editor(app, "ACT_VOY", "KOD_ACT", "ACTV", "kod_act") {
  setWindowTitle(QString::fromStdString(" << " + mode + " >>"));
  if (!open_record(mode, key)) return;
  if (adding_mode(mode)) rec()["num_point"] = xb::value(static_cast<double>(num_point));
  ref_callport = lookup(QStringLiteral(" Port Name"), "V_NPORTS", "kod_port");
  ref_callstat = lookup(QStringLiteral(" Status"), "V_NKSTAT", "st_port");
  time_field(QStringLiteral(" Arrival"), "arriv");
  time_field(QStringLiteral(" Departure"), "depart");
  place_days(QStringLiteral("Days In Port"));
  init_form();
  ready_ = true;
}

std::string ed_route::run(keltrav& app, const std::string& mode, const std::string& key,
                          int num_point) {
  ed_route e(app, mode, key, num_point);
  if (!e.ready()) return {};
  return e.exec_result();
}

}  // namespace kelt
