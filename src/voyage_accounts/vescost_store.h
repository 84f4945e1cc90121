#pragma once
// Estimated running cost periods of a vessel (VESCOST) and their cost items (VESPAYS): the item
// types a budget may list, the items of a period in the order of their texts, the rewrite of a
// period's items, the deletion of a period with its items, and the cost per day.
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"

namespace kelt {

// One cost item of a period: its text (item name, a blank, the budget section's name) and its
// amount in the base currency.
struct cost_item {
  std::string p_name;
  double p_cost = 0;
  bool operator==(const cost_item&) const = default;
};

// An item type a budget may list: its code, name and the lower-cased name of its budget
// section.
struct offered_type {
  std::string typ;
  std::string acc_name;
  std::string section;
  bool operator==(const offered_type&) const = default;
};

// The item types of MTYP in the order of their names whose side is owners' ("O") and whose
// first section letter is D, C, O or B, or whose section letters include V. A type of section
// V is shown with the name of budget section "D", the others with that of section "O".
std::vector<offered_type> offered_item_types(run& r);
// The item's text: the name in 30 characters, a blank and the section's name.
std::string item_text(const offered_type& t);

// The items of the period in the order of their texts; none for a blank key.
std::vector<cost_item> period_items(run& r, std::string_view v_kod);
// Deletes every item of the period, each under its lock, then appends one row per item.
// False when a lock or an append was given up (what was written stays).
bool write_period_items(run& r, std::string_view v_kod, const std::vector<cost_item>& items);
// Deletes the period the table open under alias stands on with its items, each under its
// lock, and notes both deletions. False when the period's lock was given up.
bool delete_period(run& r, std::string_view alias);

double items_total(const std::vector<cost_item>& items);
// totcost / runds, 0 for no running days.
double cost_per_day(double totcost, double runds);
// An amount as the items list shows it: 12 wide with 2 decimals.
std::string amount_text(double amount);

}  // namespace kelt
