#include "platform/xbase/expr.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/xbase/error.h"
#include "platform/xbase/expr_internal.h"
#include "platform/xbase/text.h"

namespace xb {

using namespace expr_detail;

namespace {

// ---- tokens

enum class tok {
  end,
  number,
  text,
  date_lit,  // {^yyyy-mm-dd}, {dd.mm.yyyy}, {} (value ready in token::val)
  name,      // with an optional alias ("m.name", "chart->fixtn")
  logic,     // .T. .F. .Y. .N.
  op,        // operators and punctuation, spelt in token::s (upper case for words)
};

struct token {
  tok type = tok::end;
  std::string s;      // name, operator, or the text of a literal
  std::string alias;  // for names; upper case
  value val;          // literals
  size_t pos = 0;     // offset in the expression
};

bool name_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool name_char(char c) {
  return name_start(c) || (c >= '0' && c <= '9');
}
bool digit(char c) {
  return c >= '0' && c <= '9';
}

class compile_error : public std::exception {
 public:
  compile_error(std::string why, size_t pos) : why_(std::move(why)), pos_(pos) {}
  const std::string& why() const { return why_; }
  size_t pos() const { return pos_; }

 private:
  std::string why_;
  size_t pos_;
};

class lexer {
 public:
  explicit lexer(std::string_view s) : s_(s) {}

  std::vector<token> run() {
    std::vector<token> out;
    for (;;) {
      skip_blanks();
      token t;
      t.pos = i_;
      if (i_ >= s_.size()) {
        out.push_back(t);
        return out;
      }
      char c = s_[i_];
      if (digit(c) || (c == '.' && i_ + 1 < s_.size() && digit(s_[i_ + 1]))) {
        lex_number(t);
      } else if (c == '\'' || c == '"' || c == '[') {
        lex_text(t, c == '[' ? ']' : c);
      } else if (c == '{') {
        lex_date(t);
      } else if (c == '.') {
        lex_dot_word(t);
      } else if (name_start(c)) {
        lex_name(t);
      } else {
        lex_operator(t);
      }
      out.push_back(std::move(t));
    }
  }

