// The table's tags and searches: order, seek, filter, locate, count and sum.
#include <optional>

#include "platform/xbase/table.h"
#include "platform/xbase/table_impl.h"

namespace xb {

using namespace table_detail;

// ---------------------------------------------------------------- tags

void table::add_tag(const tag_def& tag) {
  impl& p = *p_;
  p.check();
  tag_def d = tag;
  d.name = upper(d.name);
  // The index is obtained before the list is touched, so a definition that throws leaves the tags
  // and the order as they were.
  auto t = naming(p.path, [&] { return p.sf->tag(d); });
  for (auto& existing : p.tags) {
    if (upper(existing->def().name) == d.name) {
      existing = t;
      // The order holds its own pointer to an index; replacing the list entry alone would leave
      // seeks on the old one.
      if (p.order_name == d.name) p.order = t;
      return;
    }
  }
  p.tags.push_back(t);
}

bool table::has_tag(std::string_view name) const {
  std::string n = upper(name);
  for (auto& t : p_->tags) {
    if (upper(t->def().name) == n) return true;
  }
  return false;
}

std::vector<tag_def> table::tags() const {
  std::vector<tag_def> out;
  for (auto& t : p_->tags) out.push_back(t->def());
  return out;
}

void table::drop_tags() {
  p_->tags.clear();
  p_->order.reset();
  p_->order_name.clear();
}

void table::set_order(std::string_view tag) {
  impl& p = *p_;
  p.check();
  // A blank name goes back to no order; an unknown one throws below and leaves the current order
  // in place.
  if (is_blank(tag)) {
    p.order.reset();
    p.order_name.clear();
    return;
  }
  std::string n = upper(trim(tag));
  for (auto& t : p.tags) {
    if (upper(t->def().name) == n) {
      p.order = t;
      p.order_name = n;
      return;
    }
  }
  throw xbase_error(errc::not_found, p.path, "no tag " + n);
}

const std::string& table::order() const {
  return p_->order_name;
}

// Matches by prefix: keys that begin with k stand together from lower_bound(k) on, so the first
// key without that prefix ends the search. With keys AA, ABC, ABD and B, seeking AB starts at ABC,
// goes on to ABD if the first record is not visible, and stops at B. A miss leaves the table at
// end of file, not on the next higher key.
bool table::seek(const value& v) {
  impl& p = *p_;
  p.check();
  if (!p.order) throw xbase_error(errc::invalid, p.path, "seek needs an order");
  std::string k = naming(p.path, [&] { return key_of(v); });
  for (size_t i = p.order->lower_bound(k); i < p.order->size(); ++i) {
    uint32_t r = p.order->at(i);
    std::string_view key = p.order->key(r);
    if (key.substr(0, k.size()) != k) break;
    if (p.visible(r)) {
      p.set_at(r);
      p.found = true;
      return true;
    }
  }
  p.set_eof();
  p.found = false;
  return false;
}

bool table::found() const {
  return p_->found;
}

std::string table::current_key() const {
  impl& p = *p_;
  p.settle();
  if (!p.order || !p.on_record()) return {};
  // A record outside the tag, such as one its FOR filter rejects, has no stored key, so its key is
  // computed from the record instead.
  if (p.order->contains(p.recno)) return std::string(p.order->key(p.recno));
  return naming(p.path, [&] { return p.order->compute_key(p.current(), p.sf.get()); });
}

// ---------------------------------------------------------------- filters

void table::set_filter(std::string_view expr) {
  impl& p = *p_;
  p.check();
  if (is_blank(expr)) {
    p.filter_pred = nullptr;
    p.filter_expr.reset();
    p.filter_text.clear();
    return;
  }
  expression e = p.compile(expr);  // a filter that does not compile changes nothing
  p.filter_pred = nullptr;
  p.filter_expr = std::move(e);
  p.filter_text = std::string(expr);
}

void table::set_filter(std::function<bool(const table&)> pred) {
  impl& p = *p_;
  p.check();
  // A predicate has no text, so filter() returns an empty string while one is set.
  p.filter_expr.reset();
  p.filter_text.clear();
  p.filter_pred = std::move(pred);
}

const std::string& table::filter() const {
  return p_->filter_text;
}

bool table::locate(std::string_view expr) {
  impl& p = *p_;
  p.check();
  // Compiling comes first, so an expression that throws leaves the previous locate in place for
  // continue_locate().
  p.locate_expr = p.compile(expr);
  p.locate_pred = nullptr;
  return p.locate_from(p.first());
}

bool table::locate(std::function<bool(const table&)> pred) {
  impl& p = *p_;
  p.check();
  p.locate_expr.reset();
  p.locate_pred = std::move(pred);
  return p.locate_from(p.first());
}

bool table::continue_locate() {
  impl& p = *p_;
  p.settle();
  if (!p.locate_expr && !p.locate_pred) {
    throw xbase_error(errc::invalid, p.path, "continue without a locate");
  }
  if (p.at_eof) {
    p.found = false;
    return false;
  }
  // Goes on from the next record, as testing the current one again would find the same match.
  return p.locate_from(p.next());
}

uint32_t table::count(std::string_view for_expr) {
  impl& p = *p_;
  p.check();
  std::optional<expression> cond;
  // Compiled once before the walk, so a bad condition throws before a record is tested; a blank
  // one leaves cond empty.
  if (!is_blank(for_expr)) cond = p.compile(for_expr);
  uint32_t n = 0;
  p.each_visible([&](uint32_t r) {
    if (p.meets(r, cond, nullptr)) ++n;
  });
  return n;
}

uint32_t table::count(const std::function<bool(const table&)>& pred) {
  impl& p = *p_;
  p.check();
  uint32_t n = 0;
  p.each_visible([&](uint32_t r) {
    if (p.meets(r, std::nullopt, pred)) ++n;
  });
  return n;
}

namespace {

// A term without a value adds nothing instead of failing the sum: 2, none and 3.5 give 5.5.
double as_sum_term(const std::string& path, const value& v) {
  if (v.is_none()) return 0;
  return naming(path, [&] { return v.as_number(); });
}

}  // namespace

double table::sum(std::string_view field_or_expr, std::string_view for_expr) {
  impl& p = *p_;
  p.check();
  expression what = p.compile(field_or_expr);
  std::optional<expression> cond;
  if (!is_blank(for_expr)) cond = p.compile(for_expr);
  double total = 0;
  p.each_visible([&](uint32_t r) {
    // The condition is tested first, so the summed expression is not evaluated on records that
    // fail it.
    if (!p.meets(r, cond, nullptr)) return;
    total +=
        as_sum_term(p.path, naming(p.path, [&] { return what.eval(p.sf->record(r), p.sf.get()); }));
  });
  return total;
}

double table::sum(std::string_view field_or_expr, const std::function<bool(const table&)>& pred) {
  impl& p = *p_;
  p.check();
  expression what = p.compile(field_or_expr);
  double total = 0;
  p.each_visible([&](uint32_t r) {
    if (!p.meets(r, std::nullopt, pred)) return;
    total +=
        as_sum_term(p.path, naming(p.path, [&] { return what.eval(p.sf->record(r), p.sf.get()); }));
  });
  return total;
}

expression table::compile(std::string_view expr) const {
  return p_->compile(expr);
}

value table::eval(const expression& e) const {
  // The expression reads the record's raw bytes, so it has to be compiled for this table's field
  // layout.
  p_->settle(true);
  return naming(p_->path, [&] { return e.eval(p_->current(), p_->sf.get()); });
}

}  // namespace xb
