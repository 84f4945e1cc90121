// The expression compiler's parser: precedence climbing over the tokens, from OR down to the
// primaries, with kinds checked where they are known and constant parts folded.
#include <string>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/expr_internal.h"
#include "platform/xbase/expr_lexer.h"
#include "platform/xbase/expr_nodes.h"
#include "platform/xbase/text.h"

namespace xb::expr_detail {

namespace {

// Turns an expression's tokens into an evaluation tree. Control runs down the parse methods from
// the loosest operator, OR, to single values, names and calls; parentheses and arguments start
// again at parse_or. The methods share the position i_ and leave it just after what they consumed.
// Kinds known at compile time are checked as a node is built, while kind none passes and is left
// to the run. Operators on constants are folded at once, so 2+3*4 becomes 2+12 and then 14. Errors
// are thrown as compile_error with an offset into the text.
class parser {
 public:
  parser(std::vector<token> toks, const compile_options& o) : t_(std::move(toks)), o_(o) {}

  node_ptr run() {
    node_ptr n = parse_or();
    // parse_or stops at the first token it cannot use, so leftovers such as the second number in
    // "1 2" are caught here.
    if (peek().type != tok::end) fail("unexpected " + describe(peek()));
    return n;
  }

 private:
  const token& peek() const { return t_[i_]; }
  // The last token, of type end, is not stepped over, so peek() stays inside the vector however
  // often take() is called.
  const token& take() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }
  [[noreturn]] void fail(const std::string& why) const { throw compile_error(why, peek().pos); }
  [[noreturn]] void fail_at(const std::string& why, size_t pos) const {
    throw compile_error(why, pos);
  }

  static std::string describe(const token& t) {
    switch (t.type) {
      case tok::end:
        return "end of expression";
      case tok::name:
        return "name '" + t.s + "'";
      case tok::op:
        return "'" + t.s + "'";
      default:
        return "value";
    }
  }

  bool is_op(const char* s) const { return peek().type == tok::op && peek().s == s; }
  // AND, OR, NOT written as bare words.
  bool is_word(const char* w) const {
    // The lexer may already have made the word an operator. Otherwise it arrives as a plain name,
    // compared in upper case; with an alias it is an ordinary name.
    if (peek().type == tok::op && peek().s == w) return true;
    if (peek().type != tok::name || !peek().alias.empty() || upper(peek().s) != w) return false;
    const token& next = t_[i_ + 1 < t_.size() ? i_ + 1 : i_];
    return !(next.type == tok::op && next.s == "(");
  }

  node_ptr fold(node_ptr n) {
    // A literal is already as small as it gets, and a node that depends on the record, a variable
    // or a user function is not constant.
    if (!n->constant || dynamic_cast<const_node*>(n.get())) return n;
    try {
      eval_ctx c;
      // Folding evaluates under the compile options, so the exact setting in force here is built
      // into a folded "=" between constants.
      c.options = &o_;
      static const std::string none;
      c.text = &none;
      // The new node takes its kind from the value. IIF(.T., 1, "a") has kind none before folding
      // and is a number after it, so later checks can use it.
      return std::make_unique<const_node>(n->eval(c));
    } catch (const xbase_error&) {
      return n;  // left for the run, which reports it with the record at hand
    }
  }

  node_ptr parse_or() {
    node_ptr l = parse_and();
    while (is_word("OR")) {
      size_t pos = take().pos;
      node_ptr r = parse_and();
      // Checked before the moves below, which leave l and r empty. The position is the operator's,
      // not the operand's.
      need_logic(*l, "OR", pos);
      need_logic(*r, "OR", pos);
      l = fold(std::make_unique<and_or_node>(false, std::move(l), std::move(r)));
    }
    return l;
  }

  node_ptr parse_and() {
    node_ptr l = parse_not();
    while (is_word("AND")) {
      size_t pos = take().pos;
      node_ptr r = parse_not();
      need_logic(*l, "AND", pos);
      need_logic(*r, "AND", pos);
      l = fold(std::make_unique<and_or_node>(true, std::move(l), std::move(r)));
    }
    return l;
  }

  node_ptr parse_not() {
    if (is_word("NOT") || is_op("!")) {
      size_t pos = take().pos;
      // Calls itself, so NOT NOT x works. As the operand goes on to parse_comparison, NOT a = b
      // means NOT (a = b).
      node_ptr x = parse_not();
      need_logic(*x, "NOT", pos);
      return fold(std::make_unique<not_node>(std::move(x)));
    }
    return parse_comparison();
  }

  void need_logic(const node& n, const char* op, size_t pos) const {
    // Kind none means not known yet; logic_of repeats the check on the value at run time.
    if (n.kind != vkind::none && n.kind != vkind::logic) {
      fail_at(std::string(op) + " takes logical values, not " + kind_word(n.kind), pos);
    }
  }

