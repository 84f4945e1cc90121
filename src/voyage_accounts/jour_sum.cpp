/*
 * Computes a voyage summary with a running balance over one or more years, and holds the small
 * text and table helpers the other journal lists use. jour_sum takes the years from
 * jour_sum_years, opens the voyage and port call tables of one year at a time, and turns
 * qualifying voyages into rows, with gap rows between them. The balance and the last voyage's end
 * live outside the year loop, so both run on across the turn of a year. Ports and fixture tables
 * stay open in sum_tables for the whole run.
 */
#include "voyage_accounts/jour_sum.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "common/run.h"
#include "common/text_helpers.h"
#include "data/catalogue.h"
#include "data/chart_dbf.h"
#include "data/own_open.h"
#include "data/print_bas.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// The result is in fractional days and is negative when the second time is the earlier: 36 hours
// give 1.5.
double days_between(const xb::datetime& from, const xb::datetime& to) {
  return to.seconds_since(from) / 86400;
}

// The tables a summary reads beside the voyages, opened once per run.
struct sum_tables {
  run& r;
  std::unique_ptr<own_open> ports;
  std::map<std::string, std::unique_ptr<own_open>> charts;  // by fixture year

  explicit sum_tables(run& run_) : r(run_) {
    if (table_file_there(r, "PORTS", "")) {
      ports = std::make_unique<own_open>(r, "PORTS");
      if (ports->is_open()) ports->table().set_order("PORTS");
    }
  }

  std::string port_name(const std::string& kod_port) {
    if (!ports || !ports->is_open() || xb::is_blank(kod_port)) return {};
    xb::table& t = ports->table();
    if (!t.seek(xb::value(kod_port)) || !jour_same(t.text("kod_port"), kod_port)) return {};
    return jour_trim(t.text("name_port"));
  }

  // CHART of a fixture year in order KOD_CHART, nullptr when that year has none.
  xb::table* chart(const std::string& year) {
    auto it = charts.find(year);
    // The result of the first try is kept, null included, so a year without a usable CHART is not
    // opened again for later voyages.
    if (it == charts.end()) {
      std::unique_ptr<own_open> c;
      if (!year.empty() && table_file_there(r, "CHART", year)) {
        c = std::make_unique<own_open>(r, "CHART", own_open_options{.year = year});
        if (c->is_open()) {
          c->table().set_order("KOD_CHART");
        } else {
          c.reset();
        }
      }
      it = charts.emplace(year, std::move(c)).first;
    }
    return it->second ? &it->second->table() : nullptr;
  }
};

// Does the voyage the table stands on belong to the summary's time charter?
bool under_time_charter(sum_tables& s, const xb::table& v, const jour_sum_input& in) {
  xb::table* c = s.chart(jour_trim(v.text("y_chart")));
  if (!c) return false;
  const std::string kod_chart = v.text("kod_chart");
  if (xb::is_blank(kod_chart) || !c->seek(xb::value(kod_chart)) ||
      !jour_same(c->text("kod_chart"), kod_chart)) {
    return false;
  }
  const std::string ytch = jour_trim(in.mf_ytch);
  // The year is compared by its last two digits, so 1998 is matched as 98; a shorter text is used
  // as it is.
  const std::string y2 = ytch.size() >= 2 ? ytch.substr(ytch.size() - 2) : ytch;
  // Whole values: a blank number or year names no time charter.
  return !jour_trim(in.mf_fntch).empty() && jour_same(c->text("tch_fixtn"), in.mf_fntch) &&
         !y2.empty() && jour_same(c->text("y_tch"), y2);
}

struct route {
  std::string load, discharge;
};

route route_of(sum_tables& s, xb::table* calls, const std::string& kod_voy) {
  route out;
  if (!calls) return out;
  std::string load, discharge;
  // The route runs from the first loading call to the last discharging one: for calls L at A, D at
  // B, L at C and D at E it is A to E. The port names are looked up once, after the scan.
  for (calls->seek(xb::value(kod_voy)); !calls->eof() && calls->text("kod_voy") == kod_voy;
       calls->skip()) {
    const std::string st = jour_trim(calls->text("st_port"));
    if (st == "L" && load.empty()) load = calls->text("kod_port");
    if (st == "D") discharge = calls->text("kod_port");
  }
  out.load = s.port_name(load);
  out.discharge = s.port_name(discharge);
  return out;
}

}  // namespace

std::string jour_trim(std::string_view s) {
  return std::string(xb::trim(s));
}

bool jour_same(std::string_view a, std::string_view b) {
  return xb::trim_right(a) == xb::trim_right(b);
}

std::unique_ptr<own_open> jour_open(run& r, std::string_view name, std::string_view year,
                                    std::string_view order) {
  if (!table_file_there(r, name, year)) return nullptr;
  auto o = std::make_unique<own_open>(r, name, own_open_options{.year = year});
  if (!o->is_open()) return nullptr;
  o->table().set_order(order);
  return o;
}

tch_hire_terms tch_hire_terms::of(const xb::table& t) {
  return {t.num("frtrat"),   t.num("cmchr"),     t.num("cmoth"),   t.num("addh_amo1"),
          t.num("addh_ds1"), t.num("addh_amo2"), t.num("addh_ds2")};
}

// Example: a rate of 10000 with cmchr 2.5 and cmoth 1.25 gives 10000 x 0.9875 = 9875, and an
// additional 3000 over 30 days adds 100, making 9975.
double tch_daily_hire(const tch_hire_terms& t) {
  double hire = t.frtrat * (1 - t.cmchr / 100 + t.cmoth / 100);
  if (t.addh_ds1 != 0) hire += t.addh_amo1 / t.addh_ds1;
  if (t.addh_ds2 != 0) hire += t.addh_amo2 / t.addh_ds2;
  return hire;
}

