#pragma once
// The journal's expense lists without a window: the postings of one section for one vessel's
// voyages of one kind in the working year, within a range of voyage numbers, by item and, for
// port disbursements and canal dues, by side, read into the journal's own rows table
// C_EXPENJ with their item texts and port names, and their totals in the base currency by
// side. The rows are a private snapshot; postings saved elsewhere show at the next fill.
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/value.h"

namespace xb {
class table;
}

namespace kelt {

struct run;

// What one fill lists.
struct jour_exp_input {
  std::string voyage_alias = "VOYAGE";  // the voyage list's table of the working year
  std::string vessel{};                 // as stored in the voyages
  std::string mf_typef{};               // the kind of voyage listed
  std::string mr_kod{};                 // the section letter
  std::string mtyp{};                   // the item; blank: every item
  std::string mown{};                   // "G" gross, "O" owners', blank both (D and C only)
  bool new_spvoy = false;               // every voyage, and the range set anew
  int from = 0, till = 0;               // the applied range of voyage numbers
};

// What a fill gives besides its rows.
struct jour_exp_result {
  double gross = 0;  // "Gross" (claims for demurrage, "Total" for bunker and despatch)
  double own = 0;    // "OwnExp" (the commission for demurrage)
  double net = 0;    // "Net": gross less own
  // Whether the range was set anew (asked, or both ends 0), and then its ends: the vessel's
  // first voyage of the year of any kind and its last voyage of the kind listed.
  bool new_range = false;
  int low = 0, high = 0;
};

// The captions of the three totals for a section, "" for one that is hidden.
struct jour_exp_captions {
  std::string net, own, gross;
};
jour_exp_captions jour_exp_bot(std::string_view mr_kod);

// The item text of a posting: a bunker item's name (13 characters) with quantity, price and
// currency, a commission item's name with its percent, any other item's name; owners' and
// commission rows indented by five blanks; at most 34 characters.
std::string jour_item_text(std::string_view acc_name, std::string_view typ_frei,
                           std::string_view own_exp, double qty, double price,
                           std::string_view cur);

// One listed row, read back from the table.
struct jour_exp_row {
  std::string num_voy, port_nam, item_nam;
  xb::date dat_exp;
  double amount_dm = 0;
};

// The rows table: "C" followed by name_tmp() in dir_tmp, opened exclusively under the alias
// C_EXPENJ with a tag on each field, in the order the rows were added until an order is
// chosen; its files are erased when it goes. Not copyable.
class jour_expenj {
 public:
  static constexpr std::string_view alias = "C_EXPENJ";
  // The orders, each a tag on the field of its name.
  static constexpr std::string_view orders[] = {"NUM_VOY", "PORT_NAM", "ITEM_NAM", "DAT_EXP",
                                                "AMOUNT_DM"};

  // When the table cannot be made the user is told and made() is false; every call below
  // then does nothing.
  explicit jour_expenj(run& r);
  jour_expenj(const jour_expenj&) = delete;
  jour_expenj& operator=(const jour_expenj&) = delete;
  ~jour_expenj();

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  xb::table* table() const;

  // Empties the rows.
  void clear();
  // refresh_exp: empties the table and lists the section's postings of the vessel's voyages
  // of the kind in voyage-number order, each voyage's by port call, date and side. The voyage
  // table's order is put back and its record left where the scan ended (the caller puts the
  // voyage list back on its current voyage). The rows table is left on its first row in the
  // order in force.
  jour_exp_result fill(const jour_exp_input& in);
  // Orders the rows by one of the orders and goes to the first.
  void set_order(std::string_view tag);
  std::string order() const;
  // The rows in the order in force.
  std::vector<jour_exp_row> rows() const;

 private:
  run& r_;
  std::string path_;
};

}  // namespace kelt
