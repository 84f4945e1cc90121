#include "voyage_accounts/frt_store.h"

#include <optional>

#include "common/run.h"
#include "data/calk.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

bool same_code(std::string_view a, std::string_view b) {
  return xb::trim_right(a) == xb::trim_right(b);
}

std::string trimmed(std::string_view s) {
  return std::string(xb::trim(s));
}

// Seeks the voyage's section F of the cargo line in order KOD_VOY; true while on it.
struct line_walk {
  xb::table& t;
  std::string voy, line;
  line_walk(xb::table& table, std::string_view kod_voy, std::string_view kod_line)
      : t(table),
        voy(tag_key(table, {{"kod_voy", kod_voy}})),
        line(tag_key(table, {{"kod_act", kod_line}})) {
    t.set_order("KOD_VOY");
    t.seek(xb::value(voy + "F" + line));
  }
  bool on() const {
    return !t.eof() && t.text("kod_voy") == voy && t.text("r_kod") == "F" &&
           t.text("kod_act") == line;
  }
};

// The record number of the line's first deduction of the parent with the item's whole code.
std::optional<uint32_t> find_deduction(xb::table& t, const frt_link& link,
                                       const std::string& parent, const std::string& typ) {
  if (xb::is_blank(parent) || xb::is_blank(typ)) return std::nullopt;
  for (line_walk w(t, link.kod_voy, link.kod_line); w.on(); t.skip()) {
    if (same_code(t.text("pp_kod"), parent) && same_code(t.text("typ"), typ)) return t.recno();
  }
  return std::nullopt;
}

void fill(xb::record& rec, const frt_row& row, const std::string& vessel) {
  rec["acct"] = xb::value(row.acct);
  rec["cur"] = xb::value(row.cur);
  rec["cur_acc"] = xb::value(row.cur_acc);
  rec["dat_exp"] = xb::value(row.dat_exp);
  rec["p_vessel"] = xb::value(vessel);
  rec["typ_frei"] = xb::value(row.typ_frei);
  rec["own_exp"] = xb::value(row.own_exp);
  rec["qty"] = xb::value(row.qty);
  rec["price"] = xb::value(row.price);
  rec["to_firm"] = xb::value(row.to_firm);
  put_money(rec, row.money);
}

}  // namespace

bool load_frt_receipt(run& r, std::string_view year, const frt_link& link, std::string_view p_kod,
                      frt_chain& ch) {
  own_open e(r, "EXPENS", {.year = year});
  if (!e.is_open() || !find_posting(r, e.alias(), p_kod)) return false;
  xb::table& t = e.table();
  t.set_order("KOD_VOY");
  calk_frt net(r);
  net.calk(link.kod_voy, link.kod_line, e.alias());
  ch.d = t.dat("dat_exp");
  ch.p = t.num("qty");
  ch.f = t.num("amount");
  ch.acct = trimmed(t.text("acct"));
  ch.acctduno = trimmed(net.macctdun);
  ch.acctoth = trimmed(net.macctoth);
  ch.datman = net.datman;
  ch.datoth = net.datoth;
  ch.k = t.num("roe_acc");
  if (ch.acct.empty()) {
    ch.r = 1;
    ch.b = net.mbankch;
  } else {
    ch.r = t.num("roe");
    ch.b = net.mbankch_acc;
  }
  ch.recompute();
  return true;
}

std::string save_frt_postings(run& r, std::string_view year, const frt_link& link,
                              const std::string& receipt_key, const std::vector<frt_row>& rows) {
  own_open e(r, "EXPENS", {.year = year});
  if (!e.is_open()) return {};
  xb::table& t = e.table();
  const bool editing = !xb::is_blank(receipt_key);
  std::string parent = trimmed(receipt_key);
  for (const frt_row& row : rows) {
    const bool has_amount = row.money.amount != 0;
    if (!has_amount && !editing) continue;
    const bool is_receipt = row.row == frt_row::what::receipt;
    std::optional<uint32_t> found;
    if (is_receipt) {
      if (editing && find_posting(r, e.alias(), receipt_key)) found = t.recno();
    } else {
      found = find_deduction(t, link, parent, row.typ);
    }
    if (found) {
      t.go(*found);
      xb::record rec = t.scatter();
      fill(rec, row, link.vessel);
      if (!rewrite_posting(r, e.alias(), rec)) {
        if (is_receipt) return {};
        continue;
      }
    } else if (has_amount) {
      xb::record rec = t.blank_record();
      rec["pp_kod"] = xb::value(is_receipt ? std::string() : parent);
      rec["kod_act"] = xb::value(link.kod_line);
      rec["kod_chart"] = xb::value(link.kod_chart);
      rec["kod_voy"] = xb::value(link.kod_voy);
      rec["typ"] = xb::value(row.typ);
      rec["r_kod"] = xb::value(std::string(posting::section::freight));
      fill(rec, row, link.vessel);
      const std::string key = append_posting(r, e.alias(), rec);
      if (is_receipt) {
        if (key.empty()) return {};
        parent = trimmed(key);
      }
    } else if (is_receipt) {
      return {};
    }
  }
  return parent;
}

std::vector<frt_receipt_row> frt_receipts(run& r, std::string_view year, std::string_view kod_voy,
                                          std::string_view kod_line) {
  std::vector<frt_receipt_row> out;
  own_open e(r, "EXPENS", {.year = year});
  if (!e.is_open()) return out;
  xb::table& t = e.table();
  calk_frt net(r);
  for (line_walk w(t, kod_voy, kod_line); w.on(); t.skip()) {
    if (!same_code(t.text("typ_frei"), posting::kind::freight_receipt)) continue;
    net.calk(kod_voy, kod_line, e.alias());
    frt_receipt_row row;
    row.p_kod = trimmed(t.text("p_kod"));
    row.date = t.dat("dat_exp");
    row.pct = t.num("qty");
    row.acct = trimmed(t.text("acct"));
    if (row.acct.empty()) {
      row.received = net.frt - net.mbankch - net.mcommch;
      row.cur = trimmed(t.text("cur"));
      row.net = net.rec_net;
    } else {
      row.received = net.frt_acc - net.mbankch_acc - net.mcommch_acc;
      row.cur = trimmed(t.text("cur_acc"));
      row.net = net.rec_net_acc;
    }
    row.net_dm = net.rec_net_dm;
    out.push_back(row);
  }
  return out;
}

bool write_v_pct(run& r, std::string_view year_chart, std::string_view kod_line, double pct) {
  own_open c(r, "CH_CARG", {.year = year_chart});
  if (!c.is_open()) return false;
  xb::table& t = c.table();
  t.set_order("KOD_LINE");
  const std::string key = tag_key(t, {{"kod_line", kod_line}});
  if (!t.seek(xb::value(key)) || t.text("kod_line") != key) return false;
  if (!rec_lock(r, c.alias())) return false;
  const bool there = !t.deleted();
  if (there) t.put("v_pct", xb::value(pct));
  t.unlock();
  return there;
}

int delete_frt_receipt(run& r, std::string_view year, std::string_view p_kod) {
  own_open e(r, "EXPENS", {.year = year});
  if (!e.is_open()) return 0;
  return delete_family(r, e.alias(), p_kod);
}

}  // namespace kelt
