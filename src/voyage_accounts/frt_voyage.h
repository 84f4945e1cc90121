#pragma once
// The current voyage as the windows of the voyage's accounts take it from the voyage list,
// through its slot, and their place beside that list.
#include "platform/xbase/table.h"

class QWidget;

namespace kelt {

class keltrav;

// Puts the voyage list's table back on its current voyage (find_voy) and returns it when it
// really stands there; nullptr when the list is closed, has no current voyage or lost it.
xb::table* frt_current_voyage(keltrav& app);

// Moves a window of the current voyage inside the main window, `top` pixels below its top:
// just right of the voyage list when both fit in the main window's width, else against its
// right edge. Nothing without a main window.
void place_beside_voyage_list(keltrav& app, QWidget& w, int top);

}  // namespace kelt
