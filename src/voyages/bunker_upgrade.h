#pragma once
// The bunker widths that older versions wrote narrower in the working year's passages and
// bunker lots: the passages' bunker fields N(7,3), the lots' price N(8,2) and quantity N(8,3).
// Each test opens its table shared; only an old shape reopens it exclusively to alter it
// (waiting while anyone else has it open), with a wait message shown meanwhile. Rows keep
// their values.
#include "common/run.h"

namespace kelt {

inline constexpr int on_board_width = 7;
inline constexpr int on_board_decimals = 3;
inline constexpr int lot_price_width = 8;
inline constexpr int lot_price_decimals = 2;

// m_bun_1 and m_bun_2 of MILE_VOY to N(7,3) when m_bun_1 is not 7 wide ("UPGRADE BUNKER ON
// BOARD"). True when they were widened.
bool upgrade_bunker_on_board(run& r);

// price of VOYBUNK to N(8,2) when it is not 8 wide ("UPGRADE BUNKER PRICE <yyyy>", the working
// year). True when it was widened.
bool upgrade_bunker_price(run& r);

// qtty of VOYBUNK to the voyage's own quantity width N(8,3) when it is not that wide ("UPGRADE
// VOYBUNK <yyyy>", the working year). The voyage table's upgrade widens it only together with
// the voyage's quantities, so a lot table made later from the narrower built-in structure
// beside an already wide voyage table would never hold a lot of 1,000 t. True when widened.
bool upgrade_lot_quantity(run& r);

}  // namespace kelt
