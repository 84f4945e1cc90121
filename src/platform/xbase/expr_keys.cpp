// Index keys of expressions: the key form of values, and the plan that appends the usual tag
// keys straight from the record.
#include "platform/xbase/expr_keys.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/xbase/error.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/expr_nodes.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/text.h"

namespace xb {

namespace expr_detail {

namespace {

// Turns expression results into the byte strings used as index keys. key_plan::of() splits a text
// expression at its '+' operators into segments and marks those that can be taken from the
// record's bytes; build() then appends the segments in order and evaluates the remaining ones. An
// empty plan tells the caller to evaluate the whole expression and hand the value to key_of(). The
// shortcuts must give the same bytes as evaluation would, or equal values would get different
// keys.
bool digit(char c) {
  return c >= '0' && c <= '9';
}

// Writes eight bytes, highest first, whose unsigned byte order is the numeric order. Positive
// numbers get the sign bit set, negative ones have all bits flipped: 1.0 (3FF0...) becomes
// BFF0..., -1.0 (BFF0...) becomes 400F..., and -2.0 (C000...) becomes 3FFF..., the lowest of the
// three.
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
      // Blanks fill the same 17 bytes as eight date characters plus nine digits of milliseconds,
      // and they sort before digits.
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
  // A blank field counts as 0. The width must be at least 1 here, which make_segment() ensures.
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
  // Refuses trailing characters, missing digits, leading zeros as in "007", and "-0"; a lone "0"
  // passes. Nothing has been appended at either refusal, so the caller can still write the whole
  // piece itself.
  if (i != raw.size() || nd == 0 || (raw[digits] == '0' && (nd > 1 || digits != b))) return false;
  size_t len = raw.size() - b;
  if (len > static_cast<size_t>(width)) return false;
  // A field holding "  42" with width 5 gives three blanks and "42".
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

}  // namespace

key_plan::segment key_plan::make_segment(const node* n) {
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
    // Fields of other types keep the default kind, general, and are evaluated.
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
    // Copying digits needs a constant whole width from 1 to 255 and no decimals. A width of 12.5
    // stays general, where int_arg() truncates it.
    if (!w || !d || *d != 0 || *w < 1 || *w > 255 || *w != std::trunc(*w)) return s;
    s.kind = segment::str_int;
    s.f = f->field();
    s.width = static_cast<int>(*w);
  }
  return s;
}

void key_plan::collect_segments(const node* n, std::vector<segment>& out) {
  auto b = dynamic_cast<const binary_node*>(n);
  // A '+' whose kind is not known to be text stays one piece and is evaluated whole. Left goes
  // before right to keep the byte order.
  if (b && b->op() == bop::add && b->kind == vkind::text) {
    collect_segments(b->left(), out);
    collect_segments(b->right(), out);
    return;
  }
  out.push_back(make_segment(n));
}

key_plan key_plan::of(const node* r) {
  key_plan p;
  if (r->kind == vkind::text) {
    collect_segments(r, p.segments_);
    // A single piece that needs evaluating gains nothing from the plan.
    if (p.segments_.size() == 1 && p.segments_[0].kind == segment::general) p.segments_.clear();
  } else if (auto f = as_field(r); f && f->field().type == ftype::date) {
    p.segments_.push_back(make_segment(r));
  }
  // This sum only sizes the reservation in build(); 16 is a rough allowance for evaluated pieces.
  for (const segment& sg : p.segments_) {
    p.size_ += sg.kind == segment::raw       ? sg.f.width
               : sg.kind == segment::dtos    ? 8
               : sg.kind == segment::str_int ? static_cast<size_t>(sg.width)
                                             : 16;
  }
  return p;
}

std::string key_plan::build(const eval_ctx& c) const {
  const char* record = c.record;
  std::string out;
  out.reserve(size_);
  for (const segment& s : segments_) {
    switch (s.kind) {
      case segment::raw:
        out.append(record + s.f.offset, s.f.width);
        break;
      case segment::dtos: {
        std::string_view raw(record + s.f.offset, 8);
        auto d = date::parse_dtos(raw);
        // Bytes that are no date become eight blanks, so the pieces behind keep their place in the
        // key.
        if (d && !d->empty()) {
          out.append(raw);
        } else {
          out.append(8, ' ');
        }
        break;
      }
      case segment::str_int:
        if (!append_str_int(out, raw_field(s.f, record), s.width)) {
          out += xb::str(decode_field(s.f, record).as_number(), s.width, 0);
        }
        break;
      case segment::general: {
        value v;
        try {
          v = s.n->eval(c);
        } catch (const xbase_error& e) {
          // A wrong_type error is raised again as bad_expression, so that it names the expression;
          // other errors pass unchanged.
          if (e.code() == errc::wrong_type) eval_fail(c, e.reason());
          throw;
        }
        // A piece's kind may be known only at run time, so it is checked before as_text().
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

}  // namespace expr_detail

std::string key_of(const value& v) {
  std::string out;
  expr_detail::append_key(out, v);
  return out;
}

}  // namespace xb
