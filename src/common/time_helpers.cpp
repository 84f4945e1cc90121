/*
 * Measures the time between two moments or dates in days, giving 0 when an end is empty.
 */
#include "common/time_helpers.h"

#include "platform/xbase/structure.h"

namespace kelt {

double minus_d(const xb::datetime& from, const xb::datetime& to, int decimals) {
  if (from.empty() || to.empty()) return 0;
  // 86400 seconds make a day, so 36 hours give 1.5.
  return xb::round_half_away(to.seconds_since(from) / 86400.0, decimals);
}

int minus_dd(xb::date from, xb::date to) {
  if (from.empty() || to.empty()) return 0;
  return to - from;
}

}  // namespace kelt
