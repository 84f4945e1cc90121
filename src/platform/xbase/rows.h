#pragma once
// Rows given as field values by name, appended in one call: a table's declared first rows,
// and the fixtures of tests.
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/value.h"

namespace xb {

class table;

// One row: values by field name (any case); fields not named stay blank.
using row_values = std::vector<std::pair<std::string, value>>;

// Appends each row in order, each filled first and then written whole in one append, so a
// failure leaves no half-filled row. Throws xbase_error as table::append does (a field the
// table lacks, a value that does not fit).
void append_rows(table& t, const std::vector<row_values>& rows);

}  // namespace xb
