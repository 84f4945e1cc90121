#pragma once
// The postings table of a year written by older versions: the counterparty column to_firm came
// later than the other fields. The voyage expenses window and the account statement add it
// when they first open such a year, so the posting editor always finds it.
#include <string_view>

#include "common/run.h"

namespace kelt {

// When EXPENS of the year ("": cur_year) has no character column to_firm, adds it as declared,
// the rows kept, without a message (only a failure of the engine is shown). True when the
// table was altered.
bool upgrade_postings_to_firm(run& r, std::string_view year = {});

}  // namespace kelt
