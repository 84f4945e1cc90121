#include "voyages/vosgren_calc.h"

#include <algorithm>

#include "data/catalogue.h"
#include "data/locks.h"
#include "data/postings.h"
#include "data/units.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyages/run_table.h"

namespace kelt {

namespace {

// A table of the calculation in the order it reads.
xb::table* in_order(const run_table& t, std::string_view tag) {
  if (t.table()) t.table()->set_order(tag);
  return t.table();
}

// Seeks the first row whose key begins with key; false (at the end) when there is none.
bool seek_prefix(xb::table& t, const std::string& key) {
  t.seek(xb::value(key));
  return !t.eof() && t.current_key().compare(0, key.size(), key) == 0;
}

bool in_prefix(const xb::table& t, const std::string& key) {
  return !t.eof() && t.current_key().compare(0, key.size(), key) == 0;
}

// The text and arrival of a port call by its key kod_act.
void port_call(xb::table* act_voy, xb::table* ports, std::string_view kod_act, lot_purchase& p) {
  if (!act_voy || xb::is_blank(kod_act)) return;
  if (!act_voy->seek(xb::value(tag_key(*act_voy, {{"kod_act", kod_act}})))) return;
  p.arriv = act_voy->dtm("arriv");
  std::string name;
  if (ports) {
    const std::string port = act_voy->text("kod_port");
    if (!xb::is_blank(port) && ports->seek(xb::value(tag_key(*ports, {{"kod_port", port}})))) {
      name = std::string(xb::trim(ports->text("name_port")));
    }
  }
  p.text = name + " " + (p.arriv.empty() ? std::string() : p.arriv.day().text());
  p.text = std::string(xb::trim_right(p.text));
}

std::vector<lot_purchase> purchases_in(run& r, xb::table* expens, xb::table* act_voy,
                                       xb::table* ports, std::string_view kod_voy, int typ) {
  std::vector<lot_purchase> out;
  if (!expens) return out;
  xb::table& t = *expens;
  const std::string key = tag_key(t, {{"kod_voy", kod_voy}, {"r_kod", posting::section::bunker}});
  const std::string& base = r.spr.spr_cur;
  for (bool more = seek_prefix(t, key); more && in_prefix(t, key); t.skip()) {
    const std::string kuda(xb::trim(t.text("kuda")));
    if (kuda != posting::sub_kind::bunker_type1 && kuda != posting::sub_kind::bunker_type2) {
      continue;
    }
    const int k = kuda == posting::sub_kind::bunker_type1 ? 1 : 2;
    if (typ != 0 && k != typ) continue;
    lot_purchase p;
    p.p_kod = t.text("p_kod");
    p.typ = k;
    const double booked = t.num("qty");
    double price = t.num("price");
    if (xb::trim(t.text("cur")) != xb::trim(base)) price *= t.num("roe") * t.num("roe_acc");
    const std::string unit(xb::trim(t.text("edgr")));
    double tonnes = booked;
    if (!unit.empty() && xb::upper(unit) != "MT") {
      tonnes = prvd_edg(r, booked, unit, "MT");
      if (tonnes == -1) continue;  // a unit the units table cannot convert: no tonnes to cost
      // The same value spread over the tonnes.
      if (tonnes != 0) price = booked * price / tonnes;
    }
    p.qty = bunker_qty(tonnes);
    p.price = bunker_price(price);
    port_call(act_voy, ports, t.text("kod_act"), p);
    out.push_back(std::move(p));
  }
  return out;
}

// One bunker type's walk of its queue with the consumption c: whole entries consumed while
// they last, the one where the consumption ends split, the rest to the end stock. An entry
// of negative tonnes (bunkers taken off) always goes to the end stock.
void walk(const bunk_lots& queue, double c, bunk_lots& cons, bunk_lots& end) {
  c = bunker_qty(c);
  for (const bunk_lot& e : queue) {
    const double q = bunker_qty(e.qty);
    if (c >= q && q >= 0) {
      cons.push_back(e);
      c = bunker_qty(c - q);
    } else if (c == 0 || q < 0) {
      end.push_back(e);
    } else {
      bunk_lot used = e;
      used.qty = c;
      cons.push_back(used);
      bunk_lot left = e;
      left.qty = bunker_qty(q - c);
      end.push_back(left);
      c = 0;
    }
  }
}

// The average price of the lots of one type: 0 without tonnes.
double average_price(const bunk_lots& lots, int typ, double* tonnes = nullptr) {
  double q = 0, v = 0;
  for (const bunk_lot& l : lots) {
    if (l.typ != typ) continue;
    q += l.qty;
    v += l.qty * l.price;
  }
  if (tonnes) *tonnes = bunker_qty(q);
  return bunker_qty(q) == 0 ? 0 : bunker_price(v / q);
}

// Writes the numbers into the current record of the alias under its lock, each at its stored
// decimals; a value too wide for its field is left as stored.
void write_numbers(run& r, std::string_view alias,
                   std::initializer_list<std::pair<const char*, double>> numbers) {
  xb::table& t = r.areas.get(alias);
  if (!rec_lock(r, alias)) return;
  for (const auto& [field, n] : numbers) {
    const xb::field_def& f = t.fields()[static_cast<size_t>(t.fields().find(field))];
    if (xb::format_number(n, f.width, f.decimals)) t.put(field, xb::value(n));
  }
  t.unlock();
}

// The lots of one type in queue order, after giving the type its first lot and seeding it.
bunk_lots lots_on_board(run& r, const run_table& voybunk, std::string_view kod_voy, int typ,
                        double bq, double bp) {
  bunk_lots out;
  if (!voybunk.table()) return out;
  xb::table& t = *in_order(voybunk, "KOD_VOY");
  const std::string code = lot_type_code(typ);
  const std::string key = tag_key(t, {{"kod_voy", kod_voy}, {"typb", code}});
  if (!seek_prefix(t, key)) {
    xb::record rec = t.blank_record();
    rec["kod_voy"] = xb::value(kod_voy);
    rec["typb"] = xb::value(code);
    rec["num_point"] = xb::value(1);
    if (!add_rec(r, t, rec) || !seek_prefix(t, key)) return out;
  }
  // The first lot takes the voyage's begin stock only while no lot of the type holds any:
  // once a later lot carries tonnes they are already part of the begin quantity.
  if (bunker_qty(bq) != 0) {
    const uint32_t first = t.recno();
    bool all_zero = true;
    for (; in_prefix(t, key); t.skip()) all_zero = all_zero && bunker_qty(t.num("qtty")) == 0;
    t.go(first);
    if (all_zero) write_numbers(r, voybunk.alias(), {{"qtty", bq}, {"price", bp}});
  }
  for (; in_prefix(t, key); t.skip()) {
    out.push_back({t.text("bunkexp"), std::string(xb::trim_right(t.text("rem"))), t.num("price"),
                   t.num("qtty"), typ});
  }
  return out;
}

}  // namespace

std::string lot_type_code(int typ) {
  return typ == 2 ? "B2" : "B1";
}

std::vector<lot_purchase> lot_purchases(run& r, std::string_view kod_voy, int typ) {
  const run_table expens(r, "EXPENS"), act_voy(r, "ACT_VOY"), ports(r, "PORTS");
  return purchases_in(r, in_order(expens, "KOD_VOY"), in_order(act_voy, "KOD_ACT"),
                      in_order(ports, "PORTS"), kod_voy, typ);
}

voyage_lots vosgren_calc(run& r, std::string_view ali_voy) {
  voyage_lots out;
  xb::table* v = r.areas.find(ali_voy);
  if (!v || v->eof()) return out;
  const std::string kod_voy = v->text("kod_voy");
  const double bq[2] = {v->num("bq_bunk1"), v->num("bq_bunk2")};
  const double bp[2] = {v->num("bp_bunk1"), v->num("bp_bunk2")};
  const double eq[2] = {v->num("eq_bunk1"), v->num("eq_bunk2")};
  const double ep[2] = {v->num("ep_bunk1"), v->num("ep_bunk2")};

  std::vector<lot_purchase> bought;
  {
    const run_table voybunk(r, "VOYBUNK");
    for (int typ = 1; typ <= 2; ++typ) {
      bunk_lots lots = lots_on_board(r, voybunk, kod_voy, typ, bq[typ - 1], bp[typ - 1]);
      out.vosgren_begin.insert(out.vosgren_begin.end(), lots.begin(), lots.end());
    }
    const run_table expens(r, "EXPENS"), act_voy(r, "ACT_VOY"), ports(r, "PORTS");
    bought = purchases_in(r, in_order(expens, "KOD_VOY"), in_order(act_voy, "KOD_ACT"),
                          in_order(ports, "PORTS"), kod_voy, 0);
  }
  // Undated purchases after the lots on board, then by arrival; purchases of one arrival
  // keep their posting order.
  std::stable_sort(bought.begin(), bought.end(), [](const lot_purchase& a, const lot_purchase& b) {
    if (a.arriv.empty() || b.arriv.empty()) return a.arriv.empty() && !b.arriv.empty();
    return a.arriv < b.arriv;
  });

  double begin_q[2] = {0, 0}, begin_p[2] = {0, 0}, end_p[2] = {0, 0};
  for (int typ = 1; typ <= 2; ++typ) {
    bunk_lots queue;
    for (const bunk_lot& l : out.vosgren_begin) {
      if (l.typ == typ) queue.push_back(l);
    }
    double purchased = 0;
    for (const lot_purchase& p : bought) {
      if (p.typ != typ) continue;
      queue.push_back({p.p_kod, p.text, p.price, p.qty, typ});
      purchased += p.qty;
    }
    walk(queue, bq[typ - 1] + purchased - eq[typ - 1], out.vosgren_cons, out.vosgren_end);
    begin_p[typ - 1] = average_price(out.vosgren_begin, typ, &begin_q[typ - 1]);
    end_p[typ - 1] = average_price(out.vosgren_end, typ);
  }

  const auto differs = [](double stored, double n, int decimals) {
    return xb::round_half_away(stored, decimals) != xb::round_half_away(n, decimals);
  };
  if (differs(bq[0], begin_q[0], 3) || differs(bq[1], begin_q[1], 3) ||
      differs(bp[0], begin_p[0], 2) || differs(bp[1], begin_p[1], 2)) {
    write_numbers(r, ali_voy,
                  {{"bq_bunk1", begin_q[0]},
                   {"bp_bunk1", begin_p[0]},
                   {"bq_bunk2", begin_q[1]},
                   {"bp_bunk2", begin_p[1]}});
  }
  if (differs(ep[0], end_p[0], 2) || differs(ep[1], end_p[1], 2)) {
    write_numbers(r, ali_voy, {{"ep_bunk1", end_p[0]}, {"ep_bunk2", end_p[1]}});
  }
  return out;
}

}  // namespace kelt
