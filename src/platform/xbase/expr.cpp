// The compiled expression: compiling through the lexer and parser, evaluation, and keys
// through the key plan.
#include "platform/xbase/expr.h"

#include "platform/xbase/error.h"
#include "platform/xbase/expr_internal.h"
#include "platform/xbase/expr_keys.h"
#include "platform/xbase/text.h"

namespace xb {

using namespace expr_detail;

// Compiles an expression's text once into a node tree and a key plan, then runs these against raw
// records. compile() fills an impl that is constant from then on, and copies of an expression
// share it. eval() walks the tree, and key() takes the key plan where there is one, falling back
// to eval(). An expression that was never compiled holds no impl, which eval() and key() report as
// an error.
struct expression::impl {
  std::string text;
  compile_options options;
  node_ptr root;
  key_plan keys;
};

expression::expression() = default;
expression::~expression() = default;
expression::expression(expression&&) noexcept = default;
expression& expression::operator=(expression&&) noexcept = default;
expression::expression(const expression&) = default;
expression& expression::operator=(const expression&) = default;

expression expression::compile(std::string_view text, const compile_options& options) {
  auto im = std::make_shared<impl>();
  im->text = std::string(text);
  im->options = options;
  // Only the stored copy loses the pointer; parse() below still gets the caller's options with the
  // structure.
  im->options.fields = nullptr;  // the structure is read now and not kept
  try {
    if (is_blank(text)) throw compile_error("the expression is empty", 0);
    im->root = parse(text, options);
  } catch (const compile_error& e) {
    // The file name stays empty, so the message is the reason alone, with the position the
    // compiler stopped at.
    throw xbase_error(errc::bad_expression, "",
                      "cannot compile '" + im->text + "': " + e.why() + " at position " +
                          std::to_string(e.pos()));
  }
  im->keys = key_plan::of(im->root.get());
  expression e;
  e.impl_ = std::move(im);
  return e;
}

namespace {

[[noreturn]] void no_expression() {
  throw xbase_error(errc::bad_expression, "", "no expression was compiled");
}

}  // namespace

value expression::eval(const char* record, const memo_source* memos) const {
  if (!impl_) no_expression();
  // The context points into impl_, so it is good only while this expression lives.
  eval_ctx c{record, memos, &impl_->options, &impl_->text};
  try {
    return impl_->root->eval(c);
  } catch (const xbase_error& e) {
    // Kind clashes found only now surface as a fault of this expression.
    if (e.code() == errc::wrong_type) eval_fail(c, e.reason());
    throw;
  }
}

bool expression::eval_logic(const char* record, const memo_source* memos) const {
  // eval() has thrown already if there is no impl_, so the uses of it below need no check.
  value v = eval(record, memos);
  if (v.kind() != vkind::logic) {
    eval_fail(eval_ctx{record, memos, &impl_->options, &impl_->text},
              std::string("gives ") + kind_word(v.kind()) + ", not a logical value");
  }
  return v.as_logic();
}

std::string expression::key(const char* record, const memo_source* memos) const {
  if (!impl_) no_expression();
  // The plan reads fields straight from the record, so without a plan or a record the key comes
  // from the evaluated value.
  if (impl_->keys.empty() || !record) return key_of(eval(record, memos));
  return impl_->keys.build(eval_ctx{record, memos, &impl_->options, &impl_->text});
}

vkind expression::result_kind() const {
  return impl_ ? impl_->root->kind : vkind::none;
}

const std::string& expression::text() const {
  // A static string, so that the returned reference stays good when there is no impl_.
  static const std::string empty;
  return impl_ ? impl_->text : empty;
}

bool expression::valid() const {
  return impl_ != nullptr;
}

value eval_constant(std::string_view text) {
  // Compiled with default options and run without a record, so field names and variables have
  // nothing to resolve against.
  return expression::compile(text).eval(nullptr);
}

}  // namespace xb
