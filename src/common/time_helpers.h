#pragma once
// Time differences of the procedure library. Plain functions of their arguments.
#include "platform/xbase/value.h"

namespace kelt {

// Days from `from` to `to` (negative when `to` lies before), rounded half away from zero to
// the decimals; 0 when either is empty.
double minus_d(const xb::datetime& from, const xb::datetime& to, int decimals = 3);
// Whole days from `from` to `to`; 0 when either is empty.
int minus_dd(xb::date from, xb::date to);

}  // namespace kelt
