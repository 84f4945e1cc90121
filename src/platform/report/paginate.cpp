// Pagination: the fixed bands where they stand on each page, and the body bands flowed down
// the page and carried over to the next where they do not fit.
#include <algorithm>

#include "platform/report/runner.h"

namespace report {

// A group header keeps to its page the headers inside it and the first detail band.
double runner::keep_after_header(size_t k) const {
  double keep = c_.details.empty() ? 0 : c_.details.front().b->height;
  for (size_t j = k + 1; j < c_.groups.size(); ++j)
    if (c_.groups[j].header.present()) keep += c_.groups[j].header.b->height;
  return keep;
}

double runner::body_bottom() const {
  double footer = c_.page_footer.present() ? c_.page_footer.b->height : 0;
  return page_height() - l_.page.bottom - footer;
}

void runner::start_page(bool first) {
  open_page();
  if (first && c_.title.present()) {
    bool printed = fixed_band(c_.title);
    // A title page of its own carries neither page header nor page footer.
    if (printed && c_.title.b->new_page) open_page();
  }
  if (c_.page_header.present()) fixed_band(c_.page_header);
  body_top_ = y_;
  has_body_ = false;
}

void runner::open_page() {
  ++page_no_;
  doc_.pages.emplace_back();
  y_ = l_.page.top;
  for (auto& a : c_.totals)
    if (a.reset == reset_page) a.clear();
}

void runner::end_page() {
  if (!c_.page_footer.present()) return;
  // The footer belongs to the rows above it, not to the row that did not fit.
  uint32_t back = current_row_;
  bool moved = last_row_ != 0 && last_row_ != current_row_;
  if (moved) go(last_row_);
  y_ = page_height() - l_.page.bottom - c_.page_footer.b->height;
  fixed_band(c_.page_footer);
  if (moved) go(back);
}

void runner::new_page() {
  end_page();
  start_page(false);
}

void runner::put_op(placed& p, double offset) {
  p.op.rect.translate(0, offset);
  p.op.line.translate(0, offset);
  doc_.pages.back().ops.push_back(std::move(p.op));
}

// Title, page header and page footer: where they stand, never broken.
bool runner::fixed_band(const cband& b) {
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
int runner::flow_band(const cband& b, double keep) {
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

}  // namespace report
