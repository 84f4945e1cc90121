#include "voyages/bunk_carry.h"

#include <vector>

#include "data/locks.h"
#include "data/postings.h"
#include "data/units.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyages/run_table.h"
#include "voyages/vosgren_calc.h"

namespace kelt {

namespace {

bool in_prefix(const xb::table& t, const std::string& key) {
  return !t.eof() && t.current_key().compare(0, key.size(), key) == 0;
}

// The table's order for a run, put back after it.
class order_kept {
 public:
  order_kept(xb::table& t, std::string_view tag) : t_(t), kept_(t.order()) { t.set_order(tag); }
  ~order_kept() { t_.set_order(kept_); }
  order_kept(const order_kept&) = delete;
  order_kept& operator=(const order_kept&) = delete;

 private:
  xb::table& t_;
  std::string kept_;
};

std::string voyage_line(const xb::table& v, int typ) {
  return "Voyage " + v.text("num_voy") + " Bunker Type " + std::to_string(typ) + "\n";
}

// Steps the voyage table to the vessel's next voyage; false at the end or another vessel.
bool next_voyage(xb::table& v, const std::string& vessel) {
  v.skip();
  return !v.eof() && v.text("vessel") == vessel;
}

}  // namespace

double avg_end_price(double bq, double bp, double amount, double tonnes) {
  const double divisor = bq + tonnes;
  if (bunker_qty(divisor) == 0) return 0;
  return bunker_price((bp * bq + amount) / divisor);
}

void calc_b(run& r, std::string_view ali_voy, const carry_stop& stop) {
  xb::table* v = r.areas.find(ali_voy);
  if (!v || v->eof()) return;
  const std::string kod_voy = v->text("kod_voy");
  double tonnes[2] = {0, 0}, amount[2] = {0, 0};
  {
    const run_table expens(r, "EXPENS");
    if (xb::table* e = expens.table()) {
      e->set_order("KOD_VOY");
      const std::string key =
          tag_key(*e, {{"kod_voy", kod_voy}, {"r_kod", posting::section::bunker}});
      e->seek(xb::value(key));
      for (; in_prefix(*e, key); e->skip()) {
        const std::string kuda(xb::trim(e->text("kuda")));
        if (kuda != posting::sub_kind::bunker_type1 && kuda != posting::sub_kind::bunker_type2) {
          continue;
        }
        const int i = kuda == posting::sub_kind::bunker_type1 ? 0 : 1;
        const std::string unit(xb::trim(e->text("edgr")));
        double t = e->num("qty");
        if (!unit.empty() && xb::upper(unit) != "MT") {
          t = prvd_edg(r, t, unit, "MT");
          if (t == -1) {
            // Counting -1 t would price the stock wrongly: the purchase is left out, and said so.
            if (stop)
              stop("Unit " + unit + " Not Found In Units ! Purchase Left Out Of Bunker Price");
            continue;
          }
        }
        tonnes[i] += t;
        amount[i] += e->num("amount_dm");
      }
    }
  }
  const double ep1 = avg_end_price(v->num("bq_bunk1"), v->num("bp_bunk1"), amount[0], tonnes[0]);
  const double ep2 = avg_end_price(v->num("bq_bunk2"), v->num("bp_bunk2"), amount[1], tonnes[1]);
  if (ep1 == bunker_price(v->num("ep_bunk1")) && ep2 == bunker_price(v->num("ep_bunk2"))) return;
  if (!rec_lock(r, ali_voy)) return;
  v->put("ep_bunk1", xb::value(ep1));
  v->put("ep_bunk2", xb::value(ep2));
  v->unlock();
}

bunk_lots carry_list(const bunk_lots& end, int typ) {
  double s = 0;
  for (const bunk_lot& l : end) {
    if (l.typ == typ && l.qty < 0) s -= l.qty;
  }
  s = bunker_qty(s);
  bunk_lots out;
  for (const bunk_lot& l : end) {
    if (l.typ != typ || l.qty <= 0) continue;
    bunk_lot c = l;
    if (s > 0) {
      if (c.qty > s) {
        c.qty = bunker_qty(c.qty - s);
        s = 0;
      } else {
        s = bunker_qty(s - c.qty);
        c.qty = 0;
      }
    }
    if (bunker_qty(c.qty) != 0) out.push_back(c);
  }
  return out;
}

std::string carry_change(double q_from, double p_from, double q_to, double p_to,
                         std::string_view cur) {
  const std::string c(cur);
  return xb::str(q_from, 7, 3) + "/" + xb::str(p_from, 6, 2) + c + " -> " + xb::str(q_to, 7, 3) +
         "/" + xb::str(p_to, 6, 2) + c;
}

void recalc_bunk(run& r, std::string_view ali_voy, const carry_ask& ask, const carry_stop& stop) {
  xb::table* v = r.areas.find(ali_voy);
  if (!v || v->eof()) return;
  const order_kept order(*v, "VESSEL");
  const std::string vessel = v->text("vessel");
  const std::string& cur = r.spr.spr_cur;
  for (;;) {
    const double eq[2] = {v->num("eq_bunk1"), v->num("eq_bunk2")};
    const double ep[2] = {v->num("ep_bunk1"), v->num("ep_bunk2")};
    if (!next_voyage(*v, vessel)) return;
    std::string text;
    for (int typ = 1; typ <= 2; ++typ) {
      const std::string n = std::to_string(typ);
      const double bq = v->num("bq_bunk" + n), bp = v->num("bp_bunk" + n);
      if (bunker_qty(bq) == bunker_qty(eq[typ - 1]) &&
          bunker_price(bp) == bunker_price(ep[typ - 1]))
        continue;
      text += voyage_line(*v, typ) + carry_change(bq, bp, eq[typ - 1], ep[typ - 1], cur) + "\n";
    }
    if (!text.empty()) {
      if (!ask(text)) return;
      if (!rec_lock(r, ali_voy)) return;
      v->put("bq_bunk1", xb::value(eq[0]));
      v->put("bp_bunk1", xb::value(ep[0]));
      v->put("bq_bunk2", xb::value(eq[1]));
      v->put("bp_bunk2", xb::value(ep[1]));
      v->unlock();
      calc_b(r, ali_voy, stop);
    }
  }
}

void recalc_vosgren(run& r, std::string_view ali_voy, const carry_ask& ask,
                    const std::function<bunk_lots()>& split) {
  xb::table* v = r.areas.find(ali_voy);
  if (!v || v->eof()) return;
  const run_table voybunk(r, "VOYBUNK");
  xb::table* lots = voybunk.table();
  if (!lots) return;
  const order_kept lot_order(*lots, "KOD_VOY");
  const order_kept order(*v, "VESSEL");
  const std::string vessel = v->text("vessel");
  const std::string& cur = r.spr.spr_cur;
  bunk_lots end = split();
  for (;;) {
    if (!next_voyage(*v, vessel)) return;
    const std::string kod_voy = v->text("kod_voy");
    const uint32_t voyage_rec = v->recno();
    double begin[2] = {0, 0};
    for (int typ = 1; typ <= 2; ++typ) {
      const bunk_lots carry = carry_list(end, typ);
      const std::string code = lot_type_code(typ);
      const std::string key = tag_key(*lots, {{"kod_voy", kod_voy}, {"typb", code}});
      // The rows in their order as they stand now: writing num_point may move them.
      std::vector<uint32_t> rows;
      lots->seek(xb::value(key));
      for (; in_prefix(*lots, key); lots->skip()) rows.push_back(lots->recno());
      size_t i = 0;
      for (; i < carry.size(); ++i) {
        const bunk_lot& lot = carry[i];
        if (i < rows.size()) {
          lots->go(rows[i]);
        } else {
          xb::record rec = lots->blank_record();
          rec["kod_voy"] = xb::value(kod_voy);
          rec["typb"] = xb::value(code);
          if (!add_rec(r, *lots, rec)) return;
          lots->go(lots->reccount());
        }
        if (!rec_lock(r, voybunk.alias())) return;
        const double q = lots->num("qtty"), p = lots->num("price");
        if (bunker_qty(q) != bunker_qty(lot.qty) || bunker_price(p) != bunker_price(lot.price)) {
          if (!ask(voyage_line(*v, typ) + carry_change(q, p, lot.qty, lot.price, cur) + "\n")) {
            lots->unlock();
            return;
          }
        }
        lots->put("num_point", xb::value(static_cast<double>(i + 1)));
        lots->put("rem", xb::value(lot.text));
        lots->put("price", xb::value(lot.price));
        lots->put("qtty", xb::value(lot.qty));
        lots->unlock();
        begin[typ - 1] += lot.qty;
      }
      for (size_t j = i; j < rows.size(); ++j) {
        lots->go(rows[j]);
        const double q = lots->num("qtty"), p = lots->num("price");
        if (bunker_qty(q) != 0 || bunker_price(p) != 0) {
          const std::string text =
              voyage_line(*v, typ) + std::string(xb::trim_right(lots->text("rem"))) + " " +
              xb::str(q, 7, 3) + "/" + xb::str(p, 6, 2) + cur + " Will Be Deleted ...\n";
          if (!ask(text)) return;
        }
        if (!rec_lock(r, voybunk.alias())) return;
        lots->remove();
        lots->unlock();
      }
    }
    v->go(voyage_rec);
    if (bunker_qty(v->num("bq_bunk1")) != bunker_qty(begin[0]) ||
        bunker_qty(v->num("bq_bunk2")) != bunker_qty(begin[1])) {
      if (!rec_lock(r, ali_voy)) return;
      v->put("bq_bunk1", xb::value(begin[0]));
      v->put("bq_bunk2", xb::value(begin[1]));
      v->unlock();
    }
    end = split();
    v->go(voyage_rec);
  }
}

}  // namespace kelt
