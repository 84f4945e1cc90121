#pragma once
// The bunker side of the voyage result: the vessel's rated figures, the split of the
// consumption measured by stock over port, laden and ballast days, the off days taken out of
// it, the consumption table of the voyage file, the bunker cost (average price or lot by lot
// with the off days credited against the last lots) and the bunker on board at commencement
// and completion. Widget-free; everything but the rated figures works on plain values the
// result engine gathers, so the operating details can feed it sums over many voyages.
//
// Order within one result run:
//   1. rates = br_d_ship(r, vessel)                        before the route days
//   2. on_board_texts(...) for the commencement and completion rows (VOY_DET), with the
//      route's opening words
//   3. b = br_d_bun(rates, days, cons_q1, cons_q2, offbunjux) once the route and off days and
//      the consumption by stock are known; print_bun(list, rates, b, offbunjux, isonlybunk)
//      when printing
//   4. c = lot_bunk_cost(...) with lot costing on, else avg_bunk_cost(...): c.mbunkcost is the
//      result's bunker cost; print_bunk_cost(list, c) writes its lines in the results block
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "platform/xbase/field_codec.h"

namespace kelt {

// Bunker tonnes are kept to 3 decimals and prices per tonne to 2, halves away from zero.
inline double bunker_qty(double n) {
  return xb::round_half_away(n, 3);
}
inline double bunker_price(double n) {
  return xb::round_half_away(n, 2);
}

class print_bas;

// One bunker lot of the lot arrays vosgren_begin, vosgren_cons and vosgren_end: the purchase
// key it came from, its text, its price per tonne in the base currency (2 decimals), its
// tonnes (3 decimals) and its bunker type, 1 or 2. The consumed array lists type 1 lots first,
// in the order they were taken.
struct bunk_lot {
  std::string kod;
  std::string text;
  double price = 0;
  double qty = 0;
  int typ = 1;
};
using bunk_lots = std::vector<bunk_lot>;

// The lots of one voyage as lot costing leaves them: on board at the start, consumed (type 1
// lots first, in the order taken) and left at the end. Only lot costing fills them; a run
// without it leaves them as they were.
struct voyage_lots {
  bunk_lots vosgren_begin, vosgren_cons, vosgren_end;
};

// The vessel's rated figures (SHIPFILE): consumption per day laden, ballast and in port of
// bunker type 1 and 2 in tonnes, speeds in knots, and the two bunker type names as stored.
struct ship_rates {
  double mcl1 = 0, mcl2 = 0, mcb1 = 0, mcb2 = 0, mcp1 = 0, mcp2 = 0;
  double msl1 = 0, msb1 = 0;
  std::string cbunk1, cbunk2;
};

// Opens the vessels (catalogue name "VESSEL") under an alias of its own, copies the vessel's
// rated figures and closes it. A vessel not found, or no vessel table, gives zeros and empty
// names.
ship_rates br_d_ship(run& r, std::string_view vessel);

// The day counts of the route and off days: port days e_pq1 (without sheltering), laden and
// ballast sea days e_sq1 and e_bq1, sheltering days e_tq1, off days mdur_off and their split
// mdur_off_port / mdur_off_sea (0 unless spr_offbunjux).
struct bun_days {
  double e_pq1 = 0, e_sq1 = 0, e_bq1 = 0, e_tq1 = 0;
  double mdur_off = 0, mdur_off_sea = 0, mdur_off_port = 0;
};

// One line of the consumption table of one bunker type: reported (from the consumption by
// stock) and estimated (from the rated figures), each per day and in total.
struct cons_line {
  double rep_day = 0, rep_tot = 0, est_day = 0, est_tot = 0;
};

// The eight lines of one bunker type: 1 ports and sheltering, 2 laden, 3 ballast, 4 total
// before the off days, 5 off days at the port rate, 6 total after the off days, 7 off days in
// port at the port rate, 8 off days at sea at the ballast rate. Lines 4 and 6 have totals only.
struct cons_table {
  std::array<cons_line, 8> lines{};
  const cons_line& line(int n) const { return lines[static_cast<size_t>(n - 1)]; }
  cons_line& line(int n) { return lines[static_cast<size_t>(n - 1)]; }
};

// What the split gives back to the engine: the port days with sheltering added (the engine's
// new e_pq1), the consumption after the off days (cons_q1, cons_q2), the off consumption
// (cons_off_q1, cons_off_q2: zero or negative, only with spr_offbunjux) and the table per
// type (type[0] is type 1). days is the input as given, for printing.
struct bun_result {
  bun_days days;
  double e_pq1 = 0;
  double cons_q1 = 0, cons_q2 = 0, cons_off_q1 = 0, cons_off_q2 = 0;
  std::array<cons_table, 2> type{};
};

// Splits the consumption by stock cons_q1 / cons_q2 over the days in proportion to the rated
// figures (a vessel without them: 0.2 t a day in port, type 1 none in port when type 2 was
// consumed, the rest over the sea days) and takes the off days out: with offbunjux the port
// share at the port rate and the sea share at the ballast rate, which also make the off
// consumption; without, all off days at the port rate.
bun_result br_d_bun(const ship_rates& s, const bun_days& d, double cons_q1, double cons_q2,
                    bool offbunjux);

// Appends the consumption table rows: CON_SP (only for the bunker report, isonlybunk), then
// CONS_ZAG, CONS_DET "Ports+Sheltering", "Laden", "Ballast", CONS_TOT, and when there are off
// days CONS_DET "TIME OFF (PORT)" / "TIME OFF (SEA)" (offbunjux, each when not 0) or
// "TIME OFF" and a second CONS_TOT. Cells: amo the days, text1 reported totals, text2
// estimated totals, text3 reported per day, text4 estimated per day, each "type 1/type 2" of
// 8.3 figures, a figure of 0 left empty.
void print_bun(print_bas& p, const ship_rates& s, const bun_result& b, bool offbunjux,
               bool isonlybunk);

// The bunker cost and its lines for the results block (RES_DET rows: text, amount in text1).
struct bunk_cost_line {
  std::string text;
  double amount = 0;
};
struct bunk_cost {
  double mbunkcost = 0;
  std::vector<bunk_cost_line> lines;
};

// Lot costing: each consumed lot with tonnes, (tonnes x price) rounded to cents; then the off
// consumption of each type (cons_off_q1, cons_off_q2, negative) credited against that type's
// lots from the last one backwards, at most a lot's tonnes from each. cur is the base currency.
bunk_cost lot_bunk_cost(const bunk_lots& vosgren_cons, double cons_off_q1, double cons_off_q2,
                        const ship_rates& s, std::string_view cur);
// Average price: the consumption after the off days of each type at its end price
// ep_bunk1 / ep_bunk2, each rounded to cents; a type whose cost is 0 has no line.
bunk_cost avg_bunk_cost(double cons_q1, double cons_q2, double ep_bunk1, double ep_bunk2,
                        const ship_rates& s, std::string_view cur);
// Appends one RES_DET row per line: text, text1 the amount 12.2.
void print_bunk_cost(print_bas& p, const bunk_cost& c);

// The texts of the commencement or completion rows (VOY_DET): opening is the route's words
// and time ("Voyage COMMENCED dd.mm.yyyy hh:mm "). Average price (lots false): one text, each
// type whose tonnes plus price is not 0 as "<name> <tonnes 7.3>mt Per <price>"+cur, type 2's
// after four blanks. Lot costing: each lot with tonnes as "<name lower> <tonnes 7.3>mt Per
// <price>"+cur+five blanks, two lots to a text, each further text starting with 60 blanks;
// without lots the opening alone.
std::vector<std::string> on_board_texts(std::string_view opening, const ship_rates& s, bool lots,
                                        double q1, double p1, double q2, double p2,
                                        const bunk_lots& arr, std::string_view cur);
// Appends one VOY_DET row per text.
void print_on_board(print_bas& p, const std::vector<std::string>& texts);

}  // namespace kelt
