/*
 * Prints the analysis tree as text: groups, their budget lines and the payment items under each
 * line, or only the misplaced items when errors_only is set. The overload taking a run copies MTYP
 * and BUDG_R into plain vectors and hands them to the other, which walks the groups and feeds a
 * tree_builder. The builder judges each item through kind_of and writes headings only once an item
 * needs them. Items that no budget line claims are gathered in a closing group.
 */
#include "reference/analis_text.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "common/text_helpers.h"
#include "data/catalogue.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

constexpr int page_width = 75;

// What one section letter tells about an item: its text and the budget group letters that
// suit it ("" with every: all of them).
struct letter_kind {
  std::string text;
  std::string suits;
  bool every = false;
};

// own narrows the meaning of some letters. A letter that is unknown, or comes with an own that its
// case does not list, breaks out to the system answer, which suits every group: 'D' with 'G' suits
// P, but 'D' with a blank gives "(D) # system group #".
letter_kind kind_of(char letter, char own) {
  const bool gross = own == 'G';
  const bool owners = own == 'O';
  switch (letter) {
    case 'D':
      if (gross) return {"(DISBEXPENSES:Gross)", "P"};
      if (owners) return {"(DISBEXPENSES:Owners)", "O"};
      break;
    case 'C':
      if (gross) return {"(CANAL EXPENSES:Gross)", "P"};
      if (owners) return {"(CANAL EXPENSES:Owners)", "O"};
      break;
    case 'B':
      return {"(BUNKERING)", "P"};
    case 'L':
      return {"(DESPATCH)", "P"};
    case 'R':
      if (own == 'R') return {"(DEMURRAGE)", "R"};
      if (own == 'C' || gross) return {"(DEMURRAGE:commission)", "C"};
      break;
    case 'O':
      if (gross) return {"(OTHERSinPORTS:Gross)", "P"};
      if (owners) return {"(OTHERSinPORTS:Owners)", "O"};
      break;
    case 'V':
      return {"(SEPARATE VESSELS EXPENSES - owner's)", "D"};
    case 'G':
      return {"(SEPARATE VESSELS EXPENSES - gross)", "E"};
    case 'H':
      if (gross) return {"(HIRE RECEIVED)", "H"};
      // Two letters mean that either group is right for the item.
      if (owners) return {"(HIRE RECEIVED:deduct)", "GI"};
      break;
    case 'P':
      if (gross) return {"(HIRE PAID)", "M"};
      if (owners) return {"(HIRE PAID:deduct)", "LN"};
      break;
    case 'S':
      return {"(PAYS OUT)", "S"};
    case 'Z':
      return {"(PAYS IN)", "Q"};
    default:
      break;
  }
  return {"(" + std::string(1, letter) + ") # system group #", "", true};
}

// The section letters of an item: its razdel up to the first blank.
std::string letters_of(const tree_item& item) {
  // Without a blank, find gives npos and the whole razdel is taken; a leading blank gives no
  // letters.
  return item.razdel.substr(0, item.razdel.find(' '));
}

// The system items that stay out of the group of payments although their budget line is
// missing: whole names only, and section letters, at least one, all among H, P and Q.
bool system_item(const tree_item& item) {
  const std::string name(xb::trim_right(item.acc_name));
  // rfind at position 0 tests for a prefix, so a name starting with SALDO passes whatever its
  // letters are.
  if (name.rfind("SALDO", 0) == 0) return true;
  const std::string letters(xb::trim_right(item.razdel));
  const bool named = name == "REMITTANCE" || name == "REZERV" || name == "BALANCE";
  // REMITTANCE with "HP" is a system item; with "HD" it is not, and neither is it with a blank
  // between the letters, since only the right end was trimmed.
  return named && !letters.empty() && letters.find_first_not_of("HPQ") == std::string::npos;
}

// Collects the text in out. Call group, then line, then item: group does not reset the state of
// the line, and item writes whichever headings are still pending. The groups and the line end are
// held by reference, so both must outlive the builder.
class tree_builder {
 public:
  tree_builder(const tree_groups& g, bool errors_only, const std::string& end)
      : groups_(g), errors_only_(errors_only), end_(end) {
    for (char c : g.letters) {
      if (c != ' ') group_letters_ += c;
    }
  }

  std::string out;

  // Starts a group: its heading waits for its first item line.
  void group(char letter, const std::string& title) {
    letter_ = letter;
    title_ = title;
    group_written_ = false;
  }
  // Starts a budget line: its line waits for its first item line.
  void line(const std::string& text) {
    line_ = text;
    line_written_ = false;
  }
  void item(const tree_item& it) {
    const std::string letters = letters_of(it);
    const char own = it.own_exp.empty() ? ' ' : it.own_exp[0];
    std::string texts;
    letter_kind last;
    for (char c : letters) {
      last = kind_of(c, own);
      texts += last.text;
    }
    // Those of its last letter decide; an item without letters suits no group.
    std::string suits;
    // With letters "DV" and own 'O' both texts are printed, but only V decides, so the item suits
    // group D alone.
    if (!letters.empty()) suits = last.every ? group_letters_ : last.suits;
    // A blank letter marks the groups outside the report, where no item counts as well placed;
    // with errors_only all items given there are therefore listed.
    const bool good = letter_ != ' ' && suits.find(letter_) != std::string::npos;
    // Leaving before the headings are written keeps groups and lines without errors out of the
    // error list.
    if (errors_only_ && good) return;
    if (!group_written_) {
      const std::string head = "##### " + title_ + " #####";
      out += end_ + center(head, page_width, false) + end_ +
             center(std::string(head.size(), '-'), page_width, false) + end_;
      group_written_ = true;
    }
    if (!line_written_) {
      out += line_ + end_;
      line_written_ = true;
    }
    out += "     " + it.acc_name + " " + texts + end_;
    if (!errors_only_) return;
    // Names the first suitable group that the report really has. For "GI" with no G among the
    // group letters, the hint is for I; the break keeps it to one hint an item.
    for (char s : suits) {
      const size_t at = groups_.letters.find(s);
      if (s == ' ' || at == std::string::npos) continue;
      // There may be fewer names than letters; the hint then has an empty name instead of reading
      // past the end.
      const std::string name = at < groups_.names.size() ? groups_.names[at] : std::string();
      out += std::string(10, ' ') + "must be in <" + xb::lower(xb::trim(name)) + ">" + end_;
      break;
    }
  }

