#pragma once
// The bunker widths of a year's voyage table and of its bunker lots, which older versions
// wrote narrower: prices N(8,2), quantities N(8,3). The voyage list runs this each time it
// opens a year, while it holds the voyage table closed.
#include <string_view>

#include "common/run.h"

namespace kelt {

// The lot quantity's width that goes with the voyage's own quantities; the built-in
// structure of the lot table is narrower and is widened here, never by its declaration.
constexpr int voybunk_qtty_width = 8;
constexpr int voybunk_qtty_decimals = 3;

// Widens the prices when bp_bunk1 is not 8 wide ("UPGRADE VOYAGE <yyyy>"), and the quantities
// when bq_bunk1 is not 8 wide, followed by the lot quantity qtty ("UPGRADE VOYBUNK <yyyy>").
// Rows keep their values. An engine error is shown as a stop message and ends the step.
void upgrade_voyage_year(run& r, std::string_view year);

}  // namespace kelt
