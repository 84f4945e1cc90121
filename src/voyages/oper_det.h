#pragma once
// The operating details of a vessel's voyages in a year: one ALT_DET print row per finished
// voyage with its days, consumption and end prices, then ALT_TOT (totals and average end
// prices), ALT_PCT (each kind of days as a share) and an empty PAUSE row. Widget-free.
//
// The result engine composes it: oper_det walks the voyages and, for each finished one, asks
// the engine's route, off-days and accounts steps (run without printing) for its figures
// through a callback; it returns the totals, which the engine puts into its own properties
// before it runs the consumption analysis with printing, whose rows follow PAUSE.
//
// Every row is started by new_plist("", id) and filled by the next call, so it stays the
// current row of the list when oper_det returns.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/run.h"
#include "data/print_bas.h"
#include "platform/xbase/value.h"

namespace xb {
class table;
}

namespace kelt {

// The figures of one finished voyage, named as the engine's properties.
struct oper_voyage {
  std::string num_voy;
  xb::datetime cf_vdate;  // commencement
  double e_bq1 = 0;       // ballast sea days
  double e_sq1 = 0;       // laden sea days
  double e_pq1 = 0;       // port days
  double e_tq1 = 0;       // sheltering days
  double mdur_off = 0;    // off days, and their port and sea parts (spr_offbunjux on)
  double mdur_off_port = 0;
  double mdur_off_sea = 0;
  double cons_q1 = 0;  // consumption of bunker types 1 and 2 in tonnes (begin + bought - end)
  double cons_q2 = 0;
  double ep_bunk1 = 0;  // end prices per tonne (the voyage record's)
  double ep_bunk2 = 0;
  std::string l_port;  // codes of the first load and the last discharge port ("" none)
  std::string d_port;
};

// Sums over the voyages taken.
struct oper_totals {
  int voyages = 0;
  double e_bq1 = 0, e_sq1 = 0, e_pq1 = 0, e_tq1 = 0;
  double mdur_off = 0, mdur_off_port = 0, mdur_off_sea = 0;
  double cons_q1 = 0, cons_q2 = 0;
  double cost_q1 = 0, cost_q2 = 0;  // consumption x end price

  void add(const oper_voyage& v);
  // Σ(consumption x end price) / Σ consumption; 0 without consumption.
  double avg_price1() const;
  double avg_price2() const;
};

// A finished voyage: its v_dur is not 0 and, for each bunker type, its begin quantity is 0 or
// its end quantity is not 0. The table stands on the voyage.
bool finished_voyage(const xb::table& voyage);

// The rows, with the port names already looked up (blank when none). vosgren: lot costing
// on, which leaves the end prices out.
void add_alt_det(print_bas& p, const oper_voyage& v, std::string_view l_port_name,
                 std::string_view d_port_name, bool vosgren);
void add_alt_tot(print_bas& p, const oper_totals& t, bool vosgren);
void add_alt_pct(print_bas& p, const oper_totals& t);

// The engine's steps for the voyage the table stands on; nullopt passes the voyage over. The
// callback may move the table: oper_det puts it back on the voyage before it goes on.
using oper_steps = std::function<std::optional<oper_voyage>(xb::table& voyage)>;

// Empties the print list and fills it with the operating details of vessel mvessel: walks its
// voyages in the table open under ali_voy in voyage-number order (tag VESSEL), takes the
// finished ones, asks steps for their figures, looks up the port names in PORTS and adds ALT_DET
// per voyage, ALT_TOT, ALT_PCT and PAUSE. The voyage table gets back its order and record. Returns
// the totals (all 0 without a finished voyage; the host then calls find_voy() when its voyage list
// is open).
oper_totals oper_det(run& r, print_bas& p, std::string_view ali_voy, std::string_view mvessel,
                     const oper_steps& steps);

}  // namespace kelt
