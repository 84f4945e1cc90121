#pragma once
// Text measuring for pagination: a fixed high resolution, so a layout wraps its texts the same
// way whatever output the pages go to afterwards.
#include <QFont>
#include <QImage>
#include <QString>
#include <vector>

#include "platform/report/layout.h"

namespace report {

class measurer {
 public:
  explicit measurer(const std::vector<font_def>& fonts);

  // Height of one line of the font, in mm.
  double line_height(int font) const;
  // The text in lines no wider than width_mm (0: no wrapping); line ends CR LF, CR or LF
  // start a new line (one at the very end starts none), blanks at the end of a line are
  // dropped. An empty text is one line.
  std::vector<QString> wrap(const QString& text, int font, double width_mm) const;

 private:
  QImage device_;
  std::vector<QFont> fonts_;
};

}  // namespace report
