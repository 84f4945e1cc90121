#pragma once
// Internals of the expression compiler shared by its lexer, parser, nodes, keys and function
// library: the evaluation context, the node of the tree, compile errors and the table of
// built-in functions.
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/expr.h"

namespace xb::expr_detail {

// What one evaluation runs on; options and text outlive it (they belong to the expression).
struct eval_ctx {
  const char* record = nullptr;
  const memo_source* memos = nullptr;
  const compile_options* options = nullptr;
  const std::string* text = nullptr;
};

// Throws xbase_error(bad_expression) naming the expression being evaluated.
[[noreturn]] void eval_fail(const eval_ctx& c, const std::string& why);

// A node of the evaluation tree; immutable after compilation, so one tree serves any number
// of threads and copies.
class node {
 public:
  explicit node(vkind k, bool is_constant = false) : kind(k), constant(is_constant) {}
  virtual ~node() = default;
  node(const node&) = delete;
  node& operator=(const node&) = delete;
  virtual value eval(const eval_ctx& c) const = 0;

  vkind kind;     // none when only the run can tell
  bool constant;  // no fields, variables, clocks or callbacks below: folded at compile time
};
using node_ptr = std::unique_ptr<node>;

// A fault found while compiling: what is wrong and where (an offset in the text).
class compile_error : public std::exception {
 public:
  compile_error(std::string why, size_t pos) : why_(std::move(why)), pos_(pos) {}
  const std::string& why() const { return why_; }
  size_t pos() const { return pos_; }

 private:
  std::string why_;
  size_t pos_;
};

// The evaluation tree of an expression, constant parts folded; throws compile_error.
node_ptr parse(std::string_view text, const compile_options& options);

using builtin_fn = value (*)(const eval_ctx&, const std::vector<value>&);

struct builtin {
  const char* name;
  int min_args;
  int max_args;  // -1: any number
  // One letter per argument (the last one repeats): C text, N number, D date, T date-time,
  // L logic, d date or date-time, o text/number/date/date-time (ordered), * anything.
  const char* arg_kinds;
  vkind result;  // none: follows the arguments (MAX, MIN)
  bool pure;     // same arguments, same result (DATE() is not)
  builtin_fn fn;
};

// Exact name or, for names longer than four letters, an abbreviation of at least four.
// The name must be upper case. nullptr when unknown.
const builtin* find_builtin(std::string_view name);
// Whether a value of kind k may stand where the letter wants one.
bool kind_fits(char letter, vkind k);

// The comparison rules of the operators, shared with INLIST, BETWEEN, MAX and MIN.
// equal: '=' (prefix rule for texts unless exact). order: <0, 0, >0; texts padded with
// blanks and compared as unsigned bytes. Both fail through c on kinds that do not compare.
bool values_equal(const eval_ctx& c, const value& a, const value& b, bool exact);
int values_order(const eval_ctx& c, const value& a, const value& b);

}  // namespace xb::expr_detail
