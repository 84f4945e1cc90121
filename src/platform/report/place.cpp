// Placing a band: measures its stretching fields, then evaluates and lays out its items as
// drawing operations measured from the band's top.
#include <QColor>
#include <QImage>
#include <algorithm>
#include <stdexcept>

#include "platform/report/format.h"
#include "platform/report/runner.h"
#include "platform/xbase/text.h"

namespace report {

// A static text is returned as written; a field takes its accumulated total when agg is set, else
// evaluates its expression now. A std::invalid_argument from formatting or charset conversion
// becomes a report failure that names the place and the expression.
QString runner::item_text(const citem& ci) const {
  const item& it = *ci.it;
  if (it.kind == item_kind::text) return QString::fromStdString(it.text);
  xb::value v = ci.agg >= 0 ? c_.totals[static_cast<size_t>(ci.agg)].result() : eval(ci.value);
  try {
    return QString::fromStdString(to_utf8(format_value(v, it), it.charset));
  } catch (const std::invalid_argument& e) {
    const std::string& shown = ci.agg >= 0 ? it.expr : ci.value.text;
    fail(ci.value.where + ": the value of '" + shown + "' " + e.what());
  }
}

// Finds how far each item moves down and how tall the band becomes. Only stretching fields have
// their condition and text settled here, before flow_band() decides on a page break; build()
// reuses both. With 4 mm lines, a field at y 0 with h 5 that wraps to three lines needs 12 and
// grows by 7, so an item at y 5 shifts by 7 and a 20 mm band becomes 27.
std::vector<measured> runner::measure(const cband& b, double& height) const {
  std::vector<measured> m(b.items.size());
  std::vector<double> growth(b.items.size(), 0);
  // Items are pushed down by the growth of stretching items that end above them.
  std::vector<size_t> order(b.items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Going down by y settles the growth of upper fields before lower items look at it.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t c) { return b.items[a].it->y < b.items[c].it->y; });
  double grown = 0;
  for (size_t i : order) {
    const item& it = *b.items[i].it;
    // Pushes from fields side by side do not add up, the largest wins; those of stacked fields do,
    // through the upper one's shift.
    for (size_t j : order) {
      const item& s = *b.items[j].it;
      if (j != i && growth[j] > 0 && s.y + s.h <= it.y + eps)
        m[i].shift = std::max(m[i].shift, m[j].shift + growth[j]);
    }
    if (!(it.kind == item_kind::field && it.stretch)) continue;
    m[i].shown = holds(b.items[i].when);
    if (!m[i].shown) continue;
    m[i].lines = m_.wrap(item_text(b.items[i]), it.font, it.w);
    double need = static_cast<double>(m[i].lines.size()) * m_.line_height(it.font);
    growth[i] = std::max(0.0, need - it.h);
    grown = std::max(grown, m[i].shift + growth[i]);
  }
  height = b.b->height + grown;
  return m;
}

// Turns the shown items into operations with y counted from the band's top; put_op() later moves
// them down the page. m must come from measure() for the same band and serves once, as its lines
// are moved out.
std::vector<placed> runner::build(const cband& b, std::vector<measured>& m) const {
  std::vector<placed> out;
  const double left = l_.page.left;
  for (size_t i = 0; i < b.items.size(); ++i) {
    const citem& ci = b.items[i];
    const item& it = *ci.it;
    const double top = it.y + m[i].shift;
    bool stretch = it.kind == item_kind::field && it.stretch;
    // Evaluated here rather than in measure(), so that in a body band it sees the page opened when
    // flow_band() breaks before the band.
    if (!stretch) m[i].shown = holds(ci.when);
    if (!m[i].shown) continue;
    switch (it.kind) {
      case item_kind::text:
      case item_kind::field: {
        double lh = m_.line_height(it.font);
        std::vector<QString> lines =
            stretch ? std::move(m[i].lines) : m_.wrap(item_text(ci), it.font, it.w);
        // A height of 10 with 4 mm lines leaves room for 2; h 0 sets no limit and keeps all the
        // lines.
        if (!stretch && it.h > 0) {
          // A fixed item shows what its height holds, and always its first line.
          size_t room = std::max<size_t>(1, static_cast<size_t>((it.h + eps) / lh));
          if (lines.size() > room) lines.resize(room);
        }
        // One operation per line lets flow_band() break a long text between lines.
        for (size_t k = 0; k < lines.size(); ++k) {
          placed p;
          p.op.what = draw_op::kind::text;
          p.top = top + static_cast<double>(k) * lh;
          p.bottom = p.top + lh;
          p.op.rect = QRectF(left + it.x, p.top, it.w, lh);
          p.op.text = lines[k];
          p.op.font = it.font;
          p.op.align = it.align;
          out.push_back(std::move(p));
        }
        break;
      }
      case item_kind::line: {
        placed p;
        p.op.what = draw_op::kind::line;
        p.op.line = QLineF(left + it.x, it.y + m[i].shift, left + it.x2, it.y2 + m[i].shift);
        p.op.pen = it.pen;
        // A line may run upwards, so its extent is taken from the smaller and the larger y.
        p.top = std::min(it.y, it.y2) + m[i].shift;
        p.bottom = std::max(it.y, it.y2) + m[i].shift;
        out.push_back(std::move(p));
        break;
      }
      case item_kind::box: {
        placed p;
        p.op.what = draw_op::kind::box;
        p.op.rect = QRectF(left + it.x, top, it.w, it.h);
        p.op.pen = it.pen;
        if (!it.fill.empty()) {
          p.op.fill = QColor(QString::fromStdString(it.fill));
          if (!p.op.fill.isValid())
            fail(b.b->label + " (line " + std::to_string(it.line) + "): no colour " + it.fill);
        }
        p.top = top;
        p.bottom = top + it.h;
        out.push_back(std::move(p));
        break;
      }
      case item_kind::picture: {
        xb::value v = eval(ci.value);
        if (v.kind() != xb::vkind::text)
          fail(ci.value.where + ": '" + ci.value.text + "' gives no file name");
        std::string path(xb::trim(v.as_text()));
        if (path.empty()) break;
        path = xb::cp1252_to_utf8(path);
        QImage img(QString::fromStdString(path));
        if (img.isNull()) fail(ci.value.where + ": picture " + path + " cannot be read");
        placed p;
        p.op.what = draw_op::kind::image;
        p.op.rect = QRectF(left + it.x, top, it.w, it.h);
        p.op.image = std::move(img);
        p.op.keep_aspect = it.keep_aspect;
        p.top = top;
        p.bottom = top + it.h;
        out.push_back(std::move(p));
        break;
      }
    }
  }
  return out;
}

}  // namespace report
