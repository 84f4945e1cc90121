#pragma once
// A catalogued table opened for one short piece of work under an alias of its own.
#include <string>
#include <string_view>

#include "common/run.h"
#include "platform/xbase/table.h"

namespace kelt {

struct own_open_options {
  std::string_view year = {};  // "": cur_year
  int area = 0;                // 0: get_area()
  bool exclusive = false;      // for a change of structure: waits while anyone else has it open
};

// Opens a catalogued table, without selecting it, under a fresh alias, and closes that open
// when it goes; whatever the caller holds open of the same table (its order, record and
// filter) is never touched. A busy file is waited for as the catalogue does. Not copyable.
class own_open {
 public:
  own_open(run& r, std::string_view name, const own_open_options& o = {});
  own_open(const own_open&) = delete;
  own_open& operator=(const own_open&) = delete;
  ~own_open();

  bool is_open() const { return !alias_.empty(); }
  const std::string& alias() const { return alias_; }
  // Only while is_open().
  xb::table& table() const;
  void close();

 private:
  run& r_;
  std::string alias_;
};

}  // namespace kelt
