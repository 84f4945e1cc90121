#include "voyage_accounts/exp_money.h"

#include <cmath>
#include <filesystem>

#include "data/catalogue.h"
#include "data/own_open.h"
#include "data/tables.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

bool same(std::string_view a, std::string_view b) {
  return xb::trim(a) == xb::trim(b);
}

// "EDIT" by the program's prefix rule; every other mode starts a new posting.
bool editing_like(std::string_view what_do) {
  return xb::xeq(what_do, "EDIT");
}

std::string text_of(const xb::record& rec, const char* field) {
  return std::string(xb::trim(rec[field].as_text()));
}

}  // namespace

// ---- the three amounts

exp_money exp_money::of(const xb::record& rec, std::string base) {
  exp_money e(std::move(base));
  e.cur = text_of(rec, "cur");
  e.acct = text_of(rec, "acct");
  e.cur_acc = text_of(rec, "cur_acc");
  e.m = money_of(rec);
  return e;
}

void exp_money::put(xb::record& rec) const {
  rec["cur"] = xb::value(cur);
  rec["acct"] = xb::value(acct);
  rec["cur_acc"] = xb::value(cur_acc);
  put_money(rec, m);
}

bool exp_money::has_account() const {
  return !xb::is_blank(acct);
}

bool exp_money::roe_enabled() const {
  return has_account() && same(cur_acc, base_);
}

void exp_money::account_check(exp_cause why) {
  if (has_account()) {
    if (same(cur, cur_acc)) {
      m.roe = 1;
      m.amount_acc = m.amount;
    } else if (m.roe == 1 && (why == exp_cause::currency || why == exp_cause::account)) {
      // A one-to-one rate left from before is no rate between two currencies.
      m.roe = 0;
      m.amount_acc = 0;
    }
    if (same(cur_acc, base_)) {
      m.roe_acc = 1;
      m.amount_dm = m.amount_acc;
    }
  } else {
    acct.clear();
    cur_acc.clear();
    m.amount_acc = 0;
    m.roe = 1;
    if (same(cur, base_)) {
      m.roe_acc = 1;
      m.amount_dm = m.amount;
    }
  }
}

// The derived side after the typed one: on an account in the base currency the account amount
// follows the rate; on an account in a third currency the typed account amount stands and the
// rate follows it; the base amount follows its rate.
void exp_money::follow() {
  if (has_account()) {
    if (!same(cur, cur_acc)) {
      if (same(cur_acc, base_)) {
        m.amount_acc = m.amount * m.roe;
      } else if (m.amount != 0) {
        m.roe = m.amount_acc / m.amount;
      }
    }
    m.amount_dm = m.amount_acc * m.roe_acc;
  } else {
    m.amount_dm = m.amount * m.roe_acc;
  }
}

void exp_money::amount_left() {
  account_check(exp_cause::amount);
  follow();
}

void exp_money::currency_set(std::string_view new_cur) {
  if (!same(new_cur, cur)) {
    if (has_account() && same(cur_acc, base_)) {
      m.roe = 0;
    } else if (!has_account()) {
      m.roe_acc = 0;
    }
  }
  cur = std::string(xb::trim(new_cur));
  account_check(exp_cause::currency);
  follow();
}

void exp_money::account_set(std::string_view new_acct, std::string_view acc_cur) {
  const std::string rate_was = roe_acc_currency();
  const std::string acc_was = cur_acc;
  acct = std::string(xb::trim(new_acct));
  cur_acc = has_account() ? std::string(xb::trim(acc_cur)) : std::string();
  if (!same(rate_was, roe_acc_currency())) m.roe_acc = 0;
  if (roe_enabled() && !same(acc_was, cur_acc)) m.roe = 0;
  account_check(exp_cause::account);
  follow();
}

void exp_money::roe_entered(const rate_source& ask) {
  if (m.roe == 0) m.roe = same(cur, cur_acc) ? 1 : ask(cur);
  roe_left();
}

void exp_money::roe_acc_entered(const rate_source& ask) {
  if (m.roe_acc == 0) m.roe_acc = ask(roe_acc_currency());
  roe_acc_left();
}

void exp_money::roe_left() {
  m.amount_acc = m.amount * m.roe;
  roe_acc_left();
}

void exp_money::roe_acc_left() {
  m.amount_dm = (has_account() ? m.amount_acc : m.amount) * m.roe_acc;
}

void exp_money::amount_acc_left() {
  if (m.amount != 0) m.roe = m.amount_acc / m.amount;
  // The base amount follows the account amount it is computed from.
  roe_acc_left();
}

