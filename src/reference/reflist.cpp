/*
 * Reads, fills in and changes the password level that REFLIST holds for each classifier. The
 * functions that touch the table follow one path: open REFLIST for themselves, set the order KOD,
 * then seek a key made by reflist_key and padded by sought. An xbase_error on that path is shown
 * through msg, and the caller gets a plain fallback value. The order of reflist_entries is also
 * the order of the levels fill_reflist returns.
 */
#include "reference/reflist.h"

#include <optional>

#include "common/run.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

constexpr size_t key_width = 10;  // REFLIST.kod

// The key as the field holds it: a seek for less would find a longer key beginning so.
xb::value sought(const std::string& key) {
  // "V_NVAL" is sought with four blanks after it.
  return xb::value(xb::padr(key, key_width));
}

// The stored level of the row keyed so, or nullopt when there is none.
std::optional<int> stored_level(xb::table& t, const std::string& key) {
  // The optional keeps "no row" apart from a stored level of 0.
  if (!t.seek(sought(key))) return std::nullopt;
  return static_cast<int>(t.num("pass"));
}

}  // namespace

const std::vector<reflist_entry>& reflist_entries() {
  // Callers address entries by position, so levels and labels must stay in this order. The first
  // 10 characters of each id must be unique, since they are the key of its row.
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
  // Trimmed before the cut, so leading blanks do not use up any of the 10 characters.
  return xb::upper(xb::left(xb::trim(id), key_width));
}

std::string reflist_parent(std::string_view id) {
  const std::string u = xb::upper(xb::trim(id));
  // "V_NTYPPFIXT" is cut to "V_NTYPP", becomes "V_NTYPP_ADM" and gives the key "V_NTYPP_AD". An id
  // with "_ADM" is left out, as its own key already names that row.
  if (u.starts_with("V_NTYP") && u.size() >= 7 && u.find("_ADM") == std::string::npos) {
    return reflist_key(u.substr(0, 7) + "_ADM");
  }
  // "V_NBUDG" is 7 characters long and would be its own parent; only a longer id such as
  // "V_NBUDG*PO" has one.
  if (u.starts_with("V_NBUDG") && u.size() > 7) return "V_NBUDG";
  return {};
}

char reflist_letter(int level) {
  if (level == 1) return 'F';
  if (level == 2) return 'A';
  if (level == 4) return 'E';
  return ' ';
}

int reflist_level(run& r, std::string_view id) {
  own_open t(r, "REFLIST");
  if (!t.is_open()) return 3;
  try {
    xb::table& tb = t.table();
    tb.set_order("KOD");
    // The id's own row wins, even where its parent row holds another level.
    if (const auto own = stored_level(tb, reflist_key(id))) return *own;
    // The lookups' ids ("V_NTYPD", "V_NBUDG*PO" ...) have no row of their own: they are
    // guarded as the classifier is in the references list.
    if (const std::string parent = reflist_parent(id); !parent.empty()) {
      if (const auto listed = stored_level(tb, parent)) return *listed;
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  return 3;
}

std::vector<int> fill_reflist(run& r) {
  own_open t(r, "REFLIST");
  if (!t.is_open()) return {};
  std::vector<int> levels;
  try {
    xb::table& tb = t.table();
    tb.set_order("KOD");
    for (const reflist_entry& e : reflist_entries()) {
      const std::string key = reflist_key(e.id);
      // Each entry adds exactly one level, whether its row is found or appended, so the vector
      // stays in step with the list.
      if (const auto level = stored_level(tb, key)) {
        levels.push_back(*level);
        continue;
      }
      // Starts from a blank record, so the fields not set here are stored blank.
      xb::record row = tb.blank_record();
      row["kod"] = sought(key);
      row["pass"] = xb::value(3);
      // A wait given up leaves the entry without a row; it counts as level 3 all the same.
      add_rec(r, tb, row);
      levels.push_back(3);
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
    // Levels gathered before the error are dropped; the caller gets an empty vector, not a partial
    // one.
    return {};
  }
  return levels;
}

bool set_reflist_level(run& r, std::string_view id, int level) {
  own_open t(r, "REFLIST");
  if (!t.is_open()) return false;
  bool written = false;
  try {
    xb::table& tb = t.table();
    tb.set_order("KOD");
    // The seek comes before the lock because rec_lock is given only the alias: the row has to be
    // the current one by then.
    if (!tb.seek(sought(reflist_key(id)))) return false;
    if (!rec_lock(r, t.alias())) return false;
    try {
      tb.put("pass", xb::value(level));
      written = true;
    } catch (const xb::xbase_error&) {
      // Unlocked before the error travels on, so the row is not held while the outer handler shows
      // its message.
      tb.unlock();
      throw;
    }
    tb.unlock();
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  // Tells whether the put succeeded: an error from the unlock after it is reported, yet the result
  // stays true.
  return written;
}

}  // namespace kelt