  std::optional<bop> comparison_op() const {
    if (peek().type != tok::op) return std::nullopt;
    const std::string& s = peek().s;
    if (s == "=") return bop::eq;
    if (s == "==") return bop::eeq;
    if (s == "<>" || s == "#" || s == "!=") return bop::ne;
    if (s == "<") return bop::lt;
    if (s == ">") return bop::gt;
    if (s == "<=") return bop::le;
    if (s == ">=") return bop::ge;
    if (s == "$") return bop::contains;
    return std::nullopt;
  }

  node_ptr binary(bop o, node_ptr l, node_ptr r, size_t pos) {
    // A comparison yields a logical value whatever its operands turn out to be. For arithmetic the
    // result stays unknown until both kinds are known, since + may join texts, add numbers or move
    // a date.
    vkind k = is_comparison(o) ? vkind::logic : vkind::none;
    if (l->kind != vkind::none && r->kind != vkind::none) {
      auto bk = binary_kind(o, l->kind, r->kind);
      if (!bk) {
        fail_at(std::string("operator ") + bop_text(o) + " does not take " + kind_word(l->kind) +
                    " and " + kind_word(r->kind),
                pos);
      }
      k = *bk;
    }
    return fold(std::make_unique<binary_node>(o, std::move(l), std::move(r), k));
  }

  node_ptr parse_comparison() {
    node_ptr l = parse_additive();
    // The comparisons share one level and group from the left: 1 < 2 = .T. is (1 < 2) = .T., while
    // 1 < 2 < 3 is refused because a logical value meets a number.
    while (auto o = comparison_op()) {
      size_t pos = take().pos;
      l = binary(*o, std::move(l), parse_additive(), pos);
    }
    return l;
  }

  node_ptr parse_additive() {
    node_ptr l = parse_multiplicative();
    while (is_op("+") || is_op("-")) {
      // The reference stays good while the right side is parsed, as the token vector does not
      // change after construction.
      const token& t = take();
      bop o = t.s == "+" ? bop::add : bop::sub;
      // Taking the right side one level down and looping groups from the left: 10-3-2 is (10-3)-2
      // = 5.
      l = binary(o, std::move(l), parse_multiplicative(), t.pos);
    }
    return l;
  }

  node_ptr parse_multiplicative() {
    node_ptr l = parse_unary();
    while (is_op("*") || is_op("/") || is_op("%")) {
      const token& t = take();
      bop o = t.s == "*" ? bop::mul : t.s == "/" ? bop::div : bop::mod;
      l = binary(o, std::move(l), parse_unary(), t.pos);
    }
    return l;
  }

  // Signs bind looser than powers, since the operand ends in parse_power: -2^2 is -(2^2) = -4.
  node_ptr parse_unary() {
    if (is_op("-") || is_op("+")) {
      const token& t = take();
      bool minus = t.s == "-";
      size_t pos = t.pos;
      node_ptr x = parse_unary();
      if (x->kind != vkind::none && x->kind != vkind::number) {
        fail_at(std::string("unary ") + (minus ? "-" : "+") + " takes a number, not " +
                    kind_word(x->kind),
                pos);
      }
      // A plus sign adds no node; the operand stands for itself.
      if (!minus) return x;
      return fold(std::make_unique<negate_node>(std::move(x)));
    }
    return parse_power();
  }

  node_ptr parse_power() {
    node_ptr l = parse_primary();
    // Powers group from the left too: 2^3^2 is (2^3)^2 = 64.
    while (is_op("^") || is_op("**")) {
      size_t pos = take().pos;
      node_ptr r;
      if (is_op("-") || is_op("+")) {
        // A signed exponent goes through parse_unary, which takes any following powers with it:
        // 2^-2^2 is 2^(-(2^2)), or 1/16.
        r = parse_unary();  // 2^-1
      } else {
        r = parse_primary();
      }
      l = binary(bop::pow, std::move(l), std::move(r), pos);
    }
    return l;
  }

  node_ptr parse_primary() {
    const token& t = peek();
    switch (t.type) {
      case tok::number:
      case tok::text:
      case tok::date_lit:
      case tok::logic:
        return std::make_unique<const_node>(take().val);
      case tok::name:
        return parse_name();
      case tok::op:
        if (t.s == "(") {
          take();
          // Parentheses restart at the loosest level; no node is made for them, as the shape of
          // the tree keeps the grouping.
          node_ptr n = parse_or();
          if (!is_op(")")) fail("')' expected");
          take();
          return n;
        }
        break;
      case tok::end:
        fail("the expression ends too soon");
    }
    fail("unexpected " + describe(t));
  }

