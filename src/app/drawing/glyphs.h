#pragma once
// The shapes the pictures are made of, private to the picture drawing: each drawn in a 16 by
// 16 grid that the painter scales to the picture's size.
#include <QColor>
#include <QPainter>

namespace kelt::drawing {

enum class glyph {
  folder,
  calendar,
  page,
  page_star,
  page_lines,
  page_money,
  page_bars,
  pencil,
  cross,
  cycle,
  route,
  coins,
  banknote,
  hourglass,
  house,
  wrench,
  drop,
  clock,
  ship,
  globe,
  book,
  bars,
  list,
  graph,
  ticker,
  ruler,
  door,
  printer,
  gear,
  tree,
  tree_error,
  updown,
  disk,
  refresh,
  refresh_off,
  letter,
  anchor,
  strip,
  strip_end,
  drag_refused,  // the pointer carrying a ship, barred: no drop here
  drag_taken     // the pointer carrying a ship, with a plus: a drop is taken here
};

struct picture_def {
  glyph g;
  int width;
  int height;
  QColor colour;
  const char* text = "";    // the letters of a letter glyph
  const char* greyed = "";  // a disabled picture: the picture it greys
};

extern const QColor navy, sea, green, red, amber, brown, violet, teal, slate;

// Draws the glyph of d; what is left of the key colour stays the background.
void draw_glyph(QPainter& p, const picture_def& d);

}  // namespace kelt::drawing
