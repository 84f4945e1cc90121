// Pagination: walks the rows of a table through the layout's bands and lays them out into
// pages of drawing operations.
#include <QColor>
#include <QImage>
#include <algorithm>
#include <stdexcept>

#include "platform/report/format.h"
#include "platform/report/measure.h"
#include "platform/report/report.h"
#include "platform/xbase/text.h"

namespace report {

namespace {

constexpr double eps = 1e-6;
constexpr int reset_report = -1;
constexpr int reset_page = -2;

struct cexpr {
  xb::expression e;
  std::string text;
  std::string where;
  bool set() const { return !text.empty(); }
};

struct citem {
  const item* it = nullptr;
  cexpr value;
  cexpr when;
  int agg = -1;  // a field with calc prints this total
};

struct cband {
  const band* b = nullptr;
  cexpr when;
  std::vector<citem> items;
  bool present() const { return b && b->present; }
};

struct cgroup {
  cexpr key;
  cband header, footer;
};

struct total {
  std::string name;  // "" for a field's own total
  report::calc calc = calc::sum;
  cexpr value, cond;
  int reset = reset_report;
  double sum = 0;
  long count = 0;
  xb::value lo, hi;
  void clear() {
    sum = 0;
    count = 0;
    lo = hi = xb::value();
  }
};

struct row {
  uint32_t recno;
  std::vector<xb::value> keys;
};

// One item of a band once measured: whether it prints and, for stretching fields, its lines.
struct measured {
  bool shown = true;
  std::vector<QString> lines;
  double shift = 0;  // how far stretching items above push it down
};

struct placed {
  draw_op op;
  double top, bottom;  // from the band's top, mm
};

int compare(const std::string& where, const xb::value& a, const xb::value& b) {
  if (a.kind() != b.kind()) throw std::invalid_argument(where);
  switch (a.kind()) {
    case xb::vkind::text:
      return a.as_text().compare(b.as_text());
    case xb::vkind::number:
      return a.as_number() < b.as_number() ? -1 : a.as_number() > b.as_number();
    case xb::vkind::date:
      return a.as_date() < b.as_date() ? -1 : a.as_date() > b.as_date();
    case xb::vkind::datetime:
      return a.as_datetime() < b.as_datetime() ? -1 : a.as_datetime() > b.as_datetime();
    case xb::vkind::logic:
      return static_cast<int>(a.as_logic()) - static_cast<int>(b.as_logic());
    case xb::vkind::none:
      return 0;
  }
  return 0;
}

// Puts the table back on the row it was on, however the run ends.
class position_keeper {
 public:
  explicit position_keeper(xb::table& t) : t_(t), recno_(t.recno()) {}
  position_keeper(const position_keeper&) = delete;
  position_keeper& operator=(const position_keeper&) = delete;
  ~position_keeper() {
    try {
      t_.go(recno_);
    } catch (...) {  // the run's own error, if any, is the one to report
    }
  }

 private:
  xb::table& t_;
  uint32_t recno_;
};

class runner {
 public:
  runner(const layout& l, xb::table& t, const run_options& o) : l_(l), t_(t), o_(o), m_(l.fonts) {
    run_date_ = o.run_date.empty() ? xb::date::today() : o.run_date;
    compile_all();
  }
  runner(const runner&) = delete;
  runner& operator=(const runner&) = delete;

  document run() {
    doc_.name = l_.name;
    doc_.setup = l_.page;
    doc_.fonts = l_.fonts;
    std::vector<row> rows = collect();
    if (!rows.empty()) go(rows.front().recno);
    for (auto& a : totals_) a.clear();
    start_page(true);
    const size_t groups = groups_.size();
    for (size_t i = 0; i < rows.size(); ++i) {
      go(rows[i].recno);
      size_t level = i == 0 ? 0 : first_change(rows[i - 1], rows[i]);
      for (size_t k = level; k < groups; ++k) {
        for (auto& a : totals_)
          if (a.reset == static_cast<int>(k)) a.clear();
        const cband& h = groups_[k].header;
        if (!h.present()) continue;
        if (h.b->new_page && has_body_) new_page();
        flow_band(h, keep_after_header(k));
      }
      accumulate();
      int row_page = 0;
      for (const auto& d : details_) {
        int at = flow_band(d);
        if (row_page == 0) row_page = at;
      }
      if (o_.on_row) o_.on_row(row_page ? row_page : page_no_);
      size_t next = i + 1 == rows.size() ? 0 : first_change(rows[i], rows[i + 1]);
      for (size_t k = groups; k-- > next;)
        if (groups_[k].footer.present()) flow_band(groups_[k].footer);
    }
    if (summary_.present()) {
      if (summary_.b->new_page && has_body_) new_page();
      flow_band(summary_);
    }
    end_page();
    return std::move(doc_);
  }

