#pragma once
// Bunker stock carried from one voyage of a vessel to its next ones: the average end price of
// a voyage's stock and its purchases, the carry of end quantity and price to the later voyages
// of the vessel, and with lot costing the carry of the remaining lots into the later voyages'
// begin lots (VOYBUNK). Widget-free: the questions and stop messages go through the callbacks
// the voyage list passes, and the lot split is the list's own (it fills its result's arrays).
#include <functional>
#include <string>
#include <string_view>

#include "common/run.h"
#include "voyages/bunk_result.h"

namespace kelt {

// The OK/Cancel question of a carry; true for OK.
using carry_ask = std::function<bool(const std::string& text)>;
// A stop message.
using carry_stop = std::function<void(const std::string& text)>;

// (begin price x begin quantity + purchased amount) / (begin quantity + purchased tonnes),
// rounded to 2 decimals; 0 when the divisor is 0.
double avg_end_price(double bq, double bp, double amount, double tonnes);

// The average end prices of both bunker types of the voyage the table ali_voy stands on, from
// its begin stock and its bunker purchases (EXPENS section B of the working year), written
// under one record lock when either differs from the stored end price. A purchase whose unit
// the units table cannot convert is left out of the sums and named in a stop message.
void calc_b(run& r, std::string_view ali_voy, const carry_stop& stop);

// The lots of type typ that go on from the end lots: the type's negative lots (bunker taken
// off the books) reduce its positive lots first to last; every lot left with tonnes stays in
// order, negative ones are not carried.
bunk_lots carry_list(const bunk_lots& end, int typ);

// "<qty 7.3>/<price 6.2><cur> -> <qty 7.3>/<price 6.2><cur>" of a carry question.
std::string carry_change(double q_from, double p_from, double q_to, double p_to,
                         std::string_view cur);

// With average prices: from the voyage the table ali_voy stands on, the end quantities and
// prices go to the vessel's next voyage (tag VESSEL) as its begin stock, asked in one question
// when a value differs, and that voyage's end prices are recomputed; then on to the one after.
// Ends at the vessel's last voyage or at Cancel (the voyages already carried keep their
// values). The table's order is put back; the caller puts it back on its voyage.
void recalc_bunk(run& r, std::string_view ali_voy, const carry_ask& ask, const carry_stop& stop);

// With lot costing: the end lots of the split (run by split on the voyage the table stands on,
// returning its end lots) carried into the begin lots of the vessel's next voyages, every
// changed lot asked, surplus lots offered for deletion one by one (empty ones deleted without a
// question); each voyage's begin totals are written and its split run before the next. Cancel
// ends the run and keeps what was written. The table's order is put back.
void recalc_vosgren(run& r, std::string_view ali_voy, const carry_ask& ask,
                    const std::function<bunk_lots()>& split);

}  // namespace kelt
