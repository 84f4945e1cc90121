#include "data/units.h"

#include <optional>
#include <string>

#include "data/own_open.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

bool same_unit(std::string_view a, std::string_view b) {
  return xb::trim(a) == xb::trim(b);
}

// Only the whole codes: a code that merely begins with "T" (a container count) is not tonnes.
bool is_tonnes(std::string_view unit) {
  const std::string_view u = xb::trim(unit);
  return u == "T" || u == "MT";
}

// Tonnes per unit from the units table, read lazily and only once per conversion.
class edg_reader {
 public:
  explicit edg_reader(run& r) : r_(r) {}

  // The factor of the first record (in record order) of that code; nullopt when none.
  std::optional<double> factor(std::string_view unit) {
    xb::table* t = table();
    if (!t) return std::nullopt;
    const std::string_view code = xb::trim(unit);
    const uint32_t keep = t->recno();
    std::optional<double> found;
    for (uint32_t n = 1; n <= t->reccount() && !found; ++n) {
      t->go(n);
      if (t->deleted() && !t->deleted_shown()) continue;
      if (xb::trim(t->text("kod")) == code) found = t->num("edg_t");
    }
    t->go(keep);
    return found;
  }

 private:
  xb::table* table() {
    if (!looked_) {
      looked_ = true;
      if (xb::table* open = r_.areas.find("EDG")) {
        t_ = open;
      } else {
        own_.emplace(r_, "EDG", own_open_options{.area = r_.areas.highest_free_area()});
        if (own_->is_open()) t_ = &own_->table();
      }
    }
    return t_;
  }

  run& r_;
  bool looked_ = false;
  xb::table* t_ = nullptr;
  std::optional<own_open> own_;
};

}  // namespace

double prvd_edg(run& r, double qty, std::string_view unit_in, std::string_view unit_out) {
  if (same_unit(unit_in, unit_out)) return qty;
  struct keep_selection {
    run& r;
    int area;
    ~keep_selection() { r.areas.select_area(area); }
  } keep{r, r.areas.selected_area()};
  edg_reader edg(r);
  double tonnes = qty;
  if (!is_tonnes(unit_in)) {
    const std::optional<double> f = edg.factor(unit_in);
    if (!f || *f == 0) return -1;
    tonnes = qty * *f;
  }
  if (is_tonnes(unit_out)) return tonnes;
  const std::optional<double> f = edg.factor(unit_out);
  if (!f || *f == 0) return -1;
  return tonnes / *f;
}

double frt_acc(run& r, double rate, std::string_view rate_unit, double qty,
               std::string_view qty_unit) {
  if (xb::xeq(rate_unit, "LM")) return rate;
  if (same_unit(qty_unit, rate_unit)) return rate * qty;
  const double freight = prvd_edg(r, qty, qty_unit, rate_unit) * rate;
  return freight < 0 ? 0 : freight;
}

}  // namespace kelt