 private:
  void skip_blanks() {
    while (i_ < s_.size() &&
           (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) {
      ++i_;
    }
  }

  void lex_number(token& t) {
    size_t b = i_;
    while (i_ < s_.size() && digit(s_[i_])) ++i_;
    if (i_ < s_.size() && s_[i_] == '.' && i_ + 1 < s_.size() && digit(s_[i_ + 1])) {
      ++i_;
      while (i_ < s_.size() && digit(s_[i_])) ++i_;
    }
    t.type = tok::number;
    t.s = std::string(s_.substr(b, i_ - b));
    t.val = std::strtod(t.s.c_str(), nullptr);
  }

  void lex_text(token& t, char close) {
    size_t b = ++i_;
    while (i_ < s_.size() && s_[i_] != close) ++i_;
    if (i_ >= s_.size()) throw compile_error("the text is not closed", t.pos);
    t.type = tok::text;
    t.s = std::string(s_.substr(b, i_ - b));
    t.val = t.s;
    ++i_;
  }

  void lex_date(token& t) {
    size_t close = s_.find('}', i_);
    if (close == std::string_view::npos) throw compile_error("the date is not closed", t.pos);
    std::string_view in = trim(s_.substr(i_ + 1, close - i_ - 1));
    i_ = close + 1;
    t.type = tok::date_lit;
    if (in.empty() || in == "^" || is_blank_mask(in)) {
      t.val = date();
      return;
    }
    if (in[0] == '^') {
      // {^yyyy-mm-dd[ hh:mm[:ss]]}
      in.remove_prefix(1);
      if (auto v = caret_literal(in)) {
        t.val = *v;
        return;
      }
    } else if (auto d = date::parse(in)) {
      t.val = *d;
      return;
    } else if (auto dt = datetime::parse(in)) {
      t.val = *dt;
      return;
    }
    throw compile_error("'{" + std::string(in) + "}' is not a date", t.pos);
  }

  // "yyyy-mm-dd" (also with '/' or '.'), optionally followed by " hh:mm" or " hh:mm:ss".
  static std::optional<value> caret_literal(std::string_view s) {
    size_t p = 0;
    int part[6] = {0, 0, 0, 0, 0, 0};
    int parts = 0;
    for (; parts < 6; ++parts) {
      size_t b = p;
      while (p < s.size() && digit(s[p]) && p - b < 4)
        part[parts] = part[parts] * 10 + (s[p++] - '0');
      if (p == b) return std::nullopt;
      if (p == s.size()) {
        ++parts;
        break;
      }
      char sep = s[p];
      bool date_sep = sep == '-' || sep == '/' || sep == '.';
      if ((parts < 2 && !date_sep) || (parts == 2 && sep != ' ') || (parts > 2 && sep != ':')) {
        return std::nullopt;
      }
      ++p;
      while (parts == 2 && p < s.size() && s[p] == ' ') ++p;
    }
    if (p != s.size()) return std::nullopt;
    if (parts == 3) {
      date d = date::from_ymd(part[0], part[1], part[2]);
      return d.empty() ? std::nullopt : std::optional<value>(d);
    }
    if (parts < 5) return std::nullopt;
    datetime t = datetime::from_parts(part[0], part[1], part[2], part[3], part[4], part[5]);
    return t.empty() ? std::nullopt : std::optional<value>(t);
  }

  static bool is_blank_mask(std::string_view s) {
    for (char c : s) {
      if (c != ' ' && c != '.' && c != '/' && c != '-' && c != ':' && c != '^') return false;
    }
    return true;
  }

  // .T. .F. .Y. .N. .AND. .OR. .NOT. at i_ (which holds the dot); empty when none.
  std::string dot_word_at(size_t at) const {
    size_t j = at + 1;
    while (j < s_.size() && name_char(s_[j])) ++j;
    if (j >= s_.size() || s_[j] != '.') return {};
    std::string w = upper(s_.substr(at + 1, j - at - 1));
    if (w == "T" || w == "F" || w == "Y" || w == "N" || w == "AND" || w == "OR" || w == "NOT") {
      return w;
    }
    return {};
  }

  void lex_dot_word(token& t) {
    std::string w = dot_word_at(i_);
    if (w.empty()) throw compile_error("unexpected '.'", t.pos);
    i_ += w.size() + 2;
    if (w.size() == 1) {
      t.type = tok::logic;
      t.val = (w == "T" || w == "Y");
    } else {
      t.type = tok::op;
      t.s = w;
    }
  }

  void lex_name(token& t) {
    std::string first = read_word();
    // An alias before '.' or '->' belongs to the name; ".AND." and friends after a name do not.
    bool aliased = false;
    if (i_ < s_.size() && s_[i_] == '.' && dot_word_at(i_).empty() && i_ + 1 < s_.size() &&
        name_start(s_[i_ + 1])) {
      ++i_;
      aliased = true;
    } else {
      size_t after = i_;
      while (after < s_.size() && s_[after] == ' ') ++after;
      if (after + 1 < s_.size() && s_[after] == '-' && s_[after + 1] == '>') {
        i_ = after + 2;
        skip_blanks();
        if (i_ >= s_.size() || !name_start(s_[i_])) {
          throw compile_error("a field name must follow '->'", i_);
        }
        aliased = true;
      }
    }
    t.type = tok::name;
    if (aliased) {
      t.alias = upper(first);
      t.s = read_word();
    } else {
      t.s = std::move(first);
    }
  }

  std::string read_word() {
    size_t b = i_;
    while (i_ < s_.size() && name_char(s_[i_])) ++i_;
    return std::string(s_.substr(b, i_ - b));
  }

  void lex_operator(token& t) {
    static const char* const ops[] = {"**", "==", "<>", "<=", ">=", "!=", "+", "-", "*", "/", "%",
                                      "^",  "=",  "<",  ">",  "#",  "$",  "!", "(", ")", ","};
    for (const char* op : ops) {
      size_t n = std::strlen(op);
      if (s_.substr(i_, n) == op) {
        t.type = tok::op;
        t.s = op;
        i_ += n;
        return;
      }
    }
    throw compile_error(std::string("unexpected '") + s_[i_] + "'", t.pos);
  }

  std::string_view s_;
  size_t i_ = 0;
};

// ---- nodes

class const_node : public node {
 public:
  explicit const_node(value v) : node(v.kind(), true), v_(std::move(v)) {}
  value eval(const eval_ctx&) const override { return v_; }
  const value& get() const { return v_; }

