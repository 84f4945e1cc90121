#include "voyages/money_result.h"

#include <optional>
#include <vector>

#include "common/text_helpers.h"
#include "data/catalogue.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "data/print_bas.h"
#include "data/tables.h"
#include "data/units.h"
#include "platform/xbase/env.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "platform/xbase/value.h"

namespace kelt {

namespace {

using opt = print_bas::opt_text;

void row(print_bas& p, std::string_view id, std::string_view text, const opt& zag, const opt& amo,
         const std::vector<opt>& cols) {
  p.new_plist("", id);
  p.new_plist(text, {}, zag, amo, cols);
}

bool same(std::string_view a, std::string_view b) {
  return xb::trim(a) == xb::trim(b);
}

std::string money(double v) {
  return wd(v, 12, 2);
}

// A name from a classifier found by its key in the given tag; "" when not found.
std::string name_of(own_open& t, std::string_view tag, std::string_view key,
                    std::string_view field) {
  if (!t.is_open() || xb::is_blank(key)) return {};
  xb::table& x = t.table();
  x.set_order(tag);
  const std::string k = tag_key(x, {{tag, key}});
  if (!x.seek(xb::value(k))) return {};
  return x.text(field);
}

// One posting as these steps read it.
struct posting_row {
  std::string p_kod, pp_kod, kod_act, typ, typ_frei, own_exp, kuda, cur, edgr, notes;
  xb::date dat_exp;
  double amount = 0, roe = 1, roe_acc = 1, amount_dm = 0, qty = 0, price = 0;
};

posting_row read_posting(const xb::table& t) {
  posting_row p;
  p.p_kod = t.text("p_kod");
  p.pp_kod = t.text("pp_kod");
  p.kod_act = t.text("kod_act");
  p.typ = t.text("typ");
  p.typ_frei = std::string(xb::trim(t.text("typ_frei")));
  p.own_exp = std::string(xb::trim(t.text("own_exp")));
  p.kuda = std::string(xb::trim(t.text("kuda")));
  p.cur = t.text("cur");
  p.edgr = std::string(xb::trim(t.text("edgr")));
  p.notes = t.memo("notes");
  p.dat_exp = t.dat("dat_exp");
  p.amount = t.num("amount");
  p.roe = t.num("roe");
  p.roe_acc = t.num("roe_acc");
  p.amount_dm = t.num("amount_dm");
  p.qty = t.num("qty");
  p.price = t.num("price");
  return p;
}

// The voyage's postings of one section (and one cargo line when kod_act is given), in tag
// KOD_VOY order.
std::vector<posting_row> postings_of(xb::table& t, std::string_view kod_voy,
                                     std::string_view section, std::string_view kod_act = {}) {
  std::vector<posting_row> out;
  const std::string key =
      kod_act.empty()
          ? tag_key(t, {{"kod_voy", kod_voy}, {"r_kod", section}})
          : tag_key(t, {{"kod_voy", kod_voy}, {"r_kod", section}, {"kod_act", kod_act}});
  if (!t.seek(xb::value(key))) return out;
  for (; !t.eof() && t.current_key().compare(0, key.size(), key) == 0; t.skip()) {
    out.push_back(read_posting(t));
  }
  return out;
}

// The EXPENS the caller has open, or one of this step's own.
struct expens_view {
  std::optional<own_open> own;
  xb::table* t = nullptr;
  expens_view(run& r, std::string_view alias) {
    if (!alias.empty()) {
      t = &r.areas.get(alias);
    } else {
      own.emplace(r, "EXPENS");
      if (own->is_open()) t = &own->table();
    }
  }
};

}  // namespace

frt_sums br_d_frt(run& r, const money_voyage& v, std::string_view expens, print_bas* p) {
  frt_sums f;
  const std::string y_chart(xb::trim(v.y_chart));
  const bool fixture_year = !y_chart.empty() && table_file_there(r, "CH_CARG", y_chart);
  own_open lines(r, "CH_CARG", {.year = fixture_year ? std::string_view(y_chart) : ""});
  if (!lines.is_open()) return f;
  expens_view ex(r, expens);
  std::optional<keep_place> kept;
  if (ex.t) {
    kept.emplace(*ex.t);
    ex.t->set_order("KOD_VOY");
  }
  std::optional<own_open> cargo, firm;
  if (p) {
    cargo.emplace(r, "CARGO");
    firm.emplace(r, "FIRM");
  }
  const bool nomancomm = r.spr.spr_nomancomm;
  const std::string base = r.spr.spr_cur;

  xb::table& c = lines.table();
  c.set_order("KOD_CHART");
  const std::string key = tag_key(c, {{"kod_chart", v.kod_chart}});
  bool first = true;
  for (bool on = !xb::is_blank(v.kod_chart) && c.seek(xb::value(key));
       on && !c.eof() && c.current_key().compare(0, key.size(), key) == 0; c.skip()) {
    const double cqtty = c.num("cqtty"), frtrat = c.num("frtrat"), grfrt = c.num("grfrt");
    const double cmchr = c.num("cmchr"), cmoth = c.num("cmoth"), cmduno = c.num("cmduno");
    const double dunor = c.num("dunor");
    const std::string cunit = c.text("cunit"), frtcur = c.text("frtcur");
    const std::string frtun(xb::trim(c.text("frtun")));
    f.cargo_cod += c.text("cargo");
    f.cargo_qty += wd(cqtty, 9, 3) + " " + cunit;
    f.total_cargo += cqtty;
    if (p) {
      row(*p, "FRE1_ZAG", name_of(*firm, "FKEY", c.text("chrs"), "name"), std::string("FREIGHT"),
          std::string("Gross Freight"), {});
      row(*p, "FRE1_DET",
          std::string(xb::trim(name_of(*cargo, "KOD_CARGO", c.text("cargo"), "name_cargo"))) + " " +
              wd_left(cqtty, 9, 3) + " " + cunit + " ON " + wd_left(frtrat, 12, 2) + " " + frtcur +
              (frtun == "LM" ? std::string(" LUMPSUM") : " Per " + frtun),
          {}, money(grfrt) + " " + frtcur, {});
      row(*p, "FRE2_ZAG", "", "NetFrtRcv," + base, wd(cmchr, 5, 2) + "%Chrs",
          {std::string("NetFreight"), std::string("BankCh"), std::string("FreightReceived"),
           wd((nomancomm ? 0 : cmduno) + cmoth, 5, 2) + "%Comm", std::string("NetFreightRcvd"),
           std::string("ROE")});
    }
    double pct = 0;
    if (ex.t) {
      const std::vector<posting_row> rows =
          postings_of(*ex.t, v.kod_voy, posting::section::freight, c.text("kod_line"));
      for (const posting_row& rc : rows) {
        if (rc.typ_frei != posting::kind::freight_receipt) continue;
        double cc = 0, cb = 0, m = 0, mb = 0, o = 0, ob = 0, k = 0, kb = 0;
        for (const posting_row& d : rows) {
          if (xb::is_blank(d.pp_kod) || !same(d.pp_kod, rc.p_kod)) continue;
          if (same(d.typ, r.kod_com_chr)) {
            cc = d.amount;
            cb = d.amount_dm;
          } else if (same(d.typ, r.kod_com_man)) {
            if (nomancomm) continue;
            m = d.price * d.qty / 100;
            mb = d.amount_dm;
          } else if (same(d.typ, r.kod_com_oth)) {
            o = d.price * d.qty / 100;
            ob = d.amount_dm;
          } else if (same(d.typ, r.kod_bank)) {
            k = d.amount;
            kb = d.amount_dm;
          }
        }
        pct += rc.qty;
        const double n = rc.amount_dm - cb - mb - kb - ob;
        f.nfrei += n;
        f.gfrt += rc.amount_dm;
        f.dunocomm += mb;
        f.combrok += ob;
        f.combank += kb;
        f.comchr += cb;
        if (p) {
          const double a = rc.amount;
          row(*p, "FRE2_DET",
              rc.dat_exp.text() + " " + wd(rc.qty, 3, 0) + "% " + money(a) + " " + rc.cur, money(n),
              money(cc),
              {money(a - cc), wd_left(k, 12, 2), money(a - k - cc), money(m + o),
               money(a - k - cc - m - o), wd(rc.roe * rc.roe_acc, 10, 4), money(a) + " " + rc.cur});
        }
      }
    }
    const std::string pct_text = wd(pct, 3, 0);
    if (first) {
      f.pct_frt = pct_text;
    } else if (f.pct_frt != pct_text) {
      f.pct_frt = "???";
    }
    first = false;
    if (pct != 100) {
      const double g = grfrt * (100 - pct) / 100;
      const double base_man =
          nomancomm ? 0 : (r.spr.spr_calcmancomm == 1 ? g : g * (100 - cmchr) / 100);
      const double d = g * (100 - cmchr - cmoth) / 100 - base_man * cmduno / 100;
      f.ndfrei += d * dunor;
      f.d_gfrt += g * dunor;
      f.d_dunocomm += base_man * cmduno / 100 * dunor;
      f.d_combrok += g * cmoth / 100 * dunor;
      f.d_comchr += g * cmchr / 100 * dunor;
      if (p) {
        row(*p, "FRE2_DET", "Debt Freight " + wd(100 - pct, 3, 0) + "% " + money(g) + " " + frtcur,
            money(d * dunor), money(g * cmchr / 100),
            {money(g - g * cmchr / 100), std::string(), money(g - g * cmchr / 100),
             money((g * cmoth + base_man * cmduno) / 100), money(d), wd(dunor, 10, 4)});
      }
    }
  }
  return f;
}

double acc_sums::sum(std::string_view section) const {
  static constexpr std::string_view order = "RDCLO";
  const size_t i = order.find(xb::trim(section));
  return section.size() == 1 && i != std::string_view::npos ? tmas_sum[i] : 0;
}

acc_sums br_d_acc(run& r, const money_voyage& v, std::string_view expens, std::string_view act_voy,
                  std::string_view ports, print_bas* p) {
  acc_sums a;
  xb::table& ex = r.areas.get(expens);
  xb::table& calls = r.areas.get(act_voy);
  keep_place kept_ex(ex);
  keep_place kept_calls(calls);
  ex.set_order("KOD_VOY");
  calls.set_order("KOD_ACT");
  xb::table* port_names = p && !ports.empty() ? r.areas.find(ports) : nullptr;
  std::optional<keep_place> kept_ports;
  if (port_names) kept_ports.emplace(*port_names);
  std::optional<own_open> mtyp;
  if (p) mtyp.emplace(r, "MTYP");
  const bool nomancomm = r.spr.spr_nomancomm;
  const std::string base = r.spr.spr_cur;

  struct section_of {
    std::string_view code, name;
  };
  static constexpr section_of sections[] = {{"R", "EXTRA INCOME  "}, {"D", "PORTEXPENSES  "},
                                            {"C", "CANAL EXPENSES"}, {"L", "DESPATCH      "},
                                            {"O", "OTHERS        "}, {"B", "BUNKERING     "}};
  bool first_other = true;
  for (size_t s = 0; s < std::size(sections); ++s) {
    const section_of& sec = sections[s];
    const bool income = sec.code == posting::section::demurrage;
    const bool bunkering = sec.code == posting::section::bunker;
    const std::vector<posting_row> rows = postings_of(ex, v.kod_voy, sec.code);
    bool first_group = true;
    for (size_t i = 0; i < rows.size();) {
      size_t end = i;
      while (end < rows.size() && rows[end].kod_act == rows[i].kod_act) ++end;
      const std::string call_key = tag_key(calls, {{"kod_act", rows[i].kod_act}});
      if (xb::is_blank(rows[i].kod_act) || !calls.seek(xb::value(call_key))) {
        i = end;  // its port call is gone: left out of every sum and of the print
        continue;
      }
      if (p) {
        std::string port;
        if (port_names) {
          port_names->set_order("PORTS");
          if (port_names->seek(
                  xb::value(tag_key(*port_names, {{"kod_port", calls.text("kod_port")}})))) {
            port = port_names->text("name_port");
          }
        }
        const bool zag2 = income ? first_group : first_group && first_other;
        row(*p, zag2 ? "EXP_ZAG2" : "EXP_ZAG", port, std::string(sec.name), {},
            {opt{}, opt{}, (income ? "Comm, " : "Own, ") + base,
             (income ? "Rcvd, " : "Gross, ") + base, "Net, " + base});
      }
      first_group = false;
      if (!income) first_other = false;
      double gross = 0, own = 0, comm = 0, rcvd = 0;
      for (; i < end; ++i) {
        const posting_row& e = rows[i];
        const bool purchase = e.typ_frei == posting::kind::bunker_purchase;
        if (!purchase && e.typ_frei != posting::kind::commission &&
            e.typ_frei != posting::kind::other) {
          continue;
        }
        if (nomancomm && same(e.typ, r.kod_com_man)) continue;
        const bool shown_gross =
            e.own_exp == posting::side::gross || e.own_exp == posting::side::income;
        const std::string indent = shown_gross ? "" : "     ";
        if (p) {
          const std::string item =
              mtyp && mtyp->is_open() ? name_of(*mtyp, "TYP", e.typ, "acc_name") : std::string();
          std::string text = indent;
          if (purchase) {
            text += xb::padr(item, 11) + " " + wd_left(e.qty, 7, 3) + xb::lower(e.edgr) + " Per " +
                    wd_left(e.price, 12, 2) + " " + e.cur + " " + e.dat_exp.text();
          } else if (e.typ_frei == posting::kind::commission) {
            text += xb::padr(item, 11) + " " + wd_left(e.qty, 5, 2) + " % AT " +
                    wd_left(e.price, 12, 2);
          } else {
            text += std::string(xb::trim_right(item));
          }
          row(*p, "EXP_DET", text, {}, money(e.amount) + " " + e.cur,
              {e.dat_exp.text(), wd(e.roe * e.roe_acc, 10, 4),
               shown_gross ? std::string() : money(e.amount_dm),
               shown_gross ? money(e.amount_dm) : std::string()});
          if (!xb::is_blank(e.notes)) {
            std::string note(xb::trim(e.notes));
            std::string flat;
            for (size_t k = 0; k < note.size(); ++k) {
              if (note[k] == '\r' || note[k] == '\n') {
                if (note[k] == '\r' && k + 1 < note.size() && note[k + 1] == '\n') ++k;
                flat += ' ';
              } else {
                flat += note[k];
              }
            }
            row(*p, "EXP_NOT", indent + flat, {}, {}, {});
          }
        }
        const bool type12 = purchase && (e.kuda == posting::sub_kind::bunker_type1 ||
                                         e.kuda == posting::sub_kind::bunker_type2);
        if (purchase) {
          if (type12) {
            double t = e.qty;
            if (!e.edgr.empty() && xb::upper(e.edgr) != "MT") {
              t = prvd_edg(r, e.qty, e.edgr, "MT");
              if (t == -1) t = 0;  // a unit that cannot be converted adds no tonnes
            }
            (e.kuda == posting::sub_kind::bunker_type1 ? a.sum_q1 : a.sum_q2) += t;
          }
          gross += e.amount_dm;
        } else if (e.own_exp == posting::side::income) {
          rcvd += e.amount_dm;
        } else if (e.own_exp == posting::side::gross) {
          gross += e.amount_dm;
        } else if (e.own_exp == posting::side::owners) {
          own += e.amount_dm;
        } else if (e.own_exp == posting::side::commission) {
          comm += e.amount_dm;
        }
        if (bunkering && !type12) a.mbarging += e.amount_dm;
      }
      if (income) {
        if (p) {
          row(*p, "EXP_ZAG1", "", {}, {},
              {opt{}, opt{}, money(comm), money(rcvd), money(rcvd - comm)});
        }
        a.tmas_sum[0] += rcvd - gross + own - comm;
      } else {
        if (p) {
          row(*p, "EXP_ZAG1", "", {}, {},
              {opt{}, opt{}, money(own), money(gross), money(gross - own)});
        }
        if (!bunkering) a.tmas_sum[s] += gross - own;
      }
      a.mown += own;
    }
  }
  a.cons_q1 = v.bq_bunk1 + a.sum_q1 - v.eq_bunk1;
  a.cons_q2 = v.bq_bunk2 + a.sum_q2 - v.eq_bunk2;
  return a;
}

}  // namespace kelt
