/*
 * Looks up and stores distances between two ports, by sea and by river. Both classes work alike:
 * seek_pair puts the table on the pair's row, find reads it, and store either rewrites that row
 * under a lock or appends a new one, returning what was there before. They differ in direction:
 * the sea search tries both orders of the codes, the river search only the one given. Table errors
 * end here as a stop message and a zero or the old value. The free functions wrap one call each
 * around a table opened for it.
 */
#include "reference/disp12.h"

#include <cstdlib>

#include "data/locks.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

constexpr size_t code_width = 4;  // kodp1, kodp2: PORTS.kod_port

// Codes are compared by their bytes' values: keys drawn by the counters are bytes 15 to 255.
bool sorts_first(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // A plain char may be signed: byte 200 would then compare as -56 and sort below "A" (65).
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb;
  }
  // Codes equal over their common length count as in order, so the caller does not swap them.
  return true;
}

// Runs a write on the row the table stands on under its record lock.
template <class Write>
bool write_locked(run& r, const own_open& t, Write write) {
  // When no lock is had, nothing is written and the caller reports the failure.
  if (!rec_lock(r, t.alias())) return false;
  xb::table& tb = t.table();
  try {
    write(tb);
  } catch (const xb::xbase_error&) {
    // The lock is released before the error travels on, so a refused value does not leave the row
    // locked.
    tb.unlock();
    throw;
  }
  tb.unlock();
  return true;
}

// A store that did not happen: a value that does not fit, or a wait given up.
void not_saved(run& r, const char* table, const std::string& reason) {
  msg::current().stop("Distance Was Not Saved In " + std::string(table) + " ..." +
                          (reason.empty() ? "" : "\n" + reason),
                      r.prg_name);
}

}  // namespace

std::string port_code(std::string_view code) {
  return xb::padr(code, code_width);
}

// ---- sea

sea_distances::sea_distances(run& r) : r_(r), t_(r, "DISTPORT") {}

// The key is both codes padded to four characters and joined. For "B002" and "A001" it seeks
// "A001B002" first and, failing that, "B002A001". On success the table stands on the row, which
// find and store rely on.
bool sea_distances::seek_pair(std::string_view mp1, std::string_view mp2) {
  if (!is_open()) return false;
  std::string a = port_code(mp1);
  std::string b = port_code(mp2);
  if (!sorts_first(a, b)) std::swap(a, b);
  xb::table& tb = t_.table();
  tb.set_order("DIST12");
  return tb.seek(xb::value(a + b)) || tb.seek(xb::value(b + a));
}

// The result 0 stands for equal codes, for a pair with no row and for a table error alike; only
// the error also shows a message.
double sea_distances::find(std::string_view mp1, std::string_view mp2) {
  if (port_code(mp1) == port_code(mp2)) return 0;
  try {
    return seek_pair(mp1, mp2) ? t_.table().num("distance") : 0;
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r_.prg_name);
    return 0;
  }
}

double sea_distances::store(std::string_view mp1, std::string_view mp2, double d12) {
  if (!is_open() || port_code(mp1) == port_code(mp2)) return 0;
  double before = 0;
  bool stored = false;
  std::string reason;
  try {
    xb::table& tb = t_.table();
    if (seek_pair(mp1, mp2)) {
      // Read ahead of the write, so the old distance is returned even when the store fails.
      before = tb.num("distance");
      stored = write_locked(r_, t_, [d12](xb::table& row) { row.put("distance", xb::value(d12)); });
    } else {
      xb::record row = tb.blank_record();
      // The codes go in as the caller ordered them, not sorted, which is why seek_pair has to try
      // both orders.
      row["kodp1"] = xb::value(port_code(mp1));
      row["kodp2"] = xb::value(port_code(mp2));
      row["distance"] = xb::value(d12);
      stored = add_rec(r_, tb, row);
    }
  } catch (const xb::xbase_error& e) {
    reason = e.what();
  }
  if (!stored) not_saved(r_, "DISTPORT", reason);
  return before;
}