 private:
  [[noreturn]] void fail(const std::string& why) const { throw report_error(l_.name, why); }

  // --- compiling ---

  cexpr compile(const std::string& text, const std::string& where) {
    cexpr c;
    c.text = text;
    c.where = where;
    if (text.empty()) return c;
    xb::compile_options opt;
    opt.fields = &t_.fields();
    opt.variable = [this](std::string_view name) { return lookup(name); };
    if (o_.function) {
      opt.function = [this](std::string_view name, const std::vector<xb::value>& args) {
        return o_.function(name, args, page_no_);
      };
    }
    try {
      c.e = xb::expression::compile(text, opt);
    } catch (const xb::xbase_error& e) {
      fail(where + ": " + e.reason());
    }
    return c;
  }

  int reset_of(const std::string& reset, int default_group) const {
    if (reset.empty()) return default_group;
    if (reset == "report") return reset_report;
    if (reset == "page") return reset_page;
    for (size_t k = 0; k < l_.groups.size(); ++k)
      if (l_.groups[k].name == reset) return static_cast<int>(k);
    return reset_report;  // the layout reader refused unknown groups
  }

  cband compile_band(const band& b, int group = reset_report) {
    cband c;
    c.b = &b;
    if (!b.present) return c;
    c.when = compile(b.print_when, b.label + " print_when");
    for (const auto& it : b.items) {
      citem ci;
      ci.it = &it;
      std::string where = b.label + " (line " + std::to_string(it.line) + ")";
      ci.when = compile(it.print_when, where + " print_when");
      if (it.calc == calc::none) {
        if (it.kind == item_kind::field || it.kind == item_kind::picture)
          ci.value = compile(it.expr, where);
      } else {
        total a;
        a.calc = it.calc;
        a.reset = reset_of(it.reset, b.kind == band_kind::group_footer ? group : reset_report);
        if (it.calc != calc::count) a.value = compile(it.expr, where);
        ci.agg = static_cast<int>(totals_.size());
        totals_.push_back(std::move(a));
      }
      c.items.push_back(std::move(ci));
    }
    return c;
  }

  void compile_all() {
    for (const auto& v : l_.variables) {
      total a;
      a.name = v.name;
      a.calc = v.calc;
      a.reset = reset_of(v.reset, reset_report);
      std::string where = "variable " + v.name;
      if (v.calc != calc::count || !v.expr.empty()) a.value = compile(v.expr, where);
      a.cond = compile(v.for_condition, where + " for");
      totals_.push_back(std::move(a));
    }
    for_ = compile(o_.for_condition, "FOR condition");
    while_ = compile(o_.while_condition, "WHILE condition");
    title_ = compile_band(l_.title);
    page_header_ = compile_band(l_.page_header);
    page_footer_ = compile_band(l_.page_footer);
    summary_ = compile_band(l_.summary);
    for (size_t k = 0; k < l_.groups.size(); ++k) {
      const group& g = l_.groups[k];
      cgroup c;
      c.key = compile(g.expr, "group " + g.name);
      c.header = compile_band(g.header, static_cast<int>(k));
      c.footer = compile_band(g.footer, static_cast<int>(k));
      groups_.push_back(std::move(c));
    }
    for (const auto& d : l_.details) details_.push_back(compile_band(d));
  }

  // --- evaluating ---

  std::optional<xb::value> lookup(std::string_view name) const {
    if (name == "_PAGENO") return xb::value(page_no_);
    if (name == "_RUNDATE") return xb::value(run_date_);
    for (size_t i = 0; i < totals_.size(); ++i)
      if (!totals_[i].name.empty() && totals_[i].name == name) return total_value(totals_[i]);
    if (o_.variable) return o_.variable(name);
    return std::nullopt;
  }

  xb::value eval(const cexpr& c) const {
    try {
      return t_.eval(c.e);
    } catch (const xb::xbase_error& e) {
      fail(c.where + ": " + e.reason());
    }
  }

