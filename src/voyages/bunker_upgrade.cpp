#include "voyages/bunker_upgrade.h"

#include <string>

#include "data/structure_upgrade.h"
#include "data/voyage_upgrade.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// The old shape: the field is there and not yet of the width.
auto not_wide(const char* field, int width) {
  return [field, width](xb::table& t) {
    const xb::field_def* f = field_of(t, field);
    return f && f->width != width;
  };
}

// A field of the lots to N(width, decimals) when it is not that wide, the wait message naming
// the working year.
bool widen_lot_field(run& r, const char* field, int width, int decimals, const char* wait) {
  const std::string text = std::string(wait) + " " + r.cur_year;
  return upgrade_table(r, "VOYBUNK", not_wide(field, width),
                       [=](xb::table& t) {
                         t.alter_field(
                             field, xb::field_def::n(xb::upper(field), static_cast<uint16_t>(width),
                                                     static_cast<uint8_t>(decimals)));
                       },
                       {.wait = text.c_str()});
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
  return widen_lot_field(r, "price", lot_price_width, lot_price_decimals, "UPGRADE BUNKER PRICE");
}

bool upgrade_lot_quantity(run& r) {
  return widen_lot_field(r, "qtty", voybunk_qtty_width, voybunk_qtty_decimals, "UPGRADE VOYBUNK");
}

}  // namespace kelt
