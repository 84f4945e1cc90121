#pragma once
// One run of a compiled layout over a table, private to the report engine. The runner walks
// the rows and keeps the totals (run.cpp), places each band's items where the band lands
// (place.cpp) and breaks the bands into pages (paginate.cpp).
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/compile.h"
#include "platform/report/document.h"
#include "platform/report/layout.h"
#include "platform/report/measure.h"
#include "platform/report/report.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace report {

constexpr double eps = 1e-6;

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

class runner {
 public:
  runner(const layout& l, xb::table& t, const run_options& o);
  runner(const runner&) = delete;
  runner& operator=(const runner&) = delete;

  document run();

 private:
  [[noreturn]] void fail(const std::string& why) const;

  // --- evaluating (run.cpp) ---
  std::optional<xb::value> lookup(std::string_view name) const;
  xb::value eval(const cexpr& c) const;
  bool holds(const cexpr& c) const;
  void accumulate();
  std::vector<row> collect();
  static size_t first_change(const row& a, const row& b);
  void go(uint32_t recno);

  // --- placing a band's items (place.cpp) ---
  QString item_text(const citem& ci) const;
  // Evaluates what decides the band's height: the stretching fields.
  std::vector<measured> measure(const cband& b, double& height) const;
  // Evaluates the other items on the page where the band now lands and makes its drawing.
  std::vector<placed> build(const cband& b, std::vector<measured>& m) const;

  // --- breaking into pages (paginate.cpp) ---
  double keep_after_header(size_t k) const;
  double page_height() const { return l_.page.height_mm(); }
  double body_bottom() const;
  void start_page(bool first);
  void open_page();
  void end_page();
  void new_page();
  void put_op(placed& p, double offset);
  bool fixed_band(const cband& b);
  int flow_band(const cband& b, double keep = 0);

  const layout& l_;
  xb::table& t_;
  const run_options& o_;
  measurer m_;
  xb::date run_date_;
  compiled_layout c_;

  document doc_;
  int page_no_ = 0;
  double y_ = 0;
  double body_top_ = 0;
  bool has_body_ = false;
  uint32_t current_row_ = 0;
  uint32_t last_row_ = 0;
};

}  // namespace report
