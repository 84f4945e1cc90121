/*
 * Breaks text into lines and gives line heights in millimetres, using Qt font metrics on a
 * one-pixel image. The image is not drawn on here; it supplies the resolution that the metrics and
 * the text layout share. Fonts are built once, in the order of the caller's list, so a font index
 * from the layout works unchanged.
 */
#include "platform/report/measure.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include "platform/report/document.h"

namespace report {

namespace {

constexpr double dpi = 1200;
constexpr double mm_per_inch = 25.4;

QString chop_blanks(QString s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
  s.truncate(n);
  return s;
}

}  // namespace

measurer::measurer(const std::vector<font_def>& fonts) : device_(1, 1, QImage::Format_RGB32) {
  // 1200 dots per inch over 25.4 mm gives 47244 dots per metre, the unit QImage takes.
  int per_metre = qRound(dpi / mm_per_inch * 1000);
  device_.setDotsPerMeterX(per_metre);
  device_.setDotsPerMeterY(per_metre);
  for (const auto& f : fonts) fonts_.push_back(make_font(f));
}

double measurer::line_height(int font) const {
  QFontMetricsF m(fonts_[static_cast<size_t>(font)], &device_);
  return m.lineSpacing() * mm_per_inch / dpi;
}

std::vector<QString> measurer::wrap(const QString& text, int font, double width_mm) const {
  const QFont& f = fonts_[static_cast<size_t>(font)];
  QString unified = text;
  // CR LF goes first; turning lone CRs into LF before it would make two line ends of each pair.
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // A text whose lines each end with a line end has no empty line after the last.
  if (unified.endsWith(QLatin1Char('\n'))) unified.chop(1);
  std::vector<QString> lines;
  for (const QString& par : unified.split(QLatin1Char('\n'))) {
    if (width_mm <= 0 || par.isEmpty()) {
      lines.push_back(chop_blanks(par));
      continue;
    }
    QTextLayout tl(par, f, &device_);
    QTextOption opt;
    // Breaks between words, but splits a word that is too wide for a line of its own.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    tl.setTextOption(opt);
    tl.beginLayout();
    for (;;) {
      QTextLine line = tl.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width_mm * dpi / mm_per_inch);
      lines.push_back(chop_blanks(par.mid(line.textStart(), line.textLength())));
    }
    tl.endLayout();
  }
  return lines;
}

}  // namespace report
