#include "voyages/result_store.h"

#include <vector>

#include "common/text_helpers.h"
#include "common/time_helpers.h"
#include "data/locks.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

double voyage_duration(const xb::datetime& cf_vdate, const xb::datetime& end_voy, double mdur_off) {
  return xb::round_half_away(minus_d(cf_vdate, end_voy) - mdur_off, 3);
}

store_answer store_result(run& r, std::string_view ali_voy, std::string_view kod_voy,
                          const stored_result& v) {
  store_answer a;
  xb::table* t = r.areas.find(ali_voy);
  if (!t || t->eof() || xb::trim_right(t->text("kod_voy")) != xb::trim_right(kod_voy)) {
    a.outcome = store_outcome::not_current;
    return a;
  }
  struct number {
    const char* field;
    double value;
  };
  std::vector<number> numbers{{"v_dur", v.v_dur}};
  if (v.net_inc) numbers.push_back({"net_inc", *v.net_inc});
  std::vector<number> changed;
  for (const number& n : numbers) {
    const xb::field_def& f = t->fields()[static_cast<size_t>(t->fields().find(n.field))];
    if (!xb::format_number(n.value, f.width, f.decimals)) {
      if (a.too_wide.empty()) {
        a.too_wide = n.field;
        a.too_wide_value = n.value;
      }
      continue;
    }
    if (xb::round_half_away(n.value, f.decimals) != t->num(n.field)) changed.push_back(n);
  }
  const bool end_changed = t->dtm("endvoy_day") != v.endvoy_day;
  if (changed.empty() && !end_changed) return a;
  if (!rec_lock(r, ali_voy)) {
    a.outcome = store_outcome::lock_given_up;
    return a;
  }
  for (const number& n : changed) t->put(n.field, xb::value(n.value));
  if (end_changed) t->put("endvoy_day", xb::value(v.endvoy_day));
  t->unlock();
  a.outcome = store_outcome::written;
  return a;
}

std::string too_wide_message(std::string_view num_voy, const store_answer& a) {
  return "Voyage " + std::string(xb::trim(num_voy)) + ": " + a.too_wide + " " +
         wd_left(a.too_wide_value, 1, a.too_wide == "v_dur" ? 3 : 2) +
         " does not fit the field and is not stored";
}

}  // namespace kelt
