#include "voyages/period_math.h"

#include <algorithm>
#include <cstdlib>

#include "common/text_helpers.h"
#include "common/time_helpers.h"
#include "data/own_open.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

std::string overlap_text(const xb::datetime& from, const xb::datetime& till) {
  return " FROM " + from.text() + "  TILL " + till.text() + "**" + wd(minus_d(from, till), 7, 3);
}

// Reads one number of a w.3 text from pos on (leading blanks skipped) and moves pos past it.
// The three decimals end it, so two numbers too wide to keep a blank between them still part.
double take_number(std::string_view s, size_t& pos) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
  const size_t start = pos;
  const size_t dot = s.find('.', pos);
  if (dot == std::string_view::npos) {
    pos = s.size();
  } else {
    pos = std::min(s.size(), dot + 4);
  }
  return std::strtod(std::string(s.substr(start, pos - start)).c_str(), nullptr);
}

}  // namespace

std::string interv(const xb::datetime& d1_fr, const xb::datetime& d1_to, const xb::datetime& d2_fr,
                   const xb::datetime& d2_to) {
  if (minus_d(d2_to, d1_fr) >= 0) return {};
  if (minus_d(d1_to, d2_fr) >= 0) return {};
  if (minus_d(d1_fr, d2_fr) >= 0 && minus_d(d2_to, d1_to) >= 0) return overlap_text(d2_fr, d2_to);
  if (minus_d(d2_fr, d1_fr) >= 0 && minus_d(d1_to, d2_to) >= 0) return overlap_text(d1_fr, d1_to);
  if (minus_d(d2_fr, d1_fr) >= 0) return overlap_text(d1_fr, d2_to);
  if (minus_d(d1_to, d2_to) >= 0) return overlap_text(d2_fr, d1_to);
  return {};
}

double interv_days(std::string_view overlap) {
  const size_t mark = overlap.find("**");
  if (mark == std::string_view::npos) return 0;
  size_t pos = mark + 2;
  return take_number(overlap, pos);
}

std::vector<port_stay> voyage_calls(run& r, std::string_view kod_voy, std::string_view year) {
  std::vector<port_stay> calls;
  own_open act(r, "ACT_VOY", {.year = year});
  if (!act.is_open()) return calls;
  xb::table& t = act.table();
  t.set_order("ACT_VOY");
  const std::string key = xb::padr(kod_voy, 4);
  for (t.seek(xb::value(key)); !t.eof() && t.text("kod_voy") == key; t.skip()) {
    calls.push_back({t.dtm("arriv"), t.dtm("depart")});
  }
  return calls;
}

std::string interv_root(const xb::datetime& cf_vdate, const std::vector<port_stay>& calls,
                        const xb::datetime& d_from, const xb::datetime& d_till) {
  double sea = 0;
  double port = 0;
  if (minus_d(d_from, d_till) > 0) {
    xb::datetime prev;
    for (const port_stay& c : calls) {
      sea += interv_days(interv(prev.empty() ? cf_vdate : prev, c.arriv, d_from, d_till));
      port += interv_days(interv(c.arriv, c.depart, d_from, d_till));
      prev = c.depart;
    }
  }
  if (sea == 0 && port == 0) return {};
  return wd(sea, 7, 3) + wd(port, 7, 3);
}

std::string interv_root(run& r, std::string_view year, std::string_view kod_voy,
                        const xb::datetime& cf_vdate, const xb::datetime& d_from,
                        const xb::datetime& d_till) {
  if (minus_d(d_from, d_till) <= 0) return {};
  return interv_root(cf_vdate, voyage_calls(r, kod_voy, year), d_from, d_till);
}

sea_port_days read_interv_root(std::string_view text) {
  sea_port_days d;
  if (xb::is_blank(text)) return d;
  size_t pos = 0;
  d.sea = take_number(text, pos);
  d.port = take_number(text, pos);
  return d;
}

double est_vescost(run& r, std::string_view mves, xb::date mdate) {
  if (mdate.empty()) return 0;
  own_open costs(r, "VESCOST");
  if (!costs.is_open()) return 0;
  xb::table& t = costs.table();
  t.set_order("VESSEL");
  const std::string key = xb::padr(mves, 20);
  // The tag orders by start date, an empty start first.
  for (t.seek(xb::value(key)); !t.eof() && t.text("vessel") == key; t.skip()) {
    const xb::date from = t.dat("dfrom");
    const xb::date to = t.dat("dto");
    if ((from.empty() || from <= mdate) && !to.empty() && mdate <= to) return t.num("cost");
  }
  return 0;
}

}  // namespace kelt
