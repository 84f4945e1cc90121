#pragma once
// The tables behind the freight receipts: a receipt's family of postings read into the
// receipt's figures and written back from them, the receipts of a cargo line with their nets,
// the cargo line's percentage of freight received, and the deletion of a receipt.
#include <string>
#include <string_view>
#include <vector>

#include "voyage_accounts/frt_chain.h"

namespace kelt {

struct run;

// Where a receipt belongs: the voyage, its fixture and vessel, and the cargo line.
struct frt_link {
  std::string kod_voy, kod_chart, vessel, kod_line;
};

// Loads a stored receipt of EXPENS of the year into the chain: date, percent, freight, the
// account, the bank charges (in the account's currency, or the freight currency without an
// account), the rates, and the commission accounts and dates of its deductions. The cargo line
// figures must be set first. False when the receipt is not there. The caller then runs the
// account check, which recomputes.
bool load_frt_receipt(run& r, std::string_view year, const frt_link& link, std::string_view p_kod,
                      frt_chain& ch);

// Writes the rows of a receipt's family into EXPENS of the year, the receipt first so that
// the deductions point to it. receipt_key is the edited receipt ("" for a new one). A row is
// taken when its amount is not 0, or, on an edited receipt, always: a deduction is found as
// the first of the line whose parent is the receipt and whose item is the row's whole code
// (a blank code finds nothing) and rewritten, also with zero amounts; one not found is
// appended only when its amount is not 0. Returns the receipt's key, "" when it could not be
// written.
std::string save_frt_postings(run& r, std::string_view year, const frt_link& link,
                              const std::string& receipt_key, const std::vector<frt_row>& rows);

// One receipt of a cargo line as the freight window lists it.
struct frt_receipt_row {
  std::string p_kod;
  xb::date date;
  double pct = 0;       // qty: percent of the gross freight
  double received = 0;  // less bank charges and charterers' commission
  std::string cur;      // the account's currency, the freight currency without an account
  std::string acct;
  double net = 0, net_dm = 0;
};
// The receipts of the voyage's cargo line by date (deductions skipped), with their nets.
std::vector<frt_receipt_row> frt_receipts(run& r, std::string_view year, std::string_view kod_voy,
                                          std::string_view kod_line);

// Stores the cargo line's percentage received under its record lock. False when the line is
// gone (nothing is written) or the lock was given up.
bool write_v_pct(run& r, std::string_view year_chart, std::string_view kod_line, double pct);

// Deletes a receipt and every posting of its cargo line that points to it; returns the rows
// deleted.
int delete_frt_receipt(run& r, std::string_view year, std::string_view p_kod);

}  // namespace kelt