  bool holds(const cexpr& c) const {
    if (!c.set()) return true;
    xb::value v = eval(c);
    if (v.kind() != xb::vkind::logic) fail(c.where + ": '" + c.text + "' is no condition");
    return v.as_logic();
  }

  static xb::value total_value(const total& a) {
    switch (a.calc) {
      case calc::count:
        return xb::value(static_cast<double>(a.count));
      case calc::avg:
        return xb::value(a.count ? a.sum / static_cast<double>(a.count) : 0.0);
      case calc::min:
        return a.lo;
      case calc::max:
        return a.hi;
      case calc::sum:
      case calc::none:
        break;
    }
    return xb::value(a.sum);
  }

  void accumulate() {
    for (auto& a : totals_) {
      if (!holds(a.cond)) continue;
      if (a.calc == calc::count) {
        ++a.count;
        continue;
      }
      xb::value v = eval(a.value);
      if (a.calc == calc::sum || a.calc == calc::avg) {
        if (v.kind() != xb::vkind::number)
          fail(a.value.where + ": '" + a.value.text + "' is no number");
        a.sum += v.as_number();
        ++a.count;
        continue;
      }
      if (v.is_none()) continue;
      try {
        if (a.count == 0 || compare(a.value.where, v, a.lo) < 0) a.lo = v;
        if (a.count == 0 || compare(a.value.where, v, a.hi) > 0) a.hi = v;
      } catch (const std::invalid_argument&) {
        fail(a.value.where + ": '" + a.value.text + "' changes its type between rows");
      }
      ++a.count;
    }
  }

  std::vector<row> collect() {
    std::vector<row> rows;
    if (!o_.rest) t_.go_top();
    for (; !t_.eof(); t_.skip()) {
      if (!holds(while_)) break;
      if (!holds(for_)) continue;
      row r{t_.recno(), {}};
      for (const auto& g : groups_) r.keys.push_back(eval(g.key));
      rows.push_back(std::move(r));
    }
    return rows;
  }

  static size_t first_change(const row& a, const row& b) {
    size_t k = 0;
    while (k < a.keys.size() && a.keys[k] == b.keys[k]) ++k;
    return k;
  }

  void go(uint32_t recno) {
    if (t_.recno() != recno || t_.eof()) t_.go(recno);
    current_row_ = recno;
  }

  // --- laying out ---

  // A group header keeps to its page the headers inside it and the first detail band.
  double keep_after_header(size_t k) const {
    double keep = details_.empty() ? 0 : details_.front().b->height;
    for (size_t j = k + 1; j < groups_.size(); ++j)
      if (groups_[j].header.present()) keep += groups_[j].header.b->height;
    return keep;
  }

  double page_height() const { return l_.page.height_mm(); }
  double body_bottom() const {
    double footer = page_footer_.present() ? page_footer_.b->height : 0;
    return page_height() - l_.page.bottom - footer;
  }

  void start_page(bool first) {
    open_page();
    if (first && title_.present()) {
      bool printed = fixed_band(title_);
      // A title page of its own carries neither page header nor page footer.
      if (printed && title_.b->new_page) open_page();
    }
    if (page_header_.present()) fixed_band(page_header_);
    body_top_ = y_;
    has_body_ = false;
  }

  void open_page() {
    ++page_no_;
    doc_.pages.emplace_back();
    y_ = l_.page.top;
    for (auto& a : totals_)
      if (a.reset == reset_page) a.clear();
  }

  void end_page() {
    if (!page_footer_.present()) return;
    // The footer belongs to the rows above it, not to the row that did not fit.
    uint32_t back = current_row_;
    bool moved = last_row_ != 0 && last_row_ != current_row_;
    if (moved) go(last_row_);
    y_ = page_height() - l_.page.bottom - page_footer_.b->height;
    fixed_band(page_footer_);
    if (moved) go(back);
  }

  void new_page() {
    end_page();
    start_page(false);
  }

  const font_spec& font_of(const item& it) const { return l_.fonts[static_cast<size_t>(it.font)]; }

  QString item_text(const citem& ci) const {
    const item& it = *ci.it;
    if (it.kind == item_kind::text) return QString::fromStdString(it.text);
    xb::value v = ci.agg >= 0 ? total_value(totals_[static_cast<size_t>(ci.agg)]) : eval(ci.value);
    try {
      return QString::fromStdString(to_utf8(format_value(v, it), it.charset));
    } catch (const std::invalid_argument& e) {
      const std::string& shown = ci.agg >= 0 ? it.expr : ci.value.text;
      fail(ci.value.where + ": the value of '" + shown + "' " + e.what());
    }
  }

