#pragma once
// The print list of a window: a temporary table of print rows in dir_tmp, opened exclusively
// under its own alias and ordered by print position, that the window's report layout prints
// one band per row kind. It lives exactly as long as its owner and erases its files when it
// goes. It knows no window, so a calculation fills it as well as a window does.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/structure.h"

namespace xb {
class table;
}

namespace kelt {

struct run;

class print_bas {
 public:
  using opt_text = std::optional<std::string>;

  // The fields of a print list in their order: id C(11), num_pg N(3), nm N(3), zag C(50),
  // amo C(30), text1 C(35), text2 ... text10 C(30), text C(250). An owner that needs a wider
  // column changes its width here and passes the result to the constructor.
  static xb::structure fields();
  // Replaces the width of one character field of a structure (a print column made wider).
  static xb::structure widened(const xb::structure& s, std::string_view field, uint16_t width);

  // Makes P<n>.dbf in dir_tmp with the given fields, opens it exclusively under the alias
  // P<n>, selects it and orders it by nm. When that fails the user is told and file_p and ali
  // stay "" (made() is false); every call below then does nothing and answers false.
  explicit print_bas(run& r, const xb::structure& s = fields());
  print_bas(const print_bas&) = delete;
  print_bas& operator=(const print_bas&) = delete;
  // Closes the table and erases its .dbf, .fpt and .cdx files.
  ~print_bas();

  bool made() const { return !ali.empty(); }
  // The table, nullptr when not made or when someone closed it.
  xb::table* table() const;

  // Appends a row of that kind at that print position; it becomes the current row.
  bool new_pnam(std::string_view id, double nm);
  // Fills the current row: text when it is not empty; zag, amo and the column texts
  // cols[0..9] (text1 ... text10) each when given, an empty text included. Then, when new_id
  // is not empty, appends a row of that kind at position 999, which becomes the current row.
  // Texts are the table's bytes (Windows-1252); one longer than its column is cut to it, as
  // the column prints no more.
  bool new_plist(std::string_view text, std::string_view new_id = {}, const opt_text& zag = {},
                 const opt_text& amo = {}, const std::vector<opt_text>& cols = {});
  // Changes the kind of the current row (the last one added), keeping its contents and its
  // print position: a block's last row takes the kind that prints it as the block's end.
  // False, changing nothing, when there is no current row.
  bool set_id(std::string_view id);
  // Removes every row.
  bool zap_print_rp();

  std::string file_p;  // the table's full path
  std::string ali;     // its alias

 private:
  void put_text(xb::table& t, std::string_view field, std::string_view text);

  run& r_;
};

}  // namespace kelt