std::vector<std::string> jour_sum_years(const jour_sum_input& in, std::string_view cur_year,
                                        int this_year) {
  if (jour_trim(in.mf_typef) != "I" || in.delday.empty() || in.delday.day().year() > this_year) {
    return {std::string(cur_year)};
  }
  std::vector<std::string> years;
  // Both ends are included: a delivery in 1999 read in 2001 gives 1999, 2000 and 2001.
  for (int y = in.delday.day().year(); y <= this_year; ++y) years.push_back(std::to_string(y));
  return years;
}

jour_summary jour_sum(run& r, const jour_sum_input& in, const jour_rate& roe) {
  jour_summary out;
  const std::string kind = jour_trim(in.mf_typef);
  if (kind != "S" && kind != "I") return out;
  sum_tables s(r);
  double balance = 0;
  xb::datetime last_end;
  bool have_end = false;
  // Padded to the full 20 characters, so that the seek for a short name does not stop at a longer
  // name beginning with it.
  const std::string vessel = xb::padr(in.vessel, 20);
  for (const std::string& year : jour_sum_years(in, r.cur_year, r.today().year())) {
    chart_dbf voyages(r);
    voyages.nam_bd = "VOYAGE";
    voyages.nam_alias = "VOYAGE";
    voyages.c_year = year;
    voyages.new_order = "VESSEL";
    // A skipped year leaves the balance and the last end as they were, so the next year found
    // carries on from them.
    if (!voyages.open_db()) continue;
    std::unique_ptr<own_open> act;
    xb::table* calls = nullptr;
    if (table_file_there(r, "ACT_VOY", year)) {
      act = std::make_unique<own_open>(r, "ACT_VOY", own_open_options{.year = year});
      if (act->is_open()) {
        calls = &act->table();
        calls->set_order("ACT_VOY");
      }
    }
    const std::string yy = year.size() >= 2 ? year.substr(year.size() - 2) : year;
    xb::table& v = r.areas.get(voyages.nam_alias);
    for (v.seek(xb::value(vessel)); !v.eof() && jour_same(v.text("vessel"), in.vessel); v.skip()) {
      const std::string stch = jour_trim(v.text("v_stch"));
      if (stch != kind) continue;
      // The charter is tested before anything is added up, so voyages under another time charter
      // affect neither the totals nor the gaps.
      if (kind == "I" && !under_time_charter(s, v, in)) continue;
      const route rt = route_of(s, calls, v.text("kod_voy"));
      const double dur = v.num("v_dur");
      const double net_inc = v.num("net_inc");
      const xb::datetime commen = v.dtm("commen_day");
      const xb::datetime end = v.dtm("endvoy_day");
      out.total_dur += dur;
      const double tce = dur != 0 ? net_inc / dur : 0;
      // Hire is converted at the rate of the day this voyage commenced, so two voyages under one
      // charter can show different costs. Single voyages use the cost stored with them.
      const double cost =
          kind == "I" ? in.mvescost * roe(in.mvescostval, commen.day()) : v.num("ves_cost");
      double net = 0;
      if (dur != 0) {
        // An ended single voyage bears the cost for its calendar span, the others for their stored
        // duration. With net income 50000, duration 10 and cost 3000 the net is (5000 - 3000) x 10
        // = 20000; as an ended single voyage spanning 12 days it is 50000 - 36000 = 14000.
        net = end.empty() || kind == "I" ? (tce - cost) * dur
                                         : tce * dur - days_between(commen, end) * cost;
        out.income += net_inc;
      }
      balance += net;
      // A voyage without commencement has no gap to measure.
      if (have_end && !commen.empty()) {
        const double gap = days_between(last_end, commen);
        // Differences up to 0.01 day, about 14 minutes, are passed over. The absolute value lets
        // an overlap through as well, and its row then shows negative days.
        if (std::fabs(gap) > 0.01) {
          jour_sum_row g;
          g.gap = true;
          g.cells[1] = last_end.day().text();
          g.cells[2] = "-" + commen.day().text();
          g.cells[3] = wd(gap, 6, 2);
          out.rows.push_back(g);
        }
      }
      // A voyage without an end breaks the chain: no gap is measured before the one that follows
      // it.
      have_end = !end.empty();
      last_end = end;
      jour_sum_row row;
      // The number carries the year of the table it was read from, so voyage 7 of 1999 shows as
      // 7/99 and stays distinct when several years are listed.
      row.cells = {jour_trim(v.text("num_voy")) + "/" + yy,
                   rt.load,
                   "-" + rt.discharge,
                   wd(dur, 6, 2),
                   wd(tce, 10, 2),
                   wd(cost, 10, 2),
                   wd(net, 12, 2),
                   wd(balance, 12, 2)};
      out.rows.push_back(row);
    }
    act.reset();
    voyages.close_db();
  }
  // The average is weighted by days: 50000 over 10 days and 90000 over 30 give 140000 / 40 = 3500,
  // not the 4000 halfway between 5000 and 3000.
  out.average = out.total_dur != 0 ? xb::round_half_away(out.income / out.total_dur, 2) : 0;
  return out;
}

void sum_print_rows(print_bas& p, const jour_summary& s) {
  p.zap_print_rp();
  for (const jour_sum_row& row : s.rows) {
    const auto& c = row.cells;
    p.new_plist("", "SUM_DET");
    // Cells 1 and 2 hold the ports of a voyage or the dates of a gap, so both sorts of row print
    // through the same call. In a gap row cells 0 and 4 to 7 are empty.
    p.new_plist(c[1], "", c[0], c[7], {c[3], c[4], c[5], c[6], c[2]});
  }
}

}  // namespace kelt
