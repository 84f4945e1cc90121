/*
 * Brings num_point in one year's ACT_VOY to its declared width, leaving the test and the change to
 * upgrade_table.
 */
#include "data/route_upgrade.h"

#include <string>

#include "data/structure_upgrade.h"
#include "platform/xbase/table.h"

namespace kelt {

bool upgrade_route_table(run& r, std::string_view year) {
  const std::string yyyy(year.empty() ? std::string_view(r.cur_year) : year);
  const std::string wait = "UPGRADE ROUTE TABLE " + yyyy;
  const xb::field_def target = declared_field("ACT_VOY", "num_point");
  return upgrade_table(
      r, "ACT_VOY",
      [&](xb::table& t) {
        // Only the width is compared; a table without the field counts as current and is not
        // altered.
        const xb::field_def* f = field_of(t, "num_point");
        return f && f->width != target.width;
      },
      [](xb::table& t) { put_field(t, "ACT_VOY", "num_point"); },
      {.year = yyyy, .wait = wait.c_str()});
}

}  // namespace kelt
