#pragma once
// A table of the working year (or the classifier directory) for one calculation: the caller's
// own open under its usual name when it is that file and unfiltered, put back on its order and
// record after (so a caller holding the year open spares every run the open); otherwise opened
// under an alias of its own and closed. A caller's open is never closed.
#include <optional>
#include <string>
#include <string_view>

#include "common/run.h"
#include "data/own_open.h"
#include "data/postings.h"

namespace kelt {

class run_table {
 public:
  run_table(run& r, std::string_view name);
  run_table(const run_table&) = delete;
  run_table& operator=(const run_table&) = delete;

  // nullptr when the table could not be opened.
  xb::table* table() const { return t_; }
  const std::string& alias() const { return alias_; }

 private:
  std::optional<own_open> own_;
  std::optional<keep_place> kept_;
  xb::table* t_ = nullptr;
  std::string alias_;
};

}  // namespace kelt
