#pragma once
// Quantity conversion through the units table and the gross freight of a cargo line.
#include <string_view>

#include "common/run.h"

namespace kelt {

// The quantity in unit_out, or -1 when a unit cannot be converted. Units are whole codes
// (blanks around them do not count): "T" and "MT" are tonnes; any other code takes its tonnes
// per unit from the first EDG record of exactly that code, and a missing record or a zero
// factor fails. Equal codes return the quantity without reading a table. EDG is read where the
// caller has it open (its record is put back), else opened for the call in the highest free
// work area; the selected area is kept.
double prvd_edg(run& r, double qty, std::string_view unit_in, std::string_view unit_out);

// Gross freight: the rate for a lump-sum rate unit ("LM"), rate x quantity when the units are
// the same, else the quantity converted to the rate unit x rate, 0 when that is negative.
// Not rounded.
double frt_acc(run& r, double rate, std::string_view rate_unit, double qty,
               std::string_view qty_unit);

}  // namespace kelt
