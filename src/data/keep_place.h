#pragma once
// Keeps a caller's table on its order and record, whatever a walk in another tag does
// meanwhile: a reader borrows a table someone else holds open and gives it back as it was.
#include <cstdint>
#include <string>

#include "platform/xbase/error.h"
#include "platform/xbase/table.h"

namespace kelt {

class keep_place {
 public:
  explicit keep_place(xb::table& t) : t_(t), order_(t.order()), recno_(t.recno()) {}
  keep_place(const keep_place&) = delete;
  keep_place& operator=(const keep_place&) = delete;
  ~keep_place() {
    try {
      t_.set_order(order_);
      t_.go(recno_);
    } catch (const xb::xbase_error&) {
    }
  }
  // The walk found what it sought: stay there (in the caller's order).
  void stay() { recno_ = t_.recno(); }

 private:
  xb::table& t_;
  std::string order_;
  uint32_t recno_;
};

}  // namespace kelt
