#pragma once
// Postings: every amount of money the program records is one row of a year's EXPENS. The
// codes that tell one kind of posting from another, the write protocol (keys from counter
// PAYV, record locks, the deletion note), families of a parent and its deductions, the three
// amounts of a posting and the sign a posting takes in a cash account's balance.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/run.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"

namespace kelt {

namespace posting {

// Sections (r_kod).
namespace section {
inline constexpr std::string_view port_disbursements = "D";
inline constexpr std::string_view canal = "C";
inline constexpr std::string_view despatch = "L";
inline constexpr std::string_view other_in_port = "O";
inline constexpr std::string_view bunker = "B";
inline constexpr std::string_view demurrage = "R";
inline constexpr std::string_view freight = "F";
inline constexpr std::string_view vessel_owners = "V";  // separate vessel expenses, owners' acct
inline constexpr std::string_view vessel_gross = "G";   // separate vessel expenses, gross
inline constexpr std::string_view payments_in = "Z";
inline constexpr std::string_view payments_out = "S";
inline constexpr std::string_view balances = "Q";  // opening balances and hire deductions
inline constexpr std::string_view hire_paid = "P";
inline constexpr std::string_view hire_received = "H";

// The sections of a voyage (a voyage's deletion takes them all), those of a port call (its
// deletion takes these), and those whose lists total gross, owners' and net.
inline constexpr std::string_view of_voyage = "DCOBLRF";
inline constexpr std::string_view of_port_call = "DCBOLR";
inline constexpr std::string_view expenses = "DCOBL";
}  // namespace section

// Kinds (typ_frei), the item type's "TYPE".
namespace kind {
inline constexpr std::string_view freight_receipt = "F";
inline constexpr std::string_view commission = "C";
inline constexpr std::string_view bunker_purchase = "B";
inline constexpr std::string_view other = "O";
inline constexpr std::string_view amount_and_date = "V";
inline constexpr std::string_view hire = "A";
inline constexpr std::string_view man_commission_received = "N";
inline constexpr std::string_view other_commission_paid = "K";
inline constexpr std::string_view bank_charges_paid = "M";
inline constexpr std::string_view bank_charges_received = "I";
}  // namespace kind

// Sides (own_exp), the item type's "Gross / OWN".
namespace side {
inline constexpr std::string_view gross = "G";
inline constexpr std::string_view owners = "O";
inline constexpr std::string_view income = "R";
inline constexpr std::string_view commission = "C";
}  // namespace side

// Sub-kinds (kuda), the item type's "Additional Details".
namespace sub_kind {
inline constexpr std::string_view bunker_type1 = "1";  // section B
inline constexpr std::string_view bunker_type2 = "2";
inline constexpr std::string_view charterers_commission = "1";  // freight and demurrage items
inline constexpr std::string_view management_commission = "2";
inline constexpr std::string_view other_commission = "3";
inline constexpr std::string_view bank_charges = "4";
inline constexpr std::string_view commission_received = "C";  // section Z
inline constexpr std::string_view fixture_payment = "F";      // sections Z and S
}  // namespace sub_kind

// The pseudo-vessels of payments in and out and of opening balances (p_vessel).
inline constexpr std::string_view pays_in = "PAYS IN";
inline constexpr std::string_view pays_out = "PAYS OUT";
inline constexpr std::string_view saldo = "SALDO";

}  // namespace posting

// Keeps the caller's order and record, whatever a walk in another tag does meanwhile.
class keep_place {
 public:
  explicit keep_place(xb::table& t) : t_(t), order_(t.order()), recno_(t.recno()) {}
  keep_place(const keep_place&) = delete;
  keep_place& operator=(const keep_place&) = delete;
  ~keep_place() {
    try {
      t_.set_order(order_);
      t_.go(recno_);
    } catch (const xb::xbase_error&) {
    }
  }
  // The walk found what it sought: stay there (in the caller's order).
  void stay() { recno_ = t_.recno(); }

