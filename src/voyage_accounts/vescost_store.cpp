/*
 * Reads, rewrites and deletes the cost items of a running cost period, which are VESPAYS rows tied
 * to it by v_kod, and lists the item types that may be offered for it. Functions open VESPAYS or
 * MTYP for themselves through own_open, while the period's own table is taken by alias, already
 * standing on its row. Rewriting and deleting share one erasing step, which comes before new rows
 * are added or the period row goes.
 */
#include "voyage_accounts/vescost_store.h"

#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// The lower-cased name of a budget section by its letter; "" for a letter not among them.
std::string section_name(const run& r, char letter) {
  // str_bud and nmrbud run in parallel: the letter's position in the first is the index of its
  // name in the second, which may be the shorter.
  const size_t i = r.str_bud.find(letter);
  if (i == std::string::npos || i >= r.nmrbud.size()) return {};
  return xb::lower(xb::trim(r.nmrbud[i]));
}

// Deletes the items of a period in an open VESPAYS; false when a lock was given up.
bool erase_items(run& r, own_open& pays, std::string_view v_kod) {
  xb::table& t = pays.table();
  t.set_order("V_KOD");
  const std::string key = tag_key(t, {{"v_kod", v_kod}});
  // A deleted row leaves the walk, so each pass seeks the next one afresh.
  while (t.seek(xb::value(key)) && t.text("v_kod") == key) {
    if (!rec_lock(r, pays.alias())) return false;
    t.remove();
    t.unlock();
  }
  return true;
}

}  // namespace

std::vector<offered_type> offered_item_types(run& r) {
  std::vector<offered_type> types;
  own_open mtyp(r, "MTYP");
  if (!mtyp.is_open()) return types;
  xb::table& t = mtyp.table();
  t.set_order("ACC_NAME");
  const std::string for_v = section_name(r, 'D');
  const std::string for_others = section_name(r, 'O');
  for (t.go_top(); !t.eof(); t.skip()) {
    if (xb::trim(t.text("own_exp")) != "O") continue;
    const std::string razdel(xb::trim(t.text("razdel")));
    const bool vessel = razdel.find('V') != std::string::npos;
    // V anywhere wins; otherwise only the first letter counts. "CV" takes the name of section D,
    // "CX" that of section O, and "XC" or a blank is skipped.
    if (!vessel &&
        (razdel.empty() || std::string_view("DCOB").find(razdel[0]) == std::string::npos)) {
      continue;
    }
    types.push_back({t.text("typ"), std::string(xb::trim_right(t.text("acc_name"))),
                     vessel ? for_v : for_others});
  }
  return types;
}

std::string item_text(const offered_type& t) {
  return xb::padr(t.acc_name, 30) + " " + t.section;
}

std::vector<cost_item> period_items(run& r, std::string_view v_kod) {
  std::vector<cost_item> items;
  if (xb::is_blank(v_kod)) return items;
  own_open pays(r, "VESPAYS");
  if (!pays.is_open()) return items;
  xb::table& t = pays.table();
  t.set_order("V_KOD");
  const std::string key = tag_key(t, {{"v_kod", v_kod}});
  // The seek's answer is not tested: the loop's own check of end and key stops at once for a
  // period without items.
  for (t.seek(xb::value(key)); !t.eof() && t.text("v_kod") == key; t.skip()) {
    items.push_back({std::string(xb::trim_right(t.text("p_name"))), t.num("p_cost")});
  }
  return items;
}

bool write_period_items(run& r, std::string_view v_kod, const std::vector<cost_item>& items) {
  if (xb::is_blank(v_kod)) return false;
  own_open pays(r, "VESPAYS");
  if (!pays.is_open() || !erase_items(r, pays, v_kod)) return false;
  xb::table& t = pays.table();
  for (const cost_item& item : items) {
    xb::record rec = t.blank_record();
    rec["v_kod"] = xb::value(std::string(v_kod));
    rec["p_name"] = xb::value(item.p_name);
    rec["p_cost"] = xb::value(item.p_cost);
    if (!add_rec(r, t, rec)) return false;
  }
  return true;
}

bool delete_period(run& r, std::string_view alias) {
  xb::table& periods = r.areas.get(alias);
  if (periods.eof()) return false;
  const std::string v_kod = periods.text("v_kod");
  {
    // The items go first, so a refused item lock leaves the period row standing with the key of
    // the items that remain.
    own_open pays(r, "VESPAYS");
    if (pays.is_open() && !erase_items(r, pays, v_kod)) return false;
  }
  d_rec(r, "VESPAYS");
  if (!rec_lock(r, alias)) return false;
  // Tested under the lock, as another user may have deleted the row before it was won.
  if (!periods.deleted()) periods.remove();
  periods.unlock();
  d_rec(r, "VESCOST");
  return true;
}

double items_total(const std::vector<cost_item>& items) {
  double total = 0;
  for (const cost_item& i : items) total += i.p_cost;
  return total;
}

double cost_per_day(double totcost, double runds) {
  return runds == 0 ? 0 : totcost / runds;
}

std::string amount_text(double amount) {
  return xb::str(amount, 12, 2);
}

}  // namespace kelt
