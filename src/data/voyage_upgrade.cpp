/*
 * Brings one year's bunker fields to their wider shape by giving upgrade_table a test for the old
 * shape and a change to make. Prices and quantities of the voyage table are separate steps, each
 * judged by the first field of its group. The lot table is touched only when the quantity step
 * returns true.
 */
#include "data/voyage_upgrade.h"

#include <functional>
#include <string>

#include "data/structure_upgrade.h"
#include "platform/xbase/table.h"

namespace kelt {

namespace {

constexpr const char* price_fields[] = {"bp_bunk1", "bp_bunk2", "ep_bunk1", "ep_bunk2"};
constexpr const char* qtty_fields[] = {"bq_bunk1", "bq_bunk2", "eq_bunk1", "eq_bunk2"};

// The old shape: the first field of a group is not yet 8 wide.
std::function<bool(xb::table&)> narrow(const char* field) {
  // A table without the field gives false, as does a width of 8; a width of 7 gives true.
  return [field](xb::table& t) {
    const xb::field_def* f = field_of(t, field);
    return f && f->width != 8;
  };
}

}  // namespace

void upgrade_voyage_year(run& r, std::string_view year) {
  // The options hold a bare pointer into this string, so it must outlive both calls.
  const std::string voyage_wait = "UPGRADE VOYAGE " + std::string(year);
  const upgrade_options voyage{.year = year, .wait = voyage_wait.c_str()};
  upgrade_table(
      r, "VOYAGE", narrow("bp_bunk1"),
      [](xb::table& t) {
        for (const char* f : price_fields) put_field(t, "VOYAGE", f);
      },
      voyage);
  const bool widened = upgrade_table(
      r, "VOYAGE", narrow("bq_bunk1"),
      [](xb::table& t) {
        for (const char* f : qtty_fields) put_field(t, "VOYAGE", f);
      },
      voyage);
  if (!widened) return;
  const std::string lots_wait = "UPGRADE VOYBUNK " + std::string(year);
  upgrade_table(
      r, "VOYBUNK", [](xb::table& t) { return field_of(t, "qtty") != nullptr; },
      [](xb::table& t) {
        t.alter_field("qtty", xb::field_def::n("QTTY", voybunk_qtty_width, voybunk_qtty_decimals));
      },
      {.year = year, .wait = lots_wait.c_str()});
}

}  // namespace kelt
