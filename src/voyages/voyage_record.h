#pragma once
// What the voyage side derives from a voyage record and its fixture without a window.
#include <string>
#include <string_view>

namespace xb {
class table;
}  // namespace xb

namespace kelt {

// The four-digit year of a parent time charter from the fixture's two digits y_tch: "19"
// before them when their number is above 90, else "20".
std::string tch_year(std::string_view y_tch);

// The time-charter equivalent: net income per day of duration, rounded to 2 decimals; 0 for
// a voyage without duration.
double tch_equiv(double net_inc, double v_dur);

// Puts a VOYAGE table on the voyage of exactly that key (tag KOD_VOY becomes its order); false
// when there is none, or only a deleted one.
bool seek_voyage_key(xb::table& voyages, std::string_view kod_voy);

}  // namespace kelt
