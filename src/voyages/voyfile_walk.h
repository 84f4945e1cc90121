#pragma once
// The voyage file as a word-processor document: the voyage result's print rows, read in print
// order, written into the tables of the voyage file template cell by cell, each block of rows
// into the table at its bookmark.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace xb {
class table;
}

namespace kelt {

class print_bas;

// One print row with the fields the walk reads, as written (leading blanks kept).
struct voyfile_row {
  std::string id, text, zag, amo;
  std::array<std::string, 10> t;  // text1 ... text10
};

// The rows of a print list in print order, without the blanks that pad each column.
std::vector<voyfile_row> voyfile_rows(print_bas& list);

// What the walk does to the document; each false ends the walk.
struct voyfile_doc {
  virtual ~voyfile_doc() = default;
  virtual bool go(std::string_view bookmark) = 0;
  virtual bool write(std::string_view text) = 0;
  // To the next cell, adding a row after the table's last cell.
  virtual bool next() = 0;
  virtual void font(double points, int underline, int colour) = 0;
};

// Walks the rows from the first ROUTE row into the document; base_cur is the base currency,
// notes the voyage's note. "" when the walk went through, else the stop message naming the
// template and the bookmark where it failed (a bookmark the template lacks, a write that did
// not go in).
std::string voyfile_walk(voyfile_doc& doc, const std::vector<voyfile_row>& rows,
                         const std::string& base_cur, const std::string& notes,
                         const std::string& template_name);

}  // namespace kelt
