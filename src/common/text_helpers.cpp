/*
 * Lays out text and numbers in fixed-width columns, with center and wd padding with blanks and
 * wd_left stripping the padding from wd's result.
 */
#include "common/text_helpers.h"

#include <algorithm>
#include <cmath>

#include "platform/xbase/field_codec.h"
#include "platform/xbase/text.h"

namespace kelt {

std::string center(std::string_view text, int width, bool pad_right) {
  if (width <= 0) return {};
  const size_t w = static_cast<size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  // Integer division puts the odd blank after the text: "abc" in 8 gets 2 before and, with
  // pad_right, 3 after.
  const size_t before = (w - text.size()) / 2;
  std::string out(before, ' ');
  out += text;
  if (pad_right) out.append(w - out.size(), ' ');
  return out;
}

std::string wd(double n, int w, int d) {
  const size_t width = static_cast<size_t>(std::max(w, 0));
  if (!std::isfinite(n)) return std::string(width, ' ');
  // Formatting far wider than needed and trimming keeps long numbers whole.
  std::string s = std::string(xb::trim(*xb::format_number(n, 1000, std::clamp(d, 0, 18))));
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

std::string wd_left(double n, int w, int d) {
  return std::string(xb::trim_left(wd(n, w, d)));
}

}  // namespace kelt
