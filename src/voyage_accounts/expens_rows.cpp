#include "voyage_accounts/expens_rows.h"

#include "common/run.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/xbase/text.h"
#include "voyage_accounts/demur_comm.h"

namespace kelt {

namespace {

// The row's own text of a field, trailing blanks removed.
std::string field(const xb::table& t, std::string_view name) {
  return std::string(xb::trim_right(t.text(name)));
}

// The name and kind of an item of MTYP (open in its code order); blank when it is not there.
struct item_type {
  std::string name, kind;
};
item_type item_of(xb::table* mtyp, std::string_view typ) {
  if (!mtyp || xb::is_blank(typ)) return {};
  const std::string key = tag_key(*mtyp, {{"typ", typ}});
  if (!mtyp->seek(xb::value(key)) || mtyp->text("typ") != key) return {};
  return {std::string(xb::trim_right(mtyp->text("acc_name"))), field(*mtyp, "typ_frei")};
}

// The name of the port of a port call, "" when the call or its port is gone.
std::string port_of_call(xb::table* calls, xb::table* ports, std::string_view kod_act) {
  if (!calls || !ports || xb::is_blank(kod_act)) return {};
  const std::string act = tag_key(*calls, {{"kod_act", kod_act}});
  if (!calls->seek(xb::value(act)) || calls->text("kod_act") != act) return {};
  const std::string port = tag_key(*ports, {{"kod_port", calls->text("kod_port")}});
  if (!ports->seek(xb::value(port)) || ports->text("kod_port") != port) return {};
  return std::string(xb::trim(ports->text("name_port")));
}

}  // namespace

std::optional<size_t> exp_section_index(std::string_view letter) {
  const std::string_view l = xb::trim(letter);
  for (size_t i = 0; i < exp_sections.size(); ++i) {
    if (exp_sections[i].letter == l) return i;
  }
  return std::nullopt;
}

void exp_sums::add(std::string_view own_exp, double amount_dm) {
  const std::string_view side = xb::trim(own_exp);
  if (side == posting::side::income) claims += amount_dm;
  if (side == posting::side::gross) gross += amount_dm;
  if (side == posting::side::owners) owners += amount_dm;
  if (side == posting::side::commission) commissions += amount_dm;
}

exp_footer footer_of(std::string_view section, const exp_sums& s) {
  const std::string_view l = xb::trim(section);
  exp_footer f;
  if (l == posting::section::demurrage) {
    f.gross = s.claims;
    f.middle = s.commissions;
    f.gross_caption = "Gross";
    f.middle_caption = "Commis";
    f.blue = true;
  } else {
    f.gross = s.gross;
    f.middle = s.owners;
    f.gross_caption = "Gross";
    f.middle_caption = "OwnExp";
  }
  f.net = f.gross - f.middle;
  f.net_caption = "Net";
  if (l == posting::section::bunker || l == posting::section::despatch) {
    f.gross_caption = "Total";
    f.all_shown = false;
  }
  return f;
}

std::string exp_item_text(std::string_view acc_name, std::string_view typ_frei,
                          std::string_view own_exp, double qty) {
  const std::string_view kind = xb::trim(typ_frei);
  std::string text;
  if (kind == posting::kind::bunker_purchase) {
    text = xb::padr(acc_name, 13) + " " + xb::str(qty, 7, 3) + " MT";
  } else if (kind == posting::kind::commission) {
    text = xb::padr(acc_name, 13) + " " + xb::str(qty, 5, 2) + "%";
  } else {
    text = std::string(acc_name);
  }
  const std::string_view side = xb::trim(own_exp);
  if (side == posting::side::owners || side == posting::side::commission) text = "     " + text;
  return text;
}

std::optional<std::string> exp_relink::next(std::string_view p_kod, std::string_view pp_kod,
                                            std::string_view own_exp) {
  if (xb::trim(own_exp) == posting::side::income) latest_ = std::string(xb::trim_right(p_kod));
  if (latest_.empty() || xb::trim_right(pp_kod) == latest_) return std::nullopt;
  return latest_;
}

exp_listing list_expenses(run& r, const exp_query& q) {
  exp_listing out;
  own_open items(r, "MTYP");
  own_open e(r, "EXPENS", {.year = q.year});
  if (!e.is_open()) return out;
  xb::table* mtyp = items.is_open() ? &items.table() : nullptr;
  if (mtyp) mtyp->set_order("TYP");
  std::optional<own_open> calls, ports;
  if (q.voyage_level) {
    calls.emplace(r, "ACT_VOY", own_open_options{.year = q.year});
    ports.emplace(r, "PORTS");
    if (calls->is_open()) calls->table().set_order("KOD_ACT");
    if (ports->is_open()) ports->table().set_order("PORTS");
  }
  xb::table* call_t = calls && calls->is_open() ? &calls->table() : nullptr;
  xb::table* port_t = ports && ports->is_open() ? &ports->table() : nullptr;

  xb::table& t = e.table();
  t.set_order("KOD_VOY");
  const std::string voy = tag_key(t, {{"kod_voy", q.kod_voy}});
  const std::string section = tag_key(t, {{"r_kod", q.section}});
  const bool one_call = !xb::is_blank(q.kod_act);
  const std::string act = one_call ? tag_key(t, {{"kod_act", q.kod_act}}) : std::string();
  // Only one port call's claims are a family: the re-linking never reaches across calls.
  const bool relinking = one_call && !q.voyage_level && section == posting::section::demurrage;
  exp_relink relink;
  std::string last_call;
  bool first = true;
  for (t.seek(xb::value(voy + section + act));
       !t.eof() && t.text("kod_voy") == voy && t.text("r_kod") == section &&
       (!one_call || t.text("kod_act") == act);
       t.skip()) {
    const item_type item = item_of(mtyp, t.text("typ"));
    exp_row row;
    row.p_kod = field(t, "p_kod");
    row.item = exp_item_text(item.name, item.kind, t.text("own_exp"), t.num("qty"));
    row.date = " " + t.dat("dat_exp").text();
    row.amount = xb::str(t.num("amount"), 12, 2);
    row.cur = field(t, "cur");
    row.acct = field(t, "acct");
    row.amount_dm = xb::str(t.num("amount_dm"), 12, 2);
    if (q.voyage_level) {
      // The port is looked up again only when the call differs from the previous row's.
      if (first || t.text("kod_act") != last_call) {
        last_call = t.text("kod_act");
        row.port = port_of_call(call_t, port_t, last_call);
      } else {
        row.port = out.rows.back().port;
      }
      first = false;
    }
    out.sums.add(t.text("own_exp"), t.num("amount_dm"));
    if (xb::trim(t.text("own_exp")) == posting::side::income) out.mpp_kod = row.p_kod;
    if (relinking) {
      if (const auto link = relink.next(t.text("p_kod"), t.text("pp_kod"), t.text("own_exp"))) {
        if (rec_lock(r, e.alias())) {
          if (!t.deleted()) {
            t.put("pp_kod", xb::value(*link));
            ++out.relinked;
          }
          t.unlock();
        }
      }
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

std::array<double, 6> exp_top_totals(run& r, std::string_view year, std::string_view kod_voy,
                                     std::string_view kod_act) {
  std::array<double, 6> totals{};
  own_open e(r, "EXPENS", {.year = year});
  if (!e.is_open()) return totals;
  xb::table& t = e.table();
  t.set_order("KOD_VOY");
  const std::string voy = tag_key(t, {{"kod_voy", kod_voy}});
  const bool one_call = !xb::is_blank(kod_act);
  const std::string act = one_call ? tag_key(t, {{"kod_act", kod_act}}) : std::string();
  for (t.seek(xb::value(voy)); !t.eof() && t.text("kod_voy") == voy; t.skip()) {
    if (one_call && t.text("kod_act") != act) continue;
    const std::string_view side = xb::trim(t.text("own_exp"));
    if (side != posting::side::gross && side != posting::side::income) continue;
    if (const auto i = exp_section_index(t.text("r_kod"))) totals[*i] += t.num("amount_dm");
  }
  return totals;
}

std::string exp_agent(run& r, std::string_view y_chart, std::string_view kod_chart,
                      std::string_view status) {
  const std::string_view st = xb::trim(status);
  if (st != "L" && st != "D") return {};
  const std::optional<xb::record> line = first_cargo_line(r, y_chart, kod_chart);
  if (!line) return {};
  const std::string agent = (*line)[st == "L" ? "ag_lp" : "ag_dp"].as_text();
  if (xb::is_blank(agent)) return {};
  own_open firms(r, "FIRM");
  if (!firms.is_open()) return {};
  xb::table& f = firms.table();
  f.set_order("FKEY");
  const std::string key = tag_key(f, {{"fkey", agent}});
  if (!f.seek(xb::value(key)) || f.text("fkey") != key) return {};
  const std::string name = f.text("name");
  if (name.empty()) return {};
  return std::string(xb::trim(name.substr(0, 1) + xb::lower(name.substr(1))));
}

}  // namespace kelt
