#pragma once
// Number masks of entry fields ("999 999 999.99": digit positions, a decimal point and literal
// separators), the parsing of what a user typed into such a field, and the century rule of
// typed dates. No widgets.
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/value.h"

namespace kelt {

// The mask of every money field: nine integer digits in groups of three, two decimals.
inline constexpr std::string_view money_mask = "999 999 999.99";

// Digit positions of a mask before and after its decimal point ('9' and '#' are digits).
struct picture_digits {
  int integer = 0;
  int decimals = 0;
};
picture_digits digits_of(std::string_view mask);

// The number laid out in the mask, right-aligned: digits fill the digit positions from the
// decimal point outwards, a separator shows only between digits, a minus sign takes the digit
// position before the first digit; decimals rounded half away from zero. A number too wide for
// the mask is shown plainly with the mask's decimals rather than cut.
std::string format_picture(double n, std::string_view mask);

// What a user typed into a number field, blanks ignored: an optional minus sign, digits and
// at most one decimal point; "" and "-" are 0. nullopt for anything else.
std::optional<double> parse_typed_number(std::string_view text);

// Whether typed text can still become a number of the mask: the characters parse_typed_number
// takes, no more integer digits than the mask holds (the sign taking one of them) and no more
// decimals.
bool fits_picture(std::string_view text, picture_digits d);

// A date typed in 1900 to 1949 moves to the same day and month of 2000 to 2049; other dates,
// the empty one included, are returned as they are.
xb::date century_rule(xb::date d);

}  // namespace kelt
