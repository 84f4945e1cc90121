#pragma once
// The commission the company received on a fixture, without a widget: the fixture's
// received-commission postings with their total, a posting booked for the estimate, the
// deletion of one, and the fixture's mark "commission estimated but none received".
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/value.h"

namespace kelt {

struct run;

// One received-commission posting as the panel lists it.
struct rec_comm_row {
  std::string notes;
  xb::date dat_exp;
  std::string acct, cur_acc;
  double amount_dm = 0;
  std::string p_kod;  // raw key bytes
};

struct rec_comm_list {
  std::vector<rec_comm_row> rows;
  double total = 0;  // of amount_dm, in the base currency
};

// The fixture whose commission is kept, as the host window gives it.
struct rec_comm_fixture {
  std::string year;  // the year of the fixture's postings
  std::string kod_chart, vessel, fixtn;
};

// True when the item types hold no received-commission item (section Z, sub-kind C): then
// nothing is listed and nothing may be booked.
bool rec_comm_no_item(const run& r);
// The stop message that names the missing item.
std::string rec_comm_no_item_text();

// The fixture's postings in the year whose item is the received-commission item, whatever
// their section, in the order of the fixture's tag (section, link, item). Empty without the
// item, without a fixture key, or without the year's postings table.
rec_comm_list rec_comm_rows(run& r, std::string_view year, std::string_view kod_chart);

// Books one received-commission posting of the whole estimate, in the base currency and
// account, dated today. Postings already there are not looked at. Returns its key; "" when
// nothing was booked (no estimate, no item, no table, or the wait for it given up).
std::string rec_comm_book(run& r, const rec_comm_fixture& f, double estimate);

// Deletes one posting of the year by its key and notes the deletion; false when it is gone.
bool rec_comm_delete(run& r, std::string_view year, std::string_view p_kod);

// The fixture's mark: commission is estimated and none is received.
constexpr bool rec_comm_mark(double estimate, double received) {
  return estimate != 0 && received == 0;
}
// Writes the mark into the current fixture record of the table open under the alias, under
// its record lock, when it differs. True when it was written.
bool write_notreccm(run& r, std::string_view alias, bool mark);
// The same for a fixture found by its key in the fixture table of a year (the hire side's
// time charters); the table is left as it was. False when the fixture is not there or the
// mark was already so.
bool write_notreccm(run& r, std::string_view year, std::string_view kod_chart, bool mark);

}  // namespace kelt
