#pragma once
// The nodes of an expression's evaluation tree: literals, fields, variables, operators,
// IIF() and calls of built-in and program functions. The parser makes them; the key plan
// looks into them for the shapes it can append straight from the record. Private to the
// engine.
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/expr_internal.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/structure.h"

namespace xb::expr_detail {

class const_node : public node {
 public:
  explicit const_node(value v) : node(v.kind(), true), v_(std::move(v)) {}
  value eval(const eval_ctx&) const override { return v_; }
  const value& get() const { return v_; }

 private:
  value v_;
};

// The kind of value a field of this type gives.
vkind field_kind(ftype t);

class field_node : public node {
 public:
  field_node(const field_def& f, int index) : node(field_kind(f.type)), f_(f), index_(index) {}

  value eval(const eval_ctx& c) const override {
    if (!c.record) eval_fail(c, "field " + f_.name + " needs a record");
    if (f_.is_memo()) {
      return c.memos ? value(c.memos->memo_text(index_, c.record)) : value(std::string());
    }
    return decode_field(f_, c.record);
  }
  const field_def& field() const { return f_; }

 private:
  field_def f_;
  int index_;
};

// A name that is no field, or an m. name that a variable may shadow; asked for at run time.
class variable_node : public node {
 public:
  variable_node(std::string name, node_ptr fallback)
      // A variable of the same name may be of another kind than the field: none.
      : node(vkind::none), name_(std::move(name)), fallback_(std::move(fallback)) {}

  value eval(const eval_ctx& c) const override {
    if (c.options && c.options->variable) {
      if (auto v = c.options->variable(name_)) return *v;
    }
    if (fallback_) return fallback_->eval(c);
    eval_fail(c, "unknown variable " + name_);
  }

 private:
  std::string name_;
  node_ptr fallback_;
};

enum class bop { add, sub, mul, div, mod, pow, eq, eeq, ne, lt, gt, le, ge, contains };

const char* bop_text(bop o);
inline bool is_comparison(bop o) {
  return o >= bop::eq;
}
// The result kind of a binary operator on operands of these kinds; none when they do not go
// together (both kinds must be known).
std::optional<vkind> binary_kind(bop o, vkind a, vkind b);
value apply_binary(const eval_ctx& c, bop o, const value& a, const value& b);

class binary_node : public node {
 public:
  binary_node(bop o, node_ptr l, node_ptr r, vkind k)
      : node(k, l->constant && r->constant), o_(o), l_(std::move(l)), r_(std::move(r)) {}
  value eval(const eval_ctx& c) const override {
    return apply_binary(c, o_, l_->eval(c), r_->eval(c));
  }
  bop op() const { return o_; }
  const node* left() const { return l_.get(); }
  const node* right() const { return r_.get(); }

 private:
  bop o_;
  node_ptr l_, r_;
};

// The value of n, which must be logical for op.
bool logic_of(const eval_ctx& c, const node& n, const char* op);

class and_or_node : public node {
 public:
  and_or_node(bool is_and, node_ptr l, node_ptr r)
      : node(vkind::logic, l->constant && r->constant),
        and_(is_and),
        l_(std::move(l)),
        r_(std::move(r)) {}
  value eval(const eval_ctx& c) const override {
    const char* op = and_ ? "AND" : "OR";
    bool a = logic_of(c, *l_, op);
    if (a != and_) return a;  // false AND ..., true OR ...
    return logic_of(c, *r_, op);
  }

 private:
  bool and_;
  node_ptr l_, r_;
};

class not_node : public node {
 public:
  explicit not_node(node_ptr x) : node(vkind::logic, x->constant), x_(std::move(x)) {}
  value eval(const eval_ctx& c) const override { return !logic_of(c, *x_, "NOT"); }

 private:
  node_ptr x_;
};

class negate_node : public node {
 public:
  explicit negate_node(node_ptr x) : node(vkind::number, x->constant), x_(std::move(x)) {}
  value eval(const eval_ctx& c) const override {
    value v = x_->eval(c);
    if (v.kind() != vkind::number)
      eval_fail(c, "unary - takes a number, not " + std::string(kind_word(v.kind())));
    return -v.as_number() + 0.0;
  }

 private:
  node_ptr x_;
};

class iif_node : public node {
 public:
  iif_node(node_ptr cond, node_ptr a, node_ptr b)
      : node(a->kind == b->kind ? a->kind : vkind::none,
             cond->constant && a->constant && b->constant),
        c_(std::move(cond)),
        a_(std::move(a)),
        b_(std::move(b)) {}
  value eval(const eval_ctx& c) const override {
    return logic_of(c, *c_, "IIF()") ? a_->eval(c) : b_->eval(c);
  }

 private:
  node_ptr c_, a_, b_;
};

bool args_constant(const std::vector<node_ptr>& args);
// The kind letter of argument i (the last letter repeats; '*' when there are none).
char arg_letter(const builtin& b, size_t i);

class call_node : public node {
 public:
  call_node(const builtin& b, std::vector<node_ptr> args, vkind k)
      : node(k, b.pure && args_constant(args)), b_(b), args_(std::move(args)) {}

  value eval(const eval_ctx& c) const override {
    std::vector<value> vals;
    vals.reserve(args_.size());
    for (size_t i = 0; i < args_.size(); ++i) {
      vals.push_back(args_[i]->eval(c));
      if (!kind_fits(arg_letter(b_, i), vals.back().kind())) {
        eval_fail(c, std::string(b_.name) + "() argument " + std::to_string(i + 1) + " cannot be " +
                         kind_word(vals.back().kind()));
      }
    }
    return b_.fn(c, vals);
  }
  const builtin& fn() const { return b_; }
  const std::vector<node_ptr>& args() const { return args_; }

 private:
  const builtin& b_;
  std::vector<node_ptr> args_;
};

// A function the program supplies (options.function), asked at run time.
class user_call_node : public node {
 public:
  user_call_node(std::string name, std::vector<node_ptr> args)
      : node(vkind::none), name_(std::move(name)), args_(std::move(args)) {}
  value eval(const eval_ctx& c) const override {
    std::vector<value> vals;
    vals.reserve(args_.size());
    for (const auto& a : args_) vals.push_back(a->eval(c));
    if (c.options && c.options->function) {
      if (auto v = c.options->function(name_, vals)) return *v;
    }
    eval_fail(c, "unknown function " + name_ + "()");
  }

 private:
  std::string name_;
  std::vector<node_ptr> args_;
};

}  // namespace xb::expr_detail
