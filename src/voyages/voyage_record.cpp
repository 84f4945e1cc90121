#include "voyages/voyage_record.h"

#include <cstdlib>

#include "platform/xbase/field_codec.h"

namespace kelt {

std::string tch_year(std::string_view y_tch) {
  const std::string digits(y_tch);
  return (std::strtod(digits.c_str(), nullptr) > 90 ? "19" : "20") + digits;
}

double tch_equiv(double net_inc, double v_dur) {
  return v_dur == 0 ? 0.0 : xb::round_half_away(net_inc / v_dur, 2);
}

}  // namespace kelt