void exp_money::amount_dm_left() {
  const double divisor = has_account() ? m.amount_acc : m.amount;
  if (divisor != 0) m.roe_acc = m.amount_dm / divisor;
}

// ---- the modes

exp_mode exp_mode_of(std::string_view caption, std::string_view section) {
  if (caption.rfind("Rcvd Comm", 0) == 0) return exp_mode::received_commission;
  if (caption.find("Fixt") != std::string_view::npos) return exp_mode::fixture_payment;
  if (caption.rfind("Separate", 0) == 0) return exp_mode::separate_payment;
  const std::string_view s = xb::trim(section);
  if (s == posting::section::payments_in || s == posting::section::payments_out ||
      s == posting::section::balances) {
    return exp_mode::pays_in_out;
  }
  return exp_mode::voyage;
}

exp_years exp_years_of(exp_mode mode, const exp_call& call, const exp_host& host, const run& r) {
  auto or_else = [](const std::string& y, const std::string& fallback) {
    return xb::is_blank(y) ? fallback : std::string(xb::trim(y));
  };
  switch (mode) {
    case exp_mode::received_commission: {
      // Where the panel lists and generates: a hand-made commission shows where it was made.
      const std::string y = or_else(host.myear, r.cur_year_fixt);
      return {y, y};
    }
    case exp_mode::fixture_payment:
      return {r.cur_year_fixt, r.cur_year_fixt};
    case exp_mode::separate_payment: {
      const std::string y = or_else(host.myear, r.cur_year);
      return {y, y};
    }
    case exp_mode::pays_in_out: {
      const std::string y =
          editing_like(call.what_do) ? or_else(call.link, r.cur_year) : r.cur_year;
      return {y, y};
    }
    case exp_mode::voyage:
      break;
  }
  return {r.cur_year, r.cur_year};
}

exp_start exp_start_of(exp_mode mode, const exp_call& call, const exp_host& host, run& r) {
  exp_start s;
  const bool adding = !editing_like(call.what_do);
  auto set = [&s](const char* field, xb::value v) { s.fields.emplace_back(field, std::move(v)); };
  const xb::value today(r.today());
  switch (mode) {
    case exp_mode::voyage:
      if (adding) {
        set("dat_exp", today);
        set("kod_act", xb::value(call.link));
        set("kod_chart", xb::value(host.kod_chart));
        set("kod_voy", xb::value(host.kod_voy));
        set("p_sown", xb::value(host.kod_sown));
        set("p_vessel", xb::value(host.vessel));
        set("r_kod", xb::value(call.section));
        if (xb::trim(call.section) == posting::section::demurrage) {
          set("pp_kod", xb::value(host.mpp_kod));
        }
      }
      break;
    case exp_mode::pays_in_out:
      if (adding) {
        set("dat_exp", today);
        set("p_sown", xb::value(host.mown));
        set("p_vessel", xb::value(host.pays_nam));
        set("acct", xb::value(host.macct));
        set("r_kod", xb::value(call.section));
      } else {
        s.date_enabled = false;
        // An account without a company lists no company: the stored one stays.
        if (!xb::is_blank(host.mown)) set("p_sown", xb::value(host.mown));
      }
      if (xb::trim(call.section) == posting::section::balances) {
        s.item_enabled = false;
        set("typ", xb::value(r.kod_saldo));
      }
      break;
    case exp_mode::separate_payment:
      if (adding) {
        set("dat_exp", today);
        set("p_sown", xb::value(host.mkod_sown));
        set("p_vessel", xb::value(host.mvessel));
        set("r_kod", xb::value(call.section));
      }
      break;
    case exp_mode::fixture_payment:
      s.item_enabled = false;
      s.item_name_shown = true;
      if (adding) {
        const bool in = xb::trim(call.section) == posting::section::payments_in;
        set("typ", xb::value(host.fixture_item));
        set("dat_exp", today);
        set("r_kod", xb::value(call.section));
        set("kod_chart", xb::value(call.link));
        set("kuda", xb::value(posting::sub_kind::fixture_payment));
        set("typ_frei", xb::value(posting::kind::amount_and_date));
        set("own_exp", xb::value(in ? posting::side::income : posting::side::gross));
        set("p_vessel", xb::value(host.fixture_vessel));
        if (in && host.credit_line) {
          const exp_cargo_line& l = *host.credit_line;
          s.notes = "Freight " + l.quantity + " " + l.unit + " at " + l.rate + " " + l.currency +
                    "/" + l.rate_unit;
          set("cur", xb::value(l.currency));
          set("amount", xb::value(l.gross));
        }
      }
      break;
    case exp_mode::received_commission:
      s.item_enabled = false;
      s.item_name_shown = true;
      if (adding) {
        set("dat_exp", today);
        set("r_kod", xb::value(posting::section::payments_in));
        set("kod_chart", xb::value(call.link));
        set("typ", xb::value(r.kod_com_rec));
        set("kuda", xb::value(posting::sub_kind::commission_received));
        set("typ_frei", xb::value(posting::kind::amount_and_date));
        set("own_exp", xb::value(posting::side::income));
        set("p_vessel", xb::value(call.key));
        set("cur", xb::value(r.spr.spr_cur));
        set("cur_acc", xb::value(r.spr.spr_cur));
        set("acct", xb::value(r.spr.spr_acct));
        set("roe", xb::value(1.0));
        set("roe_acc", xb::value(1.0));
        s.notes = call.caption;
      }
      break;
  }
  return s;
}

