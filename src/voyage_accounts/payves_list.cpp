/*
 * Copies the postings of one vessel and section out of the year's EXPENS table into a temporary
 * table, and serves the list, its order and its total from that copy. The constructor makes the
 * table, and fill empties and reloads it; set_order, rows and total then work without touching
 * EXPENS. Deletion runs the other way: remove takes the posting out of EXPENS first and out of the
 * copy only if that succeeded. The methods share the one record position of the table, so those
 * that walk it must mind where they leave it.
 */
#include "voyage_accounts/payves_list.h"

#include "data/catalogue.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "data/tables.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

std::vector<xb::tag_def> list_tags() {
  std::vector<xb::tag_def> tags;
  // The first is the order the list starts in.
  for (const std::string_view tag : {payves_order::date, payves_order::base, payves_order::account,
                                     payves_order::item, payves_order::original}) {
    // Each tag is named after its field and uses the lower-case field name as its key expression,
    // so a new order needs a field of that name in the work table.
    tags.push_back(xb::tag_def{std::string(tag), xb::lower(tag), ""});
  }
  return tags;
}

// Builds the number digit by digit, so " 2024 " gives 2, 20, 202, 2024. A blank text or one with
// any other character gives 0.
int year_number(std::string_view year) {
  const std::string_view y = xb::trim(year);
  int n = 0;
  for (const char c : y) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Whether the year keeps postings: its EXPENS file is there.
bool has_postings(run& r, std::string_view year) {
  return table_file_there(r, "EXPENS", year);
}

// The item names by code, read once per fill.
std::string item_name(xb::table* mtyp, const std::string& typ) {
  if (!mtyp || xb::is_blank(typ)) return {};
  // The code read back must equal the one sought, so a seek that stops on a merely similar code
  // yields a blank name.
  if (!mtyp->seek(xb::value(typ)) || mtyp->text("typ") != typ) return {};
  return mtyp->text("acc_name").substr(0, 24);
}

}  // namespace

payves_period year_period(std::string_view year) {
  const int y = year_number(year);
  return {xb::date::from_ymd(y, 1, 1), xb::date::from_ymd(y, 12, 31)};
}

// Only From is tested, and Till is then kept with it. For the year 2023, a shown From of
// 05.03.2024 gives 01.01.2023 to 31.12.2023, while one of 05.03.2023 keeps both dates.
payves_period period_switched_on(std::string_view year, const payves_period& shown) {
  const int y = year_number(year);
  if (!shown.from.empty() && shown.from.year() == y) return shown;
  return year_period(year);
}

std::string payves_delete_question(const payves_row& row) {
  return "Delete " + std::string(xb::trim(row.item_nam)) + " " +
         std::string(xb::trim_left(xb::str(row.amount, 15, 2))) + " " +
         std::string(xb::trim(row.cur)) + " ?";
}

payves_list::payves_list(run& r)
    : r_(r),
      path_(make_tmp_table(r, 'C', c_expens_fields(), list_tags(), "Work Table",
                           std::string(alias))) {}

// The table is closed before its files are erased, since they cannot be removed reliably while the
// area holds them open. If the table was never made there is nothing to undo.
payves_list::~payves_list() {
  if (!made()) return;
  if (table()) r_.areas.close(alias);
  erase_tmp_table(path_);
}

xb::table* payves_list::table() const {
  return made() ? r_.areas.find(alias) : nullptr;
}

