#pragma once
// Runs a piece of a window's table work; an engine failure (a damaged table, a file that cannot
// be written) is shown as a stop message and the window stays as it stands.
#include "common/run.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"

namespace kelt {

template <class F>
void guarded(run& r, F&& work) {
  try {
    work();
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
}

}  // namespace kelt
