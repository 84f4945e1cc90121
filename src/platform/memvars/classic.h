#pragma once
// Reader of the classic binary variable file (layout in memvars.h); internal to memvars.
#include <string>
#include <string_view>

#include "platform/memvars/memvars.h"

namespace memvars::detail {

// Parses the whole file; throws xb::xbase_error(damaged) naming path and the fault.
set read_classic(std::string_view bytes, const std::string& path);

}  // namespace memvars::detail
