/*
 * Turns a vessel's finished voyages into print rows and sums. One pass over the voyage table
 * gathers record numbers, and a second goes to those records, gets their figures from the
 * callback, prints a row and adds to the totals. The row builders format what they are given,
 * while the average prices are worked out from the sums when the total row asks for them.
 */
#include "voyages/oper_det.h"

#include <vector>

#include "common/text_helpers.h"
#include "data/own_open.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

using opt = print_bas::opt_text;

// Judges a figure as it would be printed: at 2 decimals 0.004 counts as zero and 0.006 does not.
bool is_zero(double n, int decimals) {
  return xb::round_half_away(n, decimals) == 0;
}

// A figure that prints only when it is not 0 at its decimals.
std::string unless_zero(double n, int w, int d) {
  return is_zero(n, d) ? std::string() : wd(n, w, d);
}

// The code is padded to 4 characters and compared again after the seek, so a near match is not
// taken. A missing PORTS table, a blank code or an unknown one gives an empty name and the row
// still prints.
std::string port_name(xb::table* ports, std::string_view code) {
  if (!ports || xb::is_blank(code)) return {};
  const std::string key = xb::padr(code, 4);
  if (!ports->seek(xb::value(key)) || ports->text("kod_port") != key) return {};
  return std::string(xb::trim_right(ports->text("name_port")));
}

}  // namespace

void oper_totals::add(const oper_voyage& v) {
  ++voyages;
  e_bq1 += v.e_bq1;
  e_sq1 += v.e_sq1;
  e_pq1 += v.e_pq1;
  e_tq1 += v.e_tq1;
  mdur_off += v.mdur_off;
  mdur_off_port += v.mdur_off_port;
  mdur_off_sea += v.mdur_off_sea;
  cons_q1 += v.cons_q1;
  cons_q2 += v.cons_q2;
  // Weights the price by tonnes: 10 t at 500 and 30 t at 600 give 23000, so the average is 575 and
  // not 550.
  cost_q1 += v.cons_q1 * v.ep_bunk1;
  cost_q2 += v.cons_q2 * v.ep_bunk2;
}

double oper_totals::avg_price1() const {
  return is_zero(cons_q1, 3) ? 0 : cost_q1 / cons_q1;
}

double oper_totals::avg_price2() const {
  return is_zero(cons_q2, 3) ? 0 : cost_q2 / cons_q2;
}

bool finished_voyage(const xb::table& voyage) {
  if (voyage.num("v_dur") == 0) return false;
  for (const char* n : {"1", "2"}) {
    const std::string b = std::string("bq_bunk") + n, e = std::string("eq_bunk") + n;
    if (voyage.num(b) != 0 && voyage.num(e) == 0) return false;
  }
  return true;
}

void add_alt_det(print_bas& p, const oper_voyage& v, std::string_view l_port_name,
                 std::string_view d_port_name, bool vosgren) {
  auto price = [&](double n) { return vosgren ? std::string() : unless_zero(n, 8, 2); };
  p.new_plist("", "ALT_DET");
  p.new_plist(
      wd(v.e_bq1, 6, 2), "", v.num_voy, wd(v.e_sq1, 6, 2),
      {wd(v.e_pq1, 6, 2), wd(v.e_tq1, 6, 2), unless_zero(v.cons_q1, 7, 3), price(v.ep_bunk1),
       unless_zero(v.cons_q2, 7, 3), price(v.ep_bunk2), v.cf_vdate.text(), wd(v.mdur_off, 6, 2),
       std::string(l_port_name), "-" + std::string(d_port_name)});
}

void add_alt_tot(print_bas& p, const oper_totals& t, bool vosgren) {
  auto price = [&](double cons, double avg) {
    // The average is 0 without consumption; the cell is left blank then rather than showing a
    // price of 0.
    return vosgren || is_zero(cons, 3) ? std::string() : wd(avg, 9, 3);
  };
  p.new_plist("", "ALT_TOT");
  p.new_plist(wd(t.e_bq1, 8, 2), "", wd(t.voyages, 4, 0), wd(t.e_sq1, 8, 2),
              {wd(t.e_pq1, 8, 2), wd(t.e_tq1, 8, 2), unless_zero(t.cons_q1, 9, 3),
               price(t.cons_q1, t.avg_price1()), unless_zero(t.cons_q2, 9, 3),
               price(t.cons_q2, t.avg_price2()), std::string(), wd(t.mdur_off, 8, 2)});
}

void add_alt_pct(print_bas& p, const oper_totals& t) {
  // Off days stay out of the sum. Days of 30, 6, 3 and 1 give 75.00%, 15.00%, 7.50% and 2.50%.
  const double sum = t.e_bq1 + t.e_sq1 + t.e_pq1 + t.e_tq1;
  auto share = [&](double n) {
    return is_zero(sum, 3) ? std::string() : wd(n / sum * 100, 8, 2) + "%";
  };
  p.new_plist("", "ALT_PCT");
  p.new_plist(share(t.e_bq1), "", std::string(), share(t.e_sq1), {share(t.e_pq1), share(t.e_tq1)});
}

oper_totals oper_det(run& r, print_bas& p, std::string_view ali_voy, std::string_view mvessel,
                     const oper_steps& steps) {
  oper_totals totals;
  p.zap_print_rp();
  const bool vosgren = r.spr.spr_vosgren;
  // When no table is open under the alias, the walk is skipped and the closing rows are still
  // added, with zero totals.
  if (xb::table* t = r.areas.find(ali_voy)) {
    const std::string order = t->order();
    const uint32_t recno = t->recno();
    own_open ports_open(r, "PORTS");
    xb::table* ports = ports_open.is_open() ? &ports_open.table() : nullptr;
    if (ports) ports->set_order("PORTS");
    const std::string key = xb::padr(mvessel, 20);
    // The voyages first, as the steps may move the table.
    std::vector<uint32_t> taken;
    t->set_order("VESSEL");
    for (t->seek(xb::value(key)); !t->eof() && t->text("vessel") == key; t->skip()) {
      if (finished_voyage(*t)) taken.push_back(t->recno());
    }
    for (uint32_t rec : taken) {
      t->go(rec);
      const std::optional<oper_voyage> v = steps(*t);
      if (!v) continue;
      add_alt_det(p, *v, port_name(ports, v->l_port), port_name(ports, v->d_port), vosgren);
      totals.add(*v);
    }
    t->set_order(order);
    t->go(recno);
  }
  add_alt_tot(p, totals, vosgren);
  add_alt_pct(p, totals);
  p.new_plist("", "PAUSE");
  return totals;
}

}  // namespace kelt
