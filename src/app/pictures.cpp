#include "app/pictures.h"

#include <QBitmap>
#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <map>
#include <stdexcept>

#include "common/files.h"
#include "platform/xbase/env.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// Bitmaps have no transparency: what is left of this colour is the background.
const QColor key_colour(255, 0, 255);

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
  strip_end
};

struct picture_def {
  glyph g;
  int width;
  int height;
  QColor colour;
  const char* text = "";    // the letters of a letter glyph
  const char* greyed = "";  // a disabled picture: the picture it greys
};

const QColor navy(20, 50, 120);
const QColor sea(30, 110, 190);
const QColor green(30, 130, 60);
const QColor red(190, 30, 30);
const QColor amber(220, 150, 20);
const QColor brown(130, 80, 30);
const QColor violet(110, 60, 150);
const QColor teal(20, 130, 130);
const QColor slate(80, 90, 100);

// File name (lower case) -> what is drawn.
const std::map<std::string, picture_def>& defs() {
  static const std::map<std::string, picture_def> d = [] {
    std::map<std::string, picture_def> m;
    auto menu = [&m](const char* name, glyph g, QColor c, const char* text = "") {
      m[name] = {g, 16, 16, c, text};
    };
    auto tool = [&m](const char* name, glyph g, QColor c, const char* text = "") {
      m[name] = {g, 24, 24, c, text};
    };
    auto greyed = [&m](const char* name, const char* of) {
      picture_def p = m.at(of);
      p.greyed = of;
      m[name] = p;
    };
    // The main menu's bars.
    menu("open16.bmp", glyph::folder, amber);
    menu("year16.bmp", glyph::calendar, red);
    menu("new16.bmp", glyph::page_star, amber);
    menu("rename16.bmp", glyph::pencil, brown);
    menu("delete16.bmp", glyph::cross, red);
    menu("rec_bu16.bmp", glyph::cycle, amber);
    menu("route16.bmp", glyph::route, sea);
    menu("freigh16.bmp", glyph::coins, amber);
    menu("expens16.bmp", glyph::banknote, green);
    menu("demur16.bmp", glyph::hourglass, brown);
    menu("shelt16.bmp", glyph::house, teal);
    menu("run_co16.bmp", glyph::wrench, slate);
    menu("note16.bmp", glyph::page_lines, amber);
    menu("voy_re16.bmp", glyph::page_bars, navy);
    menu("bunker16.bmp", glyph::drop, QColor(40, 40, 40));
    menu("r_days16.bmp", glyph::clock, navy);
    menu("payves16.bmp", glyph::letter, violet, "P");
    menu("hire_p16.bmp", glyph::letter, green, "H");
    menu("erun_c16.bmp", glyph::wrench, teal);
    menu("prelim16.bmp", glyph::list, navy);
    menu("tch_fr16.bmp", glyph::ship, sea);
    menu("exit_s16.bmp", glyph::door, brown);
    menu("f_book16.bmp", glyph::book, navy);
    menu("s16.bmp", glyph::letter, sea, "S");
    menu("t16.bmp", glyph::letter, green, "T");
    menu("a16.bmp", glyph::letter, violet, "A");
    menu("book216.bmp", glyph::book, teal);
    menu("big_fi16.bmp", glyph::list, teal);
    menu("curren16.bmp", glyph::letter, green, "$");
    menu("pr_inv16.bmp", glyph::page_money, navy);
    menu("fix_ac16.bmp", glyph::bars, violet);
    menu("analys16.bmp", glyph::bars, navy);
    menu("paymen16.bmp", glyph::banknote, teal);
    menu("tree16.bmp", glyph::tree, green);
    menu("tree_e16.bmp", glyph::tree_error, red);
    menu("dist16.bmp", glyph::ruler, sea);
    menu("ship16.bmp", glyph::ship, navy);
    menu("option16.bmp", glyph::gear, slate);
    menu("print16.bmp", glyph::printer, slate);
    menu("ref_li16.bmp", glyph::list, green);
    menu("inv_se16.bmp", glyph::page_money, green);
    menu("date16.bmp", glyph::calendar, teal);
    menu("backup16.bmp", glyph::disk, navy);
    menu("exp_im16.bmp", glyph::updown, teal);
    // The main toolbar, each with its disabled picture.
    tool("globe.bmp", glyph::globe, sea);
    tool("book_7.bmp", glyph::book, navy);
    tool("analys.bmp", glyph::bars, navy);
    tool("acc_list3.bmp", glyph::banknote, teal);
    tool("an_graph.bmp", glyph::graph, violet);
    tool("run_str.bmp", glyph::ticker, red);
    tool("dist.bmp", glyph::ruler, sea);
    tool("vessel.bmp", glyph::ship, navy);
    tool("currency.bmp", glyph::letter, green, "$");
    tool("disb2.bmp", glyph::anchor, brown);
    tool("exit.bmp", glyph::door, brown);
    tool("ref_list.bmp", glyph::list, green);
    greyed("globe_ds.bmp", "globe.bmp");
    greyed("book7_ds.bmp", "book_7.bmp");
    greyed("anal_ds.bmp", "analys.bmp");
    greyed("acc_lds.bmp", "acc_list3.bmp");
    greyed("graph_ds.bmp", "an_graph.bmp");
    greyed("run_ds.bmp", "run_str.bmp");
    greyed("dist_ds.bmp", "dist.bmp");
    greyed("ves_ds.bmp", "vessel.bmp");
    greyed("cur_ds.bmp", "currency.bmp");
    greyed("disb_ds.bmp", "disb2.bmp");
    greyed("exit_dis.bmp", "exit.bmp");
    greyed("ref_dis.bmp", "ref_list.bmp");
    // Buttons and decorations of windows.
    tool("hire_p.bmp", glyph::letter, green, "HP");
    tool("hire_r.bmp", glyph::letter, sea, "HR");
    tool("refresh.bmp", glyph::refresh, green);
    tool("refreshn.bmp", glyph::refresh_off, slate);
    m["d_l1.bmp"] = {glyph::strip, 64, 22, navy};
    m["d_l1_1.bmp"] = {glyph::strip_end, 8, 22, navy};
    m["d_l1_2.bmp"] = {glyph::strip_end, 8, 22, navy};
    m["main.ico"] = {glyph::ship, 32, 32, navy};
    return m;
  }();
  return d;
}