double payves_list::fill(std::string_view year, const payves_filter& f) {
  xb::table* out = table();
  if (!out) return 0;
  try {
    // Emptied before any check, so a blank vessel or a year without an EXPENS file leaves an empty
    // list and not the previous one.
    out->zap();
    if (has_postings(r_, year) && !xb::is_blank(f.vessel)) {
      own_open mtyp(r_, "MTYP");
      // Without the item table the postings are still listed, only with blank item names.
      if (mtyp.is_open()) mtyp.table().set_order("TYP");
      own_open expens(r_, "EXPENS", {.year = year});
      if (expens.is_open()) {
        xb::table& t = expens.table();
        t.set_order("VESSEL");
        const std::string vessel = tag_key(t, {{"p_vessel", f.vessel}});
        const std::string section = tag_key(t, {{"r_kod", f.section}});
        const std::string typ(xb::trim_right(f.mtyp));
        // The VESSEL tag keeps the postings of one vessel and section next to each other, so the
        // walk starts at the first and ends at the first record where either part differs. Item
        // and period are not part of the key sought and are tested row by row.
        for (t.seek(xb::value(vessel + section));
             !t.eof() && t.text("p_vessel") == vessel && t.text("r_kod") == section; t.skip()) {
          if (!typ.empty() && xb::trim_right(t.text("typ")) != typ) continue;
          const xb::date d = t.dat("dat_exp");
          // An undated posting is dropped only while the period filter is on.
          if (f.period && (d < f.from || d > f.till || d.empty())) continue;
          xb::record row = out->blank_record();
          row["amount_dm"] = xb::value(t.num("amount_dm"));
          row["p_kod"] = xb::value(t.text("p_kod"));
          row["dat_exp"] = xb::value(d);
          row["acct"] = xb::value(t.text("acct"));
          row["cur"] = xb::value(t.text("cur"));
          row["amount"] = xb::value(t.num("amount"));
          row["item_nam"] =
              xb::value(item_name(mtyp.is_open() ? &mtyp.table() : nullptr, t.text("typ")));
          out->append(row);
        }
      }
    }
    out->go_top();
  } catch (const xb::xbase_error& e) {
    // Rows appended before the error stay in the table, and the total returned below covers just
    // those.
    msg::current().stop(e.what(), r_.prg_name);
  }
  return total();
}

double payves_list::total() const {
  xb::table* t = table();
  if (!t) return 0;
  double sum = 0;
  // Record 0 stands for a position past the last row, which has no record number to return to.
  const uint32_t at = t->eof() ? 0 : t->recno();
  for (t->go_top(); !t->eof(); t->skip()) sum += t->num("amount_dm");
  if (at != 0) {
    t->go(at);
  } else {
    // Brings the table back to its end: one step past the last row, or no step at all when the
    // table is empty.
    t->go_bottom();
    if (!t->eof()) t->skip();
  }
  // Rounds away the binary residue of the summing, so 0.1 + 0.2 returns as 0.3.
  return xb::round_half_away(sum, 2);
}

void payves_list::set_order(std::string_view tag) {
  xb::table* t = table();
  if (!t) return;
  t->set_order(tag);
  t->go_top();
}

std::string payves_list::order() const {
  xb::table* t = table();
  return t ? t->order() : std::string();
}

std::vector<payves_row> payves_list::rows() const {
  std::vector<payves_row> v;
  xb::table* t = table();
  if (!t) return v;
  const uint32_t at = t->eof() ? 0 : t->recno();
  for (t->go_top(); !t->eof(); t->skip()) {
    v.push_back({t->text("p_kod"), t->text("item_nam"), t->dat("dat_exp"), t->text("acct"),
                 t->text("cur"), t->num("amount"), t->num("amount_dm")});
  }
  // No else branch is needed: a table that stood at its end is there again after the loop.
  if (at != 0) t->go(at);
  return v;
}

bool payves_list::remove(std::string_view year, std::string_view p_kod) {
  xb::table* list = table();
  if (!list || xb::is_blank(p_kod) || !has_postings(r_, year)) return false;
  bool deleted = false;
  {
    // The inner block closes this use of EXPENS before the list is touched.
    own_open expens(r_, "EXPENS", {.year = year});
    if (!expens.is_open()) return false;
    expens.table().set_order("P_KOD");
    deleted = delete_posting(r_, expens.alias(), p_kod);
  }
  if (!deleted) return false;
  // No tag of the list is on p_kod, so the row is found by walking, in whatever order is set.
  for (list->go_top(); !list->eof(); list->skip()) {
    if (list->text("p_kod") == p_kod) {
      list->remove();
      break;
    }
  }
  list->go_top();
  return true;
}

}  // namespace kelt
