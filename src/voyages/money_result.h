#pragma once
// The money side of the voyage result: the freight of the fixture's cargo lines (received by
// the freight receipts with their deductions, still due at the cargo line's rate) and the
// voyage's postings of the sections R, D, C, L, O and B port call by port call, with the
// voyage file's rows of both. Widget-free.
//
// Within one result run, with EXPENS open in tag KOD_VOY and ACT_VOY open:
//   f = br_d_frt(r, voyage, expens, list)   list: the print list, nullptr when not printing
//   a = br_d_acc(r, voyage, expens, act_voy, ports, list)
// The engine adds f.comchr, f.dunocomm, f.combrok, f.combank and a.mown to its own figures of
// those names (it resets them, these steps only add); every other member is the engine's
// result of the same name. Both put back the order and record of the tables they are given.
#include <array>
#include <string>
#include <string_view>

#include "common/run.h"

namespace kelt {

class print_bas;

// What these steps read of the voyage record.
struct money_voyage {
  std::string kod_voy, kod_chart, y_chart;
  double bq_bunk1 = 0, eq_bunk1 = 0, bq_bunk2 = 0, eq_bunk2 = 0;
};

struct frt_sums {
  double gfrt = 0;    // gross freight received (base currency)
  double nfrei = 0;   // freight received net of its deductions
  double ndfrei = 0;  // freight still due, net
  double comchr = 0, dunocomm = 0, combrok = 0, combank = 0;       // deductions of the received
  double d_gfrt = 0, d_comchr = 0, d_dunocomm = 0, d_combrok = 0;  // of the freight due
  std::string pct_frt;     // percent received as 3.0, "???" when the lines differ
  double total_cargo = 0;  // the cargo quantities added, whatever their unit
  std::string cargo_cod;   // the cargo codes joined
  std::string cargo_qty;   // each line's quantity 9.3, a blank and its unit, joined
};

// The freight of the cargo lines of the voyage's fixture (CH_CARG of y_chart when that year
// holds the table, else of cur_year; opened and closed here). expens: the alias of the year's
// EXPENS, whose order is set to KOD_VOY for the scan and put back after; "" opens one of its
// own. A receipt is a posting of section F, kind F, for the cargo line (kod_act = kod_line);
// its deductions are the postings of the line whose pp_kod is the receipt's key, told apart by
// item: kod_com_chr, kod_com_man (left out with spr_nomancomm), kod_com_oth, kod_bank.
// Printing: per cargo line FRE1_ZAG, FRE1_DET, FRE2_ZAG, a FRE2_DET per receipt and one for
// the freight still due unless 100 % was received.
frt_sums br_d_frt(run& r, const money_voyage& v, std::string_view expens, print_bas* p);

struct acc_sums {
  // The section totals in the order R, D, C, L, O (tmas_sum); sum("D") reads one.
  std::array<double, 5> tmas_sum{};
  double mown = 0;                  // owners' expenses of every section
  double mbarging = 0;              // section B postings other than purchases of bunker type 1 or 2
  double sum_q1 = 0, sum_q2 = 0;    // tonnes bought per type
  double cons_q1 = 0, cons_q2 = 0;  // consumption by stock: on board at start + bought - end
  double sum(std::string_view section) const;
};

// The voyage's postings of sections R, D, C, L, O, B from the open EXPENS (alias expens, in
// tag KOD_VOY), each section's postings grouped by port call; a group whose call is not in
// ACT_VOY (alias act_voy, looked up in its tag KOD_ACT) is left out. Only kinds B, C and O
// count. A bunker purchase adds its tonnes (prvd_edg for a unit other than MT; a unit that
// cannot be converted adds none) and its amount as gross whatever its side. Printing: ports is
// the alias of the open PORTS for the port names; per group EXP_ZAG2 (the first of R, and the
// first of the other sections together) or EXP_ZAG, an EXP_DET per posting counted with an
// EXP_NOT for its note, and EXP_ZAG1.
acc_sums br_d_acc(run& r, const money_voyage& v, std::string_view expens, std::string_view act_voy,
                  std::string_view ports, print_bas* p);

}  // namespace kelt
