#include "data/postings.h"

#include "data/locks.h"
#include "data/own_open.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

bool same_code(std::string_view a, std::string_view b) {
  return xb::trim(a) == xb::trim(b);
}

bool one_of(std::string_view code, std::string_view codes) {
  const std::string_view c = xb::trim(code);
  return c.size() == 1 && codes.find(c) != std::string_view::npos;
}

// The current row, locked, deleted and unlocked. False when the lock was given up or another
// user deleted the row first.
bool remove_current(run& r, std::string_view alias, xb::table& t) {
  if (!rec_lock(r, alias)) return false;
  const bool there = !t.deleted();
  if (there) t.remove();
  t.unlock();
  return there;
}

}  // namespace

std::string tag_key(const xb::table& t,
                    std::initializer_list<std::pair<std::string_view, std::string_view>> parts) {
  std::string key;
  for (const auto& [field, text] : parts) {
    const int i = t.fields().find(field);
    key += xb::padr(text, i < 0 ? text.size() : t.fields()[static_cast<size_t>(i)].width);
  }
  return key;
}

std::string append_posting(run& r, std::string_view alias, xb::record rec) {
  xb::table& t = r.areas.get(alias);
  const std::string key = new_name(r, "PAYV");
  rec["p_kod"] = xb::value(key);
  if (!add_rec(r, t, rec)) return {};
  return key;
}

bool find_posting(run& r, std::string_view alias, std::string_view p_kod) {
  xb::table& t = r.areas.get(alias);
  if (xb::is_blank(p_kod)) return false;
  keep_place place(t);
  t.set_order("P_KOD");
  const std::string key = tag_key(t, {{"p_kod", p_kod}});
  if (!t.seek(xb::value(key)) || t.text("p_kod") != key) return false;
  place.stay();
  return true;
}

bool rewrite_posting(run& r, std::string_view alias, const xb::record& rec) {
  xb::table& t = r.areas.get(alias);
  if (!find_posting(r, alias, rec["p_kod"].as_text())) return false;
  if (!rec_lock(r, alias)) return false;
  const bool there = !t.deleted();
  if (there) t.gather(rec);
  t.unlock();
  return there;
}

bool delete_posting(run& r, std::string_view alias, std::string_view p_kod) {
  xb::table& t = r.areas.get(alias);
  if (!find_posting(r, alias, p_kod)) return false;
  const bool deleted = remove_current(r, alias, t);
  if (deleted) d_rec(r, "EXPENS");
  return deleted;
}

std::vector<std::string> family_children(run& r, std::string_view alias,
                                         std::string_view parent_key) {
  xb::table& t = r.areas.get(alias);
  keep_place place(t);
  if (!find_posting(r, alias, parent_key)) return {};
  const std::string parent = t.text("p_kod");
  const std::string r_kod = t.text("r_kod");
  const std::string kod_act = t.text("kod_act");

  // A hire payment's deductions stand in section Q of its fixture and hire record; a voyage's
  // families in their section of the voyage; the others in their section of the fixture.
  const bool hire = one_of(r_kod, "PH");
  const bool by_voyage = !hire && !xb::is_blank(t.text("kod_voy"));
  const std::string link_field = by_voyage ? "kod_voy" : "kod_chart";
  const std::string link = t.text(link_field);
  const std::string section = hire ? std::string(posting::section::balances) : r_kod;
  t.set_order(by_voyage ? "KOD_VOY" : "KOD_CHART");

  std::vector<std::string> children;
  const std::string key =
      tag_key(t, {{link_field, link}, {"r_kod", section}, {"kod_act", kod_act}});
  for (t.seek(xb::value(key)); !t.eof() && t.text(link_field) == link &&
                               t.text("r_kod") == section && t.text("kod_act") == kod_act;
       t.skip()) {
    if (t.text("pp_kod") == parent && t.text("p_kod") != parent) {
      children.push_back(t.text("p_kod"));
    }
  }
  return children;
}

int delete_family(run& r, std::string_view alias, std::string_view parent_key) {
  xb::table& t = r.areas.get(alias);
  if (!find_posting(r, alias, parent_key)) return 0;
  std::vector<std::string> keys = family_children(r, alias, parent_key);
  keys.push_back(t.text("p_kod"));
  int deleted = 0;
  for (const std::string& key : keys) {
    if (find_posting(r, alias, key) && remove_current(r, alias, t)) ++deleted;
  }
  if (deleted > 0) d_rec(r, "EXPENS");
  return deleted;
}

bool deleted_postings::has(std::string_view section) const {
  return one_of(section, sections);
}

