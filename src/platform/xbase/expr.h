#pragma once
// The xBase expression compiler that serves tag keys, FOR filters, table filters and report
// layouts alike. An expression is compiled once against a table structure and then evaluated
// against raw record buffers.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/structure.h"
#include "platform/xbase/value.h"

namespace xb {

class env;

// Gives an expression the memo texts of the record it runs on (memo fields are not in the
// record buffer).
class memo_source {
 public:
  virtual ~memo_source() = default;
  virtual std::string memo_text(int field_index, const char* record) const = 0;
};

struct compile_options {
  // Field names resolve against this structure; without one only literals, variables and
  // functions compile.
  const structure* fields = nullptr;
  // Names that are neither fields nor known functions (report variables such as m.name or
  // a layout's own values), asked for at run time; nullopt makes the evaluation fail.
  // The name comes upper-cased: "NAME" for name and m.name, "ALIAS.NAME" for a name with
  // another alias; m. and aliased names ask here before the fields, and the table's field of
  // that name serves when the answer is nullopt.
  std::function<std::optional<value>(std::string_view name)> variable;
  // Functions the compiler does not know (the program's own, such as add_num_pg()), called at
  // run time with the evaluated arguments and the name upper-cased; nullopt when the name is
  // unknown there too. Without this callback an unknown function does not compile.
  std::function<std::optional<value>(std::string_view name, const std::vector<value>& args)>
      function;
  // false: '=' on texts is the prefix rule (see xeq); true: whole texts, blanks padded.
  bool exact = false;
  // The clock that DATE() and DATETIME() read: the env of the table or run the expression
  // serves (it must outlive the expression); nullptr reads env::posix().
  env* environment = nullptr;
};

class expression {
 public:
  expression();
  ~expression();
  expression(expression&&) noexcept;
  expression& operator=(expression&&) noexcept;
  expression(const expression&);
  expression& operator=(const expression&);

  // Throws xbase_error(bad_expression) whose reason names the expression and what is wrong.
  static expression compile(std::string_view text, const compile_options& options = {});

  // Evaluation errors (a type clash found only at run time, an unknown variable) throw
  // xbase_error(bad_expression) naming the expression.
  value eval(const char* record, const memo_source* memos = nullptr) const;
  bool eval_logic(const char* record, const memo_source* memos = nullptr) const;
  // The index key of this record: the result in key form (see key_of); fast for the usual
  // tag keys (fields joined with '+', DTOS() of a date, STR() of a number).
  std::string key(const char* record, const memo_source* memos = nullptr) const;

  // The result kind when the compiler can tell it (none when it depends on variables).
  vkind result_kind() const;
  const std::string& text() const;
  bool valid() const;

 private:
  struct impl;
  std::shared_ptr<const impl> impl_;
};

// Key form of a value, as tags store keys and seeks look for them: texts as their bytes,
// dates as yyyymmdd, logic as "T"/"F", numbers as 8 bytes that sort in numeric order
// byte by byte.
std::string key_of(const value& v);

// Evaluates a constant expression (no fields), e.g. CTOD('01.01.2095') or a literal.
value eval_constant(std::string_view text);

}  // namespace xb