 private:
  value v_;
};

vkind field_kind(ftype t) {
  switch (t) {
    case ftype::character:
    case ftype::memo:
    case ftype::general:
    case ftype::nullflags:
      return vkind::text;
    case ftype::numeric:
    case ftype::floating:
    case ftype::integer:
    case ftype::currency:
    case ftype::double_:
      return vkind::number;
    case ftype::date:
      return vkind::date;
    case ftype::datetime:
      return vkind::datetime;
    case ftype::logical:
      return vkind::logic;
  }
  return vkind::none;
}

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

const char* bop_text(bop o) {
  static const char* const names[] = {"+",  "-",  "*", "/", "%",  "^",  "=",
                                      "==", "<>", "<", ">", "<=", ">=", "$"};
  return names[static_cast<int>(o)];
}

bool is_comparison(bop o) {
  return o >= bop::eq;
}

bool is_moment(vkind k) {
  return k == vkind::date || k == vkind::datetime;
}

// The result kind of a binary operator on operands of these kinds; none when they do not go
// together (both kinds must be known).
std::optional<vkind> binary_kind(bop o, vkind a, vkind b) {
  using K = vkind;
  switch (o) {
    case bop::add:
      if (a == K::text && b == K::text) return K::text;
      if (a == K::number && b == K::number) return K::number;
      if (a == K::date && b == K::number) return K::date;
      if (a == K::number && b == K::date) return K::date;
      if (a == K::datetime && b == K::number) return K::datetime;
      if (a == K::number && b == K::datetime) return K::datetime;
      return std::nullopt;
    case bop::sub:
      if (a == K::text && b == K::text) return K::text;
      if (a == K::number && b == K::number) return K::number;
      if (a == K::date && b == K::number) return K::date;
      if (a == K::datetime && b == K::number) return K::datetime;
      if (a == K::date && b == K::date) return K::number;
      if (a == K::datetime && b == K::datetime) return K::number;
      return std::nullopt;
    case bop::mul:
    case bop::div:
    case bop::mod:
    case bop::pow:
      if (a == K::number && b == K::number) return K::number;
      return std::nullopt;
    case bop::contains:
      if (a == K::text && b == K::text) return K::logic;
      return std::nullopt;
    default:
      if (a == b && a != K::none) return K::logic;
      if (is_moment(a) && is_moment(b)) return K::logic;
      return std::nullopt;
  }
}

[[noreturn]] void operands_fail(const eval_ctx& c, bop o, vkind a, vkind b) {
  eval_fail(c, std::string("operator ") + bop_text(o) + " does not take " + kind_word(a) + " and " +
                   kind_word(b));
}

// Days added to a date; the result must stay inside years 1 to 9999.
date shift_days(const eval_ctx& c, date d, double days) {
  if (d.empty()) return d;
  double jd = d.julian() + std::trunc(days);
  if (!(jd >= date::from_ymd(1, 1, 1).julian() && jd <= date::from_ymd(9999, 12, 31).julian())) {
    eval_fail(c, "the date falls outside the years 1 to 9999");
  }
  return date::from_julian(static_cast<int32_t>(jd));
}

value apply_binary(const eval_ctx& c, bop o, const value& a, const value& b) {
  vkind ka = a.kind(), kb = b.kind();
  if (!binary_kind(o, ka, kb)) operands_fail(c, o, ka, kb);
  switch (o) {
    case bop::add:
      if (ka == vkind::text) return a.as_text() + b.as_text();
      if (ka == vkind::number && kb == vkind::number) return a.as_number() + b.as_number();
      if (ka == vkind::date) return shift_days(c, a.as_date(), b.as_number());
      if (kb == vkind::date) return shift_days(c, b.as_date(), a.as_number());
      if (ka == vkind::datetime) return a.as_datetime().plus_seconds(b.as_number());
      return b.as_datetime().plus_seconds(a.as_number());
    case bop::sub:
      if (ka == vkind::text) {
        // The blanks trailing a move to the end of the result.
        const std::string& s = a.as_text();
        std::string_view kept = trim_right(s);
        std::string r(kept);
        r += b.as_text();
        r.append(s.size() - kept.size(), ' ');
        return r;
      }
      if (ka == vkind::number) return a.as_number() - b.as_number();
      if (ka == vkind::date && kb == vkind::number)
        return shift_days(c, a.as_date(), -b.as_number());
      if (ka == vkind::date) return static_cast<double>(a.as_date() - b.as_date());
      if (kb == vkind::number) return a.as_datetime().plus_seconds(-b.as_number());
      return a.as_datetime().seconds_since(b.as_datetime());
    case bop::mul:
      return a.as_number() * b.as_number();
    case bop::div:
      if (b.as_number() == 0) eval_fail(c, "division by zero");
      return a.as_number() / b.as_number();
    case bop::mod: {
      double x = a.as_number(), y = b.as_number();
      if (y == 0) eval_fail(c, "division by zero");
      return x - y * std::floor(x / y);
    }
    case bop::pow:
      return std::pow(a.as_number(), b.as_number());
    case bop::contains: {
      const std::string& needle = a.as_text();
      return !needle.empty() && b.as_text().find(needle) != std::string::npos;
    }
    case bop::eq:
      return values_equal(c, a, b, c.options && c.options->exact);
    case bop::ne:
      return !values_equal(c, a, b, c.options && c.options->exact);
    case bop::eeq:
      if (ka == vkind::text) return a.as_text() == b.as_text();
      return values_order(c, a, b) == 0;
    case bop::lt:
      return values_order(c, a, b) < 0;
    case bop::gt:
      return values_order(c, a, b) > 0;
    case bop::le:
      return values_order(c, a, b) <= 0;
    case bop::ge:
      return values_order(c, a, b) >= 0;
  }
  return value();
}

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

bool logic_of(const eval_ctx& c, const node& n, const char* op) {
  value v = n.eval(c);
  if (v.kind() != vkind::logic) {
    eval_fail(c, std::string(op) + " takes logical values, not " + kind_word(v.kind()));
  }
  return v.as_logic();
}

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

bool args_constant(const std::vector<node_ptr>& args) {
  for (const auto& a : args) {
    if (!a->constant) return false;
  }
  return true;
}

char arg_letter(const builtin& b, size_t i) {
  size_t n = std::strlen(b.arg_kinds);
  if (n == 0) return '*';
  return b.arg_kinds[i < n ? i : n - 1];
}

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

// ---- parser

class parser {
 public:
  parser(std::vector<token> toks, const compile_options& o) : t_(std::move(toks)), o_(o) {}

