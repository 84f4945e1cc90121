#include "voyages/route_days.h"

#include "common/text_helpers.h"
#include "common/time_helpers.h"
#include "data/catalogue.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "data/print_bas.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyages/period_math.h"

namespace kelt {

namespace {

using opt = print_bas::opt_text;

std::string when(const xb::datetime& t) {
  return t.empty() ? std::string() : t.text();
}

// A row of a kind, filled at once.
void put_row(print_bas& p, std::string_view id, std::string_view text, const opt& zag,
             const opt& amo, const std::vector<opt>& cols) {
  p.new_plist("", id);
  p.new_plist(text, {}, zag, amo, cols);
}

void heading(print_bas& p, std::string_view zag) {
  put_row(p, "OFF_ZAG", "", std::string(zag), std::string("Days"), {});
}

// A sheltering or time-off period's row; days empty for the question-mark row of a period
// that counts nothing, whose time text is given.
void period_row(print_bas& p, const route_period& s, std::optional<double> days,
                std::string_view unknown_times) {
  const std::string amo = (days ? wd(*days, 7, 3) : std::string("?????")) + " ds";
  const std::string times =
      days ? when(s.d_from) + " /" + when(s.d_till) : std::string(unknown_times);
  put_row(p, "OFF_DET", s.name_port, {}, amo, {times, s.s_note});
}

std::string status_text(std::string_view st) {
  if (st == "L") return " Load  ";
  if (st == "D") return " Disch ";
  if (st == "C") return " Canal ";
  if (st == "T") return " Transit ";
  return std::string(9, ' ');
}

bool later_discharge(const std::vector<route_call>& calls, size_t i) {
  for (size_t k = i + 1; k < calls.size(); ++k) {
    if (calls[k].st_port == "D") return true;
  }
  return false;
}

// The laden flag after call i: a load call sets it, a discharge call keeps it only while a
// later discharge call follows.
bool laden_after(const std::vector<route_call>& calls, size_t i, bool laden) {
  if (calls[i].st_port == "L") return true;
  if (calls[i].st_port == "D") return later_discharge(calls, i);
  return laden;
}

// Starts not before from and ends not after till (an empty time satisfies either test).
bool within(const route_period& s, const xb::datetime& from, const xb::datetime& till) {
  return minus_d(from, s.d_from) >= 0 && minus_d(s.d_till, till) >= 0;
}

void split_off(const std::vector<port_stay>& stays, const route_days& route,
               const xb::datetime& from, const xb::datetime& till, off_days& out) {
  const sea_port_days d = read_interv_root(interv_root(route.cf_vdate, stays, from, till));
  out.mdur_off_sea += d.sea;
  out.mdur_off_port += d.port;
}

}  // namespace

void print_route(print_bas& list, std::string_view vessel, std::string_view num_voy,
                 std::string_view v_fixtn) {
  put_row(list, "ROUTE",
          std::string(xb::trim(vessel)) + "  Voy " + std::string(xb::trim(num_voy)) + "  Fixt " +
              std::string(xb::trim(v_fixtn)),
          {}, {}, {});
}

std::string commenced_words(const xb::datetime& cf_vdate) {
  return "Voyage COMMENCED " + when(cf_vdate) + " ";
}

std::string completed_words(const xb::datetime& end_voy) {
  return "Voyage COMPLETED  " + when(end_voy) + " ";
}

route_days br_d_route(const xb::datetime& commen_day, const std::vector<route_call>& calls,
                      const std::vector<route_period>& shelter, print_bas* list,
                      const voy_det_writer& voy_det) {
  route_days out;
  out.cf_vdate = commen_day.empty() && !calls.empty() ? calls.front().arriv : commen_day;
  out.end_voy = out.cf_vdate;

  bool laden = false;
  for (size_t i = 0; i < calls.size(); ++i) {
    const route_call& c = calls[i];
    const double sea = minus_d(out.end_voy, c.arriv);
    const double port = minus_d(c.arriv, c.depart);
    if (c.st_port == "L" && out.l_port.empty()) out.l_port = c.kod_port;
    if (c.st_port == "D") {
      if (!c.depart.empty()) out.isd = true;
      out.d_port = c.kod_port;
    }
    (laden ? out.e_sq1 : out.e_bq1) += sea;
    out.e_pq1 += port;
    if (list) {
      double sheltered = 0;
      for (const route_period& s : shelter) {
        const double len = minus_d(s.d_from, s.d_till);
        if (len > 0 && within(s, out.end_voy, c.arriv)) sheltered += len;
      }
      std::string sea_text = wd_left(sea, 7, 3);
      if (sheltered > 0) sea_text += "(" + wd_left(sheltered, 7, 3) + ")";
      put_row(*list, "ROAT", status_text(c.st_port), {}, {},
              {c.name_port, when(c.arriv), when(c.depart), sea_text, wd(port, 7, 3)});
    }
    laden = laden_after(calls, i, laden);
    out.end_voy = c.depart;
  }

  if (list && voy_det) {
    voy_det(*list, commenced_words(out.cf_vdate), false);
    voy_det(*list, completed_words(out.end_voy), true);
  }

  if (list && !shelter.empty()) heading(*list, "SHELTERING");
  for (const route_period& s : shelter) {
    const double days = minus_d(s.d_from, s.d_till);
    if (days <= 0) {
      // Its end before its start: shown for mending, counted nowhere.
      if (list) period_row(*list, s, std::nullopt, "??.??.???? ??:?\?/??.??.???? ??:??");
      continue;
    }
    bool in_leg_laden = false;
    xb::datetime previous = out.cf_vdate;
    for (size_t i = 0; i < calls.size(); ++i) {
      if (within(s, previous.empty() ? out.cf_vdate : previous, calls[i].arriv)) {
        if (list) period_row(*list, s, days, {});
        out.e_tq1 += days;
        (in_leg_laden ? out.e_sq1 : out.e_bq1) -= days;
        break;
      }
      previous = calls[i].depart;
      in_leg_laden = laden_after(calls, i, in_leg_laden);
    }
  }
  return out;
}

off_days br_d_off(const off_input& in, const route_days& route,
                  const std::vector<route_call>& calls, print_bas* list) {
  off_days out;
  std::vector<port_stay> stays;
  for (const route_call& c : calls) stays.push_back({c.arriv, c.depart});
  if (in.v_stch == "I" && in.hire_lines) {
    for (const off_hire_line& l : *in.hire_lines) {
      if (l.typ_frei != "D") continue;
      // A line ending before it starts would overlap by negative days and lengthen the
      // voyage: it overlaps nothing.
      const std::string overlap = minus_d(l.l_dfrom, l.l_dto) > 0
                                      ? interv(route.cf_vdate, route.end_voy, l.l_dfrom, l.l_dto)
                                      : std::string();
      if (!overlap.empty()) {
        if (list && out.mdur_off == 0) heading(*list, "OFF HIRE");
        if (list) {
          const std::string last6 = overlap.size() >= 6 ? overlap.substr(overlap.size() - 6) : "";
          put_row(*list, "OFF_DET", xb::left(overlap, 45), {}, last6 + " ds",
                  {std::string(), l.l_note});
        }
        out.mdur_off += interv_days(overlap);
      }
      if (in.spr_offbunjux) split_off(stays, route, l.l_dfrom, l.l_dto, out);
    }
  }
  if (in.v_stch == "S" || (in.v_stch == "I" && in.spr_tchjux)) {
    if (list && !in.time_off.empty()) heading(*list, "TIME OFF FOR OWNERS ACCOUNT");
    for (const route_period& s : in.time_off) {
      const double days = minus_d(s.d_from, s.d_till);
      // A period ending before it starts lies in no voyage: it counts nothing.
      if (days < 0 || !within(s, route.cf_vdate, route.end_voy)) {
        if (list) period_row(*list, s, std::nullopt, "??.??.???? ??:?\?/??.??.???? ?\?/??");
        continue;
      }
      if (days == 0) continue;
      if (list) period_row(*list, s, days, {});
      out.mdur_off += days;
      if (in.spr_offbunjux) split_off(stays, route, s.d_from, s.d_till, out);
    }
  }
  return out;
}

std::string port_name_of(xb::table& ports, std::string_view kod_port) {
  if (xb::is_blank(kod_port) || !ports.has_tag("PORTS")) return {};
  keep_place place(ports);
  ports.set_order("PORTS");
  const std::string key = tag_key(ports, {{"kod_port", kod_port}});
  std::string name;
  if (ports.seek(xb::value(key)) && ports.text("kod_port") == key) {
    name = std::string(xb::trim_right(ports.text("name_port")));
  }
  return name;
}

namespace {

// Calls each row of voyage kod_voy in table name's tag (whose key begins with kod_voy): of
// the caller's open table given, left on its order and record, or else of the table of
// cur_year opened for the walk and closed.
template <class Row>
void walk_voyage(run& r, std::string_view name, std::string_view tag, xb::table* given,
                 std::string_view kod_voy, Row&& row) {
  std::optional<own_open> own;
  if (!given) {
    own.emplace(r, name);
    if (!own->is_open()) return;
    given = &own->table();
  }
  xb::table& t = *given;
  keep_place place(t);
  t.set_order(tag);
  const std::string key = tag_key(t, {{"kod_voy", kod_voy}});
  for (t.seek(xb::value(key)); !t.eof() && t.text("kod_voy") == key; t.skip()) row(t);
}

std::string trimmed(const xb::table& t, std::string_view field) {
  return std::string(xb::trim_right(t.text(field)));
}

}  // namespace

std::vector<route_call> read_calls(run& r, std::string_view kod_voy, xb::table* ports,
                                   xb::table* act_voy) {
  std::vector<route_call> calls;
  walk_voyage(r, "ACT_VOY", "ACT_VOY", act_voy, kod_voy, [&](const xb::table& t) {
    route_call c{
        trimmed(t, "kod_port"), {}, trimmed(t, "st_port"), t.dtm("arriv"), t.dtm("depart")};
    if (ports) c.name_port = port_name_of(*ports, c.kod_port);
    calls.push_back(std::move(c));
  });
  return calls;
}

route_periods read_periods(run& r, std::string_view kod_voy, xb::table* ports, xb::table* shelt) {
  route_periods out;
  walk_voyage(r, "SHELT", "KOD_VOY", shelt, kod_voy, [&](const xb::table& t) {
    route_period s{
        trimmed(t, "kod_port"), {}, t.dtm("d_from"), t.dtm("d_till"), trimmed(t, "s_note")};
    if (ports) s.name_port = port_name_of(*ports, s.kod_port);
    const std::string kind = t.text("typ_set");
    if (kind == "S") out.shelter.push_back(std::move(s));
    if (kind == "H") out.time_off.push_back(std::move(s));
  });
  return out;
}

std::optional<std::vector<off_hire_line>> read_off_hire(run& r, std::string_view year,
                                                        std::string_view fixtn) {
  if (!table_file_there(r, "FINAL", year)) return std::nullopt;
  auto lines_of = [&](std::string_view name) {
    std::vector<off_hire_line> lines;
    if (!table_file_there(r, name, year)) return lines;
    own_open o(r, name, {.year = year});
    if (!o.is_open()) return lines;
    xb::table& t = o.table();
    t.set_order("TYP");
    const std::string key = tag_key(t, {{"lh_fixcod", fixtn}});
    for (t.seek(xb::value(key)); !t.eof() && t.text("lh_fixcod") == key; t.skip()) {
      lines.push_back({std::string(xb::trim_right(t.text("typ_frei"))), t.dtm("l_dfrom"),
                       t.dtm("l_dto"), std::string(xb::trim_right(t.memo("l_note")))});
    }
    return lines;
  };
  std::vector<off_hire_line> lines = lines_of("FINAL");
  if (lines.empty()) lines = lines_of("HIRELINE");
  return lines;
}

route_step_result route_and_off(run& r, const route_step_input& in) {
  route_step_result out;
  out.calls = read_calls(r, in.kod_voy, in.ports, in.act_voy);
  route_periods periods = read_periods(r, in.kod_voy, in.ports, in.shelt);
  out.route = br_d_route(in.commen_day, out.calls, periods.shelter, in.list, in.voy_det);
  off_input off{in.v_stch, r.spr.spr_tchjux, r.spr.spr_offbunjux, std::nullopt,
                std::move(periods.time_off)};
  if (in.v_stch == "I") off.hire_lines = read_off_hire(r, in.mf_ytch, in.mf_fntch);
  out.off = br_d_off(off, out.route, out.calls, in.list);
  return out;
}

}  // namespace kelt
