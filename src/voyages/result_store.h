#pragma once
// The write-back of a voyage's stored result (v_dur, endvoy_day and, for the full result,
// net_inc) into the voyage table, shared by the full result and the duration-only refresh.
// Widget-free; the host shows the message and refreshes its fields.
#include <optional>
#include <string>
#include <string_view>

#include "common/run.h"
#include "platform/xbase/value.h"

namespace kelt {

// The duration of a voyage: the days from its commencement to its end less its off days.
double voyage_duration(const xb::datetime& cf_vdate, const xb::datetime& end_voy, double mdur_off);

struct stored_result {
  double v_dur = 0;
  xb::datetime endvoy_day;        // empty while the last call has no departure
  std::optional<double> net_inc;  // nullopt: left as stored (the duration-only refresh)
};

enum class store_outcome {
  unchanged,    // every value equals the stored one at the field's decimals: nothing written
  written,      // the values that differ were written under the record lock
  not_current,  // the table does not stand on voyage kod_voy: nothing written
  lock_given_up
};

struct store_answer {
  store_outcome outcome = store_outcome::unchanged;
  // The first value too wide for its field (v_dur is N(7,3): 1,000 days or more, or below
  // -99.999): left as stored while the others are written; "" when all fit.
  std::string too_wide;
  double too_wide_value = 0;
};

// Writes the values of the voyage the table open under ali_voy stands on, which must be
// kod_voy (the host put it there with find_voy()); compares at the stored decimals, so a run
// that changes nothing writes nothing. Waits for the record lock.
store_answer store_result(run& r, std::string_view ali_voy, std::string_view kod_voy,
                          const stored_result& v);
// The stop message the host shows for a value too wide: it names the voyage and the field.
std::string too_wide_message(std::string_view num_voy, const store_answer& a);

}  // namespace kelt
