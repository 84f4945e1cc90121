/*
 * Makes the sea kind of the shared distance window and registers it under "distanc", the name its
 * slot also bears.
 */
#include "reference/distanc.h"

#include "app/modal_window.h"

namespace kelt {

namespace {
const bool registered = register_modal<distanc>("distanc");
}  // namespace

distanc::distanc(keltrav& app, QWidget* parent) : dist_form(app, parent, kind::sea, "distanc") {}

bool distanc::run_modal(keltrav& app, std::string_view mode) {
  return run_in_slot(new distanc(app, app.main_window()), mode);
}

}  // namespace kelt
