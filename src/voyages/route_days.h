#pragma once
// The route days and off days of the voyage result: commencement and end, the sea days of
// each leg split into ballast and laden, the port days and the sheltering days, then the days
// off the voyage that its duration leaves out (off-hire lines of a chartered-in time charter,
// time off for owners' account), with the rows of the voyage file they print. Widget-free.
//
// A leg is the sea passage into a port call: from the previous call's departure (for the
// first call, from the commencement) to this call's arrival. Times are compared through
// minus_d (3 decimals, 0 with an empty time, which counts as neither before nor after).
//
// Order within one result run (the engine's route step):
//   1. calls = read_calls(r, kod_voy, ports, act_voy), periods = read_periods(r, kod_voy,
//      ports): the voyage's port calls in call order and its sheltering and time-off periods
//      (port names filled only when ports is given: the engine's PORTS, open when printing).
//   2. route = br_d_route(commen_day, calls, periods.shelter, list, voy_det): list is the host's
//      print list when printing, else nullptr; voy_det writes the VOY_DET commencement and
//      completion rows from the opening words it is given (the bunker side's texts).
//   3. For a voyage of kind "I": lines = read_off_hire(r, mf_ytch, mf_fntch).
//   4. off = br_d_off({v_stch, spr_tchjux, spr_offbunjux, lines, periods.time_off}, route,
//      calls, list): overlaps through interv, the sea and port split through interv_root.
// Rows in the order written (after the engine's ROUTE row, print_route): ROAT per call, VOY_DET
// (through voy_det), OFF_ZAG "SHELTERING" + OFF_DET per sheltering period, OFF_ZAG "OFF HIRE" +
// OFF_DET per overlapping off-hire line, OFF_ZAG "TIME OFF FOR OWNERS ACCOUNT" + OFF_DET per
// time-off period.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "platform/xbase/value.h"

namespace xb {
class table;
}

