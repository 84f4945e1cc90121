#include "data/expens_upgrade.h"

#include "data/structure_upgrade.h"
#include "platform/xbase/table.h"

namespace kelt {

bool upgrade_postings_to_firm(run& r, std::string_view year) {
  return upgrade_table(
      r, "EXPENS", [](xb::table& t) { return !has_type(t, "to_firm", xb::ftype::character); },
      [](xb::table& t) { put_field(t, "EXPENS", "to_firm"); }, {.year = year});
}

}  // namespace kelt
