#pragma once
// The password levels of the classifiers (REFLIST): the references list's 32 entries, the
// first opening's rows, the level that guards a browser's EDIT and ADD for an id, and a level
// changed for one entry.
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"

namespace kelt {

// One entry of the references list: its label and the classifier id its browser opens with.
struct reflist_entry {
  const char* label;
  const char* id;
};

// The 32 entries in the order of the list.
const std::vector<reflist_entry>& reflist_entries();

// The key of an id in REFLIST: its first 10 characters, upper case, padded to 10
// ("V_NACCT_ADM" is kept as "V_NACCT_AD").
std::string reflist_key(std::string_view id);
// The list entry of an id's classifier: the entry whose id without "_ADM" begins the id
// ("V_NTYPD" and "V_NTYPPFIXT" fall to "V_NTYPD_ADM" and "V_NTYPP_ADM", "V_NBUDG*PO" to
// "V_NBUDG"); nullptr for an id of no listed classifier.
const reflist_entry* reflist_entry_of(std::string_view id);

// The letter a level shows: "F", "A", "E" for 1, 2, 4, a blank for anything else.
char reflist_letter(double level);

// The level that guards EDIT and ADD of the browser opened with the id ("<SHOW>" already
// removed): the level of the id's own row; an id without a row of its own takes the row of
// its classifier's list entry, so a lookup's browser is guarded as the list's is; 3 (none)
// when neither has a row. REFLIST is made empty when missing.
double reflist_level(run& r, std::string_view id);

// The first opening of the references list: every entry without a row gets one at level 3
// (each appended whole); returns the level of each entry in the order of the list. Empty
// when REFLIST could not be opened (the catalogue has told the user).
std::vector<double> fill_reflist(run& r);

// Writes a new level into the row of the entry's id under a record lock (waiting for it);
// false, with nothing written, when the id has no row or the lock was given up.
bool set_reflist_level(run& r, std::string_view id, double level);

}  // namespace kelt
