#pragma once
// Comma-separated rows as RFC 4180 writes them: a field holding a comma, quote, CR or LF is
// quoted with its quotes doubled; rows end with LF when written, CRLF or LF when read.
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dbfdump {

// A malformed input: which line and what is wrong.
class csv_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The field as it goes into a row, quoted only when it must be.
std::string csv_field(std::string_view text);
void write_csv_row(std::ostream& out, const std::vector<std::string>& fields);

// Reads rows one by one from a whole input; a quoted field may span lines.
class csv_reader {
 public:
  explicit csv_reader(std::string text) : text_(std::move(text)) {}
  static csv_reader from_stream(std::istream& in);

  // The next row; false at the end of the input. Throws csv_error on an unterminated quote or
  // text after a closing quote.
  bool next(std::vector<std::string>& row);
  // The line where the row last returned began (1-based).
  int line() const { return row_line_; }

 private:
  std::string text_;
  size_t pos_ = 0;
  int cur_line_ = 1;
  int row_line_ = 0;
};

}  // namespace dbfdump