// Draws in a 16 by 16 grid scaled to the picture.
void draw_glyph(QPainter& p, const picture_def& d) {
  const QColor c = d.colour;
  const QColor dark = c.darker(160);
  QPen outline(dark, 1.0);
  outline.setCosmetic(true);
  p.setPen(outline);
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
      p.setBrush(key_colour);
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(11, 2, 3, 3));
      break;
    case glyph::drop:
      p.setBrush(c);
      p.drawPath([] {
        QPainterPath path;
        path.moveTo(8, 1);
        path.cubicTo(12, 7, 13, 9, 13, 10.5);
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
        p.save();
        p.translate(8, 8);
        p.rotate(i * 45);
        p.drawRect(QRectF(-1.5, -7.5, 3, 3));
        p.restore();
      }
      p.drawEllipse(QPointF(8, 8), 5, 5);
      p.setBrush(key_colour);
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
      f.setPixelSize(std::string_view(d.text).size() > 1 ? 7 : 11);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(d.text));
      break;
    }
    case glyph::strip:
    case glyph::strip_end:
      break;  // drawn in their own sizes by draw_picture
  }
}

// The look of a disabled control: grey and pale, the key colour kept.
QImage greyed(const QImage& in) {
  QImage out = in.convertToFormat(QImage::Format_RGB32);
  const QRgb key = key_colour.rgb();
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if (line[x] == key) continue;
      const int g = 128 + qGray(line[x]) / 2;
      line[x] = qRgb(g, g, g);
    }
  }
  return out;
}

