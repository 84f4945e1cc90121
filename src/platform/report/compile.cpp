// Compiling a layout: every expression once, against the table's fields, before the first row.
#include "platform/report/compile.h"

#include "platform/report/error.h"
#include "platform/xbase/error.h"

namespace report {

namespace {

// Builds the result in c_, which all() moves out at the end, so one instance serves one layout.
class compiler {
 public:
  compiler(const layout& l, const xb::compile_options& names) : l_(l), names_(names) {}

  compiled_layout all(const run_options& o) {
    // Variables go first, so a variable's index in totals is its index in the layout; the bands
    // compiled below append their fields' totals behind them.
    for (const auto& v : l_.variables) {
      total a;
      a.name = v.name;
      a.calc = v.calc;
      a.reset = reset_of(v.reset, reset_report);
      std::string where = "variable " + v.name;
      if (v.calc != calc::count || !v.expr.empty()) a.value = compile(v.expr, where);
      a.cond = compile(v.for_condition, where + " for");
      c_.totals.push_back(std::move(a));
    }
    c_.for_condition = compile(o.for_condition, "FOR condition");
    c_.while_condition = compile(o.while_condition, "WHILE condition");
    c_.title = compile_band(l_.title);
    c_.page_header = compile_band(l_.page_header);
    c_.page_footer = compile_band(l_.page_footer);
    c_.summary = compile_band(l_.summary);
    for (size_t k = 0; k < l_.groups.size(); ++k) {
      const group& g = l_.groups[k];
      cgroup c;
      c.key = compile(g.expr, "group " + g.name);
      // The index k lets a footer's totals default to resetting with this group.
      c.header = compile_band(g.header, static_cast<int>(k));
      c.footer = compile_band(g.footer, static_cast<int>(k));
      c_.groups.push_back(std::move(c));
    }
    for (const auto& d : l_.details) c_.details.push_back(compile_band(d));
    // c_ is a member, so without the move the whole result would be copied.
    return std::move(c_);
  }

 private:
  cexpr compile(const std::string& text, const std::string& where) const {
    cexpr c;
    c.text = text;
    c.where = where;
    // An empty text is no error; set() then reports that there is nothing to evaluate.
    if (text.empty()) return c;
    try {
      c.e = xb::expression::compile(text, names_);
    } catch (const xb::xbase_error& e) {
      throw report_error(l_.name, where + ": " + e.reason());
    }
    return c;
  }

  // Gives a group's index or a negative reset constant; "report" and "page" win over a group of
  // the same name.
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
    // Points into the layout, for an absent band too, so nothing of the band is copied.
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
        // In the footer of the group with index 1 an empty reset gives 1; in other bands, group
        // headers included, it gives reset_report.
        a.reset = reset_of(it.reset, b.kind == band_kind::group_footer ? group : reset_report);
        if (it.calc != calc::count) a.value = compile(it.expr, where);
        // The size before the push is the slot this total will fill: with three totals so far the
        // item gets 3. An index stays valid when totals grows, where a pointer might not.
        ci.agg = static_cast<int>(c_.totals.size());
        c_.totals.push_back(std::move(a));
      }
      c.items.push_back(std::move(ci));
    }
    return c;
  }

  const layout& l_;
  const xb::compile_options& names_;
  compiled_layout c_;
};

}  // namespace

compiled_layout compile_layout(const layout& l, const run_options& o,
                               const xb::compile_options& names) {
  return compiler(l, names).all(o);
}

}  // namespace report
