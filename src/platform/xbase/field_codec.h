#pragma once
// The field codec: the values of a record's fields into and out of its bytes as the files store
// them (texts, numbers in their width and decimals, dates, date-times, logic, binary numbers,
// memo block numbers), and the engine's number formatting and rounding.
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/value.h"

namespace xb {

struct field_def;  // structure.h

// Decoding and encoding one field in a record buffer (the buffer holds the whole record,
// deleted flag first). Memo and general fields decode to their block number (a number);
// their text goes through the table, which owns the memo file.
value decode_field(const field_def& f, const char* record);
// Numbers are written in the field's width and decimals, rounded half away from zero; a number
// or text that does not fit is an xbase_error(value_too_wide) naming the field, and the buffer
// is left unchanged. A value of the wrong kind is xbase_error(wrong_type). An empty value
// (none) blanks the field.
void encode_field(const field_def& f, const value& v, char* record);
// The field as its raw bytes in the record (for keys built straight from stored text).
std::string_view raw_field(const field_def& f, const char* record);

// Number formatting of the engine: STR()-like, right-aligned in width with decimals, rounded
// half away from zero; nullopt when it does not fit.
std::optional<std::string> format_number(double n, int width, int decimals);
// Rounding half away from zero to the given decimals.
double round_half_away(double n, int decimals);

}  // namespace xb
