#include "voyages/bunker_upgrade.h"

#include <string>

#include "data/structure_upgrade.h"
#include "data/voyage_upgrade.h"
#include "platform/xbase/table.h"

namespace kelt {

namespace {

// The old shape: the field is there and not yet of the width.
auto not_wide(const char* field, int width) {
  return [field, width](xb::table& t) {
    const xb::field_def* f = field_of(t, field);
    return f && f->width != width;
  };
}

}  // namespace

bool upgrade_bunker_on_board(run& r) {
  return upgrade_table(r, "MILE_VOY", not_wide("m_bun_1", on_board_width),
                       [](xb::table& t) {
                         for (const char* f : {"M_BUN_1", "M_BUN_2"}) {
                           t.alter_field(f, xb::field_def::n(f, on_board_width, on_board_decimals));
                         }
                       },
                       {.wait = "UPGRADE BUNKER ON BOARD"});
}

bool upgrade_bunker_price(run& r) {
  const std::string wait = "UPGRADE BUNKER PRICE " + r.cur_year;
  return upgrade_table(
      r, "VOYBUNK", not_wide("price", lot_price_width),
      [](xb::table& t) {
        t.alter_field("price", xb::field_def::n("PRICE", lot_price_width, lot_price_decimals));
      },
      {.wait = wait.c_str()});
}

bool upgrade_lot_quantity(run& r) {
  const std::string wait = "UPGRADE VOYBUNK " + r.cur_year;
  return upgrade_table(
      r, "VOYBUNK", not_wide("qtty", voybunk_qtty_width),
      [](xb::table& t) {
        t.alter_field("qtty", xb::field_def::n("QTTY", voybunk_qtty_width, voybunk_qtty_decimals));
      },
      {.wait = wait.c_str()});
}

}  // namespace kelt
