// What the nodes of the evaluation tree compute: the operators' kinds and results.
#include "platform/xbase/expr_nodes.h"

#include <cmath>
#include <cstring>

#include "platform/xbase/text.h"

namespace xb::expr_detail {

// Settles which kinds an operator takes and what it yields, and computes its value. binary_kind
// holds the table of allowed pairs and is used twice: by the parser when both kinds are known, and
// by apply_binary on the actual values, which catches operands whose kind shows only at run time.
// apply_binary then reads its operands on the strength of that answer, so a pair added to the
// table needs a matching branch there. Failures leave through eval_fail with the evaluation
// context.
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

const char* bop_text(bop o) {
  // Indexed by the value of bop, so the order must follow the enum: eq is 6 and finds "=",
  // contains is 13 and finds "$".
  static const char* const names[] = {"+",  "-",  "*", "/", "%",  "^",  "=",
                                      "==", "<>", "<", ">", "<=", ">=", "$"};
  return names[static_cast<int>(o)];
}

namespace {

bool is_moment(vkind k) {
  return k == vkind::date || k == vkind::datetime;
}

}  // namespace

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
    // Unlike addition, the order matters here: a date less a number is a date, but a number less a
    // date has no meaning. Two dates give a number, while a date and a datetime do not mix.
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
    // The comparisons land here. Both sides must be of one known kind, except that a date may be
    // compared with a datetime.
    default:
      if (a == b && a != K::none) return K::logic;
      if (is_moment(a) && is_moment(b)) return K::logic;
      return std::nullopt;
  }
}

namespace {

[[noreturn]] void operands_fail(const eval_ctx& c, bop o, vkind a, vkind b) {
  eval_fail(c, std::string("operator ") + bop_text(o) + " does not take " + kind_word(a) + " and " +
                   kind_word(b));
}

// Days added to a date; the result must stay inside years 1 to 9999.
date shift_days(const eval_ctx& c, date d, double days) {
  if (d.empty()) return d;
  // The fraction is dropped toward zero: 1.9 adds one day and -1.9 takes one off.
  double jd = d.julian() + std::trunc(days);
  // Tested as a double before the cast, so a huge count cannot overflow int32_t. Written as a
  // negated range so that NaN, which fails both comparisons, is refused too.
  if (!(jd >= date::from_ymd(1, 1, 1).julian() && jd <= date::from_ymd(9999, 12, 31).julian())) {
    eval_fail(c, "the date falls outside the years 1 to 9999");
  }
  return date::from_julian(static_cast<int32_t>(jd));
}

}  // namespace

value apply_binary(const eval_ctx& c, bop o, const value& a, const value& b) {
  vkind ka = a.kind(), kb = b.kind();
  if (!binary_kind(o, ka, kb)) operands_fail(c, o, ka, kb);
  switch (o) {
    case bop::add:
      // The kind check above lets text pair only with text, so looking at ka is enough here and in
      // the subtraction.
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
        // "AB  " - "C" gives "ABC  ": the length is still the sum of both operands.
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
      // Flooring gives the result the sign of the divisor: -7 % 3 is -7 - 3 * -3 = 2, and 7 % -3
      // is -2. std::fmod would follow the dividend instead.
      return x - y * std::floor(x / y);
    }
    case bop::pow:
      return std::pow(a.as_number(), b.as_number());
    case bop::contains: {
      const std::string& needle = a.as_text();
      // The left operand is sought in the right one. An empty needle counts as not found, though
      // find() would report it at position 0.
      return !needle.empty() && b.as_text().find(needle) != std::string::npos;
    }
    case bop::eq:
      return values_equal(c, a, b, c.options && c.options->exact);
    case bop::ne:
      return !values_equal(c, a, b, c.options && c.options->exact);
    case bop::eeq:
      // For texts == compares whole strings, length included, whatever the exact option says.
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

bool logic_of(const eval_ctx& c, const node& n, const char* op) {
  value v = n.eval(c);
  // The parser lets operands of kind none through, so a variable's or user function's value is
  // checked here.
  if (v.kind() != vkind::logic) {
    eval_fail(c, std::string(op) + " takes logical values, not " + kind_word(v.kind()));
  }
  return v.as_logic();
}

// An empty list counts as constant, so a pure built-in called without arguments can be folded.
bool args_constant(const std::vector<node_ptr>& args) {
  for (const auto& a : args) {
    if (!a->constant) return false;
  }
  return true;
}

char arg_letter(const builtin& b, size_t i) {
  size_t n = std::strlen(b.arg_kinds);
  if (n == 0) return '*';
  // With two letters, arguments 0 and 1 get their own and argument 5 gets the second.
  return b.arg_kinds[i < n ? i : n - 1];
}

}  // namespace xb::expr_detail
