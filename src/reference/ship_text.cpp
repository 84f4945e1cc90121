/*
 * Composes a vessel's description line by line and supplies data from other vessels. The overload
 * that takes a run only resolves the flag through country_name and hands the text over to the
 * other one, which reads nothing but its arguments. country_name and analog_vessel each open their
 * table for themselves and return copies; the record from analog_vessel is in the form copy_analog
 * takes.
 */
#include "reference/ship_text.h"

#include "data/own_open.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

constexpr size_t holdh_slice = 50;
constexpr size_t holdh_slices = 5;

// A text field without its leading and trailing blanks.
std::string text_of(const xb::record& r, std::string_view field) {
  const xb::value& v = r[field];
  // A value of another kind than text counts as empty.
  return v.kind() == xb::vkind::text ? std::string(xb::trim(v.as_text())) : std::string();
}

// A number in its positions and decimals, without the leading blanks.
std::string num_of(const xb::record& r, std::string_view field, int width, int decimals) {
  const xb::value& v = r[field];
  // A value that is not a number prints as 0. str pads on the left to the width, so 45000 in 7
  // positions loses two blanks in the trim.
  const double n = v.kind() == xb::vkind::number ? v.as_number() : 0;
  return std::string(xb::trim_left(xb::str(n, width, decimals)));
}

// A text field at its full width.
std::string full_text(const xb::record& r, std::string_view field) {
  const xb::value& v = r[field];
  const int i = r.fields().find(field);
  // The width comes from the record's own field definitions; the trailing blanks are kept, unlike
  // in text_of.
  const size_t width = i < 0 ? 0 : r.fields()[i].width;
  return xb::padr(v.kind() == xb::vkind::text ? v.as_text() : std::string(), width);
}

}  // namespace

std::string vessel_description(const xb::record& ship, std::string_view flag_country) {
  const std::string crlf = "\r\n";
  std::string s;
  s += std::string(10, ' ') + "M/V " + full_text(ship, "shipname") + crlf;
  // The country is cut to 6 characters and trimmed again: "Costa Rica" becomes "Costa " and then
  // "Costa".
  s += "blt " + text_of(ship, "blt") + ", " +
       std::string(xb::trim(xb::left(xb::trim(flag_country), 6))) + " flag" + crlf;
  s += text_of(ship, "type") + ", " + num_of(ship, "dwt", 7, 0) + "mts DWT" + crlf;
  const std::string ccgr = text_of(ship, "ccgr");
  // A grain capacity text of 21 characters or more starts on a line of its own.
  s += num_of(ship, "dwcc", 7, 0) + "mts DWCC, " + (ccgr.size() > 20 ? crlf : "") + ccgr +
       "' grain capacity" + crlf;
  s += num_of(ship, "grt", 10, 3) + "mts GRT, " + num_of(ship, "nrt", 10, 3) + "mts NRT," + crlf;
  s += num_of(ship, "loa", 6, 2) + "m loa, " + num_of(ship, "beam", 5, 2) + "m beam" + crlf;
  s += "drft " + num_of(ship, "draft", 5, 2) + "m, " + text_of(ship, "tanktop") + crlf;
  s += text_of(ship, "ho") + " holds/" + text_of(ship, "ha") + " hatches" + crlf;
  // Padded to 5 * 50 = 250 characters so that each substr below starts inside the string, however
  // narrow the field is.
  const std::string holdh = xb::padr(full_text(ship, "holdh"), holdh_slice * holdh_slices);
  for (size_t i = 0; i < holdh_slices; ++i) {
    const std::string slice = holdh.substr(i * holdh_slice, holdh_slice);
    // The first blank slice ends the list, even if a later one holds text. With 120 characters
    // filled, three lines are written and the fourth slice stops the loop.
    if (xb::is_blank(slice)) break;
    s += slice + crlf;
  }
  s += text_of(ship, "gear") + crlf;
  return s;
}

std::string vessel_description(run& r, const xb::record& ship) {
  return vessel_description(ship, country_name(r, text_of(ship, "flag")));
}

std::string country_name(run& r, std::string_view kod_count) {
  if (xb::is_blank(kod_count)) return {};
  own_open t(r, "KLASVAL");
  if (!t.is_open()) return {};
  xb::table& k = t.table();
  k.set_order("KOD_COUNT");
  // The code is brought to two characters to fit the key: "U" is sought as "U ".
  if (!k.seek(xb::value(xb::padr(xb::trim(kod_count), 2)))) return {};
  return std::string(xb::trim_right(k.text("name_count")));
}

std::optional<xb::record> analog_vessel(run& r, std::string_view analog_name) {
  if (xb::is_blank(analog_name)) return std::nullopt;
  own_open t(r, "VESSEL");
  if (!t.is_open()) return std::nullopt;
  xb::table& v = t.table();
  v.set_order("SHIPFILE");
  const int i = v.fields().find("shipname");
  // 20 is used only if the table has no field shipname.
  const size_t width = i < 0 ? 20 : v.fields()[i].width;
  // Padding to the full width keeps a short name from matching a longer one that begins with it:
  // "STAR" must not find "STARLIGHT".
  if (!v.seek(xb::value(xb::padr(analog_name, width)))) return std::nullopt;
  // scatter takes the current row, so it has to follow the successful seek.
  return v.scatter();
}

void copy_analog(xb::record& ship, const xb::record& analog) {
  // Held by value, because the loop below overwrites shipname with the analog's.
  const xb::value name = ship["shipname"];
  for (const xb::field_def& f : analog.fields().fields()) {
    // Memo fields are left as the edited record has them, and fields it does not hold are passed
    // over.
    if (!f.is_memo() && ship.has(f.name)) ship[f.name] = analog[f.name];
  }
  ship["shipname"] = name;
  // Set after the loop, which may just have copied the analog's own shiptyp into this field.
  ship["shiptyp"] = analog["shipname"];
}

}  // namespace kelt