QImage draw_strip(const picture_def& d, bool end) {
  QImage img(d.width, d.height, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient shade(0, 0, 0, d.height);
  shade.setColorAt(0, d.colour.lighter(170));
  shade.setColorAt(1, d.colour);
  p.fillRect(img.rect(), shade);
  if (end) {
    p.setPen(d.colour.darker(150));
    p.drawLine(0, 0, 0, d.height);
    p.drawLine(d.width - 1, 0, d.width - 1, d.height);
  }
  return img;
}

}  // namespace

const std::vector<std::string>& picture_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& [name, def] : defs())
      v.push_back(name == "refresh.bmp"    ? "REFRESH.BMP"
                  : name == "refreshn.bmp" ? "REFRESHN.BMP"
                                           : name);
    return v;
  }();
  return names;
}

QImage draw_picture(std::string_view name) {
  const auto it = defs().find(xb::lower(name));
  if (it == defs().end()) return {};
  const picture_def& d = it->second;
  if (d.g == glyph::strip || d.g == glyph::strip_end) return draw_strip(d, d.g == glyph::strip_end);
  const bool icon = xb::lower(name).ends_with(".ico");
  QImage img(d.width, d.height, icon ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  img.fill(icon ? QColor(Qt::transparent) : key_colour);
  {
    QPainter p(&img);
    // Hard edges: a smoothed edge would blend into the key colour and show a fringe.
    p.setRenderHint(QPainter::Antialiasing, icon);
    p.setRenderHint(QPainter::TextAntialiasing, icon);
    p.scale(d.width / 16.0, d.height / 16.0);
    draw_glyph(p, d);
  }
  return *d.greyed ? greyed(img) : img;
}

void write_pictures(const std::filesystem::path& dir) {
  for (const std::string& name : picture_names()) {
    const std::filesystem::path file = dir / name;
    const QImage img = draw_picture(name);
    const std::string ext = xb::upper(file.extension().string());
    const char* format = ext == ".ICO" ? "ICO" : "BMP";
    if (img.isNull() || !img.save(QString::fromStdString(file.string()), format)) {
      throw std::runtime_error("cannot write " + file.string());
    }
  }
}

std::string find_picture(std::string_view dir, std::string_view name) {
  if (xb::is_blank(dir) || xb::is_blank(name)) return {};
  const std::string path = native_path(path_join(xb::trim(dir), xb::trim(name)));
  const auto found = xb::env::posix().resolve_case(path);
  return found ? *found : std::string();
}

QPixmap load_picture(std::string_view dir, std::string_view name) {
  const std::string file = find_picture(dir, name);
  if (file.empty()) return {};
  // Read in the format the name gives, so that no other image plugin is probed and loaded.
  const std::string ext = xb::upper(std::filesystem::path(file).extension().string());
  const char* format = ext == ".JPG" || ext == ".JPEG" ? "JPG" : ext == ".ICO" ? "ICO" : "BMP";
  QImage img(QString::fromStdString(file), format);
  if (img.isNull()) return {};
  QPixmap pic = QPixmap::fromImage(img);
  if (!img.hasAlphaChannel()) {
    pic.setMask(QBitmap::fromImage(img.createMaskFromColor(key_colour.rgb(), Qt::MaskInColor)));
  }
  return pic;
}

QIcon picture_icon(std::string_view dir, std::string_view name, std::string_view disabled_name) {
  QIcon icon;
  const QPixmap normal = load_picture(dir, name);
  if (normal.isNull()) return icon;
  icon.addPixmap(normal, QIcon::Normal);
  if (!disabled_name.empty()) {
    const QPixmap off = load_picture(dir, disabled_name);
    if (!off.isNull()) icon.addPixmap(off, QIcon::Disabled);
  }
  return icon;
}

}  // namespace kelt
