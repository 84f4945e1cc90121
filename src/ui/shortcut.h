#pragma once
// The right-click shortcut menu of entry fields and edit boxes: the frame's edtshort menu,
// unless another one was installed in its place (tests install one that records the call).
#include <QPoint>
#include <functional>

class QWidget;

namespace kelt {

// Opens a shortcut menu for the control at a global screen position.
using shortcut_menu = std::function<void(QWidget* control, const QPoint& global_pos)>;

// Installs a menu in place of edtshort for every entry field and edit box; an empty one puts
// edtshort back.
void set_shortcut_menu(shortcut_menu menu);
// Opens the shortcut menu for the control.
void open_shortcut_menu(QWidget* control, const QPoint& global_pos);

}  // namespace kelt
