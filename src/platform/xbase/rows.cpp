#include "platform/xbase/rows.h"

#include "platform/xbase/table.h"

namespace xb {

void append_rows(table& t, const std::vector<row_values>& rows) {
  for (const row_values& row : rows) {
    record r = t.blank_record(true);  // memos too: a row may name one
    for (const auto& [field, v] : row) r[field] = v;
    t.append(r);
  }
}

}  // namespace xb
