#pragma once
// The net of one freight receipt or one hire payment with the commission and bank-charge
// postings booked against it, in the three currencies of a posting, and the deletion of the
// postings of a hire period.
#include <string>
#include <string_view>

#include "common/run.h"
#include "platform/xbase/value.h"

namespace kelt {

// The results of the last call; the suffix _dm is the base currency, _acc the cash account's
// currency, none the posting's own currency.
struct receipt_net {
  double frt = 0, frt_dm = 0, frt_acc = 0;
  double mcommch = 0, mcommch_dm = 0, mcommch_acc = 0;     // charterers' commission
  double mcomm = 0, mcomm_dm = 0, mcomm_acc = 0;           // management commission
  double mcommoth = 0, mcommoth_dm = 0, mcommoth_acc = 0;  // other commission
  double mbankch = 0, mbankch_dm = 0, mbankch_acc = 0;     // bank charges
  double rec_net = 0, rec_net_dm = 0, rec_net_acc = 0;
  std::string macct;               // the receipt's cash account
  std::string macctdun, macctoth;  // accounts of the management and other commission
  xb::date datman, datoth;         // their dates
};

// Nets a freight receipt. Reads without locks; leaves EXPENS on the receipt in its order.
class calk_frt : public receipt_net {
 public:
  explicit calk_frt(run& r) : r_(r) {}

  // EXPENS, open under alias and positioned on the receipt, is in order KOD_VOY (key: the
  // voyage) or KOD_CHART (key: the fixture); kod_act is the receipt's cargo line. The
  // deductions are the rows of section "F" of that key and cargo line whose parent is the
  // receipt, taken by item: bank charges, management, other and charterers' commission. The
  // management and other commissions are booked in the account's currency: the receipt's
  // rate turns them back into its own (0 when that rate is 0).
  void calk(std::string_view key, std::string_view kod_act, std::string_view alias = "EXPENS");

 protected:
  run& r_;
};

// Nets a hire payment and deletes the postings of a hire period.
class calk_hire : public calk_frt {
 public:
  explicit calk_hire(run& r) : calk_frt(r) {}

  // EXPENS, open under alias, is positioned on the payment (section "P" or "H") of hire
  // record h_cod of the fixture kod_chart; mf_typef is the fixture's kind. The deductions are
  // the rows of section "Q" of that fixture and hire record whose parent is the payment: bank,
  // management and other commission by the item codes of the hire's direction. Hire paid
  // (kind "I") adds them to the payment, any other kind subtracts them. The account and date
  // results are left as they were. EXPENS is left on the payment, in order KOD_CHART.
  void calk(std::string_view kod_chart, std::string_view h_cod, std::string_view mf_typef,
            std::string_view alias = "EXPENS");

  // Deletes the postings of sections "P", "H" and "Q" of the hire record in EXPENS of the
  // fixture's year, each under a record lock released at once, and notes the deletions. The
  // caller's own open of that EXPENS is not touched. Returns the rows deleted.
  int erase_com(std::string_view kod_chart, std::string_view h_cod, std::string_view year);
};

}  // namespace kelt
