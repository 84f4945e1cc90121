#include "voyages/run_table.h"

#include "data/catalogue.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

run_table::run_table(run& r, std::string_view name) {
  xb::table* held = r.areas.find(name);
  const table_decl* d = catalogue_entry_for(name);
  if (held && d && held->filter().empty() &&
      xb::upper(held->path()) == xb::upper(table_path(r, *d, name))) {
    t_ = held;
    alias_ = std::string(name);
    kept_.emplace(*held);
    return;
  }
  own_.emplace(r, name);
  if (own_->is_open()) {
    t_ = &own_->table();
    alias_ = own_->alias();
  }
}

}  // namespace kelt
