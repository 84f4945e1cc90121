#pragma once
// What the vessel editor takes from the tables besides the record it edits: the vessel's
// description as one text, and the details of an analog vessel.
#include <optional>
#include <string>
#include <string_view>

#include "common/run.h"
#include "platform/xbase/table.h"

namespace kelt {

// The description of a vessel from its record object (m.shipfile, saved or not) and the name
// of its flag's country: ten lines or more, each ending in CR LF, raw bytes as the tables hold
// them. The window puts it on the clipboard.
std::string vessel_description(const xb::record& ship, std::string_view flag_country);
// The same, the country's name looked up in KLASVAL by the record's flag.
std::string vessel_description(run& r, const xb::record& ship);

// The name of the country with this code in KLASVAL; "" for a blank code or none found.
std::string country_name(run& r, std::string_view kod_count);

// The vessel whose name is the typed analog name (padded to the width of shipname, as the
// vessels' order keys it); nullopt when there is none or the name is blank. The caller's opens are
// not touched.
std::optional<xb::record> analog_vessel(run& r, std::string_view analog_name);

// Fills the record object with every field of the analog that it holds, then gives it back
// the name being edited and names the analog in shiptyp.
void copy_analog(xb::record& ship, const xb::record& analog);

}  // namespace kelt