deleted_postings delete_voyage_postings(run& r, std::string_view year, std::string_view kod_voy,
                                        std::string_view sections, std::string_view kod_act) {
  deleted_postings result;
  if (xb::is_blank(kod_voy)) return result;
  own_open expens(r, "EXPENS", {.year = year});
  if (!expens.is_open()) return result;
  xb::table& t = expens.table();
  t.set_order("KOD_VOY");
  const bool one_call = !xb::is_blank(kod_act);
  const std::string voyage = tag_key(t, {{"kod_voy", kod_voy}});
  const std::string call = tag_key(t, {{"kod_act", kod_act}});
  for (const char c : sections) {
    const std::string section(1, c);
    const std::string key = voyage + section + (one_call ? call : std::string());
    int here = 0;
    // A deleted row leaves the walk, so each pass seeks the next one afresh.
    while (t.seek(xb::value(key)) && t.text("kod_voy") == voyage && t.text("r_kod") == section &&
           (!one_call || t.text("kod_act") == call)) {
      if (!rec_lock(r, expens.alias())) break;
      t.remove();
      t.unlock();
      ++here;
    }
    if (here > 0) {
      result.count += here;
      result.sections += section;
    }
  }
  expens.close();
  if (result.count > 0) d_rec(r, "EXPENS");
  return result;
}

deleted_postings delete_port_call_postings(run& r, std::string_view year, std::string_view kod_voy,
                                           std::string_view kod_act) {
  if (xb::is_blank(kod_act)) return {};
  return delete_voyage_postings(r, year, kod_voy, posting::section::of_port_call, kod_act);
}

posting_money with_account(double amount, std::string_view cur, std::string_view cur_acc,
                           std::string_view base, double roe, double roe_acc) {
  posting_money m;
  m.amount = amount;
  m.roe = same_code(cur, cur_acc) ? 1 : roe;
  m.roe_acc = same_code(cur_acc, base) ? 1 : roe_acc;
  m.amount_acc = m.amount * m.roe;
  m.amount_dm = m.amount_acc * m.roe_acc;
  return m;
}

posting_money without_account(without_account_form form, double amount, double roe_acc) {
  posting_money m;
  m.amount = amount;
  m.roe = 1;
  m.roe_acc = roe_acc;
  m.amount_acc = form == without_account_form::freight_receipt ? amount : 0;
  m.amount_dm = amount * roe_acc;
  return m;
}

double rate_from(double to_amount, double from_amount) {
  return from_amount == 0 ? 0 : to_amount / from_amount;
}

posting_money share_of(const posting_money& parent, double percent) {
  posting_money m = parent;
  m.amount = parent.amount * percent / 100;
  m.amount_acc = parent.amount_acc * percent / 100;
  m.amount_dm = parent.amount_dm * percent / 100;
  return m;
}

posting_money money_of(const xb::table& t) {
  return {t.num("amount"), t.num("roe"), t.num("amount_acc"), t.num("roe_acc"), t.num("amount_dm")};
}

posting_money money_of(const xb::record& rec) {
  return {rec["amount"].as_number(), rec["roe"].as_number(), rec["amount_acc"].as_number(),
          rec["roe_acc"].as_number(), rec["amount_dm"].as_number()};
}

void put_money(xb::record& rec, const posting_money& m) {
  rec["amount"] = xb::value(m.amount);
  rec["roe"] = xb::value(m.roe);
  rec["amount_acc"] = xb::value(m.amount_acc);
  rec["roe_acc"] = xb::value(m.roe_acc);
  rec["amount_dm"] = xb::value(m.amount_dm);
}

in_balance balance_effect(std::string_view r_kod, std::string_view own_exp,
                          std::string_view typ_frei, std::string_view p_vessel) {
  namespace s = posting::section;
  if (same_code(r_kod, s::balances) && same_code(p_vessel, posting::saldo)) {
    return in_balance::opening;
  }
  if (same_code(r_kod, s::payments_in)) return in_balance::adds;
  if (one_of(r_kod, "SVG")) return in_balance::subtracts;
  if (same_code(own_exp, posting::side::income) && one_of(r_kod, "FRH")) return in_balance::adds;
  if (one_of(own_exp, "GC") && one_of(r_kod, "DCOBLRFP")) return in_balance::subtracts;
  if (same_code(r_kod, s::balances) && one_of(typ_frei, "NCIOKM")) return in_balance::subtracts;
  return in_balance::none;
}

in_balance balance_effect(const xb::table& t) {
  return balance_effect(t.text("r_kod"), t.text("own_exp"), t.text("typ_frei"), t.text("p_vessel"));
}

}  // namespace kelt