std::string pays_date_year(const run& r, xb::date d) {
  if (d.empty()) return {};
  const std::string year = std::to_string(d.year());
  const table_decl* t = catalogue_entry_for("EXPENS");
  if (!t) return {};
  std::error_code ec;
  return std::filesystem::exists(table_path(r, *t, "EXPENS", year), ec) ? year : std::string();
}

// ---- the detail panels

exp_panel exp_panel_of(std::string_view section, std::string_view typ_frei) {
  if (xb::trim(section) == posting::section::vessel_owners) return exp_panel::period;
  const std::string_view k = xb::trim(typ_frei);
  if (k == posting::kind::bunker_purchase) return exp_panel::bunker;
  if (k == posting::kind::commission) return exp_panel::commission;
  return exp_panel::none;
}

double commission_amount(double qty, double price) {
  return qty * price / 100;
}

double bunker_amount(double qty, double price) {
  return qty * price;
}

xb::date period_till(xb::date from, double days) {
  return from + static_cast<int>(std::lround(days));
}

// ---- the item's codes

exp_item_effect apply_item(xb::record& rec, const exp_item_codes& item, std::string_view section) {
  exp_item_effect e;
  e.kind_changed = !same(rec["typ_frei"].as_text(), item.typ_frei);
  rec["typ_frei"] = xb::value(item.typ_frei);
  rec["own_exp"] = xb::value(item.own_exp);
  rec["kuda"] = xb::value(item.kuda);
  e.account_allowed = !(same(item.own_exp, posting::side::owners) &&
                        xb::trim(section) != posting::section::vessel_owners);
  return e;
}

bool read_item(run& r, std::string_view typ, exp_item_codes& out) {
  if (xb::is_blank(typ)) return false;
  own_open mtyp(r, "MTYP", {});
  if (!mtyp.is_open()) return false;
  xb::table& t = mtyp.table();
  t.set_order("TYP");
  const std::string key = tag_key(t, {{"typ", xb::trim(typ)}});
  if (!t.seek(xb::value(key)) || t.text("typ") != key) return false;
  out = {std::string(xb::trim(t.text("typ_frei"))), std::string(xb::trim(t.text("own_exp"))),
         std::string(xb::trim(t.text("kuda")))};
  return true;
}

std::string account_currency(run& r, std::string_view acct) {
  if (xb::is_blank(acct)) return {};
  own_open accounts(r, "ACCOUNTS", {});
  if (!accounts.is_open()) return {};
  xb::table& t = accounts.table();
  t.set_order("ACC_ID");
  const std::string key = tag_key(t, {{"acc_id", xb::trim(acct)}});
  if (!t.seek(xb::value(key)) || t.text("acc_id") != key) return {};
  return std::string(xb::trim(t.text("acc_cur")));
}

std::string first_fixture_item(run& r, std::string_view section) {
  own_open mtyp(r, "MTYP", {});
  if (!mtyp.is_open()) return {};
  xb::table& t = mtyp.table();
  t.set_order("TYP");
  const std::string_view s = xb::trim(section);
  for (t.go_top(); !t.eof(); t.skip()) {
    const std::string letters(xb::trim(t.text("razdel")));
    if (!s.empty() && letters.rfind(s, 0) == 0 &&
        xb::trim(t.text("kuda")) == posting::sub_kind::fixture_payment) {
      return std::string(xb::trim(t.text("typ")));
    }
  }
  return {};
}

}  // namespace kelt