  // Evaluates what decides the band's height: the stretching fields.
  std::vector<measured> measure(const cband& b, double& height) const {
    std::vector<measured> m(b.items.size());
    std::vector<double> growth(b.items.size(), 0);
    // Items are pushed down by the growth of stretching items that end above them.
    std::vector<size_t> order(b.items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t c) { return b.items[a].it->y < b.items[c].it->y; });
    double grown = 0;
    for (size_t i : order) {
      const item& it = *b.items[i].it;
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

  // Evaluates the other items on the page where the band now lands and makes its drawing.
  std::vector<placed> build(const cband& b, std::vector<measured>& m) const {
    std::vector<placed> out;
    const double left = l_.page.left;
    for (size_t i = 0; i < b.items.size(); ++i) {
      const citem& ci = b.items[i];
      const item& it = *ci.it;
      const double top = it.y + m[i].shift;
      bool stretch = it.kind == item_kind::field && it.stretch;
      if (!stretch) m[i].shown = holds(ci.when);
      if (!m[i].shown) continue;
      switch (it.kind) {
        case item_kind::text:
        case item_kind::field: {
          double lh = m_.line_height(it.font);
          std::vector<QString> lines =
              stretch ? std::move(m[i].lines) : m_.wrap(item_text(ci), it.font, it.w);
          if (!stretch && it.h > 0) {
            // A fixed item shows what its height holds, and always its first line.
            size_t room = std::max<size_t>(1, static_cast<size_t>((it.h + eps) / lh));
            if (lines.size() > room) lines.resize(room);
          }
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

  void put_op(placed& p, double offset) {
    p.op.rect.translate(0, offset);
    p.op.line.translate(0, offset);
    doc_.pages.back().ops.push_back(std::move(p.op));
  }

  // Title, page header and page footer: where they stand, never broken.
  bool fixed_band(const cband& b) {
    if (!holds(b.when)) return false;
    double height = 0;
    auto m = measure(b, height);
    auto ops = build(b, m);
    for (auto& p : ops) put_op(p, y_);
    y_ += height;
    return true;
  }

  // Body bands: a band that does not fit starts the next page when a page holds it whole;
  // a taller one runs on from here, its lines carried over page by page. Answers the page the
  // band starts on, 0 when it does not print. keep: room that the bands after it need on the
  // same page.
  int flow_band(const cband& b, double keep = 0) {
    if (!holds(b.when)) return 0;
    double height = 0;
    auto m = measure(b, height);
    double fresh = body_bottom() - body_top_;
    double need = height + keep;
    if (y_ + need > body_bottom() + eps && need <= fresh + eps && has_body_) new_page();
    auto ops = build(b, m);
    std::stable_sort(ops.begin(), ops.end(),
                     [](const placed& a, const placed& c) { return a.top < c.top; });
    double consumed = 0;  // band offset at the top of this page's part
    double origin = y_;   // page position of that offset
    int first_page = 0;
    for (auto& p : ops) {
      double bottom = origin + p.bottom - consumed;
      bool room_above = p.top > consumed + eps || origin > body_top_ + eps;
      if (bottom > body_bottom() + eps && room_above) {
        new_page();
        consumed = p.top;
        origin = y_;
      }
      if (first_page == 0) first_page = page_no_;
      put_op(p, origin - consumed);
    }
    y_ = origin + height - consumed;
    if (height > 0) has_body_ = true;
    last_row_ = current_row_;
    return first_page ? first_page : page_no_;
  }

  const layout& l_;
  xb::table& t_;
  const run_options& o_;
  measurer m_;
  xb::date run_date_;
  std::vector<total> totals_;
  cexpr for_, while_;
  cband title_, page_header_, page_footer_, summary_;
  std::vector<cgroup> groups_;
  std::vector<cband> details_;

  document doc_;
  int page_no_ = 0;
  double y_ = 0;
  double body_top_ = 0;
  bool has_body_ = false;
  uint32_t current_row_ = 0;
  uint32_t last_row_ = 0;
};

}  // namespace

document run(const layout& l, xb::table& t, const run_options& o) {
  position_keeper keep(t);
  runner r(l, t, o);
  return r.run();
}

document run(const std::string& layout_dir, const std::string& name, xb::table& t,
             const run_options& o) {
  return run(load_layout(layout_dir, name), t, o);
}

}  // namespace report
