#pragma once
// Places a window of the current voyage beside the voyage list in the main window (the rule
// of voyage_window_place.h, fed from the live windows).
class QWidget;

namespace kelt {

class keltrav;

// Moves w so that its left edge follows voyage_window_left and its top lies top pixels below
// the main window's inner top edge. Nothing without a main window.
void place_voyage_window(keltrav& app, QWidget& w, int top = 0);

// The width of a sizing border of a top-level window as the platform draws it (0 while the
// window has no frame yet).
int sizing_border(const QWidget& w);

}  // namespace kelt
