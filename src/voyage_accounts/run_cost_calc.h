#pragma once
// The reported running cost of a voyage: the vessel's payments and the owners' share of its
// port, canal, other and bunker postings, of every year from 1994 to next year, each spread
// evenly over its days from its date; the part of each inside the voyage summed and divided
// by the voyage's days. Gives the calculation as text, one line a counted posting under a
// summary footer, and as print rows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "platform/xbase/value.h"

namespace kelt {

class print_bas;

// The first year that can hold postings.
constexpr int first_posting_year = 1994;

// The days a posting spreads over, nullopt when it does not count: a vessel payment (section
// "V") over its qty, a qty of 0 over 1 day, whoever bears it; an owners' ("O") posting of
// sections D, C, O and B over spr_ownds, 1 day when that is 0 or less; nothing else.
std::optional<double> spread_days(std::string_view r_kod, std::string_view own_exp, double qty,
                                  double spr_ownds);

// The days of a posting's period, from start for length days, that fall in the voyage from
// from to to; nullopt when they do not meet (an empty date, a posting from to on, one ending
// by from). A voyage that ends before it starts meets nothing.
std::optional<double> overlap_days(xb::date start, double length, xb::date from, xb::date to);

// The voyage's running days: to - from, 0 when either is empty or to lies before from.
int running_days(xb::date from, xb::date to);

// One counted posting with its share of the voyage.
struct run_cost_line {
  std::string item;  // the item's name (MTYP.acc_name), blank when the item is missing
  xb::date dat_exp;
  double amount_dm = 0;
  double length = 0;   // the days it spreads over
  double overlap = 0;  // of them inside the voyage
  double share = 0;    // amount_dm * overlap / length, not rounded
};

struct run_cost_result {
  std::vector<run_cost_line> lines;
  double total = 0;  // T, the sum of the shares
  int days = 0;      // D
  double cost_per_day = 0;
  std::string footer;
  // A line a counted posting, each ended by r.strend, then r.strend and the footer.
  std::string text;
};

// The years from 1994 to the year after today's whose directory holds the postings file.
std::vector<std::string> posting_years(run& r);

// The calculation for the vessel (as stored, full width) over the voyage from from to to, on
// the date of today. A blank vessel has no postings.
run_cost_result run_cost_calc(run& r, std::string_view vessel, xb::date from, xb::date to);

// The calculation's print rows: "EXP_DET" a counted posting at 90, then the three "EXP_TOT"
// rows (total, running days, cost per day) at 100. base_cur: the base currency code.
void run_cost_rows(print_bas& p, const run_cost_result& c, std::string_view base_cur);

}  // namespace kelt
