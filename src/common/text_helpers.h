#pragma once
// Text layout helpers of the procedure library. Plain functions of their arguments.
#include <string>
#include <string_view>

namespace kelt {

// The text centred in width: INT((width - length) / 2) blanks before it and, when pad_right,
// the rest of the width after it; a text of width or more characters gives its first width.
std::string center(std::string_view text, int width, bool pad_right);

}  // namespace kelt
