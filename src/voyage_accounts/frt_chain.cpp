#include "voyage_accounts/frt_chain.h"

#include "common/run.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

std::string trimmed(const std::string& s) {
  return std::string(xb::trim(s));
}

bool same(const std::string& a, const std::string& b) {
  return xb::trim(a) == xb::trim(b);
}

}  // namespace

std::string frt_row_name(frt_row::what w) {
  switch (w) {
    case frt_row::what::receipt:
      return "Freight";
    case frt_row::what::charterers:
      return "Charterers' Commission";
    case frt_row::what::management:
      return "Management Commission";
    case frt_row::what::other:
      return "Other Commission";
    case frt_row::what::bank:
      return "Bank Charges";
  }
  return {};
}

std::string frt_missing_item(const std::vector<frt_row>& rows) {
  for (const frt_row& row : rows) {
    if (row.money.amount != 0 && xb::is_blank(row.typ)) return frt_row_name(row.row);
  }
  return {};
}

frt_items frt_items::of(const run& r) {
  return {r.kod_freight, r.kod_com_chr, r.kod_com_man, r.kod_com_oth, r.kod_bank};
}

void frt_chain::recompute() {
  c = f * cmchr / 100;
  n = f - c;
  a = n * r;
  received = a - b;
  m = (on_gross_ ? f : f - c) * cmduno * r / 100;
  mb = m * k;
  o = f * cmoth * r / 100;
  ob = o * k;
  nr = received - m - o;
  nrb = nr * k;
}

void frt_chain::gross_changed(double new_gross) {
  gross = new_gross;
  if (p != 0) f = gross * p / 100;
  recompute();
}

void frt_chain::p_changed(double v) {
  p = v;
  f = gross * p / 100;
  recompute();
}

void frt_chain::f_changed(double v) {
  f = v;
  p = gross == 0 ? 0 : f * 100 / gross;
  recompute();
}

void frt_chain::percentages_changed(double chr, double duno, double oth) {
  cmchr = chr;
  cmduno = duno;
  cmoth = oth;
  recompute();
}

void frt_chain::date_changed(const xb::date& v) {
  d = v;
  if (datman.empty()) datman = d;
  if (datoth.empty()) datoth = d;
}

void frt_chain::r_entered(const rate_lookup& roe) {
  if (r != 0) return;
  r_changed(same(acc_cur, frtcur) ? 1 : roe(frtcur, d));
}

void frt_chain::r_changed(double v) {
  r = v;
  recompute();
}

void frt_chain::a_changed(double v) {
  a = v;
  if (n != 0) r = a / n;
  recompute();
}

void frt_chain::b_changed(double v) {
  b = v;
  recompute();
}

void frt_chain::received_changed(double v) {
  b = a - v;
  recompute();
}

void frt_chain::k_entered(const rate_lookup& roe) {
  if (k != 0) return;
  const std::string cur = k_currency();
  k_changed(same(cur, base_) ? 1 : roe(cur, d));
}

void frt_chain::k_changed(double v) {
  k = v;
  recompute();
}

void frt_chain::check_account(const std::string& account, const std::string& currency) {
  acct = trimmed(account);
  if (!acct.empty()) {
    acc_cur = trimmed(currency);
    a_enabled = true;
    if (same(acc_cur, frtcur)) r = 1;
    r_enabled = same(acc_cur, base_);
    if (acctduno.empty()) acctduno = acctoth = acct;
  } else {
    acc_cur.clear();
    r = 1;
    r_enabled = false;
    a_enabled = false;
  }
  if (!acct.empty() && same(acc_cur, base_) && k != 1) k = 1;
  recompute();
}

std::string frt_chain::check_commission_account(const std::string& account,
                                                const std::string& currency) const {
  const std::string chosen = trimmed(account);
  if (!chosen.empty() && (chosen == acct || same(currency, base_))) return chosen;
  return acct;
}

std::vector<frt_row> frt_chain::rows(const frt_items& items) const {
  const bool with_account = !acct.empty();
  const std::string cx = with_account ? acc_cur : std::string();
  const double rate = with_account ? r : 1;

  // A row in the freight currency on the receipt's account: amount x r in the account.
  const auto on_receipt_account = [&](double amount) {
    posting_money pm;
    pm.amount = amount;
    pm.roe = rate;
    pm.roe_acc = k;
    pm.amount_acc = amount * rate;
    pm.amount_dm = amount * rate * k;
    return pm;
  };

  std::vector<frt_row> out;
  frt_row receipt{frt_row::what::receipt,
                  items.freight,
                  std::string(posting::kind::freight_receipt),
                  std::string(posting::side::income),
                  acct,
                  d,
                  p,
                  0,
                  chrs,
                  frtcur,
                  cx,
                  on_receipt_account(f)};
  out.push_back(receipt);

  frt_row charterers{frt_row::what::charterers,
                     items.com_chr,
                     std::string(posting::kind::commission),
                     std::string(posting::side::commission),
                     acct,
                     d,
                     cmchr,
                     f,
                     "",
                     frtcur,
                     cx,
                     on_receipt_account(c)};
  out.push_back(charterers);

  // Management and other commission are in the account's currency (the freight currency
  // without an account); on an account of their own, which is in the base currency, k takes
  // them there.
  const auto commission = [&](frt_row::what w, const std::string& typ, const std::string& account,
                              const xb::date& date, double pct, double price, double amount) {
    frt_row row{w,
                typ,
                std::string(posting::kind::commission),
                std::string(posting::side::commission),
                account,
                date,
                pct,
                price,
                "",
                "",
                "",
                {}};
    row.money.amount = amount;
    if (account.empty()) {
      row.cur = frtcur;
      row.money.roe = 1;
      row.money.roe_acc = k;
      row.money.amount_acc = amount;
      row.money.amount_dm = amount * k;
    } else if (account == acct) {
      row.cur = row.cur_acc = cx;
      row.money.roe = 1;
      row.money.roe_acc = k;
      row.money.amount_acc = amount;
      row.money.amount_dm = amount * k;
    } else {
      row.cur = with_account ? cx : frtcur;
      row.cur_acc = base_;
      row.money.roe = k;
      row.money.roe_acc = 1;
      row.money.amount_acc = amount * k;
      row.money.amount_dm = amount * k;
    }
    return row;
  };
  out.push_back(commission(frt_row::what::management, items.com_man, acctduno, datman, cmduno,
                           on_gross_ ? f : f - c, m));
  out.push_back(commission(frt_row::what::other, items.com_oth, acctoth, datoth, cmoth, f, o));

  frt_row bank{frt_row::what::bank,
               items.bank,
               std::string(posting::kind::other),
               std::string(posting::side::commission),
               acct,
               d,
               0,
               0,
               "",
               frtcur,
               cx,
               {}};
  bank.money.roe_acc = k;
  bank.money.amount_dm = b * k;
  if (with_account) {
    bank.money.roe = r;
    bank.money.amount = r == 0 ? 0 : b / r;
    bank.money.amount_acc = b;
  } else {
    bank.money.roe = 1;
    bank.money.amount = b;
    bank.money.amount_acc = b;
  }
  out.push_back(bank);
  return out;
}

std::optional<double> frt_chain::dunor() const {
  if (!acct.empty() && same(acc_cur, frtcur) && k != 0) return k;
  return std::nullopt;
}

}  // namespace kelt
