#pragma once
// The dump's text form of field values and structure lines, both ways: what --csv and
// --structure print is what --create reads back.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/structure.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace dbfdump {

// A text that does not read as a value of its field, naming the field and the text.
class convert_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether a field is shown (the hidden null-flags column is not).
bool is_visible(const xb::field_def& f);

// The current record's field in dump form, UTF-8. f is one of t.fields(), reached by its
// position (a name another field repeats finds only the first).
std::string field_text(const xb::table& t, const xb::field_def& f);
// Whether the current record's date field holds a text that is no date (it dumps as empty).
bool unreadable_date(const xb::table& t, const xb::field_def& f);

// Dump forms of single values: yyyy-mm-dd, yyyy-mm-ddThh:mm:ss (empty: ""), the shortest text
// that reads back as the same double, a number with 4 decimals.
std::string format_date(xb::date d);
std::string format_datetime(xb::datetime t);
std::string format_double(double n);
std::string format_currency(double n);

// Reads a dump text into the value to store in the field; "" gives the empty value. Throws
// convert_error.
xb::value parse_field_text(const xb::field_def& f, std::string_view text);

// name,type,width,decimals.
std::vector<std::string> structure_row(const xb::field_def& f);
xb::field_def parse_structure_row(const std::vector<std::string>& row);

}  // namespace dbfdump
