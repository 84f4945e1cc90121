#pragma once
// Two operations of the voyage expenses, without a widget: the commissions on a port call's
// demurrage claim, one posting for each commission percentage of the voyage fixture's first
// cargo line, and the port call's net port costs written into the year's port-expense databank.
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/table.h"

namespace kelt {

struct run;

// The voyage and the port call the expenses window shows.
struct demur_call {
  std::string year;  // the year of the voyage's postings
  std::string kod_voy, kod_chart, y_chart;
  std::string kod_act;  // the port call shown
  std::string v_fixtn, vessel;
};

// The fixture's first cargo line: of the cargo lines of its year y_chart that belong to it, the
// first stored. None without a year or a line.
std::optional<xb::record> first_cargo_line(run& r, std::string_view y_chart,
                                           std::string_view kod_chart);

// Books the charterers', management and other commissions of the fixture's first cargo line
// on the port call's first claim (the earliest posting of section R on the income side of
// that call), each linked to the claim. Earlier commissions are not looked for: every call
// books a further set. Returns the postings booked; 0 without a cargo line or a claim.
int gen_commiss(run& r, const demur_call& c);

// After a saved posting of the port disbursements or the canal dues: the net of that section
// at the port call (base currency) goes into PEXP<year>, one row per voyage and port name,
// with the first cargo line's cargo, quantity and unit and the call's arrival date. The
// fixture number and the vessel are written when the row is made. Other sections, and no port
// call, write nothing. False when nothing was written.
bool to_databank(run& r, const demur_call& c, std::string_view section, double net_dm);

}  // namespace kelt
