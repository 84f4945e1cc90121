#pragma once
// "Distances": the sea distances between ports, kept one row per pair and summed in miles
// along a route built from the port list.
#include <string_view>

#include "reference/dist_form.h"

namespace kelt {

class distanc : public dist_form {
  Q_OBJECT
 public:
  distanc(keltrav& app, QWidget* parent = nullptr);
  // Runs the window to its end; false when it was not shown.
  static bool run_modal(keltrav& app, std::string_view mode);
};

}  // namespace kelt
