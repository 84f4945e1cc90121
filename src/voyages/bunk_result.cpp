#include "voyages/bunk_result.h"

#include <algorithm>

#include "common/text_helpers.h"
#include "data/own_open.h"
#include "data/print_bas.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "platform/xbase/value.h"

namespace kelt {

namespace {

double round2(double v) {
  return xb::round_half_away(v, 2);
}

std::string type_name(const ship_rates& s, int typ) {
  return xb::lower(xb::trim_right(typ == 2 ? s.cbunk2 : s.cbunk1));
}

// One cell of the consumption table: type 1 and type 2 joined by "/", a 0 left empty.
std::string cell(double t1, double t2) {
  const auto fig = [](double v) { return v == 0 ? std::string() : wd(v, 8, 3); };
  return fig(t1) + "/" + fig(t2);
}

void row(print_bas& p, std::string_view id, std::string_view text, const print_bas::opt_text& zag,
         const print_bas::opt_text& amo, const std::vector<print_bas::opt_text>& cols) {
  p.new_plist("", id);
  p.new_plist(text, {}, zag, amo, cols);
}

// The reported figures of one type.
void split(cons_table& t, double c, double p, double l, double b, double q_port, const bun_days& d,
           double e_pq1) {
  if (c == 0) return;
  const double s = p + l + b;
  if (s != 0 && e_pq1 + d.e_sq1 + d.e_bq1 != 0) {
    const double wp = p / s, wl = l / s, wb = b / s;
    const double x = e_pq1 * wp + d.e_sq1 * wl + d.e_bq1 * wb;
    const double f = x == 0 ? 0 : c / x;
    const double port = wp * f, laden = wl * f, ballast = wb * f;
    t.line(1).rep_day = port;
    t.line(2).rep_day = laden;
    t.line(3).rep_day = ballast;
    t.line(5).rep_day = t.line(7).rep_day = port;
    t.line(8).rep_day = ballast;
  } else if (d.e_sq1 + d.e_bq1 != 0) {
    const double sea = (c - q_port * e_pq1) / (d.e_sq1 + d.e_bq1);
    t.line(1).rep_day = q_port;
    t.line(2).rep_day = t.line(3).rep_day = sea;
    t.line(5).rep_day = t.line(7).rep_day = q_port;
    t.line(8).rep_day = sea;
  } else {
    return;
  }
  t.line(1).rep_tot = t.line(1).rep_day * e_pq1;
  t.line(2).rep_tot = t.line(2).rep_day * d.e_sq1;
  t.line(3).rep_tot = t.line(3).rep_day * d.e_bq1;
  t.line(5).rep_tot = -t.line(5).rep_day * d.mdur_off;
  t.line(7).rep_tot = -t.line(7).rep_day * d.mdur_off_port;
  t.line(8).rep_tot = -t.line(8).rep_day * d.mdur_off_sea;
}

void estimate(cons_table& t, double p, double l, double b, const bun_days& d, double e_pq1,
              bool offbunjux) {
  t.line(1).est_day = p;
  t.line(2).est_day = l;
  t.line(3).est_day = b;
  t.line(5).est_day = t.line(7).est_day = p;
  t.line(8).est_day = b;
  t.line(1).est_tot = p * e_pq1;
  t.line(2).est_tot = l * d.e_sq1;
  t.line(3).est_tot = b * d.e_bq1;
  t.line(4).est_tot = t.line(1).est_tot + t.line(2).est_tot + t.line(3).est_tot;
  t.line(5).est_tot = -p * d.mdur_off;
  t.line(7).est_tot = -p * d.mdur_off_port;
  t.line(8).est_tot = -b * d.mdur_off_sea;
  t.line(6).est_tot =
      t.line(4).est_tot + (offbunjux ? t.line(7).est_tot + t.line(8).est_tot : t.line(5).est_tot);
}

}  // namespace

ship_rates br_d_ship(run& r, std::string_view vessel) {
  ship_rates s;
  own_open v(r, "VESSEL");
  if (!v.is_open()) return s;
  xb::table& t = v.table();
  t.set_order("SHIPFILE");
  // A seek finds a longer name beginning with this one too.
  if (!t.seek(xb::value(std::string(vessel))) ||
      xb::trim_right(t.text("shipname")) != xb::trim_right(vessel)) {
    return s;
  }
  s.mcl1 = t.num("cl1");
  s.mcl2 = t.num("cl2");
  s.mcb1 = t.num("cb1");
  s.mcb2 = t.num("cb2");
  s.mcp1 = t.num("conprt1");
  s.mcp2 = t.num("conprt2");
  s.msl1 = t.num("sl1");
  s.msb1 = t.num("sb1");
  s.cbunk1 = t.text("bunktyp1");
  s.cbunk2 = t.text("bunktyp2");
  return s;
}

bun_result br_d_bun(const ship_rates& s, const bun_days& d, double cons_q1, double cons_q2,
                    bool offbunjux) {
  bun_result b;
  b.days = d;
  b.e_pq1 = d.e_pq1 + d.e_tq1;
  // Without rated figures type 1 burns nothing in port once type 2 was burnt at all.
  split(b.type[0], cons_q1, s.mcp1, s.mcl1, s.mcb1, cons_q2 != 0 ? 0.0 : 0.2, d, b.e_pq1);
  split(b.type[1], cons_q2, s.mcp2, s.mcl2, s.mcb2, 0.2, d, b.e_pq1);
  const double cons[2] = {cons_q1, cons_q2};
  double after[2] = {};
  double off[2] = {};
  for (size_t k = 0; k < 2; ++k) {
    cons_table& t = b.type[k];
    t.line(4).rep_tot = cons[k];
    if (offbunjux) {
      off[k] = t.line(7).rep_tot + t.line(8).rep_tot;
      after[k] = cons[k] + off[k];
    } else {
      after[k] = cons[k] + t.line(5).rep_tot;
    }
    t.line(6).rep_tot = after[k];
  }
  b.cons_q1 = after[0];
  b.cons_q2 = after[1];
  b.cons_off_q1 = off[0];
  b.cons_off_q2 = off[1];
  estimate(b.type[0], s.mcp1, s.mcl1, s.mcb1, d, b.e_pq1, offbunjux);
  estimate(b.type[1], s.mcp2, s.mcl2, s.mcb2, d, b.e_pq1, offbunjux);
  return b;
}

void print_bun(print_bas& p, const ship_rates& s, const bun_result& b, bool offbunjux,
               bool isonlybunk) {
  const auto fig = [](double v) { return v == 0 ? std::string() : wd(v, 8, 3); };
  const cons_table& t1 = b.type[0];
  const cons_table& t2 = b.type[1];
  const auto detail = [&](std::string_view text, double days, int n) {
    const cons_line& a = t1.line(n);
    const cons_line& c = t2.line(n);
    row(p, "CONS_DET", text, {}, fig(days),
        {cell(a.rep_tot, c.rep_tot), cell(a.est_tot, c.est_tot), cell(a.rep_day, c.rep_day),
         cell(a.est_day, c.est_day)});
  };
  const auto total = [&](double days, int n) {
    row(p, "CONS_TOT", "", {}, fig(days),
        {cell(t1.line(n).rep_tot, t2.line(n).rep_tot),
         cell(t1.line(n).est_tot, t2.line(n).est_tot)});
  };
  const bun_days& d = b.days;
  if (isonlybunk) {
    row(p, "CON_SP",
        "Vessel DETAILS - Estimated Speed: " + wd(s.msl1, 4, 1) + " kn in Laden, " +
            wd(s.msb1, 4, 1) + " kn in Ballast ",
        {}, {}, {});
  }
  row(p, "CONS_ZAG", "", s.cbunk1 + "/" + s.cbunk2 + " CONSUMPTION", std::string("Days"),
      {std::string("Total Reported"), std::string("Total Estimated"),
       std::string("Per Day Reported"), std::string("Per Day Estimated")});
  detail("Ports+Sheltering", b.e_pq1, 1);
  detail("Laden", d.e_sq1, 2);
  detail("Ballast", d.e_bq1, 3);
  const double days = b.e_pq1 + d.e_sq1 + d.e_bq1;
  total(days, 4);
  if (d.mdur_off == 0) return;
  if (offbunjux) {
    if (d.mdur_off_port != 0) detail("TIME OFF (PORT)", -d.mdur_off_port, 7);
    if (d.mdur_off_sea != 0) detail("TIME OFF (SEA)", -d.mdur_off_sea, 8);
  } else {
    detail("TIME OFF", -d.mdur_off, 5);
  }
  total(days - d.mdur_off, 6);
}

bunk_cost lot_bunk_cost(const bunk_lots& vosgren_cons, double cons_off_q1, double cons_off_q2,
                        const ship_rates& s, std::string_view cur) {
  bunk_cost c;
  const auto text = [&](const bunk_lot& l, std::string_view what, double qty) {
    return type_name(s, l.typ) + std::string(what) + wd_left(qty, 8, 3) + "mt at " +
           wd_left(l.price, 8, 2) + std::string(cur);
  };
  for (const bunk_lot& l : vosgren_cons) {
    if (l.qty == 0) continue;
    const double a = round2(l.qty * l.price);
    c.mbunkcost += a;
    c.lines.push_back({text(l, " cons ", l.qty), a});
  }
  const double off[2] = {cons_off_q1, cons_off_q2};
  for (int typ = 1; typ <= 2; ++typ) {
    double rest = off[typ - 1];
    for (auto l = vosgren_cons.rbegin(); l != vosgren_cons.rend() && rest < 0; ++l) {
      if (l->typ != typ || l->qty == 0) continue;
      const double credit = std::max(-l->qty, rest);
      const double a = round2(credit * l->price);
      c.mbunkcost += a;
      c.lines.push_back({text(*l, " time off ", credit), a});
      rest += l->qty;
    }
  }
  return c;
}

bunk_cost avg_bunk_cost(double cons_q1, double cons_q2, double ep_bunk1, double ep_bunk2,
                        const ship_rates& s, std::string_view cur) {
  bunk_cost c;
  const double q[2] = {cons_q1, cons_q2};
  const double ep[2] = {ep_bunk1, ep_bunk2};
  for (int k = 0; k < 2; ++k) {
    const double a = round2(q[k] * ep[k]);
    c.mbunkcost += a;
    if (q[k] * ep[k] == 0) continue;
    c.lines.push_back({type_name(s, k + 1) + " cons " + wd_left(q[k], 8, 3) + "mt at " +
                           wd_left(ep[k], 8, 2) + std::string(cur),
                       a});
  }
  return c;
}

void print_bunk_cost(print_bas& p, const bunk_cost& c) {
  for (const bunk_cost_line& l : c.lines) row(p, "RES_DET", l.text, {}, {}, {wd(l.amount, 12, 2)});
}

std::vector<std::string> on_board_texts(std::string_view opening, const ship_rates& s, bool lots,
                                        double q1, double p1, double q2, double p2,
                                        const bunk_lots& arr, std::string_view cur) {
  std::string line(opening);
  if (!lots) {
    if (q1 + p1 != 0) {
      line += s.cbunk1 + " " + wd(q1, 7, 3) + "mt Per " + wd_left(p1, 8, 2) + std::string(cur);
    }
    if (q2 + p2 != 0) {
      line +=
          "    " + s.cbunk2 + " " + wd(q2, 7, 3) + "mt Per " + wd_left(p2, 8, 2) + std::string(cur);
    }
    return {line};
  }
  std::vector<std::string> out;
  int n = 0;
  for (const bunk_lot& l : arr) {
    if (l.qty == 0) continue;
    line += xb::lower(l.typ == 2 ? s.cbunk2 : s.cbunk1) + " " + wd(l.qty, 7, 3) + "mt Per " +
            wd_left(l.price, 8, 2) + std::string(cur) + "     ";
    if (++n % 2 == 0) {
      out.push_back(line);
      line = std::string(60, ' ');
    }
  }
  if (!xb::is_blank(line)) out.push_back(line);
  return out;
}

void print_on_board(print_bas& p, const std::vector<std::string>& texts) {
  for (const std::string& t : texts) row(p, "VOY_DET", t, {}, {}, {});
}

}  // namespace kelt
