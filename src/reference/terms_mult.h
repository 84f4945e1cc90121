#pragma once
// The laytime multiplier of a term: the week divided by what is left of it once the term's
// excluded weekly period is taken out, and the check that keeps something left.
#include <string>
#include <string_view>

#include "platform/xbase/table.h"

namespace kelt {

// The hours a period's ends may take; an hour outside them is refused at Save.
constexpr double period_hour_min = 0;
constexpr double period_hour_max = 24;

// A term's excluded weekly period as TERMS keeps it: from a day and hour to a day and hour,
// the days coded "SUN" to "SAT"; with either day blank the term excludes nothing.
struct excluded_period {
  std::string day_from;  // exd_from
  double hour_from = 0;  // exh_from
  std::string day_to;    // exd_to
  double hour_to = 0;    // exh_to

  // From a record object or row of TERMS (m.terms).
  static excluded_period of(const xb::record& terms);
  static excluded_period of(const xb::table& terms);
  bool set() const;  // both days given
};

// SUN 1, MON 2 ... SAT 7 (trailing blanks ignored); 0 for anything else, blank included.
int day_number(std::string_view day);

// 24 x the days forward from the From day to the To day (0 to 6, SAT wrapping to SUN), less
// the From hour, plus the To hour; 0 when the period is not set. Negative when the To hour on
// the From day lies before the From hour.
double excluded_hours(const excluded_period& p);

// 168 / (168 - excluded hours); 1 when the period is not set. Only for a period that
// check_period lets through: 168 hours or more leave no positive divisor.
double laytime_mult(const excluded_period& p);

// What the term editor's Save asks before writing: "" when the period may be saved, else the
// text (UTF-8) of the stop message that refuses it (an hour outside 0 to 24, a day that is not one
// of the seven, a period of a week or more).
std::string check_period(const excluded_period& p);

// After the term's row is written back: computes mult from the row's period and writes it
// into the current row of TERMS (locked by the caller).
void put_mult(xb::table& terms);

}  // namespace kelt