  node_ptr parse_name() {
    token t = take();
    // An opening parenthesis after a name makes it a call, even when the table has a field of that
    // name.
    if (is_op("(")) {
      if (!t.alias.empty()) fail_at("a function name cannot have an alias", t.pos);
      take();
      return parse_call(t);
    }
    return resolve_name(t);
  }

  node_ptr resolve_name(const token& t) {
    node_ptr field;
    if (o_.fields) {
      // The field is looked up by name alone, whatever the alias; the test further down decides
      // whether it is used directly.
      int idx = o_.fields->find(t.s);
      if (idx >= 0)
        field = std::make_unique<field_node>((*o_.fields)[static_cast<size_t>(idx)], idx);
    }
    bool m_name = t.alias == "M";
    // A name with an alias asks the caller first, as an m. name does: another table's field
    // of the same name (a linked row's) must not be taken for this table's own.
    if (field && !(!t.alias.empty() && o_.variable)) return field;
    if (o_.variable) {
      // M.x and plain x are both asked for as "X", while x under the alias CHART is asked for as
      // "CHART.X".
      std::string name = m_name || t.alias.empty() ? upper(t.s) : t.alias + "." + upper(t.s);
      // The field, if there is one, becomes the fallback for when the caller knows no such
      // variable. Without one, an unknown name is reported only at run time.
      return std::make_unique<variable_node>(std::move(name), std::move(field));
    }
    std::string shown = t.alias.empty() ? t.s : t.alias + "." + t.s;
    if (o_.fields) fail_at("the table has no field " + upper(t.s), t.pos);
    fail_at("unknown name " + shown, t.pos);
  }

  std::vector<node_ptr> parse_args() {
    std::vector<node_ptr> args;
    if (is_op(")")) {
      take();
      return args;
    }
    for (;;) {
      args.push_back(parse_or());
      if (is_op(",")) {
        take();
        continue;
      }
      if (is_op(")")) {
        take();
        return args;
      }
      fail("',' or ')' expected");
    }
  }

  node_ptr parse_call(const token& t) {
    std::string name = upper(t.s);
    std::vector<node_ptr> args = parse_args();
    // Handled before the built-ins because the node evaluates just the branch chosen, whereas
    // call_node evaluates all its arguments first.
    if (name == "IIF" || name == "IF") {
      if (args.size() != 3) fail_at("IIF() takes 3 arguments", t.pos);
      need_logic(*args[0], "IIF()", t.pos);
      return fold(
          std::make_unique<iif_node>(std::move(args[0]), std::move(args[1]), std::move(args[2])));
    }
    const builtin* b = find_builtin(name);
    if (!b) {
      // Without a function hook an unknown name is an error now; with one, the call is put to the
      // program at run time.
      if (!o_.function) fail_at("unknown function " + name + "()", t.pos);
      return std::make_unique<user_call_node>(std::move(name), std::move(args));
    }
    int n = static_cast<int>(args.size());
    // A negative max_args means no upper limit.
    if (n < b->min_args || (b->max_args >= 0 && n > b->max_args)) {
      std::string want = b->min_args == b->max_args ? std::to_string(b->min_args)
                         : b->max_args < 0
                             ? "at least " + std::to_string(b->min_args)
                             : std::to_string(b->min_args) + " to " + std::to_string(b->max_args);
      fail_at(std::string(b->name) + "() takes " + want + " argument" + (want == "1" ? "" : "s"),
              t.pos);
    }
    vkind k = b->result;
    for (size_t i = 0; i < args.size(); ++i) {
      vkind ak = args[i]->kind;
      if (ak != vkind::none && !kind_fits(arg_letter(*b, i), ak)) {
        fail_at(std::string(b->name) + "() argument " + std::to_string(i + 1) + " cannot be " +
                    kind_word(ak),
                t.pos);
      }
    }
    if (k == vkind::none) {  // MAX, MIN: the kind of their arguments when they agree
      // Reads the first argument, so a built-in with result none needs min_args of at least 1. One
      // argument of unknown or differing kind leaves the result unknown.
      k = args[0]->kind;
      for (const auto& a : args) {
        if (a->kind != k) k = vkind::none;
      }
    }
    return fold(std::make_unique<call_node>(*b, std::move(args), k));
  }

  std::vector<token> t_;
  size_t i_ = 0;
  const compile_options& o_;
};

}  // namespace

node_ptr parse(std::string_view text, const compile_options& options) {
  // The options are referenced only while parsing. The nodes copy the names and field definitions
  // they need and take their options from the evaluation context.
  return parser(lex(text), options).run();
}

}  // namespace xb::expr_detail
