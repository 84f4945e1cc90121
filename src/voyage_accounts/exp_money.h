#pragma once
// The posting editor without its widgets: the three amounts of a posting as the user types one
// side and the other follows, the mode a caller's caption and section choose with the fields a
// posting starts with and the years it is read from and saved in, and the arithmetic of the
// detail panels.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/run.h"
#include "data/postings.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace kelt {

// ---- the three amounts

// Why the account check runs. Only a change of the currency or of the account by the user
// drops a one-to-one rate between two currencies; at opening, after a new item and after a
// new amount the stored rate stands.
enum class exp_cause { opening, item, amount, currency, account };

// The money of one posting in the editor: the currencies, the account and the five figures.
// Nothing is rounded here; the table's fields round as they store (2 decimals, rates 5).
class exp_money {
 public:
  explicit exp_money(std::string base) : base_(std::move(base)) {}
  // The money of a record object (cur, acct, cur_acc and the five figures).
  static exp_money of(const xb::record& rec, std::string base);
  void put(xb::record& rec) const;

  std::string cur;      // currency of amount
  std::string acct;     // blank without an account
  std::string cur_acc;  // the account's currency, blank without an account
  posting_money m;

  bool has_account() const;
  // The rate roe may be typed only on an account in the base currency; the account amount on
  // any account.
  bool roe_enabled() const;
  bool amount_acc_enabled() const { return has_account(); }
  // The currency whose rate to the base currency roe_acc is: the account's, else the posting's.
  const std::string& roe_acc_currency() const { return has_account() ? cur_acc : cur; }

  // The account check: roe 1 and amount_acc = amount where the account is in the posting's
  // currency, roe_acc 1 and amount_dm = amount_acc where it is in the base currency; without
  // an account amount_acc 0, roe 1, and where the posting is in the base currency roe_acc 1
  // and amount_dm = amount.
  void account_check(exp_cause why);
  // Leaving a changed amount: the account check, then the derived side follows the typed one.
  void amount_left();
  // A new currency: the rate that belonged to the old one is dropped with what was derived
  // from it, then as after a new amount.
  void currency_set(std::string_view new_cur);
  // A new account (blank: none) in its currency; a rate whose currency changed is dropped.
  void account_set(std::string_view new_acct, std::string_view acc_cur);

  // Entering a rate that is 0 proposes one (ask gives the rate of a currency to the base
  // currency on the posting's date), then runs its leaving step.
  using rate_source = std::function<double(std::string_view cur)>;
  void roe_entered(const rate_source& ask);
  void roe_acc_entered(const rate_source& ask);
  // Leaving the rates and the typed amounts.
  void roe_left();
  void roe_acc_left();
  void amount_acc_left();
  void amount_dm_left();

 private:
  void follow();
  std::string base_;
};

// ---- the modes

// Tested in this order: the caption, then the section.
enum class exp_mode { received_commission, fixture_payment, separate_payment, pays_in_out, voyage };
exp_mode exp_mode_of(std::string_view caption, std::string_view section);

// What the editor learnt of its caller and of the windows it reads, before it opens.
struct exp_call {
  std::string host, what_do, section, caption, key, link;
};
// A cargo line as fixture accounting lists it: the texts of its columns and its gross freight.
struct exp_cargo_line {
  std::string quantity, unit, rate, currency, rate_unit;
  double gross = 0;
};
struct exp_host {
  // The current voyage (voyage mode).
  std::string kod_voy, kod_chart, kod_sown, vessel, mpp_kod;
  // The separate payments window, or the received-commission panel (myear).
  std::string myear, mvessel, mkod_sown;
  // Pays In & Out.
  std::string mown, pays_nam, macct;
  // Fixture payments: the fixture's vessel and the first fixture item of the section.
  std::string fixture_vessel, fixture_item;
  // The cargo line selected in fixture accounting (the first when none is); none when it lists
  // no lines. It proposes a new credit.
  std::optional<exp_cargo_line> credit_line;
};

// The years of a posting: the table it is read from and the one it is saved in (a Pays In &
// Out posting moves to the year of its date through the date check).
struct exp_years {
  std::string read, save;
};
exp_years exp_years_of(exp_mode mode, const exp_call& call, const exp_host& host, const run& r);

// What a mode writes into the record object at opening: over a blank one for ADD, over the
// stored posting for EDIT. Also whether the item lookup may be used and the date typed.
struct exp_start {
  xb::row_values fields;
  std::string notes;  // "" keeps the stored remarks
  bool item_enabled = true;
  bool date_enabled = true;
  bool item_name_shown = false;
};
exp_start exp_start_of(exp_mode mode, const exp_call& call, const exp_host& host, run& r);

// The year of a Pays In & Out posting's date: "" when that year has no postings table, and
// the date is refused.
std::string pays_date_year(const run& r, xb::date d);

// ---- the detail panels

enum class exp_panel { none, period, bunker, commission };
// Section V takes the period panel; otherwise the item's kind: B bunker, C commission.
exp_panel exp_panel_of(std::string_view section, std::string_view typ_frei);
// Commission: qty percent of price; bunker: qty tonnes at price.
double commission_amount(double qty, double price);
double bunker_amount(double qty, double price);
// The period panel's "Till": the date plus the days.
xb::date period_till(xb::date from, double days);

// ---- the item's codes

// The item check's copy of an item's codes into the posting; whether the panels must be
// rebuilt (the kind changed) and whether the account may be used (an owners' expense moves no
// cash account outside section V).
struct exp_item_codes {
  std::string typ_frei, own_exp, kuda;
};
struct exp_item_effect {
  bool kind_changed = false;
  bool account_allowed = true;
};
exp_item_effect apply_item(xb::record& rec, const exp_item_codes& item, std::string_view section);
// The codes of an item of MTYP; false when there is none.
bool read_item(run& r, std::string_view typ, exp_item_codes& out);
// The currency of a cash account (ACCOUNTS.acc_cur); blank when there is no such account.
std::string account_currency(run& r, std::string_view acct);
// A fixture payment's item: the first item of MTYP in the order of its code whose section
// letters begin with the section and whose sub-kind is "F"; blank when there is none.
std::string first_fixture_item(run& r, std::string_view section);

}  // namespace kelt