  node_ptr run() {
    node_ptr n = parse_or();
    if (peek().type != tok::end) fail("unexpected " + describe(peek()));
    return n;
  }

 private:
  const token& peek() const { return t_[i_]; }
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
    if (peek().type == tok::op && peek().s == w) return true;
    if (peek().type != tok::name || !peek().alias.empty() || upper(peek().s) != w) return false;
    const token& next = t_[i_ + 1 < t_.size() ? i_ + 1 : i_];
    return !(next.type == tok::op && next.s == "(");
  }

  node_ptr fold(node_ptr n) {
    if (!n->constant || dynamic_cast<const_node*>(n.get())) return n;
    try {
      eval_ctx c;
      c.options = &o_;
      static const std::string none;
      c.text = &none;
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
      node_ptr x = parse_not();
      need_logic(*x, "NOT", pos);
      return fold(std::make_unique<not_node>(std::move(x)));
    }
    return parse_comparison();
  }

  void need_logic(const node& n, const char* op, size_t pos) const {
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
    while (auto o = comparison_op()) {
      size_t pos = take().pos;
      l = binary(*o, std::move(l), parse_additive(), pos);
    }
    return l;
  }

  node_ptr parse_additive() {
    node_ptr l = parse_multiplicative();
    while (is_op("+") || is_op("-")) {
      const token& t = take();
      bop o = t.s == "+" ? bop::add : bop::sub;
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
      if (!minus) return x;
      return fold(std::make_unique<negate_node>(std::move(x)));
    }
    return parse_power();
  }

