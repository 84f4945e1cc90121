#pragma once
// Named variables saved to and restored from a file: the settings and the per-user files.
//
// Our file form (what save writes): a magic first line, then one entry per variable, then an
// end line that carries the count, so a file cut short anywhere is noticed:
//
//   KELT-MEMVARS 1\n
//   <type> <name> <length>\n<length payload bytes>\n     (once per variable)
//   END <count>\n
//
// type is C (text), N (number), D (date) or L (logic); name is upper case, any length, no
// blanks or control bytes; length is the decimal byte count of the payload, so texts may hold
// any byte (CR, LF, NUL, 0x1A ...) unescaped. Payloads: C the raw Windows-1252 bytes; N the
// shortest decimal that reads back to the same double ("-0", "0.1", "1e+15", "inf", "nan");
// D "yyyymmdd", or eight blanks for the empty date; L "T" or "F".
//
// restore also reads the classic binary variable file of the xBase platform, so the settings
// of an earlier installation carry over: per variable a 32-byte header (name NUL-padded in
// bytes 0..10, type byte at 11 with or without the high bit, length at 16, decimals at 17,
// for texts bytes 16..17 a little-endian length that counts the closing NUL) and then the
// data (text bytes, an 8-byte double, an 8-byte double Julian day with 0 for empty, or one
// logic byte); 0x1A or the end of the file ends the list. A longer name is kept after the
// header as a 2-byte little-endian length and the name, with the name field left empty.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/value.h"

namespace memvars {

// A set of named values of kind text, number, date or logic; names ignore case (kept upper
// case) and may be of any length.
class set {
 public:
  using map_type = std::map<std::string, xb::value, std::less<>>;

  // Adds or replaces. Throws xb::xbase_error(invalid) for a name that is empty or holds a blank
  // or a control byte, and (wrong_type) for a value that is none or a date-time.
  void put(std::string_view name, xb::value v);
  // nullptr when the set has no such name.
  const xb::value* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  // Throws xb::xbase_error(not_found) naming the variable when it is missing.
  const xb::value& get(std::string_view name) const;
  bool erase(std::string_view name);
  void clear() { vars_.clear(); }

  // Every value of other replaces the one of the same name here; the rest stay.
  void merge(const set& other);

  size_t size() const { return vars_.size(); }
  bool empty() const { return vars_.empty(); }
  // In order of the upper-case names.
  map_type::const_iterator begin() const { return vars_.begin(); }
  map_type::const_iterator end() const { return vars_.end(); }

  bool operator==(const set&) const = default;

  // The name as the set keeps it: ASCII letters upper-cased.
  static std::string normal_name(std::string_view name);

 private:
  map_type vars_;
};

struct save_options {
  // Only variables whose names begin with this (ignoring case) are written; empty: all.
  std::string_view prefix;
  // Called when the new file is written and flushed, just before it replaces the old one. Tests
  // throw from here to stand for a crash or a failing disk at the worst moment.
  std::function<void(const std::string& new_file)> before_replace;
};

// Writes the whole file anew: into a new file beside the old one, flushed to the disk, then
// renamed over it, so a failure at any point leaves the old file whole (the new file is
// removed when the failure lets us). Throws xb::xbase_error: io (with the system's reason),
// invalid (a date outside the years 1..9999).
void save(const std::string& path, const set& vars, std::string_view prefix = {});
void save(const std::string& path, const set& vars, const save_options& options);

// Reads a file of either form into a new set; nullopt when the file does not exist. Throws
// xb::xbase_error(damaged) naming the file and what is wrong, or io when it cannot be read.
std::optional<set> read(const std::string& path);

// Additive restore: each value in the file replaces the one in vars, values missing from the
// file keep theirs. Returns false, leaving vars as it was, when the file does not exist, so the
// caller can apply its defaults. A damaged file throws (as read) and changes nothing in vars.
bool restore(const std::string& path, set& vars);

}  // namespace memvars
