#pragma once
// Where the windows of the current voyage open: beside the voyage list, inside the main
// window. Every voyage window places itself through this one rule.
namespace kelt {

struct voyage_frame {
  int main_width = 0;    // the main window's inner width
  int list_width = 0;    // the voyage list's width (0 while it is not open)
  int border = 0;        // the width of a window's sizing border
  int window_width = 0;  // the width of the window being placed, its borders included
};

// The left edge, from the main window's inner left edge: right of the voyage list (its width
// plus twice a sizing border) when both fit in the main window's width, else flush with the
// main window's right edge (never left of its left edge).
int voyage_window_left(const voyage_frame& f);

}  // namespace kelt
