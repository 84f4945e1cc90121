// A run: walks the rows of a table in the layout's groups, keeps the totals and sends each
// band to the pages.
#include <stdexcept>

#include "platform/report/runner.h"
#include "platform/xbase/error.h"

namespace report {

namespace {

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

}  // namespace

xb::value total::result() const {
  switch (calc) {
    case calc::count:
      return xb::value(static_cast<double>(count));
    case calc::avg:
      return xb::value(count ? sum / static_cast<double>(count) : 0.0);
    case calc::min:
      return lo;
    case calc::max:
      return hi;
    case calc::sum:
    case calc::none:
      break;
  }
  return xb::value(sum);
}

runner::runner(const layout& l, xb::table& t, const run_options& o)
    : l_(l), t_(t), o_(o), m_(l.fonts) {
  xb::env& clock = o.env ? *o.env : t_.environment();
  run_date_ = !o.run_date.empty() ? o.run_date : clock.today();
  xb::compile_options names;
  names.environment = &clock;
  names.fields = &t_.fields();
  names.variable = [this](std::string_view name) { return lookup(name); };
  if (o_.function) {
    names.function = [this](std::string_view name, const std::vector<xb::value>& args) {
      return o_.function(name, args, page_no_);
    };
  }
  c_ = compile_layout(l_, o_, names);
}

document runner::run() {
  doc_.name = l_.name;
  doc_.setup = l_.page;
  doc_.fonts = l_.fonts;
  std::vector<row> rows = collect();
  if (!rows.empty()) go(rows.front().recno);
  for (auto& a : c_.totals) a.clear();
  start_page(true);
  const size_t groups = c_.groups.size();
  for (size_t i = 0; i < rows.size(); ++i) {
    go(rows[i].recno);
    size_t level = i == 0 ? 0 : first_change(rows[i - 1], rows[i]);
    for (size_t k = level; k < groups; ++k) {
      for (auto& a : c_.totals)
        if (a.reset == static_cast<int>(k)) a.clear();
      const cband& h = c_.groups[k].header;
      if (!h.present()) continue;
      if (h.b->new_page && has_body_) new_page();
      flow_band(h, keep_after_header(k));
    }
    accumulate();
    int row_page = 0;
    for (const auto& d : c_.details) {
      int at = flow_band(d);
      if (row_page == 0) row_page = at;
    }
    if (o_.on_row) o_.on_row(row_page ? row_page : page_no_);
    size_t next = i + 1 == rows.size() ? 0 : first_change(rows[i], rows[i + 1]);
    for (size_t k = groups; k-- > next;)
      if (c_.groups[k].footer.present()) flow_band(c_.groups[k].footer);
  }
  if (c_.summary.present()) {
    if (c_.summary.b->new_page && has_body_) new_page();
    flow_band(c_.summary);
  }
  end_page();
  return std::move(doc_);
}

void runner::fail(const std::string& why) const {
  throw report_error(l_.name, why);
}

std::optional<xb::value> runner::lookup(std::string_view name) const {
  if (name == "_PAGENO") return xb::value(page_no_);
  if (name == "_RUNDATE") return xb::value(run_date_);
  for (const total& a : c_.totals)
    if (!a.name.empty() && a.name == name) return a.result();
  if (o_.variable) return o_.variable(name);
  return std::nullopt;
}

xb::value runner::eval(const cexpr& c) const {
  try {
    return t_.eval(c.e);
  } catch (const xb::xbase_error& e) {
    fail(c.where + ": " + e.reason());
  }
}

bool runner::holds(const cexpr& c) const {
  if (!c.set()) return true;
  xb::value v = eval(c);
  if (v.kind() != xb::vkind::logic) fail(c.where + ": '" + c.text + "' is no condition");
  return v.as_logic();
}

void runner::accumulate() {
  for (auto& a : c_.totals) {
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

std::vector<row> runner::collect() {
  std::vector<row> rows;
  if (!o_.rest) t_.go_top();
  for (; !t_.eof(); t_.skip()) {
    if (!holds(c_.while_condition)) break;
    if (!holds(c_.for_condition)) continue;
    row r{t_.recno(), {}};
    for (const auto& g : c_.groups) r.keys.push_back(eval(g.key));
    rows.push_back(std::move(r));
  }
  return rows;
}

size_t runner::first_change(const row& a, const row& b) {
  size_t k = 0;
  while (k < a.keys.size() && a.keys[k] == b.keys[k]) ++k;
  return k;
}

void runner::go(uint32_t recno) {
  if (t_.recno() != recno || t_.eof()) t_.go(recno);
  current_row_ = recno;
}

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
