#pragma once
// Replacing a file so that a crash or a failing disk never leaves it half written; internal to
// memvars.
#include <functional>
#include <string>
#include <string_view>

namespace memvars::detail {

// Writes bytes to a new, uniquely named file beside path, flushes it to the disk, calls
// before_replace (when set) with the new file's name, then renames it over path and flushes the
// directory. On any failure the new file is removed and path is left as it was; throws
// xb::xbase_error(io) with the system's reason, or what before_replace throws.
void replace_file(const std::string& path, std::string_view bytes,
                  const std::function<void(const std::string&)>& before_replace);

}  // namespace memvars::detail
