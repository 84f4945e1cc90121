/*
 * Reads, books and deletes the received-commission postings of a fixture in the EXPENS table of a
 * year, and writes the fixture's notreccm mark. Listing and booking meet in the item code
 * r.kod_com_rec: a posting is booked with it and found again by it, and without it both do
 * nothing. Each function opens the year's table for itself and keeps no state between calls. The
 * mark is not touched by booking or deleting, so the caller has to list again and write it
 * afterwards.
 */
#include "voyage_accounts/rec_comm.h"

#include "common/run.h"
#include "data/chart_dbf.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

std::string trimmed(std::string_view s) {
  return std::string(xb::trim(s));
}

}  // namespace

bool rec_comm_no_item(const run& r) {
  return xb::is_blank(r.kod_com_rec);
}

std::string rec_comm_no_item_text() {
  return "No Item Type For Commission Received (Section Z, Additional Details C) In Item "
         "Types: Nothing Was Booked ...";
}

rec_comm_list rec_comm_rows(run& r, std::string_view year, std::string_view kod_chart) {
  rec_comm_list out;
  // A blank item code would match every posting of the fixture booked without an item.
  if (rec_comm_no_item(r) || xb::is_blank(kod_chart) || xb::is_blank(year)) return out;
  own_open e(r, "EXPENS", {.year = xb::trim(year)});
  if (!e.is_open()) return out;
  xb::table& t = e.table();
  t.set_order("KOD_CHART");
  const std::string key = tag_key(t, {{"kod_chart", kod_chart}});
  const std::string item(xb::trim_right(r.kod_com_rec));
  // The tag brings the fixture's postings together and the walk ends at the first other key.
  // Postings of other items lie among them, so they are skipped and do not end the loop.
  for (t.seek(xb::value(key)); !t.eof() && t.text("kod_chart") == key; t.skip()) {
    if (xb::trim_right(t.text("typ")) != item) continue;
    // The key loses only its trailing blanks, because leading bytes may belong to it; the texts
    // for display are trimmed on both sides.
    rec_comm_row row{t.memo("notes"),         t.dat("dat_exp"),
                     trimmed(t.text("acct")), trimmed(t.text("cur_acc")),
                     t.num("amount_dm"),      std::string(xb::trim_right(t.text("p_kod")))};
    out.total += row.amount_dm;
    out.rows.push_back(std::move(row));
  }
  return out;
}

std::string rec_comm_book(run& r, const rec_comm_fixture& f, double estimate) {
  // Only an estimate of exactly zero is refused; a negative one is booked as it stands.
  if (estimate == 0 || rec_comm_no_item(r) || xb::is_blank(f.kod_chart) || xb::is_blank(f.year)) {
    return {};
  }
  own_open e(r, "EXPENS", {.year = xb::trim(f.year)});
  if (!e.is_open()) return {};
  xb::table& t = e.table();
  xb::record rec = t.blank_record(true);
  const std::string base_cur(xb::trim(r.spr.spr_cur));
  rec["r_kod"] = xb::value(std::string(posting::section::payments_in));
  // Item and fixture key are what rec_comm_rows selects by; a posting booked without either would
  // not appear in the list or its total.
  rec["typ"] = xb::value(r.kod_com_rec);
  rec["typ_frei"] = xb::value(std::string(posting::kind::amount_and_date));
  rec["own_exp"] = xb::value(std::string(posting::side::income));
  rec["kuda"] = xb::value(std::string(posting::sub_kind::commission_received));
  rec["kod_chart"] = xb::value(f.kod_chart);
  rec["p_vessel"] = xb::value(f.vessel);
  rec["dat_exp"] = xb::value(r.today());
  rec["acct"] = xb::value(r.spr.spr_acct);
  rec["cur"] = xb::value(base_cur);
  rec["cur_acc"] = xb::value(base_cur);
  // Wholly in the base currency: both rates 1, the three amounts equal.
  put_money(rec, {estimate, 1, estimate, 1, estimate});
  rec["notes"] = xb::value("Rcvd Comm Fixt " + f.fixtn);
  return append_posting(r, e.alias(), rec);
}

bool rec_comm_delete(run& r, std::string_view year, std::string_view p_kod) {
  if (xb::is_blank(year) || xb::is_blank(p_kod)) return false;
  own_open e(r, "EXPENS", {.year = xb::trim(year)});
  return e.is_open() && delete_posting(r, e.alias(), p_kod);
}

bool write_notreccm(run& r, std::string_view alias, bool mark) {
  xb::table& t = r.areas.get(alias);
  // A mark that is already right returns before the lock is asked for, so repeated refreshes
  // neither wait for other users nor write.
  if (t.eof() || t.bof() || t.logic("notreccm") == mark) return false;
  if (!rec_lock(r, alias)) return false;
  t.put("notreccm", xb::value(mark));
  t.unlock();
  return true;
}

bool write_notreccm(run& r, std::string_view year, std::string_view kod_chart, bool mark) {
  if (xb::is_blank(year) || xb::is_blank(kod_chart)) return false;
  chart_dbf chart(r);
  chart.c_year = trimmed(year);
  // The order is set before open_db, since the seek below needs the table to be sorted by fixture
  // key.
  chart.new_order = "KOD_CHART";
  if (!chart.open_db()) return false;
  bool written = false;
  {
    xb::table& t = r.areas.get(chart.nam_alias);
    const std::string key = tag_key(t, {{"kod_chart", kod_chart}});
    // The key is compared after the seek so that a near match cannot get another fixture's mark.
    if (t.seek(xb::value(key)) && t.text("kod_chart") == key) {
      written = write_notreccm(r, chart.nam_alias, mark);
    }
  }
  // Closed on every path once the table is open, whether or not the fixture was found.
  chart.close_db();
  return written;
}

}  // namespace kelt