 private:
  const tree_groups& groups_;
  bool errors_only_;
  const std::string& end_;
  std::string group_letters_;
  char letter_ = ' ';
  std::string title_;
  bool group_written_ = false;
  std::string line_;
  bool line_written_ = false;
};

std::string full(const xb::table& t, std::string_view field) {
  return t.text(field);
}

}  // namespace

std::string analis_tree_text(const std::vector<tree_item>& items,
                             const std::vector<tree_line>& lines, const tree_groups& groups,
                             bool errors_only, size_t name_width, const std::string& end) {
  tree_builder b(groups, errors_only, end);
  b.out = center(errors_only ? "***** ANALYSIS TREE ERRORS *****" : "***** ANALYSIS TREE *****",
                 page_width, false) +
          end;
  auto items_of = [&](const tree_line& l) {
    for (const tree_item& it : items) {
      // The keys are compared as they stand, blanks included, so both sides must be padded alike.
      if (it.b_typ == l.b_typ) b.item(it);
    }
  };
  const size_t n = groups.letters.size();
  // One turn more than there are letters: the last, k == n, takes the lines whose b_kuda is blank.
  for (size_t k = 0; k <= n; ++k) {
    const bool out_of_report = k == n;
    const char letter = out_of_report ? ' ' : groups.letters[k];
    // A group letter left blank by a missing record is no group: the lines out of the report
    // have their own group below.
    if (!out_of_report && letter == ' ') continue;
    b.group(letter, out_of_report ? "GROUP OUT OF ANALYSIS REPORT ( )"
                                  : (k < groups.names.size() ? groups.names[k] : std::string()));
    for (const tree_line& l : lines) {
      const std::string kuda(xb::trim(l.b_kuda));
      if (out_of_report ? !kuda.empty() : kuda != std::string(1, letter)) continue;
      b.line(l.name);
      items_of(l);
    }
  }
  std::set<std::string> known;
  for (const tree_line& l : lines) known.insert(l.b_typ);
  b.group(' ', "PAYMENTS OUT OF ANALYSIS GROUP");
  // The question marks stand where a budget line's name would be, in the same width.
  b.line(std::string(name_width, '?'));
  for (const tree_item& it : items) {
    const bool has_line = !xb::trim(it.b_typ).empty();
    // An item whose b_typ is filled is skipped when a line has that key or when it is a system
    // item. One with a blank b_typ is listed even if it is a system item.
    if (has_line && (known.count(it.b_typ) > 0 || system_item(it))) continue;
    b.item(it);
  }
  return b.out;
}

// An empty result means that one of the tables could not be opened; a tree without items still has
// its title.
std::string analis_tree_text(run& r, bool errors_only) {
  const std::string mtyp = opn_basa(r, "MTYP", 0, false, 5, true, {}, "TREE_MTYP");
  if (mtyp.empty()) return {};
  const std::string budg = opn_basa(r, "BUDG_R", 0, false, 5, true, {}, "TREE_BUDG");
  if (budg.empty()) {
    // MTYP is open by now and has to be closed on this way out as well.
    r.areas.close(mtyp);
    return {};
  }
  std::vector<tree_item> items;
  std::vector<tree_line> lines;
  // Width used when BUDG_R has no name field.
  size_t name_width = 40;
  try {
    xb::table& m = r.areas.get(mtyp);
    m.set_order("B_TYP");
    for (m.go_top(); !m.eof(); m.skip()) {
      items.push_back(
          {full(m, "acc_name"), full(m, "razdel"), full(m, "own_exp"), full(m, "b_typ")});
    }
    xb::table& bu = r.areas.get(budg);
    bu.set_order("B_KUDA");
    const int name_at = bu.fields().find("name");
    if (name_at >= 0) name_width = bu.fields()[name_at].width;
    for (bu.go_top(); !bu.eof(); bu.skip()) {
      lines.push_back({full(bu, "b_typ"), full(bu, "name"), full(bu, "b_kuda")});
    }
  } catch (...) {
    // Both tables are closed before the error goes on, so a failed read leaves neither area open.
    r.areas.close(budg);
    r.areas.close(mtyp);
    throw;
  }
  // Everything needed was copied into the vectors, so the tables can be closed before the text is
  // built.
  r.areas.close(budg);
  r.areas.close(mtyp);
  tree_groups g{r.str_bud, {r.nmrbud.begin(), r.nmrbud.end()}};
  return analis_tree_text(items, lines, g, errors_only, name_width, r.strend);
}

}  // namespace kelt
