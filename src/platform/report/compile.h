#pragma once
// The compiled form of a layout, private to the report engine: every expression of its bands,
// groups and variables compiled once against the table's fields, and the running totals its
// fields and variables keep. A run evaluates these row by row (run.cpp), places the items of
// each band (place.cpp) and breaks the bands into pages (paginate.cpp).
#include <string>
#include <vector>

#include "platform/report/layout.h"
#include "platform/report/report.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/value.h"

namespace report {

// Where a total starts again besides its group: a group's index, or one of these.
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
  // What the total prints so far.
  xb::value result() const;
};

struct compiled_layout {
  std::vector<total> totals;  // the layout's variables first, then the fields' own totals
  cexpr for_condition, while_condition;
  cband title, page_header, page_footer, summary;
  std::vector<cgroup> groups;
  std::vector<cband> details;
};

// Compiles every expression of the layout and the run's FOR and WHILE conditions; names gives
// the table's fields and the resolvers of variables and functions. The bands refer to the
// layout, which must outlive the result. Throws report_error naming the expression.
compiled_layout compile_layout(const layout& l, const run_options& o,
                               const xb::compile_options& names);

}  // namespace report
