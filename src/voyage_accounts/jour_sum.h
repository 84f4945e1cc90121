#pragma once
// The journal's summary of one vessel's voyages of one kind, without a window: for every
// qualifying voyage its route, duration, time-charter equivalent, the daily running cost (single
// voyages) or hire (voyages under a chartered-in time charter), the net income after that cost
// and a running balance, a row for every gap between one voyage's end and the next one's
// commencement, and the total duration with the average equivalent. It reads the results the
// voyage result stored in each voyage and writes nothing.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/value.h"

namespace xb {
class table;
}

namespace kelt {

struct run;
class own_open;
class print_bas;

// A text without its surrounding blanks.
std::string jour_trim(std::string_view s);
// Two texts are the same value, trailing blanks aside: whole values, as a prefix would hide a
// change to a blank or to a longer name.
bool jour_same(std::string_view a, std::string_view b);

// That table opened for a scan in its own area and set to the order; nullptr when its file is
// missing or it could not be opened.
std::unique_ptr<own_open> jour_open(run& r, std::string_view name, std::string_view year,
                                    std::string_view order);

// The daily hire of a time charter in from its terms: rate x (1 - cmchr / 100 + cmoth / 100)
// + amo1 / ds1 + amo2 / ds2, an additional amount counting 0 when its days are 0. The address
// commission lowers the cost, the others' commission raises it. Nothing is rounded.
struct tch_hire_terms {
  double frtrat = 0, cmchr = 0, cmoth = 0;
  double addh_amo1 = 0, addh_ds1 = 0, addh_amo2 = 0, addh_ds2 = 0;
  static tch_hire_terms of(const xb::table& ch_hire);  // the current row of CH_HIRE
};
double tch_daily_hire(const tch_hire_terms& t);

// The value of one unit of a currency in the base currency on a date.
using jour_rate = std::function<double(const std::string& currency, xb::date on)>;

struct jour_sum_input {
  std::string vessel{};    // as stored in the voyages
  std::string mf_typef{};  // "S" single voyages, "I" voyages under a time charter in
  std::string mf_fntch{};  // the time charter's number and 4-digit year ("I")
  std::string mf_ytch{};
  double mvescost = 0;        // its daily hire, in the hire currency
  std::string mvescostval{};  // the hire currency
  xb::datetime delday{};      // its delivery; empty when the time charter was not found
};

// The years whose voyages are read: the working year for single voyages and any kind but
// "I"; for "I" every year from the delivery's to this_year, ascending, and the working year
// alone when there is no delivery date (or it lies after this_year).
std::vector<std::string> jour_sum_years(const jour_sum_input& in, std::string_view cur_year,
                                        int this_year);

// One row of the list, its eight cells as shown.
struct jour_sum_row {
  bool gap = false;
  std::array<std::string, 8> cells;
};

struct jour_summary {
  std::vector<jour_sum_row> rows;
  double total_dur = 0;  // "Total Duration, DS"
  double income = 0;     // net income of the voyages with a duration
  double average = 0;    // income / total_dur, rounded to 2 decimals; 0 without duration
};

// Reads the summary over the years of jour_sum_years. The voyage table of each year is opened
// by catalogue name (the working year's, when open, is borrowed and put back on its order and
// record); a year without a voyage table is passed over. The caller puts the voyage list back
// on its current voyage afterwards.
jour_summary jour_sum(run& r, const jour_sum_input& in, const jour_rate& roe);

// Empties the print list and writes one "SUM_DET" row per row of the summary, in list order:
// zag, text, text5, text1 ... text4 and amo carry the cells as shown.
void sum_print_rows(print_bas& p, const jour_summary& s);

}  // namespace kelt