double disp12(run& r, std::string_view mp1, std::string_view mp2) {
  // Tested before the table is opened, so equal codes cost no opening.
  if (port_code(mp1) == port_code(mp2)) return 0;
  sea_distances d(r);
  return d.find(mp1, mp2);
}

double disp12(run& r, std::string_view mp1, std::string_view mp2, double d12) {
  if (port_code(mp1) == port_code(mp2)) return 0;
  sea_distances d(r);
  return d.store(mp1, mp2, d12);
}

// ---- river

std::string river_text(const river_hours& h) {
  // For example 12.5 and 3 give " 12.500  3.000"; the padding keeps the second number at a fixed
  // place for river_hours_of.
  return xb::str(h.sea, 7, 3) + xb::str(h.port, 7, 3);
}

river_hours river_hours_of(std::string_view text) {
  const std::string s(text);
  river_hours h;
  h.sea = std::atof(s.substr(0, 7).c_str());
  // A text of 14 characters or more gives its last seven; one of 8 to 13 gives whatever follows
  // the seventh; a shorter one leaves port at 0.
  if (s.size() > 7) h.port = std::atof(s.substr(s.size() >= 14 ? s.size() - 7 : 7).c_str());
  return h;
}

river_distances::river_distances(run& r) : r_(r), t_(r, "DIST_RIV") {}

// There is a single seek, in the order given, so the passage back needs a row of its own.
bool river_distances::seek_pair(std::string_view mp1, std::string_view mp2) {
  if (!is_open()) return false;
  xb::table& tb = t_.table();
  tb.set_order("DIST12");
  return tb.seek(xb::value(port_code(mp1) + port_code(mp2)));
}

river_hours river_distances::find(std::string_view mp1, std::string_view mp2) {
  if (port_code(mp1) == port_code(mp2)) return {};
  try {
    if (!seek_pair(mp1, mp2)) return {};
    return {t_.table().num("hrs_sea"), t_.table().num("hrs_port")};
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r_.prg_name);
    return {};
  }
}

river_hours river_distances::store(std::string_view mp1, std::string_view mp2,
                                   const river_hours& h) {
  if (!is_open() || port_code(mp1) == port_code(mp2)) return {};
  // Starts as zeros, which is what a passage without a row returns after being appended.
  river_hours before;
  bool stored = false;
  std::string reason;
  try {
    xb::table& tb = t_.table();
    if (seek_pair(mp1, mp2)) {
      before = {tb.num("hrs_sea"), tb.num("hrs_port")};
      // Both hours in one write, so a refused value leaves the row as it was.
      stored = write_locked(r_, t_, [&h](xb::table& t) {
        xb::record row = t.scatter();
        row["hrs_sea"] = xb::value(h.sea);
        row["hrs_port"] = xb::value(h.port);
        t.gather(row);
      });
    } else {
      xb::record row = tb.blank_record();
      row["kodp1"] = xb::value(port_code(mp1));
      row["kodp2"] = xb::value(port_code(mp2));
      row["hrs_sea"] = xb::value(h.sea);
      row["hrs_port"] = xb::value(h.port);
      stored = add_rec(r_, tb, row);
    }
  } catch (const xb::xbase_error& e) {
    reason = e.what();
  }
  if (!stored) not_saved(r_, "DIST_RIV", reason);
  return before;
}

std::string disp_riv12(run& r, std::string_view mp1, std::string_view mp2) {
  // Equal codes still give the full 14 characters, with both numbers zero, so callers can cut the
  // text as usual.
  if (port_code(mp1) == port_code(mp2)) return river_text({});
  river_distances d(r);
  return river_text(d.find(mp1, mp2));
}

std::string disp_riv12(run& r, std::string_view mp1, std::string_view mp2, double hs12,
                       double hp12) {
  if (port_code(mp1) == port_code(mp2)) return river_text({});
  river_distances d(r);
  return river_text(d.store(mp1, mp2, {hs12, hp12}));
}

}  // namespace kelt
