/*
 * Works out the result of a voyage (days, bunkers, freight, expenses, hire, net and daily
 * equivalent) and prints it to the host's print list when asked. The steps hand figures on through
 * the members of br_down, so their order matters: lots, record copy, ship's rates, route, freight
 * and expenses, consumption, then the net and what rests on it. The voyage row is the one open
 * under ali_voy, and results go back to it through store. A duration-only refresh and a totals
 * report reuse the same steps, and a Word document is filled from the printed rows.
 */
#include "voyages/br_down.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "common/text_helpers.h"
#include "common/word_basic.h"
#include "data/catalogue.h"
#include "data/chart_dbf.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "data/print_bas.h"
#include "platform/msg/msg.h"
#include "platform/wordproc/templates.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyages/money_result.h"
#include "voyages/oper_det.h"
#include "voyages/period_math.h"
#include "voyages/result_store.h"
#include "voyages/route_days.h"
#include "voyages/run_table.h"
#include "voyages/vosgren_calc.h"
#include "voyages/voyfile_walk.h"

namespace kelt {

namespace {

using opt = print_bas::opt_text;

// A null table or one at its end gives "", so callers can pass the result of areas.find unchecked.
std::string field(const xb::table* t, std::string_view name) {
  return t && !t->eof() ? std::string(xb::trim(t->text(name))) : std::string();
}

}  // namespace

// What the run reads of the voyage record the voyage table stands on (blank at its end).
struct br_down::record {
  std::string kod_voy, vessel, num_voy, v_fixtn, v_stch, kod_chart, y_chart;
  xb::datetime commen_day;
  double ves_cost = 0;
  // The bq and bp figures go into the on-board texts at the opening, the eq and ep figures into
  // those at completion. The ep prices also go into the bunker cost when no lots are kept.
  double bq_bunk1 = 0, bp_bunk1 = 0, eq_bunk1 = 0, ep_bunk1 = 0;
  double bq_bunk2 = 0, bp_bunk2 = 0, eq_bunk2 = 0, ep_bunk2 = 0;

