#include "ui/host.h"

#include <QWidget>

namespace kelt {

change_host* find_change_host(QWidget* control) {
  for (QWidget* w = control; w; w = w->parentWidget()) {
    if (auto* h = dynamic_cast<change_host*>(w)) return h;
  }
  return nullptr;
}

}  // namespace kelt
