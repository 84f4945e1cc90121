#pragma once
// The voyage result engine: run over one voyage record, it works out commencement and end,
// the route and off days, the freight and the voyage sections net, the bunker consumed and
// its cost, the net revenue, the duration and the time-charter equivalent and, for a voyage
// sailed under a chartered-in time charter (kind "I"), the hire the voyage costs. With
// printing on it fills the host's print list with the rows of the voyage file. Widget-free:
// a window carries it as br_down1 and offers what it needs through br_host; it reaches the
// voyage list only through br_voyage_list, so it runs with one, without one, and with
// isfromoper off over another year's voyage table under another alias (the analysis).
//
// Before a run the host makes cur_year the voyage's year and, unless isfromoper is on and a
// voyage list is given, stands the table ali_voy on the voyage. Every result below is 0, an
// empty text or an empty date-time before the first run and keeps the last run's value after.
//
// A run shows no message of its own and never raises: what is not found leaves its fields
// empty or zero. A table the caller holds open under its usual name on the same year's file
// (unfiltered) is read and put back on its order and record; any other it opens under an
// alias of its own and closes, so it never closes or moves what a caller holds. Holding the
// year's ACT_VOY, SHELT, EXPENS and PORTS open spares a run over many voyages their opens.
//
// The write-back (the full result with isfromoper on and a voyage list, and refresh_dur)
// compares at the stored decimals and writes nothing when the voyage list could not put the
// table on its current voyage; a value too wide for its field is left as stored and told
// through the voyage list's show_stop.
#include <array>
#include <string>
#include <string_view>

#include "common/run.h"
#include "platform/xbase/value.h"
#include "voyages/bunk_result.h"

namespace xb {
class table;
}

namespace kelt {

class chart_dbf;
class print_bas;
struct route_step_input;
struct route_step_result;
struct stored_result;

// What the host window offers the engine.
struct br_host {
  virtual ~br_host() = default;
  // The print list, nullptr when the host prints nothing; needed by printing runs.
  virtual print_bas* print_bas1() = 0;
  // The value of one unit of currency in the base currency on date (the real host asks
  // get_roe of data/roe.h, which may open the rate dialog).
  virtual double get_roe1(std::string_view currency, xb::date date) = 0;
  // The year-table opener the host names name (name_chart_dbf_class); nullptr when it has
  // none of that name.
  virtual chart_dbf* chart_dbf_class(std::string_view name) = 0;
  // The parent time charter of the current voyage: its 4-digit year and number fixtn.
  virtual std::string mf_ytch() = 0;
  virtual std::string mf_fntch() = 0;
  // The vessel of the operating details.
  virtual std::string mvessel() = 0;
};

// The voyage list, as the engine reaches it (a null pointer: no voyage list open).
struct br_voyage_list {
  virtual ~br_voyage_list() = default;
  // Puts the shared voyage table VOYAGE on the current voyage; false when it could not.
  virtual bool find_voy() = 0;
  // Shows the stored duration and the equivalent net_inc / v_dur (TxDur, TxTchEq).
  virtual void show_result(double v_dur, double net_inc) = 0;
  // The one stop message of a stored value too wide for its field (too_wide_message of
  // result_store.h: it names the voyage and the field).
  virtual void show_stop(const std::string& message) = 0;
  // The port-call window shows the voyage's fields again after the lot split rewrote its
  // begin stock and prices.
  virtual void refresh_route() {}
};

class br_down {
 public:
  // list: the voyage list when one is open, else nullptr (voyage_list may be set later).
  br_down(run& r, br_host& host, br_voyage_list* list = nullptr);
  br_down(const br_down&) = delete;
  br_down& operator=(const br_down&) = delete;

  // The result of the voyage: br_down1(isprint, isonlybunk). isonlybunk asks for the voyage
  // bunker report: route, off periods and consumption rows print, freight, expense and
  // result rows do not, hire and running-cost lines are skipped; everything else is computed
  // and written back.
  void operator()(bool isprint = false, bool isonlybunk = false);

