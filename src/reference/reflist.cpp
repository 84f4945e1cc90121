#include "reference/reflist.h"

#include <optional>

#include "data/locks.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

constexpr size_t key_width = 10;  // REFLIST.kod

// The stored level of the row keyed so, or nullopt when there is none.
std::optional<double> stored_level(xb::table& t, const std::string& key) {
  if (!t.seek(xb::value(key))) return std::nullopt;
  return t.num("pass");
}

std::string without_adm(std::string_view id) {
  std::string s(id);
  if (s.ends_with("_ADM")) s.resize(s.size() - 4);
  return s;
}

}  // namespace

const std::vector<reflist_entry>& reflist_entries() {
  static const std::vector<reflist_entry> entries{
      {"Account List", "V_NACCT_ADM"},
      {"Bunker Expenses", "V_NTYPB_ADM"},
      {"Canal Expenses", "V_NTYPC_ADM"},
      {"Port Expenses", "V_NTYPD_ADM"},
      {"Despatch", "V_NTYPL_ADM"},
      {"Demurrage", "V_NTYPR_ADM"},
      {"Other Expenses in Ports", "V_NTYPO_ADM"},
      {"Vessel Expenses (Owner's)", "V_NTYPV_ADM"},
      {"Vessel Expenses (Gross)", "V_NTYPG_ADM"},
      {"Pays IN", "V_NTYPZ_ADM"},
      {"Pays OUT", "V_NTYPS_ADM"},
      {"Hire Paid", "V_NTYPP_ADM"},
      {"Hire Received", "V_NTYPH_ADM"},
      {"Budget Lines", "V_NBUDG"},
      {"Budget Groups", "V_NBUDP"},
      {"Currency Rates on Date Base", "V_NCURV"},
      {"Currency Rates on Fixture Base", "V_NCURF"},
      {"Ports", "V_NPORTS"},
      {"Vessels", "V_NSHIP"},
      {"Companies", "V_NFIRM"},
      {"Cargoes", "V_NCARG"},
      {"Countries", "V_NSTRAN"},
      {"Currencies", "V_NVAL"},
      {"Units Of Cargo Quantity", "V_NEDG"},
      {"Units Of Freight Rates", "V_NFRED"},
      {"Units Of Loading/Discharging Rate", "V_NLDRED"},
      {"Units Of Demurrage", "V_NDMED"},
      {"Units Of Despatch", "V_NDSED"},
      {"Units Of Timecharter", "V_NTCED"},
      {"Loading/Discharging Terms", "V_NTERMS"},
      {"Bunker Types", "V_NOILTYPE"},
      {"BSS Types", "V_NBSED"},
  };
  return entries;
}

std::string reflist_key(std::string_view id) {
  return xb::padr(xb::upper(xb::left(id, key_width)), key_width);
}

const reflist_entry* reflist_entry_of(std::string_view id) {
  const std::string asked = xb::upper(id);
  const reflist_entry* best = nullptr;
  size_t best_size = 0;
  for (const reflist_entry& e : reflist_entries()) {
    const std::string base = without_adm(e.id);
    if (asked.starts_with(base) && base.size() > best_size) {
      best = &e;
      best_size = base.size();
    }
  }
  return best;
}

char reflist_letter(double level) {
  if (level == 1) return 'F';
  if (level == 2) return 'A';
  if (level == 4) return 'E';
  return ' ';
}

double reflist_level(run& r, std::string_view id) {
  own_open t(r, "REFLIST");
  if (!t.is_open()) return 3;
  try {
    xb::table& tb = t.table();
    tb.set_order("KOD");
    if (const auto own = stored_level(tb, reflist_key(id))) return *own;
    // The lookups' ids ("V_NTYPD", "V_NBUDG*PO" ...) have no row of their own: they are
    // guarded as the classifier is in the references list.
    if (const reflist_entry* e = reflist_entry_of(id)) {
      if (const auto listed = stored_level(tb, reflist_key(e->id))) return *listed;
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  return 3;
}

std::vector<double> fill_reflist(run& r) {
  own_open t(r, "REFLIST");
  if (!t.is_open()) return {};
  std::vector<double> levels;
  try {
    xb::table& tb = t.table();
    tb.set_order("KOD");
    for (const reflist_entry& e : reflist_entries()) {
      const std::string key = reflist_key(e.id);
      if (const auto level = stored_level(tb, key)) {
        levels.push_back(*level);
        continue;
      }
      xb::record row = tb.blank_record();
      row["kod"] = xb::value(key);
      row["pass"] = xb::value(3);
      // A wait given up leaves the entry without a row; it counts as level 3 all the same.
      add_rec(r, tb, row);
      levels.push_back(3);
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
    return {};
  }
  return levels;
}

bool set_reflist_level(run& r, std::string_view id, double level) {
  own_open t(r, "REFLIST");
  if (!t.is_open()) return false;
  bool written = false;
  try {
    xb::table& tb = t.table();
    tb.set_order("KOD");
    if (!tb.seek(xb::value(reflist_key(id)))) return false;
    if (!rec_lock(r, t.alias())) return false;
    try {
      tb.put("pass", xb::value(level));
      written = true;
    } catch (const xb::xbase_error&) {
      tb.unlock();
      throw;
    }
    tb.unlock();
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  return written;
}

}  // namespace kelt
