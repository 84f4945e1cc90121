#pragma once
// Rows of other tables that follow the row of the table a report runs over, as a relation
// does: each linked table is sought, in its own order, on a key that an expression gives on
// the row it hangs from, and layouts (and lists) name its fields as ALIAS.FIELD. The engine
// asks for such names through run_options::variable; hook() answers them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/expr.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace report {

using variable_fn = std::function<std::optional<xb::value>(std::string_view name)>;

// Not copyable: it holds the tables it moves. The tables must outlive it.
class links {
 public:
  explicit links(xb::table& parent) : parent_(parent) {}
  links(const links&) = delete;
  links& operator=(const links&) = delete;

  // Links child under alias: key is compiled on the table it hangs from, the parent or (from)
  // the alias of a link added before. Throws xb::xbase_error for a key that does not compile.
  void add(std::string alias, xb::table& child, std::string_view key, std::string_view from = "");
  // Moves every linked table onto the row that follows the parent's current row; a key that
  // finds nothing, or a parent at its end, leaves the linked table at its end. Nothing moves
  // while the parent stays on the row followed last.
  void follow();
  // "ALIAS.FIELD" (any case) of a linked table on the row that follows the parent's current
  // row, blank when none follows; nullopt for a name that is no linked table's field.
  std::optional<xb::value> field(std::string_view name);
  // A variable hook for a run: linked fields first, then rest (when set).
  variable_fn hook(variable_fn rest = {});

 private:
  struct link {
    std::string alias;  // upper case
    xb::table* child;
    xb::expression key;
    int from;  // index of the link it hangs from; -1 the parent
  };
  xb::table& parent_;
  std::vector<link> links_;
  uint32_t followed_ = 0;  // the parent's record followed last; 0 none
  bool followed_eof_ = false;
};

}  // namespace report
