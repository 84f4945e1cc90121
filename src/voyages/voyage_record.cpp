#include "voyages/voyage_record.h"

#include <cstdlib>

#include "data/postings.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"

namespace kelt {

std::string tch_year(std::string_view y_tch) {
  const std::string digits(y_tch);
  return (std::strtod(digits.c_str(), nullptr) > 90 ? "19" : "20") + digits;
}

double tch_equiv(double net_inc, double v_dur) {
  return v_dur == 0 ? 0.0 : xb::round_half_away(net_inc / v_dur, 2);
}

bool seek_voyage_key(xb::table& voyages, std::string_view kod_voy) {
  voyages.set_order("KOD_VOY");
  const std::string key = tag_key(voyages, {{"kod_voy", kod_voy}});
  return voyages.seek(xb::value(key)) && voyages.text("kod_voy") == key && !voyages.deleted();
}

}  // namespace kelt
