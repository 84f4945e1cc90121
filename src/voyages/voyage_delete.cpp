#include "voyages/voyage_delete.h"

#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyages/voyage_record.h"

namespace kelt {

namespace {

std::string voyage_name(std::string_view vessel, std::string_view num_voy) {
  return xb::cp1252_to_utf8(std::string(xb::trim_right(vessel))) + " Voy " +
         std::string(xb::trim(num_voy));
}

// What became of one table's rows of the voyage.
enum class rows_outcome { done, not_open, gave_up };

// Deletes every row of the voyage from the working year's table, found in the tag that begins
// with kod_voy, each under its own record lock; notes the deletion when rows went.
rows_outcome delete_rows(run& r, std::string_view name, std::string_view tag,
                         std::string_view kod_voy) {
  own_open rows(r, name);
  if (!rows.is_open()) return rows_outcome::not_open;
  xb::table& t = rows.table();
  t.set_order(tag);
  const std::string key = tag_key(t, {{"kod_voy", kod_voy}});
  int deleted = 0;
  rows_outcome outcome = rows_outcome::done;
  // A deleted row leaves the walk, so each pass seeks the next one afresh.
  while (t.seek(xb::value(key)) && t.text("kod_voy") == key) {
    if (!rec_lock(r, rows.alias())) {
      outcome = rows_outcome::gave_up;
      break;
    }
    if (!t.deleted()) {
      t.remove();
      ++deleted;
    }
    t.unlock();
  }
  rows.close();
  if (deleted > 0) d_rec(r, name);
  return outcome;
}

// The voyage's postings of its own sections; the other sections stay.
rows_outcome delete_postings(run& r, std::string_view kod_voy) {
  // Opened here first, so a year whose table cannot be opened stops the work instead of
  // passing for one without postings.
  own_open expens(r, "EXPENS");
  if (!expens.is_open()) return rows_outcome::not_open;
  delete_voyage_postings(r, r.cur_year, kod_voy, posting::section::of_voyage);
  // A lock given up leaves rows of these sections behind.
  xb::table& t = expens.table();
  t.set_order("KOD_VOY");
  const std::string voyage = tag_key(t, {{"kod_voy", kod_voy}});
  for (const char c : posting::section::of_voyage) {
    const std::string key = voyage + c;
    if (t.seek(xb::value(key)) && t.current_key().starts_with(key)) return rows_outcome::gave_up;
  }
  return rows_outcome::done;
}

}  // namespace

std::string voyage_delete_warning(std::string_view vessel, std::string_view num_voy) {
  return voyage_name(vessel, num_voy) + " Will Be Deleted ...";
}

std::string voyage_delete_lost_warning(std::string_view vessel, std::string_view num_voy) {
  return "All Data Of " + voyage_name(vessel, num_voy) + " Will Be Lost ...";
}

std::string voyage_delete_gone_text() {
  return "Voyage Not Found (Another User May Have Removed It). Nothing Was Deleted ...";
}

std::string voyage_delete_stopped_text(std::string_view table) {
  return "Removing The Voyage Stopped At " + std::string(table) +
         ". The Voyage Is Kept: Remove It Again To Finish ...";
}

voyage_delete_result voyage_delete(run& r, std::string_view kod_voy) {
  voyage_delete_result result;
  if (xb::is_blank(kod_voy)) return result;
  own_open voyages(r, "VOYAGE");
  if (!voyages.is_open()) {
    result.outcome = voyage_delete_outcome::stopped;
    result.stopped_at = "VOYAGE";
    return result;
  }
  xb::table& v = voyages.table();
  if (!seek_voyage_key(v, kod_voy)) return result;

  struct step {
    const char* table;
    const char* tag;
  };
  const bool lots = r.spr.spr_vosgren;
  const step before_postings[] = {{"ACT_VOY", "ACT_VOY"}, {"VOYBUNK", "KOD_VOY"}};
  const step after_postings[] = {
      {"MILE_VOY", "KOD_VOY"}, {"UND_PERF", "KOD_VOY"}, {"SHELT", "KOD_VOY"}};
  auto stop_at = [&result](rows_outcome o, const char* table) {
    if (o == rows_outcome::done) return false;
    result.outcome = voyage_delete_outcome::stopped;
    result.stopped_at = table;
    return true;
  };
  for (const step& s : before_postings) {
    // Lots belong to the voyage only while they are costed lot by lot.
    if (std::string_view(s.table) == "VOYBUNK" && !lots) continue;
    if (stop_at(delete_rows(r, s.table, s.tag, kod_voy), s.table)) return result;
  }
  if (stop_at(delete_postings(r, kod_voy), "EXPENS")) return result;
  for (const step& s : after_postings) {
    if (stop_at(delete_rows(r, s.table, s.tag, kod_voy), s.table)) return result;
  }

  // Last the voyage itself, which another user may have removed meanwhile.
  if (seek_voyage_key(v, kod_voy)) {
    if (!rec_lock(r, voyages.alias())) {
      result.outcome = voyage_delete_outcome::stopped;
      result.stopped_at = "VOYAGE";
      return result;
    }
    const bool there = !v.deleted();
    if (there) v.remove();
    v.unlock();
    voyages.close();
    if (there) d_rec(r, "VOYAGE");
  }
  result.outcome = voyage_delete_outcome::removed;
  return result;
}

}  // namespace kelt
