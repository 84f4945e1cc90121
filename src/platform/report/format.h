#pragma once
// How a field item turns a value into the text it prints: pictures, widths and decimals, and
// the code pages of table texts.
#include <string>
#include <string_view>

#include "platform/report/layout.h"
#include "platform/xbase/value.h"

namespace report {

// The printed form of v (raw bytes for texts) by the item's picture, width and decimals.
// Throws std::invalid_argument when a number does not fit its picture or width: a report
// never prints a cut or starred number.
std::string format_value(const xb::value& v, const item& it);
// A number through a picture such as "999 999 999.99" (see layout.h).
std::string apply_picture(double n, std::string_view picture);
// Table texts are bytes of a code page; the page is drawn in UTF-8.
std::string cp437_to_utf8(std::string_view bytes);
std::string cp1251_to_utf8(std::string_view bytes);
std::string to_utf8(std::string_view bytes, charset cs);

}  // namespace report
