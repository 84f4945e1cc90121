#pragma once
// The structure of a table: its fields in order, with xBase types, widths and decimals.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/field_codec.h"  // every reader of a structure reads its fields
#include "platform/xbase/value.h"

namespace xb {

// Field type letters as the files store them.
enum class ftype : char {
  character = 'C',
  numeric = 'N',
  floating = 'F',
  date = 'D',
  logical = 'L',
  memo = 'M',
  general = 'G',
  datetime = 'T',
  integer = 'I',
  currency = 'Y',
  double_ = 'B',
  nullflags = '0',  // the hidden _NullFlags column; read, never shown as a field
};

struct field_def {
  std::string name;  // upper case, at most 10 characters
  ftype type = ftype::character;
  uint16_t width = 0;  // bytes in the record; C may exceed 255 (stored in width+decimals)
  uint8_t decimals = 0;
  uint8_t flags = 0;    // descriptor flags byte (0x01 system, 0x02 nullable, 0x04 binary)
  uint32_t offset = 0;  // position in the record, the deleted flag being byte 0

  // The usual ways of declaring one: C(20), N(12,2), D, T, L, M ...
  static field_def c(std::string name, uint16_t width);
  static field_def n(std::string name, uint16_t width, uint8_t decimals = 0);
  static field_def d(std::string name);
  static field_def t(std::string name);
  static field_def l(std::string name);
  static field_def m(std::string name);
  static field_def g(std::string name);
  static field_def i(std::string name);
  static field_def y(std::string name);
  static field_def b(std::string name, uint8_t decimals = 0);
  static field_def f(std::string name, uint16_t width, uint8_t decimals = 0);

  bool is_memo() const { return type == ftype::memo || type == ftype::general; }
};

class structure {
 public:
  structure() = default;
  // Names are upper-cased (1 to 10 characters, no two alike, else xbase_error(invalid)) and
  // offsets computed; widths of fixed types (D 8, T 8, L 1, I 4, Y 8, B 8, M and G 4) are set
  // whatever was given, except that M and G keep a width of 10 (older files' ASCII block
  // numbers).
  structure(std::initializer_list<field_def> fields);
  explicit structure(std::vector<field_def> fields);
  // A structure read from a file: other programs write tables whose field names repeat, and
  // those are kept (a lookup by name finds the first; the others are reached by position).
  enum class names { unique, as_stored };
  structure(std::vector<field_def> fields, names n);

  const std::vector<field_def>& fields() const { return fields_; }
  size_t size() const { return fields_.size(); }
  const field_def& operator[](size_t i) const { return fields_[i]; }
  // Case-insensitive; -1 when the table has no such field. The hidden _NullFlags column is
  // not found by name.
  int find(std::string_view name) const;
  // Bytes per record, the deleted flag included.
  uint32_t record_length() const { return record_length_; }
  bool has_memo() const;
  // Whether two fields share a name (only in a structure read as stored).
  bool repeats_names() const { return repeats_names_; }

 private:
  void layout(names n);
  std::vector<field_def> fields_;
  uint32_t record_length_ = 1;
  bool repeats_names_ = false;
};

}  // namespace xb
