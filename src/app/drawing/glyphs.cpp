/*
 * Paints one small pictogram per glyph value, built from plain QPainter shapes laid over each
 * other from back to front. The entry point derives a dark outline from the picture's colour, then
 * a switch picks the shapes; the two drag cursors go through a helper of their own. Pen and brush
 * are the shared state: a shape uses whatever the lines before it left set, so reordering calls
 * changes colours. The painter must arrive scaled and with its background filled, and it goes back
 * with pen, brush and possibly font changed.
 */
#include "app/drawing/glyphs.h"

#include <QFont>
#include <QPainterPath>
#include <QPolygonF>
#include <string_view>

#include "app/pictures.h"

namespace kelt::drawing {

// The header declares these extern, which gives them external linkage; a const at namespace scope
// would otherwise be private to this file and the picture table could not link to it.
const QColor navy(20, 50, 120);
const QColor sea(30, 110, 190);
const QColor green(30, 130, 60);
const QColor red(190, 30, 30);
const QColor amber(220, 150, 20);
const QColor brown(130, 80, 30);
const QColor violet(110, 60, 150);
const QColor teal(20, 130, 130);
const QColor slate(80, 90, 100);

namespace {

// Painting with this colour cuts a hole: on a bitmap filled with the key colour the patch is
// background again. On a picture with its own alpha it would show as a solid patch, so the glyphs
// that use it, wrench and gear, suit bitmaps.
const QColor key(picture_key);

// A drag cursor: the pointer with its tip on the hot spot at the top left, the ship it
// carries, and a sign of whether a drop is taken where it stands.
void draw_drag_cursor(QPainter& p, const picture_def& d, const QPen& outline) {
  p.setPen(QPen(Qt::black, 0.5));
  p.setBrush(Qt::white);
  // Its outline kept inside the picture, the tip on the hot spot's pixel.
  p.drawPolygon(QPolygonF(
      {{0.3, 0.3}, {0.3, 10}, {2.7, 7.9}, {4.4, 11.5}, {5.9, 10.8}, {4.2, 7.4}, {7.4, 7.4}}));
  p.setPen(outline);
  p.setBrush(d.colour);
  p.drawPolygon(QPolygonF({{5, 11}, {15.5, 11}, {14, 14.5}, {6.5, 14.5}}));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(10, 8.5, 3, 2.5));
  // The barred ring has radius 3.3 with half of its 1.4 pen outside that, so it spans x from 8 to
  // 16 and just fits the grid. The plus sits on a disc filled without a pen, so that one can have
  // radius 3.5.
  if (d.g == glyph::drag_refused) {
    p.setPen(QPen(red, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 4.5), 3.3, 3.3);
    p.drawLine(QPointF(9.7, 6.8), QPointF(14.3, 2.2));
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawEllipse(QPointF(12, 4.5), 3.5, 3.5);
    p.setPen(QPen(Qt::white, 1.4));
    p.drawLine(QPointF(12, 2.5), QPointF(12, 6.5));
    p.drawLine(QPointF(10, 4.5), QPointF(14, 4.5));
  }
}

}  // namespace

