#pragma once
// The figures of one freight receipt as its editor computes them, without a widget: the
// gross freight received and its commissions, the amount credited to the account with its
// bank charges, and the net in the account's and the base currency; the reactions of the
// fields, the checks of the three accounts, and the five postings a save writes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/postings.h"
#include "platform/xbase/value.h"

namespace kelt {

struct run;

// One posting of a receipt's family as the save writes it.
struct frt_row {
  enum class what { receipt, charterers, management, other, bank };
  what row = what::receipt;
  std::string typ;  // the item code; blank when the item type is missing
  std::string typ_frei, own_exp, acct;
  xb::date dat_exp;
  double qty = 0, price = 0;
  std::string to_firm, cur, cur_acc;
  posting_money money;
};

// What a user calls the item of a row (the stop message of a missing item names it).
std::string frt_row_name(frt_row::what w);

// The name of the first row that would be written (its amount is not 0) while its item type
// is missing, "" when every such row has its item: a save refuses before writing anything.
std::string frt_missing_item(const std::vector<frt_row>& rows);

// The item codes of the five rows, looked up at start-up.
struct frt_items {
  std::string freight, com_chr, com_man, com_oth, bank;
  static frt_items of(const run& r);
};

class frt_chain {
 public:
  // The value of one unit of a currency in the base currency on a date (the rate lookup).
  using rate_lookup = std::function<double(const std::string& currency, const xb::date& on)>;

  // base: the base currency; on_gross: the management commission is taken on the gross
  // freight received (else on that less the charterers' commission).
  frt_chain(std::string base, bool on_gross) : base_(std::move(base)), on_gross_(on_gross) {}

  // --- the cargo line
  std::string frtcur;                       // freight currency
  std::string chrs;                         // the charterer, the receipt's counterparty
  double gross = 0;                         // gross freight of the line
  double cmchr = 0, cmduno = 0, cmoth = 0;  // commission percentages

  // --- the receipt, as typed or loaded
  xb::date d;                     // date
  double p = 0;                   // percent of the gross freight received
  double f = 0;                   // gross freight received, freight currency
  double r = 0;                   // rate freight currency -> account currency
  double a = 0;                   // amount credited to the account
  double b = 0;                   // bank charges, account currency
  double k = 0;                   // rate of k_currency() -> base currency
  std::string acct, acc_cur;      // the receipt's account and its currency ("" without)
  std::string acctduno, acctoth;  // accounts of the management and other commission
  xb::date datman, datoth;        // their dates

  // --- computed: nothing is rounded
  double c = 0;            // charterers' commission
  double n = 0;            // net freight
  double received = 0;     // R: freight received, A - B
  double m = 0, mb = 0;    // management commission in the account's currency, in the base one
  double o = 0, ob = 0;    // other commission likewise
  double nr = 0, nrb = 0;  // net freight received, and in the base currency

  // Which fields the user may type.
  bool r_enabled = false;
  bool a_enabled = false;

  // The currency of k: the account's, or the freight currency without an account.
  std::string k_currency() const { return acct.empty() ? frtcur : acc_cur; }
  const std::string& base() const { return base_; }

  // The recomputation from F (the same for a changed percentage and a changed F).
  void recompute();

  // --- reactions of the fields, each after its value changed
  void gross_changed(double new_gross);  // F follows when P is set
  void p_changed(double v);
  void f_changed(double v);
  void percentages_changed(double chr, double duno, double oth);
  void date_changed(const xb::date& v);    // empty commission dates take it
  void r_entered(const rate_lookup& roe);  // proposes r while it is 0
  void r_changed(double v);
  void a_changed(double v);
  void b_changed(double v);
  void received_changed(double v);
  void k_entered(const rate_lookup& roe);  // proposes k while it is 0
  void k_changed(double v);

  // The receipt's account, typed or picked (and at the opening of a stored receipt);
  // account "" is none.
  void check_account(const std::string& account, const std::string& currency);
  // The management or other-commission account: it stays when it is the receipt's account or
  // one in the base currency; any other, and an empty one, becomes the receipt's account.
  std::string check_commission_account(const std::string& account,
                                       const std::string& currency) const;

  // The five rows in the order they are written: receipt, charterers', management and other
  // commission, bank charges.
  std::vector<frt_row> rows(const frt_items& items) const;

  // The rate from the freight currency to the base currency the cargo line keeps, when the
  // account is in the freight currency and k is set.
  std::optional<double> dunor() const;

 private:
  std::string base_;
  bool on_gross_;
};

}  // namespace kelt
