#include "common/text_helpers.h"

namespace kelt {

std::string center(std::string_view text, int width, bool pad_right) {
  if (width <= 0) return {};
  const size_t w = static_cast<size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  const size_t before = (w - text.size()) / 2;
  std::string out(before, ' ');
  out += text;
  if (pad_right) out.append(w - out.size(), ' ');
  return out;
}

}  // namespace kelt
