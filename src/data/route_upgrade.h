#pragma once
// The port-call table of a year written by older versions: the call's number within its
// voyage becomes the two digits that the list order and the call limit rely on.
#include <string_view>

#include "common/run.h"

namespace kelt {

// When num_point of ACT_VOY of the year ("": cur_year) is not as declared, widens or narrows
// it there under the wait message "UPGRADE ROUTE TABLE <yyyy>", the rows kept. True when the
// table was altered.
bool upgrade_route_table(run& r, std::string_view year = {});

}  // namespace kelt
