#pragma once
// Text layout helpers of the procedure library. Plain functions of their arguments.
#include <string>
#include <string_view>

namespace kelt {

// The text centred in width: INT((width - length) / 2) blanks before it and, when pad_right,
// the rest of the width after it; a text of width or more characters gives its first width.
std::string center(std::string_view text, int width, bool pad_right);

// A number as a w.d text: rounded half away from zero to d decimals and right-aligned in w
// characters. A number wider than w is written whole, never cut or starred, so a duration of
// 1,000 days in 7.3 reads "1000.000". wd_left is the same without its leading blanks. A value
// that is not a number (a division by 0 that slipped through) writes as w blanks.
std::string wd(double n, int w, int d);
std::string wd_left(double n, int w, int d);

}  // namespace kelt
