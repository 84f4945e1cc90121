/*
 * Builds field descriptions and turns a list of them into a record layout. The factory functions
 * give type, width and decimals only; a constructor then passes its fields to layout, which
 * normalises names and widths and assigns the offsets. A layout that throws leaves no structure
 * behind, so find and has_memo work on fields that passed its checks. Both scan the fields in
 * order.
 */
#include "platform/xbase/structure.h"

#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace xb {

// ---- field_def

namespace {

// The offset and flags stay 0 here; the offset means nothing until a structure has laid the field
// out.
field_def make(std::string name, ftype type, uint16_t width, uint8_t decimals) {
  field_def f;
  f.name = std::move(name);
  f.type = type;
  f.width = width;
  f.decimals = decimals;
  return f;
}

}  // namespace

field_def field_def::c(std::string name, uint16_t width) {
  return make(std::move(name), ftype::character, width, 0);
}
field_def field_def::n(std::string name, uint16_t width, uint8_t decimals) {
  return make(std::move(name), ftype::numeric, width, decimals);
}
field_def field_def::d(std::string name) {
  return make(std::move(name), ftype::date, 8, 0);
}
field_def field_def::t(std::string name) {
  return make(std::move(name), ftype::datetime, 8, 0);
}
field_def field_def::l(std::string name) {
  return make(std::move(name), ftype::logical, 1, 0);
}
field_def field_def::m(std::string name) {
  return make(std::move(name), ftype::memo, 4, 0);
}
field_def field_def::g(std::string name) {
  return make(std::move(name), ftype::general, 4, 0);
}
field_def field_def::i(std::string name) {
  return make(std::move(name), ftype::integer, 4, 0);
}
field_def field_def::y(std::string name) {
  return make(std::move(name), ftype::currency, 8, 4);
}
field_def field_def::b(std::string name, uint8_t decimals) {
  return make(std::move(name), ftype::double_, 8, decimals);
}
field_def field_def::f(std::string name, uint16_t width, uint8_t decimals) {
  return make(std::move(name), ftype::floating, width, decimals);
}

// ---- structure

structure::structure(std::initializer_list<field_def> fields) : fields_(fields) {
  layout(names::unique);
}

structure::structure(std::vector<field_def> fields) : fields_(std::move(fields)) {
  layout(names::unique);
}

structure::structure(std::vector<field_def> fields, names n) : fields_(std::move(fields)) {
  layout(n);
}

// Each field starts where the one before ends, so widths must be settled before offsets are added
// up. C(20), N(12,2), D gives offsets 1, 21 and 33 and a record length of 41.
void structure::layout(names n) {
  uint32_t offset = 1;
  for (size_t i = 0; i < fields_.size(); ++i) {
    field_def& f = fields_[i];
    f.name = upper(f.name);
    if (f.name.empty() || f.name.size() > 10) {
      throw xbase_error(errc::invalid, "",
                        "field name '" + f.name + "' must have 1 to 10 characters");
    }
    // Earlier names are already upper-cased, so this exact comparison also catches names differing
    // only in case, such as "Name" and "NAME".
    for (size_t j = 0; j < i; ++j) {
      if (fields_[j].name != f.name) continue;
      if (n == names::unique) {
        throw xbase_error(errc::invalid, "", "field name '" + f.name + "' appears twice");
      }
      repeats_names_ = true;
    }
    switch (f.type) {
      case ftype::date:
      case ftype::datetime:
      case ftype::currency:
      case ftype::double_:
        f.width = 8;
        break;
      case ftype::logical:
        f.width = 1;
        break;
      case ftype::integer:
        f.width = 4;
        break;
      case ftype::memo:
      case ftype::general:
        // Older files keep the block number as 10 ASCII digits; anything else is binary.
        if (f.width != 10) f.width = 4;
        break;
      // Character, numeric, floating and null-flags fields keep the width they came with.
      default:
        break;
    }
    if (f.type == ftype::currency) f.decimals = 4;
    f.offset = offset;
    offset += f.width;
  }
  record_length_ = offset;
}

int structure::find(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    const field_def& f = fields_[i];
    // Equal lengths let the loop below index both names by k, and keep "NAM" from matching "NAME".
    if (f.type == ftype::nullflags || f.name.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < name.size() && same; ++k) {
      char c = name[k];
      // Only the caller's letter needs folding, as layout stored the field's name in upper case.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = c == f.name[k];
    }
    if (same) return static_cast<int>(i);
  }
  return -1;
}

bool structure::has_memo() const {
  for (const auto& f : fields_) {
    if (f.is_memo()) return true;
  }
  return false;
}

}  // namespace xb