 private:
  xb::table& t_;
  std::string order_;
  uint32_t recno_;
};

// A key of a tag of t: each text laid out in its field's width, in order, as the tag holds
// it ({"kod_voy", v}, {"r_kod", "D"}, {"kod_act", a} seeks one port call's section).
std::string tag_key(const xb::table& t,
                    std::initializer_list<std::pair<std::string_view, std::string_view>> parts);

// --- the write protocol; alias: EXPENS open (opn_basa) in the year of the postings' owner.
// The table's order and the caller's view of it are kept; the row written stays current.

// Appends the filled record as a new posting: its key is drawn from counter "PAYV" first and
// the row goes in whole in one write, so no row is ever left without its key. Returns the key,
// or "" when the wait for the table was given up (nothing was appended).
std::string append_posting(run& r, std::string_view alias, xb::record rec);
// Goes to the posting with exactly that key. False, with the table where it was, when there
// is none.
bool find_posting(run& r, std::string_view alias, std::string_view p_kod);
// Writes the record over the posting of its key (p_kod) under the record lock. False when the
// posting is gone (another user deleted it) or the lock was given up: nothing is written.
bool rewrite_posting(run& r, std::string_view alias, const xb::record& rec);
// Deletes one posting, without its children, and notes the deletion. False when it is gone.
bool delete_posting(run& r, std::string_view alias, std::string_view p_kod);

// --- families: a parent (a freight receipt, a demurrage claim, a fixture or hire payment)
// and the postings whose pp_kod holds its key, in its section and link (a hire payment's
// deductions in section Q of its fixture and hire record).

// The keys of the parent's children in the order of their tag; empty when the parent is not
// found. The table's order and record are kept.
std::vector<std::string> family_children(run& r, std::string_view alias,
                                         std::string_view parent_key);
// Deletes the parent and its children, each under its lock, and notes the deletion. Returns
// the postings deleted (0 when the parent is gone); a posting of a sibling is never touched.
int delete_family(run& r, std::string_view alias, std::string_view parent_key);

// What a deletion by owner took away.
struct deleted_postings {
  int count = 0;
  std::string sections;  // the sections it deleted from, each once, in the order given
  bool has(std::string_view section) const;
};
// Deletes the postings of a voyage in the given sections of the year's EXPENS, all of them or
// (kod_act not blank) those of one port call, each under its lock, and notes the deletion.
// Works on an open of its own: the caller's opens of the table are not touched. A year
// without the table deletes nothing.
deleted_postings delete_voyage_postings(run& r, std::string_view year, std::string_view kod_voy,
                                        std::string_view sections = posting::section::of_voyage,
                                        std::string_view kod_act = {});
// A port call's postings (sections D C B O L R of that call).
deleted_postings delete_port_call_postings(run& r, std::string_view year, std::string_view kod_voy,
                                           std::string_view kod_act);

// --- the three amounts: amount in cur, amount_acc in the account's currency cur_acc, and
// amount_dm in the base currency. Nothing is rounded here; each field rounds as it stores.
struct posting_money {
  double amount = 0;
  double roe = 1;  // cur -> cur_acc
  double amount_acc = 0;
  double roe_acc = 1;  // cur_acc -> base; without an account cur -> base
  double amount_dm = 0;
};
// A posting on an account: roe is 1 where cur is the account's currency, roe_acc 1 where the
// account's currency is the base currency.
posting_money with_account(double amount, std::string_view cur, std::string_view cur_acc,
                           std::string_view base, double roe, double roe_acc);
// The two forms without an account (cur_acc blank). The posting editor's: amount_acc 0, roe
// 1, amount_dm = amount x roe_acc (the rate of cur). The freight receipt editor's: roe 1,
// amount_acc = amount, amount_dm = amount x roe_acc.
enum class without_account_form { posting_editor, freight_receipt };
posting_money without_account(without_account_form form, double amount, double roe_acc);
// A rate from its typed side: roe = amount_acc / amount, roe_acc = amount_dm / amount_acc (or
// / amount without an account); 0 when the divisor is 0.
double rate_from(double to_amount, double from_amount);
// A commission computed from its parent: the parent's rates, the percentage of each amount.
posting_money share_of(const posting_money& parent, double percent);
// The money of the current row, and the money written into a record.
posting_money money_of(const xb::table& t);
posting_money money_of(const xb::record& rec);
void put_money(xb::record& rec, const posting_money& m);

// --- the sign of a posting in a cash account's balance (amount_acc is what counts).
enum class in_balance {
  adds,
  subtracts,
  opening,  // an opening balance: its amount_acc starts the count at its date
  none,     // moves no cash of the company (an owners' expense in a voyage section)
};
in_balance balance_effect(std::string_view r_kod, std::string_view own_exp,
                          std::string_view typ_frei, std::string_view p_vessel);
in_balance balance_effect(const xb::table& t);

}  // namespace kelt
