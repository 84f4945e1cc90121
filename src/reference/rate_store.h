#pragma once
// Storing a rate the user gave: a new row of CURVAL (the rate of a date) or CURVFIX (the fixed
// rate of a fixture), written whole in one append, so no blank or half-filled row is ever seen.
#include "common/run.h"
#include "data/roe.h"

namespace kelt {

// The table a request's rate goes into: "CURVFIX" in fixture mode, else "CURVAL".
const char* rate_table(const rate_request& q);

// Appends the rate row of the request, filled, in one write under the table lock, waiting for
// a busy table as every append does; the rate is stored as given, zero included. CURVAL takes
// the currency and the date asked; CURVFIX the currency, the fixture year (its first 4
// characters) and the last 4 characters of the fixture number. True once the row is in;
// otherwise nothing was written and a stop message naming the table has told the user. A quit
// while waiting ends the run (run::stop) before anything is written.
bool store_rate(run& r, const rate_request& q, double rate);

}  // namespace kelt
