#include "ui/shortcut.h"

#include <utility>

#include "app/edtshort.h"

namespace kelt {

namespace {

shortcut_menu& installed() {
  static shortcut_menu menu;
  return menu;
}

}  // namespace

void set_shortcut_menu(shortcut_menu menu) {
  installed() = std::move(menu);
}

void open_shortcut_menu(QWidget* control, const QPoint& global_pos) {
  if (installed()) {
    installed()(control, global_pos);
  } else {
    edtshort(control, global_pos);
  }
}

}  // namespace kelt