namespace kelt {

class print_bas;

// One port call of ACT_VOY.
struct route_call {
  std::string kod_port;
  std::string name_port;  // from PORTS, "" when not looked up or not found
  std::string st_port;    // "L" load, "D" discharge, "C" canal, "T" transit, "B" bunkering ...
  xb::datetime arriv, depart;
};

// One period of SHELT: sheltering ("S") or time off ("H").
struct route_period {
  std::string kod_port;
  std::string name_port;
  xb::datetime d_from, d_till;
  std::string s_note;
};

struct route_periods {
  std::vector<route_period> shelter;   // kind "S", in the order entered
  std::vector<route_period> time_off;  // kind "H", in the order entered
};

// One line of a hire statement (FINAL or HIRELINE) of the parent time charter.
struct off_hire_line {
  std::string typ_frei;  // "D": off-hire
  xb::datetime l_dfrom, l_dto;
  std::string l_note;
};

// What the route step sets (named as the engine's results).
struct route_days {
  xb::datetime cf_vdate;  // commencement: commen_day, else the first call's arrival
  xb::datetime end_voy;   // departure of the last call; the commencement without calls
  bool isd = false;       // a discharge call has a departure
  double e_bq1 = 0;       // sea days in ballast, sheltering taken out
  double e_sq1 = 0;       // sea days laden, sheltering taken out
  double e_pq1 = 0;       // port days
  double e_tq1 = 0;       // sheltering days
  std::string l_port;     // first load port (code)
  std::string d_port;     // last discharge port (code)
};

// What the off-days step sets.
struct off_days {
  double mdur_off = 0;       // off days inside the voyage
  double mdur_off_sea = 0;   // of them at sea (only with spr_offbunjux)
  double mdur_off_port = 0;  // of them in port (only with spr_offbunjux)
};

// Writes the VOY_DET rows of the commencement (completion false) or the completion from the
// opening words, e.g. "Voyage COMMENCED 01.03.2005 00:00 ".
using voy_det_writer =
    std::function<void(print_bas& list, std::string_view opening, bool completion)>;

// The heading row ROUTE of a voyage file (the engine writes it before the route step): text
// "<vessel>  Voy <num_voy>  Fixt <v_fixtn>", each without surrounding blanks.
void print_route(print_bas& list, std::string_view vessel, std::string_view num_voy,
                 std::string_view v_fixtn);

// The commencement and completion words of the VOY_DET rows, the time "" when empty.
std::string commenced_words(const xb::datetime& cf_vdate);
std::string completed_words(const xb::datetime& end_voy);

// The route step. list: nullptr without printing.
route_days br_d_route(const xb::datetime& commen_day, const std::vector<route_call>& calls,
                      const std::vector<route_period>& shelter, print_bas* list,
                      const voy_det_writer& voy_det = {});

struct off_input {
  std::string v_stch;  // the voyage's kind: "I" under a chartered-in time charter, "S" single
  bool spr_tchjux = false;
  bool spr_offbunjux = false;
  // The time charter's hire statement lines; nullopt when its year has no FINAL table (then
  // no off-hire is read at all).
  std::optional<std::vector<off_hire_line>> hire_lines;
  std::vector<route_period> time_off;
};

// The off-days step over the route's commencement and end; calls are the route's (for the
// sea and port split of interv_root). list: nullptr without printing.
// A time-off period counts only when it lies inside the voyage and has a positive length;
// one outside the voyage, or ending before it starts, prints the "?????" row and counts
// nothing. While the voyage has no end, every period starting after the commencement counts.
off_days br_d_off(const off_input& in, const route_days& route,
                  const std::vector<route_call>& calls, print_bas* list);

// --- the tables, read for one voyage of cur_year

// Port name of a code from an open PORTS (tag PORTS); "" when not found. The table's order
// and record are kept.
std::string port_name_of(xb::table& ports, std::string_view kod_port);

// The voyage's port calls in call order (num_point). act_voy: the caller's open ACT_VOY, read
// and left on its order and record; nullptr: opened under an alias of its own and closed.
// ports: an open PORTS for the names, nullptr for none. No table gives no calls.
std::vector<route_call> read_calls(run& r, std::string_view kod_voy, xb::table* ports = nullptr,
                                   xb::table* act_voy = nullptr);
// The voyage's sheltering and time-off periods. shelt: the caller's open SHELT, read and left
// on its order and record; nullptr: SHELT of cur_year opened for the read and closed.
route_periods read_periods(run& r, std::string_view kod_voy, xb::table* ports = nullptr,
                           xb::table* shelt = nullptr);
// The hire statement lines of time-charter fixture fixtn in year: those of FINAL, else, when
// FINAL holds none of the fixture, those of HIRELINE; nullopt when the year has no FINAL.
// cur_year is left as it was.
std::optional<std::vector<off_hire_line>> read_off_hire(run& r, std::string_view year,
                                                        std::string_view fixtn);

// --- the whole step over the tables

// What the engine knows of the voyage when it takes the route step.
struct route_step_input {
  std::string kod_voy;
  xb::datetime commen_day;
  std::string v_stch;
  std::string mf_ytch;           // for kind "I": the parent time charter's year (4 digits) ...
  std::string mf_fntch;          // ... and number
  print_bas* list = nullptr;     // the host's print list when printing
  voy_det_writer voy_det;        // the VOY_DET rows, when printing
  xb::table* act_voy = nullptr;  // the caller's open ACT_VOY, else opened for the read
  xb::table* ports = nullptr;    // an open PORTS for the printed names
  xb::table* shelt = nullptr;    // the caller's open SHELT, else opened for the read
};

struct route_step_result {
  route_days route;
  off_days off;
  std::vector<route_call> calls;  // the voyage's calls as read
};

// Reads the voyage's calls and periods (and for kind "I" the off-hire lines of year mf_ytch),
// then runs br_d_route and br_d_off with the run's spr_tchjux and spr_offbunjux. The route
// and sheltering windows' duration refresh and the operating details take it without list.
route_step_result route_and_off(run& r, const route_step_input& in);

}  // namespace kelt