void draw_glyph(QPainter& p, const picture_def& d) {
  const QColor c = d.colour;
  const QColor dark = c.darker(160);
  QPen outline(dark, 1.0);
  // A cosmetic pen stays one device pixel wide at any scale. The other pens here grow with the
  // picture: a width of 2 becomes 3 pixels in a 24 pixel picture.
  outline.setCosmetic(true);
  p.setPen(outline);
  // Draws the sheet with its upper right corner cut off. It sets the brush but not the pen, so it
  // has to run while the outline pen is still set.
  auto page = [&](QColor paper) {
    p.setBrush(paper);
    p.drawPolygon(QPolygonF({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}));
  };
  switch (d.g) {
    case glyph::folder:
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{1, 4}, {6, 4}, {7, 5}, {15, 5}, {15, 14}, {1, 14}}));
      p.setBrush(c.lighter(130));
      p.drawPolygon(QPolygonF({{2, 8}, {15.5, 8}, {14, 14}, {1, 14}}));
      break;
    case glyph::calendar:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 2.5, 13, 12));
      p.setBrush(c);
      p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
      p.setPen(QPen(dark, 1));
      for (int y = 8; y <= 12; y += 2) {
        for (int x = 4; x <= 12; x += 3) p.drawPoint(QPointF(x, y));
      }
      break;
    case glyph::page:
    case glyph::page_star:
    case glyph::page_lines:
    case glyph::page_money:
    case glyph::page_bars:
      // The plain page ends with this sheet; the other four add their mark on top. The pen changes
      // to the picture's colour after the sheet, which keeps the sheet's edge dark.
      page(Qt::white);
      p.setPen(QPen(c, 1));
      if (d.g == glyph::page_lines) {
        for (int y = 5; y <= 13; y += 2) p.drawLine(QPointF(5, y), QPointF(11, y));
      } else if (d.g == glyph::page_bars) {
        p.setBrush(c);
        p.drawRect(QRectF(5, 9, 2, 5));
        p.drawRect(QRectF(8, 6, 2, 8));
      } else if (d.g == glyph::page_money) {
        QFont f("DejaVu Sans");
        // The size is in grid units because the painter scales text as well: 10 units would be 15
        // pixels in a 24 pixel picture.
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(3, 3, 10, 12), Qt::AlignCenter, "$");
      } else if (d.g == glyph::page_star) {
        p.setBrush(c);
        p.drawPolygon(QPolygonF({{11, 8},
                                 {12, 11},
                                 {15, 11},
                                 {12.5, 13},
                                 {13.5, 16},
                                 {11, 14},
                                 {8.5, 16},
                                 {9.5, 13},
                                 {7, 11},
                                 {10, 11}}));
      }
      break;
    case glyph::pencil:
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{3, 13}, {4, 10}, {12, 2}, {14, 4}, {6, 12}}));
      p.setBrush(Qt::black);
      p.drawPolygon(QPolygonF({{3, 13}, {3.5, 11.5}, {4.5, 12.5}}));
      break;
    case glyph::cross:
      p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
    case glyph::cycle:
    case glyph::refresh:
    case glyph::refresh_off: {
      p.setPen(QPen(c, 2));
      p.setBrush(Qt::NoBrush);
      // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc starts
      // at 30 degrees and sweeps 270, leaving a gap from 300 to 30 at the right; the arrowhead
      // covers the starting end near (12.3, 5.5).
      p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 270 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{10, 1}, {15, 4}, {10, 7}}));
      if (d.g == glyph::cycle) p.drawPolygon(QPolygonF({{6, 9}, {1, 12}, {6, 15}}));
      if (d.g == glyph::refresh_off) {
        p.setPen(QPen(red, 2));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
      }
      break;
    }
    case glyph::route:
      p.setPen(QPen(c, 1.5));
      p.drawPolyline(QPolygonF({{2, 13}, {6, 6}, {10, 10}, {14, 3}}));
      p.setBrush(red);
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPointF(2.5, 13), 1.8, 1.8);
      p.drawEllipse(QPointF(14, 3), 1.8, 1.8);
      break;
    case glyph::coins:
      p.setBrush(c);
      // The ellipses start at (2, 9), (3.5, 6) and (5, 3). Drawing the lowest first lets each
      // upper coin cover part of the one beneath.
      for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(2 + i * 1.5, 9 - i * 3, 11, 5));
      break;
    case glyph::banknote:
      p.setBrush(c.lighter(140));
      p.drawRect(QRectF(1, 4, 14, 8));
      p.setBrush(c);
      p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
      break;
    case glyph::hourglass:
      p.setBrush(c.lighter(150));
      p.drawPolygon(QPolygonF({{3, 2}, {13, 2}, {8.5, 8}, {13, 14}, {3, 14}, {7.5, 8}}));
      p.setBrush(amber);
      p.drawPolygon(QPolygonF({{5, 13}, {11, 13}, {8, 10}}));
      break;
    case glyph::house:
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{1, 8}, {8, 1.5}, {15, 8}}));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3, 8, 10, 6.5));
      p.setBrush(c);
      p.drawRect(QRectF(7, 10, 2.5, 4.5));
      break;
    case glyph::wrench:
      p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, 12), QPointF(10, 6));
      p.setPen(outline);
      p.setBrush(c);
      p.drawEllipse(QPointF(11, 5), 3.5, 3.5);
      // The key colour cuts the jaw open. The patch's corner at (14, 2) lies about 4.2 from the
      // head's centre, beyond its radius of 3.5, so the gap breaks through the rim.
      p.setBrush(key);
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(11, 2, 3, 3));
      break;
    case glyph::drop:
      p.setBrush(c);
      p.drawPath([] {
        QPainterPath path;
        path.moveTo(8, 1);
        path.cubicTo(12, 7, 13, 9, 13, 10.5);
        // arcTo takes degrees, not sixteenths. Its box is centred on (8, 10.5), so angle 0 is (13,
        // 10.5), where the first curve ended, and minus 180 runs through the bottom to (3, 10.5),
        // from where the last curve goes back up to the tip.
        path.arcTo(QRectF(3, 6, 10, 9), 0, -180);
        path.cubicTo(3, 9, 4, 7, 8, 1);
        return path;
      }());
      break;
    case glyph::clock:
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(c, 1.5));
      p.drawLine(QPointF(8, 8), QPointF(8, 4));
      p.drawLine(QPointF(8, 8), QPointF(11, 9));
      break;
    case glyph::ship:
    case glyph::anchor:
      if (d.g == glyph::ship) {
        p.setBrush(sea.lighter(150));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(0, 12, 16, 4));
        p.setPen(outline);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({{1, 9}, {15, 9}, {13, 13}, {3, 13}}));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 5, 4, 4));
        p.setBrush(red);
        p.drawRect(QRectF(9, 3, 2, 2));
      } else {
        p.setPen(QPen(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 3), 1.6, 1.6);
        p.drawLine(QPointF(8, 4.6), QPointF(8, 14));
        p.drawLine(QPointF(5, 7), QPointF(11, 7));
        // The lower half of an ellipse, from left to right; its lowest point at y 14 is where the
        // shank ends.
        p.drawArc(QRectF(3, 7, 10, 7), 180 * 16, 180 * 16);
      }
      break;
    case glyph::globe:
      p.setBrush(c.lighter(130));
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(5, 1.5, 6, 13));
      p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
      p.setBrush(green);
      p.drawEllipse(QRectF(3, 4, 4, 3));
      p.drawEllipse(QRectF(9, 9, 4, 3));
      break;
    case glyph::book:
      p.setBrush(c);
      p.drawRect(QRectF(3, 1.5, 10, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 12, 9, 2.5));
      p.setPen(QPen(Qt::white, 1));
      p.drawLine(QPointF(6, 5), QPointF(11, 5));
      break;
    case glyph::bars:
      // The three bars share a foot at y 14: 9 + 5, 4 + 10 and 7 + 7. The first takes the
      // picture's colour, the other two are fixed.
      p.setBrush(c);
      p.drawRect(QRectF(2, 9, 3, 5));
      p.setBrush(amber);
      p.drawRect(QRectF(6.5, 4, 3, 10));
      p.setBrush(green);
      p.drawRect(QRectF(11, 7, 3, 7));
      p.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
      break;
    case glyph::list:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(c, 1.2));
      for (int y = 4; y <= 12; y += 3) {
        p.drawPoint(QPointF(4, y));
        p.drawLine(QPointF(6, y), QPointF(12, y));
      }
      break;
    case glyph::graph:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(c, 1.5));
      p.drawPolyline(QPolygonF({{3, 12}, {6, 8}, {9, 10}, {13, 4}}));
      break;
    case glyph::ticker:
      p.setBrush(Qt::black);
      p.drawRect(QRectF(0.5, 4.5, 15, 7));
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      // The triangles start at 2, 6 and 10. Adding 0.0 turns x into a double, since braces do not
      // accept the narrowing from an int variable.
      for (int x = 2; x <= 11; x += 4)
        p.drawPolygon(QPolygonF({{x + 0.0, 6}, {x + 3.0, 8}, {x + 0.0, 10}}));
      break;
    case glyph::ruler:
      p.setBrush(amber.lighter(140));
      p.drawPolygon(QPolygonF({{1, 11}, {11, 1}, {15, 5}, {5, 15}}));
      for (int i = 0; i < 4; ++i) {
        const double x = 3.5 + i * 2.5;
        p.drawLine(QPointF(x, 12.5 - i * 2.5), QPointF(x + 1.5, 14 - i * 2.5));
      }
      break;
    case glyph::door:
      p.setBrush(c);
      p.drawRect(QRectF(3, 1.5, 8, 13));
      p.setBrush(amber);
      p.drawEllipse(QPointF(9, 8), 0.9, 0.9);
      p.setPen(QPen(green, 1.6));
      p.drawLine(QPointF(10, 8), QPointF(15, 8));
      p.drawLine(QPointF(13, 6), QPointF(15, 8));
      p.drawLine(QPointF(13, 10), QPointF(15, 8));
      break;
    case glyph::printer:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 1.5, 8, 5));
      p.setBrush(c);
      p.drawRect(QRectF(1.5, 6, 13, 6));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 10, 8, 4.5));
      break;
    case glyph::gear:
      p.setBrush(c);
      for (int i = 0; i < 8; ++i) {
        // Each tooth is drawn in a system centred on (8, 8) and turned by 45 degrees more. Without
        // save and restore the shifts and turns would add up. The disc that follows has radius 5
        // and hides the teeth's inner ends at 4.5.
        p.save();
        p.translate(8, 8);
        p.rotate(i * 45);
        p.drawRect(QRectF(-1.5, -7.5, 3, 3));
        p.restore();
      }
      p.drawEllipse(QPointF(8, 8), 5, 5);
      p.setBrush(key);
      p.drawEllipse(QPointF(8, 8), 2, 2);
      break;
    case glyph::tree:
    case glyph::tree_error:
      p.setPen(QPen(dark, 1));
      p.drawLine(QPointF(4, 3), QPointF(4, 13));
      p.drawLine(QPointF(4, 8), QPointF(9, 8));
      p.drawLine(QPointF(4, 13), QPointF(9, 13));
      p.setBrush(c);
      p.drawRect(QRectF(2, 1, 4, 3));
      p.drawRect(QRectF(9, 6.5, 4, 3));
      p.drawRect(QRectF(9, 11.5, 4, 3));
      if (d.g == glyph::tree_error) {
        p.setPen(QPen(red, 2));
        p.drawLine(QPointF(13, 1), QPointF(13, 3.5));
        p.drawPoint(QPointF(13, 5.2));
      }
      break;
    case glyph::updown:
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{4, 1}, {8, 6}, {5.5, 6}, {5.5, 14}, {2.5, 14}, {2.5, 6}, {0, 6}}));
      p.setBrush(amber);
      // This is the first arrow turned half round about (8, 8): each point (x, y) becomes (16 - x,
      // 16 - y), so (4, 1) gives (12, 15). Change both together to keep them matched.
      p.drawPolygon(
          QPolygonF({{12, 15}, {8, 10}, {10.5, 10}, {10.5, 2}, {13.5, 2}, {13.5, 10}, {16, 10}}));
      break;
    case glyph::disk:
      p.setBrush(c);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 1.5, 8, 5));
      p.drawRect(QRectF(3.5, 9, 9, 5.5));
      break;
    case glyph::letter: {
      p.setBrush(c);
      p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
      QFont f("DejaVu Sans");
      f.setBold(true);
      // Counts UTF-8 bytes, not letters: HP gets size 7, a single S gets 11, and one letter
      // outside ASCII would also get 7. The text must not be null; the default in picture_def is
      // an empty string.
      f.setPixelSize(std::string_view(d.text).size() > 1 ? 7 : 11);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(d.text));
      break;
    }
    case glyph::drag_refused:
    case glyph::drag_taken:
      draw_drag_cursor(p, d, outline);
      break;
    case glyph::strip:
    case glyph::strip_end:
      break;  // drawn in their own sizes by draw_picture
  }
}

}  // namespace kelt::drawing
