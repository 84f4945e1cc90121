#include "data/own_open.h"

#include "data/catalogue.h"

namespace kelt {

own_open::own_open(run& r, std::string_view name, const own_open_options& o) : r_(r) {
  const int area = o.area == 0 ? get_area(r) : o.area;
  std::string alias = "W" + std::to_string(area);
  while (r.areas.area_of(alias) != 0) alias += "_";
  alias_ = opn_basa(r, name, area, o.exclusive, 0, true, o.year, alias);
}

own_open::~own_open() {
  close();
}

xb::table& own_open::table() const {
  return r_.areas.get(alias_);
}

void own_open::close() {
  if (alias_.empty()) return;
  r_.areas.close(alias_);
  alias_.clear();
}

}  // namespace kelt
