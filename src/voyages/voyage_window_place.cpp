#include "voyages/voyage_window_place.h"

#include <algorithm>

namespace kelt {

int voyage_window_left(const voyage_frame& f) {
  const int beside = f.list_width + 2 * f.border;
  if (beside + f.window_width <= f.main_width) return beside;
  return std::max(0, f.main_width - f.window_width);
}

}  // namespace kelt
