#include "csv.h"

#include <iterator>

namespace dbfdump {

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

void write_csv_row(std::ostream& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out << ',';
    out << csv_field(fields[i]);
  }
  out << '\n';
}

csv_reader csv_reader::from_stream(std::istream& in) {
  return csv_reader(std::string(std::istreambuf_iterator<char>(in), {}));
}

bool csv_reader::next(std::vector<std::string>& row) {
  row.clear();
  if (pos_ >= text_.size()) return false;
  row_line_ = cur_line_;
  std::string field;
  const size_t n = text_.size();
  while (true) {
    if (pos_ < n && text_[pos_] == '"') {
      ++pos_;
      while (true) {
        if (pos_ >= n) {
          throw csv_error("line " + std::to_string(row_line_) + ": quoted field not closed");
        }
        char c = text_[pos_++];
        if (c == '"') {
          if (pos_ < n && text_[pos_] == '"') {
            field += '"';
            ++pos_;
            continue;
          }
          break;
        }
        if (c == '\n') ++cur_line_;
        field += c;
      }
      if (pos_ < n && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n') {
        throw csv_error("line " + std::to_string(cur_line_) + ": text after a closing quote");
      }
    } else {
      while (pos_ < n && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n') {
        if (text_[pos_] == '"') {
          throw csv_error("line " + std::to_string(cur_line_) + ": quote inside a bare field");
        }
        field += text_[pos_++];
      }
    }
    row.push_back(std::move(field));
    field.clear();
    if (pos_ >= n) return true;
    char c = text_[pos_++];
    if (c == ',') continue;
    if (c == '\r' && pos_ < n && text_[pos_] == '\n') ++pos_;
    ++cur_line_;
    return true;
  }
}

}  // namespace dbfdump
