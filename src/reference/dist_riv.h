#pragma once
// "River Distances": the directed river passages between ports, their hours under way and of
// sheltering, summed along a route built from the port list.
#include <string_view>

#include "reference/dist_form.h"

namespace kelt {

class dist_riv : public dist_form {
  Q_OBJECT
 public:
  dist_riv(keltrav& app, QWidget* parent = nullptr);
  // Runs the window to its end; false when it was not shown.
  static bool run_modal(keltrav& app, std::string_view mode);
};

}  // namespace kelt
