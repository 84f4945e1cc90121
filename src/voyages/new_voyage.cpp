#include "voyages/new_voyage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "data/catalogue.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/msg/msg.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyages/passage_calc.h"
#include "voyages/vosgren_calc.h"
#include "voyages/voyage_record.h"

namespace kelt {
namespace {

bool in_prefix(const xb::table& t, const std::string& key) {
  return !t.eof() && t.current_key().compare(0, key.size(), key) == 0;
}
bool seek_prefix(xb::table& t, const std::string& key) {
  t.seek(xb::value(key));
  return in_prefix(t, key);
}

int number_of(std::string_view text) {
  return std::atoi(std::string(xb::trim(text)).c_str());
}

// Stands the voyage table on the vessel's voyage of that number; false when there is none.
bool seek_voyage(xb::table& t, std::string_view vessel, std::string_view num_voy) {
  t.set_order("VESSEL");
  const std::string num = voyage_number(num_voy);
  return t.seek(xb::value(tag_key(t, {{"vessel", vessel}, {"num_voy", num}})));
}

// What the new voyage takes over from the previous one.
struct previous_voyage {
  std::string kod_voy;
  double eq1 = 0, eq2 = 0, ep1 = 0, ep2 = 0;
  xb::datetime commen_day;
  bunk_lots end_lots;
};

// The departure of the voyage's last port call in port-call order (blank without one).
xb::datetime last_departure(run& r, const std::string& kod_voy) {
  own_open calls(r, "ACT_VOY");
  if (!calls.is_open()) return {};
  xb::table& t = calls.table();
  t.set_order("ACT_VOY");
  const std::string key = tag_key(t, {{"kod_voy", kod_voy}});
  xb::datetime depart;
  for (seek_prefix(t, key); in_prefix(t, key); t.skip()) depart = t.dtm("depart");
  return depart;
}

std::optional<previous_voyage> previous_of(run& r, const new_voyage_input& in) {
  if (number_of(in.lnum_voy) == 0) return std::nullopt;
  own_open voyages(r, "VOYAGE");
  if (!voyages.is_open()) return std::nullopt;
  xb::table& t = voyages.table();
  if (!seek_voyage(t, in.vessel, in.lnum_voy)) return std::nullopt;
  previous_voyage p;
  p.kod_voy = t.text("kod_voy");
  p.eq1 = t.num("eq_bunk1");
  p.eq2 = t.num("eq_bunk2");
  p.ep1 = t.num("ep_bunk1");
  p.ep2 = t.num("ep_bunk2");
  if (r.spr.spr_vosgren) p.end_lots = vosgren_calc(r, voyages.alias()).vosgren_end;
  voyages.close();
  p.commen_day = last_departure(r, p.kod_voy);
  return p;
}

void write_lots(run& r, const std::string& kod_voy, const bunk_lots& end) {
  const std::vector<carried_lot> lots = carried_lots(end);
  if (lots.empty()) return;
  own_open rows(r, "VOYBUNK");
  if (!rows.is_open()) return;
  xb::table& t = rows.table();
  for (const carried_lot& c : lots) {
    xb::record rec = t.blank_record();
    rec["kod_voy"] = xb::value(kod_voy);
    rec["typb"] = xb::value(lot_type_code(c.lot.typ));
    rec["num_point"] = xb::value(c.num_point);
    rec["rem"] = xb::value(c.lot.text);
    rec["price"] = xb::value(c.lot.price);
    rec["qtty"] = xb::value(c.lot.qty);
    if (!add_rec(r, t, rec)) return;
  }
}

void write_port_calls(run& r, const new_voyage_input& in, const std::string& kod_voy) {
  std::vector<std::pair<std::string, const char*>> ports;
  {
    own_open lines(r, "CH_CARG", {.year = in.y_chart});
    if (!lines.is_open()) return;
    xb::table& t = lines.table();
    t.set_order("KOD_CHART");
    if (!t.seek(xb::value(tag_key(t, {{"kod_chart", in.kod_chart}})))) return;
    for (auto [field, status] :
         {std::pair{"klp1", "L"}, {"klp2", "L"}, {"kdp1", "D"}, {"kdp2", "D"}}) {
      const std::string port = t.text(field);
      if (!xb::is_blank(port)) ports.emplace_back(port, status);
    }
  }
  if (ports.empty()) return;
  own_open calls(r, "ACT_VOY");
  if (!calls.is_open()) return;
  xb::table& t = calls.table();
  int n = 0;
  for (const auto& [port, status] : ports) {
    xb::record rec = t.blank_record();
    rec["kod_act"] = xb::value(new_name(r, "ACTV"));
    rec["kod_voy"] = xb::value(kod_voy);
    rec["num_point"] = xb::value(++n);
    rec["kod_port"] = xb::value(port);
    rec["st_port"] = xb::value(status);
    if (!add_rec(r, t, rec)) return;
  }
}

// Copies the previous voyage's first passage that runs on into the next voyage, and its daily
// reports, to the new voyage under keys of their own; the previous voyage keeps its rows.
void copy_next_passage(run& r, const std::string& from, const std::string& to) {
  own_open rows(r, "MILE_VOY");
  if (!rows.is_open()) return;
  xb::table& t = rows.table();
  t.set_order("KOD_VOY");
  const std::string passages = tag_key(t, {{"kod_voy", from}, {"typ_line", "P"}});
  std::optional<xb::record> passage;
  for (seek_prefix(t, passages); in_prefix(t, passages); t.skip()) {
    if (xb::trim(t.text("port_to")) == next_code) {
      passage = t.scatter(true);
      break;
    }
  }
  if (!passage) return;
  const std::string old_key = t.text("m_kod");
  const std::string reports_key =
      tag_key(t, {{"kod_voy", from}, {"typ_line", "D"}, {"mm_kod", old_key}});
  std::vector<xb::record> reports;
  for (seek_prefix(t, reports_key); in_prefix(t, reports_key); t.skip()) {
    reports.push_back(t.scatter(true));
  }
  const std::string new_key = new_name(r, "MILE");
  (*passage)["kod_voy"] = xb::value(to);
  (*passage)["m_kod"] = xb::value(new_key);
  (*passage)["port_to"] = xb::value("");
  if (!add_rec(r, t, *passage)) return;
  for (xb::record& rec : reports) {
    rec["kod_voy"] = xb::value(to);
    rec["m_kod"] = xb::value(new_name(r, "MILE"));
    rec["mm_kod"] = xb::value(new_key);
    if (!add_rec(r, t, rec)) return;
  }
}

}  // namespace

std::string voyage_number(std::string_view typed) {
  const std::string_view digits = xb::trim(typed);
  if (digits.size() >= 3) return std::string(digits);
  return std::string(3 - digits.size(), ' ') + std::string(digits);
}

voyage_numbers proposed_numbers(run& r, std::string_view vessel) {
  int n = 0;
  own_open voyages(r, "VOYAGE");
  if (voyages.is_open()) {
    xb::table& t = voyages.table();
    t.set_order("VESSEL");
    const std::string key = tag_key(t, {{"vessel", vessel}});
    for (seek_prefix(t, key); in_prefix(t, key); t.skip()) n = number_of(t.text("num_voy"));
  }
  return {voyage_number(std::to_string(n + 1)), voyage_number(std::to_string(n))};
}

std::string voyage_with_number(run& r, std::string_view vessel, std::string_view num_voy) {
  own_open voyages(r, "VOYAGE");
  if (!voyages.is_open() || !seek_voyage(voyages.table(), vessel, num_voy)) return {};
  return voyages.table().text("kod_voy");
}

std::string fixture_kind(std::string_view tch_fixtn) {
  return number_of(tch_fixtn) < 1 ? "S" : "I";
}

std::vector<carried_lot> carried_lots(const bunk_lots& end) {
  std::vector<double> left;
  for (const bunk_lot& l : end) left.push_back(l.qty);
  for (int typ : {1, 2}) {
    double s = 0;
    for (const bunk_lot& l : end) {
      if (l.typ == typ && l.qty < 0) s -= l.qty;
    }
    for (size_t i = 0; i < end.size() && s > 0; ++i) {
      if (end[i].typ != typ || end[i].qty <= 0) continue;
      const double used = std::min(s, left[i]);
      left[i] -= used;
      s -= used;
    }
  }
  std::vector<carried_lot> out;
  for (size_t i = 0; i < end.size(); ++i) {
    if (end[i].qty <= 0 || left[i] == 0) continue;
    bunk_lot l = end[i];
    l.qty = left[i];
    out.push_back({static_cast<int>(i) + 1, l});
  }
  return out;
}

new_voyage_result new_voyage(run& r, const new_voyage_input& in) {
  new_voyage_result result;
  std::string own, rem, fixtn, kind;
  {
    own_open fixtures(r, "CHART", {.year = in.y_chart});
    if (!fixtures.is_open()) return result;
    xb::table& t = fixtures.table();
    t.set_order("KOD_CHART");
    if (!t.seek(xb::value(tag_key(t, {{"kod_chart", in.kod_chart}})))) return result;
    own = t.text("own");
    rem = t.memo("rem");
    fixtn = t.text("fixtn");
    kind = fixture_kind(t.text("tch_fixtn"));
  }
  const std::optional<previous_voyage> prev = previous_of(r, in);

  own_open voyages(r, "VOYAGE");
  if (!voyages.is_open()) return result;
  xb::table& t = voyages.table();
  if (!lock_table(r, t)) return result;
  // Read after the lock is held: a voyage another user appended a moment ago counts.
  t.refresh();
  if (seek_voyage(t, in.vessel, in.num_voy)) {
    t.unlock_table();
    msg::current().stop(
        " Voyage Number " + std::string(xb::trim(in.num_voy)) + " Already Exists ...", r.prg_name);
    result.outcome = new_voyage_outcome::number_taken;
    return result;
  }
  const std::string key = new_name(r, "VOYG");
  xb::record rec = t.blank_record(true);
  rec["kod_voy"] = xb::value(key);
  rec["num_voy"] = xb::value(voyage_number(in.num_voy));
  rec["lnum_voy"] = xb::value(voyage_number(in.lnum_voy));
  rec["vessel"] = xb::value(in.vessel);
  rec["kod_sown"] = xb::value(own);
  rec["kod_chart"] = xb::value(in.kod_chart);
  rec["notes"] = xb::value(rem);
  rec["y_chart"] = xb::value(in.y_chart);
  rec["v_stch"] = xb::value(kind);
  rec["v_fixtn"] = xb::value(fixtn);
  if (prev) {
    rec["bq_bunk1"] = xb::value(prev->eq1);
    rec["bq_bunk2"] = xb::value(prev->eq2);
    for (const char* f : {"bp_bunk1", "ep_bunk1"}) rec[f] = xb::value(prev->ep1);
    for (const char* f : {"bp_bunk2", "ep_bunk2"}) rec[f] = xb::value(prev->ep2);
    rec["commen_day"] = xb::value(prev->commen_day);
  }
  const bool added = add_rec(r, t, rec);
  t.unlock_table();
  if (!added) return result;
  voyages.close();
  result = {new_voyage_outcome::made, key};

  {
    own_open fixtures(r, "CHART", {.year = in.y_chart});
    if (fixtures.is_open()) {
      xb::table& c = fixtures.table();
      c.set_order("KOD_CHART");
      if (c.seek(xb::value(tag_key(c, {{"kod_chart", in.kod_chart}}))) &&
          rec_lock(r, fixtures.alias())) {
        c.put("year_voy", xb::value(r.cur_year));
        c.unlock();
      }
    }
  }
  if (prev && r.spr.spr_vosgren) write_lots(r, key, prev->end_lots);
  write_port_calls(r, in, key);
  if (prev) copy_next_passage(r, prev->kod_voy, key);
  return result;
}

rename_outcome rename_voyage(run& r, std::string_view kod_voy, std::string_view vessel,
                             std::string_view num_voy, std::string_view lnum_voy) {
  own_open voyages(r, "VOYAGE");
  if (!voyages.is_open()) return rename_outcome::gave_up;
  xb::table& t = voyages.table();
  if (!lock_table(r, t)) return rename_outcome::gave_up;
  t.refresh();
  rename_outcome out = rename_outcome::written;
  if (seek_voyage(t, vessel, num_voy) && xb::trim(t.text("kod_voy")) != xb::trim(kod_voy)) {
    out = rename_outcome::number_taken;
  } else {
    t.set_order("KOD_VOY");
    if (!t.seek(xb::value(tag_key(t, {{"kod_voy", kod_voy}})))) {
      out = rename_outcome::gone;
    } else if (!rec_lock(r, voyages.alias())) {
      out = rename_outcome::gave_up;
    } else {
      t.put("vessel", xb::value(vessel));
      t.put("num_voy", xb::value(voyage_number(num_voy)));
      t.put("lnum_voy", xb::value(voyage_number(lnum_voy)));
      t.unlock();
    }
  }
  t.unlock_table();
  if (out == rename_outcome::number_taken) {
    msg::current().stop(" Voyage Number " + std::string(xb::trim(num_voy)) + " Already Exists ...",
                        r.prg_name);
  }
  return out;
}

namespace {

struct fixture_link {
  std::string kind, y_tch, tch_fixtn;
};

std::optional<fixture_link> fixture_of(run& r, std::string_view kod_chart,
                                       std::string_view y_chart) {
  own_open fixtures(r, "CHART", {.year = y_chart});
  if (!fixtures.is_open()) return std::nullopt;
  xb::table& t = fixtures.table();
  t.set_order("KOD_CHART");
  if (!t.seek(xb::value(tag_key(t, {{"kod_chart", kod_chart}})))) return std::nullopt;
  return fixture_link{fixture_kind(t.text("tch_fixtn")), t.text("y_tch"), t.text("tch_fixtn")};
}

// The key of the parent time charter; "" (after the stop box) when it is not found.
std::string parent_charter(run& r, const fixture_link& f) {
  const std::string year = tch_year(f.y_tch);
  const table_decl* decl = catalogue_entry_for("CHART");
  // A year without fixtures is simply not found: it is no open to offer a quit over.
  if (decl && std::filesystem::exists(table_path(r, *decl, "CHART", year))) {
    own_open parents(r, "CHART", {.year = year});
    if (parents.is_open()) {
      xb::table& t = parents.table();
      t.set_order("FIXTN");
      if (t.seek(xb::value(tag_key(t, {{"fixtn", f.tch_fixtn}})))) return t.text("kod_chart");
    }
  }
  msg::current().stop(" Not Found TimeCharter Fixture !!! ", r.prg_name);
  return {};
}

void relink_postings(run& r, std::string_view kod_voy, const std::string& link) {
  own_open postings(r, "EXPENS");
  if (!postings.is_open()) return;
  xb::table& t = postings.table();
  t.set_order("KOD_VOY");
  for (const char s : posting::section::of_voyage) {
    const std::string key = tag_key(t, {{"kod_voy", kod_voy}, {"r_kod", std::string(1, s)}});
    for (seek_prefix(t, key); in_prefix(t, key); t.skip()) {
      if (xb::trim(t.text("kod_tch")) == xb::trim(link)) continue;
      if (!rec_lock(r, postings.alias())) return;
      t.put("kod_tch", xb::value(link));
      t.unlock();
    }
  }
}

}  // namespace

std::string kind_of_fixture(run& r, std::string_view kod_chart, std::string_view y_chart) {
  const std::optional<fixture_link> f = fixture_of(r, kod_chart, y_chart);
  return f ? f->kind : std::string();
}

std::string convert_voyage(run& r, std::string_view kod_voy, std::string_view kod_chart,
                           std::string_view y_chart) {
  const std::optional<fixture_link> f = fixture_of(r, kod_chart, y_chart);
  if (!f) return {};
  {
    own_open voyages(r, "VOYAGE");
    if (!voyages.is_open()) return {};
    xb::table& t = voyages.table();
    t.set_order("KOD_VOY");
    if (!t.seek(xb::value(tag_key(t, {{"kod_voy", kod_voy}}))) || !rec_lock(r, voyages.alias())) {
      return {};
    }
    t.put("v_stch", xb::value(f->kind));
    t.unlock();
  }
  if (f->kind == "I") relink_postings(r, kod_voy, parent_charter(r, *f));
  return f->kind;
}

}  // namespace kelt