  // Copies the values, so a later move of the shared table cannot change what a run works with.
  // Anything that writes to the row has to come before this call to be seen.
  static record of(const xb::table* t) {
    record v;
    if (!t || t->eof()) return v;
    v.kod_voy = field(t, "kod_voy");
    v.vessel = field(t, "vessel");
    v.num_voy = field(t, "num_voy");
    v.v_fixtn = field(t, "v_fixtn");
    v.v_stch = field(t, "v_stch");
    v.kod_chart = field(t, "kod_chart");
    v.y_chart = field(t, "y_chart");
    v.commen_day = t->dtm("commen_day");
    v.ves_cost = t->num("ves_cost");
    v.bq_bunk1 = t->num("bq_bunk1");
    v.bp_bunk1 = t->num("bp_bunk1");
    v.eq_bunk1 = t->num("eq_bunk1");
    v.ep_bunk1 = t->num("ep_bunk1");
    v.bq_bunk2 = t->num("bq_bunk2");
    v.bp_bunk2 = t->num("bp_bunk2");
    v.eq_bunk2 = t->num("eq_bunk2");
    v.ep_bunk2 = t->num("ep_bunk2");
    return v;
  }
  money_voyage money() const {
    return {kod_voy, kod_chart, y_chart, bq_bunk1, eq_bunk1, bq_bunk2, eq_bunk2};
  }
};

namespace {

std::string amount(double n) {
  return wd(n, 12, 2);
}

// Appends a row of kind id and fills it.
void add_row(print_bas& p, std::string_view id, std::string_view text, const opt& zag = {},
             const std::vector<opt>& cols = {}) {
  p.new_plist("", id);
  p.new_plist(text, "", zag, {}, cols);
}

// The last row of a block becomes RES_DET2 and takes the captions of the totals below it.
void close_block(print_bas& p, const char* c3, const char* c4, const char* c5) {
  p.set_id("RES_DET2");
  // The first two columns get no caption: in the totals row below they hold the sums of the
  // expense and income columns.
  p.new_plist("", "", {}, {}, {opt{}, opt{}, std::string(c3), std::string(c4), std::string(c5)});
}

}  // namespace

// The list may be null. operator() then computes and prints but stores nothing, while refresh_dur
// still stores and only leaves out showing the result.
br_down::br_down(run& r, br_host& host, br_voyage_list* list)
    : voyage_list(list), r_(r), host_(host) {}

namespace {

// The voyage file's walk on the word processor. A font set for a title lasts to the end of
// its cell, as typing into the next cell takes that cell's own.
struct word_doc : voyfile_doc {
  explicit word_doc(word_basic& w) : w(w) {}
  bool go(std::string_view bookmark) override {
    w.ResetFont();
    return w.EditBookmark(bookmark);
  }
  bool write(std::string_view text) override { return w.Insert(text); }
  bool next() override {
    w.ResetFont();
    return w.NextCell();
  }
  void font(double points, int underline, int colour) override {
    w.FormatFont({.points = points, .underline = underline, .colour = colour});
  }
  word_basic& w;
};

}  // namespace

// Computes nothing itself: the rows come from the print list as the last printing left it, so a
// run with isprint has to come first. Without a print list the walk gets no rows.
void br_down::wrd_rep() {
  const std::string tmpl = wp::template_file(r_.dir_word, "VOYFILE.DOT");
  std::error_code ec;
  // The error_code form returns false for a path that cannot be read instead of throwing, so that
  // case ends in the same message as a missing template.
  if (!std::filesystem::is_regular_file(tmpl, ec)) {
    msg::current().stop("Can't Find " + tmpl, r_.prg_name);
    return;
  }
  const std::shared_ptr<word_basic> w = word_basic_or_say(r_.prg_name);
  if (!w) return;
  if (!w->FileNew(tmpl)) {
    msg::current().stop("Can't Find " + tmpl, r_.prg_name);
    return;
  }
  print_bas* p = host_.print_bas1();
  const std::vector<voyfile_row> rows = p ? voyfile_rows(*p) : std::vector<voyfile_row>{};
  const xb::table* v = r_.areas.find(ali_voy);
  const std::string notes = v && !v->eof() && !v->bof() ? v->memo("notes") : std::string();
  word_doc doc(*w);
  // An empty answer means the walk got to its end; otherwise it is the message to show. The
  // document is brought up in both cases, so what was filled before a stop can be seen.
  const std::string stop = voyfile_walk(doc, rows, r_.spr.spr_cur, notes, tmpl);
  if (!stop.empty()) msg::current().stop(stop, r_.prg_name);
  w->AppShow();
}

// The begin and end lots feed the on-board texts and the consumed lots the bunker cost. The voyage
// list reloads its route afterwards because the calculation writes to the voyage's data.
void br_down::calc_vosgren() {
  voyage_lots l = vosgren_calc(r_, ali_voy);
  vosgren_begin = std::move(l.vosgren_begin);
  vosgren_cons = std::move(l.vosgren_cons);
  vosgren_end = std::move(l.vosgren_end);
  if (isfromoper && voyage_list) voyage_list->refresh_route();
}

// isprint fills the print list, and isonlybunk keeps the money rows out of it. Freight, expenses
// and the net are worked out either way, but the hire is taken only without isonlybunk.
void br_down::operator()(bool isprint, bool isonlybunk) {
  // The voyage list puts the shared table back on its current voyage; when it cannot, the run
  // still computes what the table shows but stores nothing.
  bool current = true;
  if (isfromoper) {
    if (voyage_list) current = voyage_list->find_voy();
    ali_voy = "VOYAGE";
  }
  print_bas* list = isprint ? host_.print_bas1() : nullptr;
  if (list) list->zap_print_rp();

  // Several of these are added to below and in hire_lines, so a second run on the same object
  // would double commissions and hire without this reset.
  mdur = mnet = mequiv = 0;
  cons_q1 = cons_q2 = cons_off_q1 = cons_off_q2 = 0;
  dunocomm = mbunkcost = mnetexp = mdemur = mdesp = mown = 0;
  combrok = combank = comchr = hire_amo = 0;

  // The lots first: they write the begin stock and prices the steps below read.
  const bool lots = r_.spr.spr_vosgren;
  // The lots write to the voyage, so they are left out when the table could not be put back on the
  // current one.
  if (lots && current) calc_vosgren();
  const record v = record::of(r_.areas.find(ali_voy));
  const std::string& cur = r_.spr.spr_cur;
  if (list) print_route(*list, v.vessel, v.num_voy, v.v_fixtn);

  const ship_rates rates = ship(v.vessel);
  std::optional<run_table> ports;
  // PORTS is needed for printed rows only. It stays open across both the route and the expenses
  // step, which is why it is declared outside the block that holds the other tables.
  if (list) ports.emplace(r_, "PORTS");

  route_step_result route;
  acc_sums acc;
  {
    run_table act_voy(r_, "ACT_VOY");
    run_table shelt(r_, "SHELT");
    route_step_input in = route_input(v);
    in.list = list;
    if (list) {
      // The route step calls this while it prints its own rows. It captures locals by reference,
      // so it must not be kept beyond this block.
      in.voy_det = [&](print_bas& p, std::string_view opening, bool completion) {
        print_on_board(p, completion ? on_board_texts(opening, rates, lots, v.eq_bunk1, v.ep_bunk1,
                                                      v.eq_bunk2, v.ep_bunk2, vosgren_end, cur)
                                     : on_board_texts(opening, rates, lots, v.bq_bunk1, v.bp_bunk1,
                                                      v.bq_bunk2, v.bp_bunk2, vosgren_begin, cur));
      };
    }
    in.act_voy = act_voy.table();
    in.ports = ports ? ports->table() : nullptr;
    in.shelt = shelt.table();
    route = route_and_off(r_, in);
    take_route(route);

    run_table expens(r_, "EXPENS");
    print_bas* money_list = isonlybunk ? nullptr : list;
    const money_voyage mv = v.money();
    const frt_sums f = br_d_frt(r_, mv, expens.alias(), money_list);
    gfrt = f.gfrt;
    nfrei = f.nfrei;
    ndfrei = f.ndfrei;
    comchr += f.comchr;
    dunocomm += f.dunocomm;
    combrok += f.combrok;
    combank += f.combank;
    d_gfrt = f.d_gfrt;
    d_comchr = f.d_comchr;
    d_dunocomm = f.d_dunocomm;
    d_combrok = f.d_combrok;
    pct_frt = f.pct_frt;
    total_cargo = f.total_cargo;
    cargo_cod = f.cargo_cod;
    cargo_qty = f.cargo_qty;
    // Without both tables acc keeps its initial values, and the steps below, the consumption by
    // stock among them, go on with those.
    if (expens.table() && act_voy.table()) {
      acc = br_d_acc(r_, mv, expens.alias(), act_voy.alias(), ports ? ports->alias() : "",
                     money_list);
    }
    tmas_sum = acc.tmas_sum;
    mown += acc.mown;
    mbarging = acc.mbarging;
    sum_q1 = acc.sum_q1;
    sum_q2 = acc.sum_q2;
  }
  ports.reset();

  const bun_result b = take_bun(rates, acc.cons_q1, acc.cons_q2);
  if (list) print_bun(*list, rates, b, r_.spr.spr_offbunjux, isonlybunk);
  // Has to follow take_bun, which sets the consumed and off-hire quantities. With lots the cost
  // comes from the consumed lots and the off-hire quantities; without them from the whole
  // consumption and the record's ep prices.
  const bunk_cost cost = lots ? lot_bunk_cost(vosgren_cons, cons_off_q1, cons_off_q2, rates, cur)
                              : avg_bunk_cost(cons_q1, cons_q2, v.ep_bunk1, v.ep_bunk2, rates, cur);
  mbunkcost = cost.mbunkcost;

  // The indexes of tmas_sum are those print_results names: 0 extra income, 1 port, 2 canal, 3
  // despatch, 4 other. Income and despatch stay out of mnetexp and enter the net on their own.
  mnetexp = tmas_sum[1] + tmas_sum[2] + tmas_sum[4] + mbarging;
  mdemur = tmas_sum[0];
  mdesp = tmas_sum[3];
  // With freight 500000, port expenses 40000, other expenses 5000, barging 1000, despatch 2000 and
  // bunkers 150000, mnetexp is 46000 and the net 500000 - 198000 = 302000. Over 20 days mequiv is
  // 15100.
  mnet = nfrei + ndfrei + mdemur - (mnetexp + mdesp + mbunkcost);
  mdur = voyage_duration(cf_vdate, end_voy, mdur_off);
  // A zero or negative duration, as dates not yet filled in can give, yields 0 instead of a
  // division.
  mequiv = mdur > 0 ? mnet / mdur : 0;

  if (list && !isonlybunk) print_results(*list, cost);
  if (!isonlybunk) {
    if (v.v_stch == "I") {
      // Called without a print list too, because it works out hire_amo; the running cost in the
      // other branch only prints.
      hire(list);
    } else if (list) {
      print_running_cost(*list, v);
    }
    // Comes after the hire, whose amount it adds to the expenses. For other voyages hire_amo is
    // still 0 from the reset.
    if (list && r_.spr.spr_dun == "QOR") print_min_freight(*list, v.v_stch == "I");
  }

  // The stored duration waits for a discharge call with a departure; what was printed and
  // the hire keep the duration worked out above.
  if (!isd) mdur = 0;

  if (isfromoper && voyage_list && current) {
    store(v.kod_voy, v.num_voy, stored_result{mdur, end_voy, mnet});
  }
}

// Keeps the rates in the members and also returns them whole, as the bunker steps take the full
// set as an argument.
ship_rates br_down::ship(const std::string& vessel) {
  const ship_rates s = br_d_ship(r_, vessel);
  mcl1 = s.mcl1;
  mcl2 = s.mcl2;
  mcb1 = s.mcb1;
  mcb2 = s.mcb2;
  mcp1 = s.mcp1;
  mcp2 = s.mcp2;
  msl1 = s.msl1;
  msb1 = s.msb1;
  cbunk1 = s.cbunk1;
  cbunk2 = s.cbunk2;
  return s;
}

// Fills only what depends on the voyage. The caller adds the open tables and, for printing, the
// list. The charter's year and number are passed on for kind "I" alone.
route_step_input br_down::route_input(const record& v) {
  route_step_input in;
  in.kod_voy = v.kod_voy;
  in.commen_day = v.commen_day;
  in.v_stch = v.v_stch;
  if (v.v_stch == "I") {
    in.mf_ytch = host_.mf_ytch();
    in.mf_fntch = host_.mf_fntch();
  }
  return in;
}

// Reads the days from the members, so take_route, or the totals in oper_det, must have set them
// first. e_pq1 is both input and output: a second call without setting the days afresh would start
// from the changed value.
bun_result br_down::take_bun(const ship_rates& rates, double by_stock_q1, double by_stock_q2) {
  const bun_days days{e_pq1, e_sq1, e_bq1, e_tq1, mdur_off, mdur_off_sea, mdur_off_port};
  bun_result b = br_d_bun(rates, days, by_stock_q1, by_stock_q2, r_.spr.spr_offbunjux);
  e_pq1 = b.e_pq1;
  cons_q1 = b.cons_q1;
  cons_q2 = b.cons_q2;
  cons_off_q1 = b.cons_off_q1;
  cons_off_q2 = b.cons_off_q2;
  return b;
}

// The one place where a route result enters the members, shared by the full run and refresh_dur so
// that both work out the duration from the same dates and off-hire.
void br_down::take_route(const route_step_result& s) {
  cf_vdate = s.route.cf_vdate;
  end_voy = s.route.end_voy;
  isd = s.route.isd;
  e_bq1 = s.route.e_bq1;
  e_sq1 = s.route.e_sq1;
  e_pq1 = s.route.e_pq1;
  e_tq1 = s.route.e_tq1;
  l_port = s.route.l_port;
  d_port = s.route.d_port;
  mdur_off = s.off.mdur_off;
  mdur_off_sea = s.off.mdur_off_sea;
  mdur_off_port = s.off.mdur_off_port;
}

void br_down::print_results(print_bas& p, const bunk_cost& cost) {
  const std::string& cur = r_.spr.spr_cur;
  add_row(p, "RES_ZAG", "", "RESULTS, " + cur);
  // The unset first column pushes the amount into the second, so income and expenses stand side by
  // side and each adds up to its own total.
  const auto income = [&](const char* text, double n) {
    add_row(p, "RES_DET", text, {}, {opt{}, amount(n)});
  };
  const auto expense = [&](const char* text, double n) {
    add_row(p, "RES_DET", text, {}, {amount(n)});
  };
  // The freight row is printed even at 0, while the other income and expense rows appear only when
  // they have an amount.
  income("FREIGHT RECEIVED NET", nfrei);
  if (ndfrei != 0) income("DEBT FREIGHT NET", ndfrei);
  if (tmas_sum[0] != 0) income("EXTRA INCOME NET", tmas_sum[0]);
  if (tmas_sum[1] != 0) expense("PORTEXPENSES NET", tmas_sum[1]);
  if (tmas_sum[2] != 0) expense("CANAL EXPENSES NET", tmas_sum[2]);
  if (tmas_sum[3] != 0) expense("DESPATCH", tmas_sum[3]);
  if (tmas_sum[4] != 0) expense("OTHER EXPENSES NET", tmas_sum[4]);
  print_bunk_cost(p, cost);
  if (mbarging != 0) expense("other bunker expenses", mbarging);
  close_block(p, "Net Revenue", "Voy Dur", "T/CH Equiv");
  // The first total takes in despatch, bunkers and, through mnetexp, the barging, so it covers the
  // expense rows above it. The second minus the first is the net in the third.
  add_row(p, "RES_TOT", "", {},
          {amount(mnetexp + mdesp + mbunkcost), amount(nfrei + ndfrei + mdemur), amount(mnet),
           wd(mdur, 7, 3), amount(mequiv)});
}

void br_down::hire(print_bas* p) {
  const std::string& cur = r_.spr.spr_cur;
  if (p) {
    add_row(*p, "RES_ZAG", "", "VOYAGE PROFIT, " + cur);
    add_row(*p, "RES_DET", "NET REVENUE", {}, {opt{}, amount(mnet)});
  }
  // The parent time charter, found by its number in its own year through the host's opener,
  // which gets its year and order back after.
  mf_kodtch.clear();
  const std::string ytch = host_.mf_ytch(), fntch = host_.mf_fntch();
  // If the host has no such opener, or the charter is not found, mf_kodtch stays empty, no hire is
  // taken and the block is still closed with its totals.
  if (chart_dbf* c = host_.chart_dbf_class(name_chart_dbf_class)) {
    const std::string year = c->c_year, order = c->new_order;
    c->c_year = ytch;
    c->new_order = "FIXTN";
    if (!xb::is_blank(fntch) && c->open_db()) {
      xb::table& chart = r_.areas.get(c->nam_alias);
      // The number is compared whole after the seek, so a row whose number merely begins with the
      // one sought is not taken for the charter.
      if (chart.seek(xb::value(fntch)) && xb::trim(chart.text("fixtn")) == xb::trim(fntch)) {
        mf_kodtch = std::string(xb::trim_right(chart.text("kod_chart")));
      }
      c->close_db();
    }
    c->c_year = year;
    c->new_order = order;
  }
  if (!mf_kodtch.empty() && table_file_there(r_, "CH_HIRE", ytch)) {
    own_open ch(r_, "CH_HIRE", {.year = ytch});
    if (ch.is_open()) {
      xb::table& t = ch.table();
      t.set_order("KOD_CHART");
      // mf_kodtch was kept without its trailing blanks, so the field has to be trimmed the same
      // way before they are compared.
      if (t.seek(xb::value(mf_kodtch)) && xb::trim_right(t.text("kod_chart")) == mf_kodtch) {
        hire_lines(p, t);
      }
    }
  }
  if (p) {
    close_block(*p, "Voy Profit", "Voy Dur", "Daily Net");
    // With a hire of 198500 against a net of 302000 over 20 days, the profit is 103500 and the
    // daily net 5175.
    add_row(*p, "RES_TOT", "", {},
            {amount(hire_amo), amount(mnet), amount(mnet - hire_amo), wd(mdur, 7, 3),
             amount(mdur != 0 ? (mnet - hire_amo) / mdur : 0)});
  }
}

// Adds the hire to hire_amo, with rows only when p is given. It needs mdur and cf_vdate already
// set: the exchange rate is taken for the day of cf_vdate. At 10000 a day, rate 1 and 20 days the
// gross is 200000; 2.5% address commission leaves 195000, and 1.25% brokerage on the gross adds
// 2500, giving 197500.
void br_down::hire_lines(print_bas* p, const xb::table& t) {
  const std::string& cur = r_.spr.spr_cur;
  const double rate = host_.get_roe1(xb::trim_right(t.text("frtcur")), cf_vdate.day());
  const double h = t.num("frtrat") * rate;
  const double gross = mdur * h;
  hire_amo += xb::round_half_away(gross, 2);
  if (p) {
    add_row(*p, "RES_DET", wd(mdur, 7, 3) + " * HIRE TC " + wd_left(h, 12, 2) + cur, {},
            {amount(gross)});
  }
  // The address commission comes off the hire as rounded; the brokerage is added on the
  // gross hire before rounding.
  if (const double cmchr = t.num("cmchr"); cmchr != 0) {
    if (p) {
      // The row is added before hire_amo is reduced, since its amount is worked out from the hire
      // still in full.
      add_row(*p, "RES_DET", wd(cmchr, 6, 2) + " % Chrs/Addr Comm ", {},
              {amount(-(hire_amo * cmchr / 100))});
    }
    hire_amo -= xb::round_half_away(hire_amo * cmchr / 100, 2);
  }
  if (const double cmoth = t.num("cmoth"); cmoth != 0) {
    if (p) {
      add_row(*p, "RES_DET", wd(cmoth, 6, 2) + " % Brokerage Comm ", {},
              {amount(gross * cmoth / 100)});
    }
    hire_amo += xb::round_half_away(gross * cmoth / 100, 2);
  }
  std::optional<own_open> mtyp;
  // MTYP only supplies names for the printed rows, so a run without a list does not open it.
  if (p && table_file_there(r_, "MTYP", "")) {
    mtyp.emplace(r_, "MTYP");
    if (mtyp->is_open()) mtyp->table().set_order("TYP");
  }
  for (const char* k : {"1", "2"}) {
    const double amo = t.num(std::string("addh_amo") + k);
    const double ds = t.num(std::string("addh_ds") + k);
    // A zero ds would divide by zero, and a zero amount adds nothing. Otherwise ds is the number
    // of days the amount covers: 1500 for 30 days is 50 a day, which over a voyage of 20 days adds
    // 1000.
    if (amo == 0 || ds == 0) continue;
    const double per_day = amo / ds * rate;
    // Worked out from the amount itself and rounded once; per_day serves only the text of the row.
    const double a = xb::round_half_away(mdur * amo / ds * rate, 2);
    hire_amo += a;
    if (!p) continue;
    std::string name;
    const std::string typ = t.text(std::string("addh_typ") + k);
    if (mtyp && mtyp->is_open() && !xb::is_blank(typ)) {
      xb::table& m = mtyp->table();
      // A type that is not found leaves the name empty, and the row is still printed with its
      // amount.
      if (m.seek(xb::value(typ)) && m.text("typ") == typ) {
        name = xb::lower(xb::trim_right(m.text("acc_name")));
      }
    }
    add_row(*p, "RES_DET", wd(mdur, 7, 3) + " * " + wd_left(per_day, 12, 2) + cur + " " + name, {},
            {amount(a)});
  }
}

// Sets the daily equivalent against two daily costs: the estimate for the vessel on the day the
// voyage commenced and the ves_cost of the voyage record. With mequiv 15100 and an estimate of
// 9000, the estimated profit is 6100 a day.
void br_down::print_running_cost(print_bas& p, const record& v) {
  const std::string& cur = r_.spr.spr_cur;
  add_row(p, "RES_ZAG", "", "VOYAGE PROFIT, " + cur + "/day");
  add_row(p, "RES_TCH", amount(mequiv), "T/CH EQUIV");
  add_row(p, "RES_COST", "", {}, {std::string("ESTIMATED"), std::string("REPORTED")});
  const double e = kelt::est_vescost(r_, v.vessel, v.commen_day.day());
  add_row(p, "RES_DET", "RUNNING COST", {}, {amount(e), amount(v.ves_cost)});
  add_row(p, "RES_DET", "VOYAGE PROFIT", {}, {amount(mequiv - e), amount(mequiv - v.ves_cost)});
}

// Gives the freight per unit of cargo that just covers expenses and hire. Expenses of 198000 and a
// hire of 198500 make 396500, which over a cargo of 25000 is 15.86. Without cargo the rate is
// shown as 0.
void br_down::print_min_freight(print_bas& p, bool kind_i) {
  const std::string& cur = r_.spr.spr_cur;
  add_row(p, "RES_ZAG", "", "MIN FREIGHT RATE, " + cur);
  const double x = mnetexp + mdesp + mbunkcost;
  add_row(p, "RES_DET", "VOYAGE EXPENSES, " + cur, {}, {amount(x)});
  if (kind_i) add_row(p, "RES_DET", "HIRE TC " + cur, {}, {amount(hire_amo)});
  close_block(p, "Total Expenses", "CargoQty", "Min Frt Rate");
  const double t = x + hire_amo;
  add_row(p, "RES_TOT", "", {},
          {amount(t), std::string(), amount(t), wd_left(total_cargo, 10, 3),
           amount(total_cargo != 0 ? t / total_cargo : 0)});
}

// Shows the figures read back from the row, so the list displays what the fields hold. The message
// about values too wide does not depend on the outcome and can follow a successful write.
void br_down::store(const std::string& kod_voy, const std::string& num_voy,
                    const stored_result& s) {
  const store_answer a = store_result(r_, ali_voy, kod_voy, s);
  if (a.outcome == store_outcome::written && voyage_list) {
    if (const xb::table* t = r_.areas.find(ali_voy); t && !t->eof()) {
      voyage_list->show_result(t->num("v_dur"), t->num("net_inc"));
    }
  }
  if (!a.too_wide.empty() && voyage_list) voyage_list->show_stop(too_wide_message(num_voy, a));
}

// Works out the dates and the duration alone, without freight, expenses or bunkers, and so hands
// store an empty net. Nothing is stored when the list cannot find its voyage or the row has no
// key.
void br_down::refresh_dur() {
  bool current = true;
  if (voyage_list) current = voyage_list->find_voy();
  const record v = record::of(r_.areas.find(ali_voy));
  {
    run_table act_voy(r_, "ACT_VOY");
    run_table shelt(r_, "SHELT");
    route_step_input in = route_input(v);
    in.act_voy = act_voy.table();
    in.shelt = shelt.table();
    take_route(route_and_off(r_, in));
  }
  mdur = voyage_duration(cf_vdate, end_voy, mdur_off);
  if (current && !v.kod_voy.empty()) store(v.kod_voy, v.num_voy, stored_result{mdur, end_voy, {}});
}

void br_down::oper_det() {
  print_bas* p = host_.print_bas1();
  if (!p) return;
  // The ship's rates are taken once, from the row the table stands on before the walk, and serve
  // the totals of the whole report.
  const record first = record::of(r_.areas.find(ali_voy));
  const ship_rates rates = ship(first.vessel);
  oper_totals tot;
  {
    run_table act_voy(r_, "ACT_VOY");
    run_table shelt(r_, "SHELT");
    run_table expens(r_, "EXPENS");
    // Called back for a voyage of the walk, with the three tables kept open across the calls. It
    // works in locals and leaves the members alone; the empty alias and null list keep the
    // expenses step from printing.
    tot = kelt::oper_det(
        r_, *p, ali_voy, host_.mvessel(), [&](xb::table& t) -> std::optional<oper_voyage> {
          const record v = record::of(&t);
          route_step_input in = route_input(v);
          in.act_voy = act_voy.table();
          in.shelt = shelt.table();
          const route_step_result s = route_and_off(r_, in);
          acc_sums acc;
          if (expens.table() && act_voy.table()) {
            acc = br_d_acc(r_, v.money(), expens.alias(), act_voy.alias(), "", nullptr);
          }
          oper_voyage o;
          o.num_voy = t.text("num_voy");
          o.cf_vdate = s.route.cf_vdate;
          o.e_bq1 = s.route.e_bq1;
          o.e_sq1 = s.route.e_sq1;
          o.e_pq1 = s.route.e_pq1;
          o.e_tq1 = s.route.e_tq1;
          o.mdur_off = s.off.mdur_off;
          o.mdur_off_port = s.off.mdur_off_port;
          o.mdur_off_sea = s.off.mdur_off_sea;
          o.cons_q1 = acc.cons_q1;
          o.cons_q2 = acc.cons_q2;
          o.ep_bunk1 = v.ep_bunk1;
          o.ep_bunk2 = v.ep_bunk2;
          o.l_port = s.route.l_port;
          o.d_port = s.route.d_port;
          return o;
        });
  }
  // The walk works on the shared voyage table, so the list has to put it back on its current
  // voyage.
  if (voyage_list) voyage_list->find_voy();
  // The consumption analysis of the totals follows the PAUSE row.
  e_bq1 = tot.e_bq1;
  // The totals go into the members because take_bun reads its days there. Afterwards the members
  // describe the whole report and no longer a single voyage.
  e_sq1 = tot.e_sq1;
  e_pq1 = tot.e_pq1;
  e_tq1 = tot.e_tq1;
  mdur_off = tot.mdur_off;
  mdur_off_port = tot.mdur_off_port;
  mdur_off_sea = tot.mdur_off_sea;
  print_bun(*p, rates, take_bun(rates, tot.cons_q1, tot.cons_q2), r_.spr.spr_offbunjux, false);
}

std::string br_down::interv(const xb::datetime& d1_fr, const xb::datetime& d1_to,
                            const xb::datetime& d2_fr, const xb::datetime& d2_to) const {
  return kelt::interv(d1_fr, d1_to, d2_fr, d2_to);
}

// Uses the cf_vdate left by the last route step, so a run or refresh_dur for the same voyage must
// come before it.
std::string br_down::interv_root(const xb::datetime& d_from, const xb::datetime& d_till) {
  const std::string kod_voy = field(r_.areas.find(ali_voy), "kod_voy");
  return kelt::interv_root(r_, "", kod_voy, cf_vdate, d_from, d_till);
}

double br_down::est_vescost(std::string_view mves, xb::date mdate) {
  return kelt::est_vescost(r_, mves, mdate);
}

}  // namespace kelt