  node_ptr parse_power() {
    node_ptr l = parse_primary();
    while (is_op("^") || is_op("**")) {
      size_t pos = take().pos;
      node_ptr r;
      if (is_op("-") || is_op("+")) {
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
      int idx = o_.fields->find(t.s);
      if (idx >= 0)
        field = std::make_unique<field_node>((*o_.fields)[static_cast<size_t>(idx)], idx);
    }
    bool m_name = t.alias == "M";
    if (field && !(m_name && o_.variable)) return field;
    if (o_.variable) {
      std::string name = m_name || t.alias.empty() ? upper(t.s) : t.alias + "." + upper(t.s);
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
    if (name == "IIF" || name == "IF") {
      if (args.size() != 3) fail_at("IIF() takes 3 arguments", t.pos);
      need_logic(*args[0], "IIF()", t.pos);
      return fold(
          std::make_unique<iif_node>(std::move(args[0]), std::move(args[1]), std::move(args[2])));
    }
    const builtin* b = find_builtin(name);
    if (!b) {
      if (!o_.function) fail_at("unknown function " + name + "()", t.pos);
      return std::make_unique<user_call_node>(std::move(name), std::move(args));
    }
    int n = static_cast<int>(args.size());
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

// ---- keys

// One piece of a text key, appended straight from the record where the shape allows.
struct segment {
  enum kind_t { raw, dtos, str_int, general } kind = general;
  field_def f;
  int width = 0;
  const node* n = nullptr;
};

void append_number_key(std::string& out, double n) {
  if (n == 0) n = 0;  // -0 and 0 are one key
  uint64_t bits;
  std::memcpy(&bits, &n, sizeof bits);
  bits = (bits & 0x8000000000000000ULL) ? ~bits : bits | 0x8000000000000000ULL;
  for (int i = 7; i >= 0; --i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void append_key(std::string& out, const value& v) {
  switch (v.kind()) {
    case vkind::none:
      break;
    case vkind::text:
      out += v.as_text();
      break;
    case vkind::number:
      append_number_key(out, v.as_number());
      break;
    case vkind::date:
      out += v.as_date().dtos();
      break;
    case vkind::datetime: {
      datetime t = v.as_datetime();
      if (t.empty()) {
        out.append(17, ' ');
      } else {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%09d", static_cast<int>(t.ms()));
        out += t.day().dtos();
        out += buf;
      }
      break;
    }
    case vkind::logic:
      out += v.as_logic() ? 'T' : 'F';
      break;
  }
}

// STR() of an N field holding a whole number: the stored digits are the answer when they are
// written the usual way (right-aligned, no leading zeros); anything else takes the long road.
bool append_str_int(std::string& out, std::string_view raw, int width) {
  size_t i = 0;
  while (i < raw.size() && raw[i] == ' ') ++i;
  if (i == raw.size()) {
    out.append(static_cast<size_t>(width - 1), ' ');
    out += '0';
    return true;
  }
  size_t b = i;
  if (raw[i] == '-') ++i;
  size_t digits = i;
  while (i < raw.size() && digit(raw[i])) ++i;
  size_t nd = i - digits;
  if (i != raw.size() || nd == 0 || (raw[digits] == '0' && (nd > 1 || digits != b))) return false;
  size_t len = raw.size() - b;
  if (len > static_cast<size_t>(width)) return false;
  out.append(static_cast<size_t>(width) - len, ' ');
  out.append(raw.substr(b));
  return true;
}

const field_node* as_field(const node* n) {
  return dynamic_cast<const field_node*>(n);
}

std::optional<double> constant_number(const node* n) {
  auto c = dynamic_cast<const const_node*>(n);
  if (!c || c->get().kind() != vkind::number) return std::nullopt;
  return c->get().as_number();
}

segment make_segment(const node* n) {
  segment s;
  s.n = n;
  if (auto f = as_field(n)) {
    if (f->field().type == ftype::character) {
      s.kind = segment::raw;
      s.f = f->field();
    } else if (f->field().type == ftype::date) {
      s.kind = segment::dtos;
      s.f = f->field();
    }
    return s;
  }
  auto call = dynamic_cast<const call_node*>(n);
  if (!call) return s;
  const auto& args = call->args();
  std::string_view name = call->fn().name;
  if (name == "DTOS") {
    auto f = as_field(args[0].get());
    if (f && f->field().type == ftype::date) {
      s.kind = segment::dtos;
      s.f = f->field();
    }
  } else if (name == "STR") {
    auto f = as_field(args[0].get());
    if (!f || (f->field().type != ftype::numeric && f->field().type != ftype::floating) ||
        f->field().decimals != 0) {
      return s;
    }
    auto w = args.size() > 1 ? constant_number(args[1].get()) : std::optional<double>(10);
    auto d = args.size() > 2 ? constant_number(args[2].get()) : std::optional<double>(0);
    if (!w || !d || *d != 0 || *w < 1 || *w > 255 || *w != std::trunc(*w)) return s;
    s.kind = segment::str_int;
    s.f = f->field();
    s.width = static_cast<int>(*w);
  }
  return s;
}

void collect_segments(const node* n, std::vector<segment>& out) {
  auto b = dynamic_cast<const binary_node*>(n);
  if (b && b->op() == bop::add && b->kind == vkind::text) {
    collect_segments(b->left(), out);
    collect_segments(b->right(), out);
    return;
  }
  out.push_back(make_segment(n));
}

}  // namespace

// ---- expression

struct expression::impl {
  std::string text;
  compile_options options;
  node_ptr root;
  // Pieces of the key; empty when the key is simply key_of(eval()).
  std::vector<segment> segments;
  size_t key_size = 0;  // what the pieces usually add up to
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
  im->options.fields = nullptr;  // the structure is read now and not kept
  try {
    if (is_blank(text)) throw compile_error("the expression is empty", 0);
    parser p(lexer(text).run(), options);
    im->root = p.run();
  } catch (const compile_error& e) {
    throw xbase_error(errc::bad_expression, "",
                      "cannot compile '" + im->text + "': " + e.why() + " at position " +
                          std::to_string(e.pos()));
  }
  const node* r = im->root.get();
  if (r->kind == vkind::text) {
    collect_segments(r, im->segments);
    // A single piece that needs evaluating gains nothing from the plan.
    if (im->segments.size() == 1 && im->segments[0].kind == segment::general) im->segments.clear();
  } else if (auto f = as_field(r); f && f->field().type == ftype::date) {
    im->segments.push_back(make_segment(r));
  }
  for (const segment& sg : im->segments) {
    im->key_size += sg.kind == segment::raw       ? sg.f.width
                    : sg.kind == segment::dtos    ? 8
                    : sg.kind == segment::str_int ? static_cast<size_t>(sg.width)
                                                  : 16;
  }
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
  value v = eval(record, memos);
  if (v.kind() != vkind::logic) {
    eval_fail(eval_ctx{record, memos, &impl_->options, &impl_->text},
              std::string("gives ") + kind_word(v.kind()) + ", not a logical value");
  }
  return v.as_logic();
}

std::string expression::key(const char* record, const memo_source* memos) const {
  if (!impl_) no_expression();
  const auto& segs = impl_->segments;
  if (segs.empty() || !record) return key_of(eval(record, memos));
  std::string out;
  out.reserve(impl_->key_size);
  eval_ctx c{record, memos, &impl_->options, &impl_->text};
  for (const segment& s : segs) {
    switch (s.kind) {
      case segment::raw:
        out.append(record + s.f.offset, s.f.width);
        break;
      case segment::dtos: {
        std::string_view raw(record + s.f.offset, 8);
        auto d = date::parse_dtos(raw);
        if (d && !d->empty()) {
          out.append(raw);
        } else {
          out.append(8, ' ');
        }
        break;
      }
      case segment::str_int:
        if (!append_str_int(out, raw_field(s.f, record), s.width)) {
          out += str_text(decode_field(s.f, record).as_number(), s.width, 0);
        }
        break;
      case segment::general: {
        value v;
        try {
          v = s.n->eval(c);
        } catch (const xbase_error& e) {
          if (e.code() == errc::wrong_type) eval_fail(c, e.reason());
          throw;
        }
        if (v.kind() != vkind::text) {
          eval_fail(c, std::string("operator + does not take a text and ") + kind_word(v.kind()));
        }
        out += v.as_text();
        break;
      }
    }
  }
  return out;
}

vkind expression::result_kind() const {
  return impl_ ? impl_->root->kind : vkind::none;
}

const std::string& expression::text() const {
  static const std::string empty;
  return impl_ ? impl_->text : empty;
}

bool expression::valid() const {
  return impl_ != nullptr;
}

std::string key_of(const value& v) {
  std::string out;
  append_key(out, v);
  return out;
}

value eval_constant(std::string_view text) {
  return expression::compile(text).eval(nullptr);
}

}  // namespace xb
