#pragma once
// The current voyage as the freight windows take it from the voyage list, through its slot.
#include "platform/xbase/table.h"

namespace kelt {

class keltrav;

// Puts the voyage list's table back on its current voyage (find_voy) and returns it when it
// really stands there; nullptr when the list is closed, has no current voyage or lost it.
xb::table* frt_current_voyage(keltrav& app);

}  // namespace kelt
