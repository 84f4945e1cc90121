#include "voyage_accounts/demur_comm.h"

#include "common/run.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

struct cargo_line {
  double chr = 0, man = 0, oth = 0;  // commission percentages
  std::string cargo, unit;
  double qty = 0;
};

// The percentages, cargo, unit and quantity of the fixture's first cargo line.
bool first_line(run& r, const demur_call& c, cargo_line& out) {
  const std::optional<xb::record> line = first_cargo_line(r, c.y_chart, c.kod_chart);
  if (!line) return false;
  const xb::record& l = *line;
  out = {l["cmchr"].as_number(), l["cmduno"].as_number(), l["cmoth"].as_number(),
         l["cargo"].as_text(),   l["cunit"].as_text(),    l["cqtty"].as_number()};
  return true;
}

// The text of a code's field in a classifier found by its tag; "" when there is none.
std::string looked_up(run& r, std::string_view table, std::string_view tag,
                      std::string_view code_field, std::string_view code, std::string_view field) {
  if (xb::is_blank(code)) return {};
  own_open o(r, table);
  if (!o.is_open()) return {};
  xb::table& t = o.table();
  t.set_order(tag);
  const std::string key = tag_key(t, {{code_field, code}});
  if (!t.seek(xb::value(key)) || t.text(code_field) != key) return {};
  return std::string(xb::trim(t.text(field)));
}

}  // namespace

std::optional<xb::record> first_cargo_line(run& r, std::string_view y_chart,
                                           std::string_view kod_chart) {
  if (xb::is_blank(y_chart)) return std::nullopt;
  own_open lines(r, "CH_CARG", {.year = xb::trim(y_chart)});
  if (!lines.is_open()) return std::nullopt;
  xb::table& t = lines.table();
  t.set_order("");
  for (t.go_top(); !t.eof(); t.skip()) {
    if (!t.deleted() && xb::trim_right(t.text("kod_chart")) == xb::trim_right(kod_chart)) {
      return t.scatter();
    }
  }
  return std::nullopt;
}

int gen_commiss(run& r, const demur_call& c) {
  cargo_line pct;
  if (!first_line(r, c, pct)) return 0;
  own_open e(r, "EXPENS", {.year = c.year});
  if (!e.is_open()) return 0;
  xb::table& t = e.table();
  t.set_order("KOD_VOY");
  const std::string voy = tag_key(t, {{"kod_voy", c.kod_voy}});
  const std::string act = tag_key(t, {{"kod_act", c.kod_act}});
  const std::string section(posting::section::demurrage);
  bool found = false;
  for (t.seek(xb::value(voy + section + act));
       !t.eof() && t.text("kod_voy") == voy && t.text("r_kod") == section &&
       t.text("kod_act") == act;
       t.skip()) {
    if (xb::trim_right(t.text("own_exp")) == posting::side::income) {
      found = true;
      break;
    }
  }
  if (!found) return 0;
  const xb::record claim = t.scatter();
  const posting_money base = money_of(t);
  const double price = t.num("amount");

  struct one {
    double percent;
    const std::string& typ;
    bool management;
  };
  const one rows[] = {{pct.chr, r.kod_com_chr, false},
                      {pct.man, r.kod_com_man, true},
                      {pct.oth, r.kod_com_oth, false}};
  // Management commission on the gross less the charterers' commission under setting 2.
  const double after_chr = pct.chr != 0 && r.spr.spr_calcmancomm == 2 ? (100 - pct.chr) / 100 : 1.0;
  int booked = 0;
  for (const one& row : rows) {
    if (row.percent == 0) continue;
    const double f = row.management ? after_chr : 1.0;
    xb::record rec = t.blank_record();
    for (const char* name : {"acct", "cur", "cur_acc", "dat_exp", "kod_act", "kod_chart", "kod_voy",
                             "p_vessel", "r_kod"}) {
      rec[name] = claim[name];
    }
    rec["pp_kod"] = claim["p_kod"];
    rec["typ"] = xb::value(row.typ);
    rec["typ_frei"] = xb::value(std::string(posting::kind::commission));
    rec["own_exp"] = xb::value(std::string(posting::side::commission));
    rec["qty"] = xb::value(row.percent);
    rec["price"] = xb::value(price * f);
    put_money(rec, share_of(base, f * row.percent));
    if (!append_posting(r, e.alias(), rec).empty()) ++booked;
  }
  return booked;
}

bool to_databank(run& r, const demur_call& c, std::string_view section, double net_dm) {
  if (section != posting::section::port_disbursements && section != posting::section::canal) {
    return false;
  }
  if (xb::is_blank(c.kod_act)) return false;
  cargo_line line;
  std::string cargo_name;
  if (first_line(r, c, line)) {
    cargo_name = looked_up(r, "CARGO", "KOD_CARGO", "kod_cargo", line.cargo, "name_cargo");
  }
  std::string kod_port;
  xb::date arrival;
  {
    own_open calls(r, "ACT_VOY", {.year = c.year});
    if (!calls.is_open()) return false;
    xb::table& t = calls.table();
    t.set_order("KOD_ACT");
    const std::string key = tag_key(t, {{"kod_act", c.kod_act}});
    if (!t.seek(xb::value(key)) || t.text("kod_act") != key) return false;
    kod_port = t.text("kod_port");
    arrival = t.dtm("arriv").day();
  }
  const std::string port = looked_up(r, "PORTS", "PORTS", "kod_port", kod_port, "name_port");

  own_open bank(r, "PEXP" + std::string(xb::trim(c.year)), {.year = c.year});
  if (!bank.is_open()) return false;
  xb::table& t = bank.table();
  t.set_order("D_KODVOY");
  const std::string key = tag_key(t, {{"d_kodvoy", c.kod_voy}, {"d_port", port}});
  const bool found = t.seek(xb::value(key)) && t.text("d_kodvoy") + t.text("d_port") == key;
  xb::record rec = found ? t.scatter() : t.blank_record();
  if (!found) {
    rec["d_kodvoy"] = xb::value(c.kod_voy);
    rec["d_port"] = xb::value(port);
    rec["d_fix"] = xb::value(c.v_fixtn);
    rec["d_vessel"] = xb::value(c.vessel);
  }
  rec["d_cargo"] = xb::value(cargo_name);
  rec["d_qty"] = xb::value(line.qty);
  rec["d_unit"] = xb::value(line.unit);
  rec["d_am_dm"] = xb::value(net_dm);
  rec["d_date"] = xb::value(arrival);
  if (!found) return add_rec(r, t, rec);
  if (!rec_lock(r, bank.alias())) return false;
  t.gather(rec);
  t.unlock();
  return true;
}

}  // namespace kelt
