#include "ui/shortcut.h"

#include <utility>

namespace kelt {

namespace {

shortcut_menu& installed() {
  static shortcut_menu menu;
  return menu;
}

}  // namespace

void set_shortcut_menu(shortcut_menu menu) { installed() = std::move(menu); }

bool open_shortcut_menu(QWidget* control, const QPoint& global_pos) {
  if (!installed()) return false;
  installed()(control, global_pos);
  return true;
}

}  // namespace kelt
