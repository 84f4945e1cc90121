#pragma once
// The text of the analysis tree: every item type under the budget group and budget line it is
// counted in, and in its error form the items whose budget group does not suit the kinds of
// posting they serve. No widgets: the window shows and prints the text.
#include <string>
#include <vector>

#include "common/run.h"

namespace kelt {

// An item type as the tree reads it (fields of MTYP, at their full widths).
struct tree_item {
  std::string acc_name;
  std::string razdel;
  std::string own_exp;
  std::string b_typ;
};

// A budget line (fields of BUDG_R, at their full widths).
struct tree_line {
  std::string b_typ;
  std::string name;
  std::string b_kuda;
};

// The run's budget groups: letters in record order (a blank for a missing record) and names.
struct tree_groups {
  std::string letters;
  std::vector<std::string> names;
};

// The text, each line ended by end: items in order of b_typ (record order among equals), budget
// lines in order of b_kuda+name; name_width is the width of a budget line's name.
std::string analis_tree_text(const std::vector<tree_item>& items,
                             const std::vector<tree_line>& lines, const tree_groups& groups,
                             bool errors_only, size_t name_width = 40,
                             const std::string& end = "\r\n");

// The same over the run's MTYP and BUDG_R, opened through the catalogue and closed again.
std::string analis_tree_text(run& r, bool errors_only);

}  // namespace kelt
