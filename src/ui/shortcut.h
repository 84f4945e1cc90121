#pragma once
// The right-click shortcut menu of entry fields and edit boxes. The menu itself belongs to the
// main menu's code, which installs it here once; until then a right click shows the platform's
// own Cut/Copy/Paste menu, so the fields never lose their editing commands.
#include <QPoint>
#include <functional>

class QWidget;

namespace kelt {

// Opens the shortcut menu for the control at a global screen position.
using shortcut_menu = std::function<void(QWidget* control, const QPoint& global_pos)>;

// Installs the menu for every entry field and edit box of the run; an empty one puts the
// platform's menu back.
void set_shortcut_menu(shortcut_menu menu);
// Opens the installed menu; false when none is installed (the caller then shows its own).
bool open_shortcut_menu(QWidget* control, const QPoint& global_pos);

}  // namespace kelt
