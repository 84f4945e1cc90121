#pragma once
// The bunker widths that older versions wrote narrower in the working year's passages and
// bunker lots: the passages' bunker fields N(7,3) and the lots' price N(8,2). Each test opens
// its table shared; only an old shape reopens it exclusively to alter it (waiting while anyone
// else has it open), with a wait message shown meanwhile. Rows keep their values.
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

}  // namespace kelt
