#pragma once
// A report run laid out into pages of drawing operations in millimetres. Pagination happens
// once, so every output (PDF, printer, preview) and every page range shows the same pages.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <string>
#include <vector>

#include "platform/report/layout.h"

namespace report {

struct draw_op {
  enum class kind { text, line, box, image };
  kind what = kind::text;
  QRectF rect;   // mm from the paper's top left corner
  QLineF line;   // kind::line
  QString text;  // one line of text, drawn from the rect's top
  int font = 0;
  report::align align = align::left;
  double pen = 0.25;  // mm
  QColor fill;        // invalid: none
  QImage image;
  bool keep_aspect = true;
};

struct page {
  std::vector<draw_op> ops;
};

struct document {
  std::string name;
  page_setup setup;
  std::vector<font_def> fonts;
  std::vector<page> pages;

  int page_count() const { return static_cast<int>(pages.size()); }
};

// The Qt font of a layout font; sizes are points, so one font serves every resolution.
QFont make_font(const font_def& f);

}  // namespace report
