#include "voyages/result_link.h"

#include "app/keltrav.h"
#include "app/window_call.h"
#include "platform/msg/msg.h"
#include "voyages/voyage_link.h"

namespace kelt {

voyage_result_link::voyage_result_link(keltrav& app, const QString& ytch, const QString& fntch)
    : app_(app), ytch_(ytch), fntch_(fntch), roe_(app.state()) {}

br_voyage_list* voyage_result_link::open_list() {
  return app_.slot("operat") ? this : nullptr;
}

double voyage_result_link::get_roe1(std::string_view currency, xb::date date) {
  return roe_(currency, date);
}

std::string voyage_result_link::mf_ytch() {
  return key_bytes(ytch_);
}

std::string voyage_result_link::mf_fntch() {
  return key_bytes(fntch_);
}

bool voyage_result_link::find_voy() {
  const std::optional<QVariant> found = call_if_offered(app_, "operat", "find_voy");
  return found && found->toBool();
}

void voyage_result_link::show_result(double v_dur, double net_inc) {
  call_if_offered(app_, "operat", "show_result", {v_dur, net_inc});
}

void voyage_result_link::show_stop(const std::string& message) {
  msg::current().stop(message, app_.state().prg_name);
}

}  // namespace kelt