  // The duration-only refresh of the route and sheltering windows: commencement, end and off
  // days, stored as v_dur and endvoy_day when they changed (no rule on discharge departures).
  void refresh_dur();
  // Empties the host's print list and fills it with the operating details of the host's
  // vessel mvessel() in the working year.
  void oper_det();
  // The overlap text of two periods (period_math.h).
  std::string interv(const xb::datetime& d1_fr, const xb::datetime& d1_to,
                     const xb::datetime& d2_fr, const xb::datetime& d2_to) const;
  // The sea and port days of a period along the calls of the voyage ali_voy stands on, from
  // the commencement cf_vdate of the last run (period_math.h).
  std::string interv_root(const xb::datetime& d_from, const xb::datetime& d_till);
  // Estimated running cost per day of a vessel on a date (period_math.h).
  double est_vescost(std::string_view mves, xb::date mdate);
  // The voyage file as a word-processor document from the host's print list, as the printing
  // run left it, and the note of the voyage ali_voy stands on; shown when made, also when the
  // walk stopped on a bookmark (its message names it).
  void wrd_rep();
  // Lot costing over the voyage ali_voy stands on (vosgren_calc.h): fills the lot arrays and
  // writes the voyage's begin stock and prices.
  void calc_vosgren();

  // --- properties set by the host
  std::string ali_voy = "VOYAGE";
  bool isfromoper = true;
  std::string name_chart_dbf_class = "chart_dbf1";
  br_voyage_list* voyage_list = nullptr;

  // --- results, named as everywhere else in the system
  xb::datetime cf_vdate;        // commencement used by the run
  xb::datetime end_voy;         // departure of the last port call
  bool isd = false;             // a discharge call has a departure
  double e_bq1 = 0, e_sq1 = 0;  // sea days in ballast, laden
  double e_pq1 = 0;             // port days; after the bunker split port plus sheltering
  double e_tq1 = 0;             // sheltering days
  std::string l_port, d_port;   // first load port, last discharge port
  double mdur_off = 0, mdur_off_sea = 0, mdur_off_port = 0;
  std::string cbunk1, cbunk2;  // the vessel's bunker type names
  double mcl1 = 0, mcl2 = 0, mcb1 = 0, mcb2 = 0, mcp1 = 0, mcp2 = 0;  // rated t/day
  double msl1 = 0, msb1 = 0;                                          // rated knots
  double gfrt = 0, nfrei = 0, ndfrei = 0;
  double comchr = 0, dunocomm = 0, combrok = 0, combank = 0;
  double d_gfrt = 0, d_comchr = 0, d_dunocomm = 0, d_combrok = 0;
  std::string pct_frt;
  double total_cargo = 0;
  std::string cargo_cod, cargo_qty;
  std::array<double, 5> tmas_sum{};  // R, D, C, L, O
  double mown = 0, mbarging = 0;
  double sum_q1 = 0, sum_q2 = 0;
  double cons_q1 = 0, cons_q2 = 0;
  double cons_off_q1 = 0, cons_off_q2 = 0;
  double mbunkcost = 0, mdemur = 0, mdesp = 0, mnetexp = 0, mnet = 0;
  double mdur = 0;    // days, 3 decimals
  double mequiv = 0;  // net revenue per day of duration, not rounded
  double hire_amo = 0;
  std::string mf_kodtch;  // kod_chart of the parent time charter
  bunk_lots vosgren_begin, vosgren_cons, vosgren_end;

 private:
  struct record;
  // The vessel's rated figures; the route step's input for the voyage; the results of the
  // route and bunker steps.
  ship_rates ship(const std::string& vessel);
  route_step_input route_input(const record& v);
  void take_route(const route_step_result& s);
  bun_result take_bun(const ship_rates& rates, double by_stock_q1, double by_stock_q2);
  void print_results(print_bas& p, const bunk_cost& cost);
  void hire(print_bas* p);
  void hire_lines(print_bas* p, const xb::table& ch_hire);
  void print_running_cost(print_bas& p, const record& v);
  void print_min_freight(print_bas& p, bool kind_i);
  void store(const std::string& kod_voy, const std::string& num_voy, const stored_result& s);

  run& r_;
  br_host& host_;
};

}  // namespace kelt
