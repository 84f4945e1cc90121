#include "data/own_open.h"

#include "data/catalogue.h"

namespace kelt {

own_open::own_open(run& r, std::string_view name, std::string_view year, int area) : r_(r) {
  if (area == 0) area = get_area(r);
  std::string alias = "W" + std::to_string(area);
  while (r.areas.area_of(alias) != 0) alias += "_";
  alias_ = opn_basa(r, name, area, false, 0, true, year, alias);
}

own_open::~own_open() {
  close();
}

xb::table& own_open::table() const {
  return *r_.areas.find(alias_);
}

void own_open::close() {
  if (alias_.empty()) return;
  r_.areas.close(alias_);
  alias_.clear();
}

}  // namespace kelt
