#pragma once
// The separate payments of one vessel in one year, as the window lists them: the postings of
// one section (the owners' extra expenses V or the additional gross expenses G) against the
// vessel, whatever their owner and voyage, read into the window's own list table C_EXPENS,
// filtered by item and period, in one of five orders, with their total in the base currency.
// The list is a private snapshot: other users' postings appear at the next fill.
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "platform/xbase/value.h"

namespace xb {
class table;
}

namespace kelt {

// What the list shows.
struct payves_filter {
  std::string vessel;         // p_vessel as stored
  std::string section = "V";  // r_kod
  std::string mtyp;           // the item type; blank: every item
  bool period = false;        // only postings dated From to Till, both included
  xb::date from, till;
};

// The dates the period filter proposes for a year: 01.01 and 31.12.
struct payves_period {
  xb::date from, till;
};
payves_period year_period(std::string_view year);
// The dates the period filter takes when it is switched on: those shown while From lies in
// the listed year, else the listed year's own, so a list of another year than the working
// one is not emptied by the switch.
payves_period period_switched_on(std::string_view year, const payves_period& shown);

// The list's orders, one tag each (on the field of the same name).
namespace payves_order {
inline constexpr std::string_view item = "ITEM_NAM";
inline constexpr std::string_view date = "DAT_EXP";  // the first order
inline constexpr std::string_view original = "AMOUNT";
inline constexpr std::string_view account = "ACCT";
inline constexpr std::string_view base = "AMOUNT_DM";
}  // namespace payves_order

// One row of the list.
struct payves_row {
  std::string p_kod;
  std::string item_nam;  // blank when the item is missing
  xb::date dat_exp;
  std::string acct, cur;
  double amount = 0, amount_dm = 0;
};

// The question before a row's posting is deleted: "Delete <item> <amount> <currency> ?".
std::string payves_delete_question(const payves_row& row);

// The list table: "C" followed by name_tmp() in dir_tmp, opened exclusively under the alias
// C_EXPENS, erased with its index when the list goes. Not copyable.
class payves_list {
 public:
  static constexpr std::string_view alias = "C_EXPENS";

  // When the table cannot be made the user is told and made() is false; every call below
  // then does nothing.
  explicit payves_list(run& r);
  payves_list(const payves_list&) = delete;
  payves_list& operator=(const payves_list&) = delete;
  ~payves_list();

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  xb::table* table() const;

  // refresh_exp: empties the table and lists the postings of the year that pass the filter,
  // in the order of the posting table's VESSEL tag; a year without postings lists none. The
  // table is left on its first row in the present order. Returns the total.
  double fill(std::string_view year, const payves_filter& f);
  // The sum of amount_dm over the rows listed.
  double total() const;
  // Orders the rows by one of payves_order (rows of equal value keep the order they were
  // listed in) and goes to the first.
  void set_order(std::string_view tag);
  std::string order() const;
  // The rows in the present order.
  std::vector<payves_row> rows() const;
  // Deletes the posting from the postings of the year under its record lock, notes the
  // deletion, and takes its row off the list. False, changing nothing, when another user
  // deleted the posting meanwhile or the lock was given up.
  bool remove(std::string_view year, std::string_view p_kod);

 private:
  run& r_;
  std::string path_;
};

}  // namespace kelt
