/*
 * Makes the river kind of the shared distance window and registers it under "dist_riv", the name
 * its slot also bears.
 */
#include "reference/dist_riv.h"

#include "app/modal_window.h"

namespace kelt {

namespace {
const bool registered = register_modal<dist_riv>("dist_riv");
}  // namespace

dist_riv::dist_riv(keltrav& app, QWidget* parent)
    : dist_form(app, parent, kind::river, "dist_riv") {}

bool dist_riv::run_modal(keltrav& app, std::string_view mode) {
  return run_in_slot(new dist_riv(app, app.main_window()), mode);
}

}  // namespace kelt
