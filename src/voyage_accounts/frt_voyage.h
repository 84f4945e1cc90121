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

// Moves w beside the voyage list by the rule of every voyage window, top pixels below the
// main window's top; nothing without a main window.
void place_beside_voyage_list(keltrav& app, QWidget& w, int top);

}  // namespace kelt
