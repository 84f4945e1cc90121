#pragma once
// The password levels of the classifiers (REFLIST): the references list's 32 entries, the
// first opening's rows, the level that guards a browser's EDIT and ADD for an id, and a level
// changed for one entry.
#include <string>
#include <string_view>
#include <vector>

namespace kelt {

struct run;

// One entry of the references list: its label and the classifier id its browser opens with.
struct reflist_entry {
  const char* label;
  const char* id;
};

// The 32 entries in the order of the list.
const std::vector<reflist_entry>& reflist_entries();

// The REFLIST key of an id: its first 10 characters, upper-cased ("V_NACCT_ADM" is kept as
// "V_NACCT_AD"); stored and sought padded to the field's 10.
std::string reflist_key(std::string_view id);
// The key whose level a lookup's id without a row of its own takes, the references list's
// entry of its classifier: "V_NTYP<x>_AD" for "V_NTYP<x>..." without "_ADM" ("V_NTYPD",
// "V_NTYPPFIXT"), "V_NBUDG" for "V_NBUDG*..."; "" for any other id.
std::string reflist_parent(std::string_view id);

// The letter a level shows: "F", "A", "E" for 1, 2, 4, a blank for anything else.
char reflist_letter(int level);

// The level that guards EDIT and ADD of the browser opened with the id ("<SHOW>" already
// removed): 1 function, 2 administrator, 3 none, 4 extension password; the level of the id's
// own row, else of its reflist_parent's row, so a lookup's browser is guarded as the list's
// is; 3 when neither has a row. REFLIST is read through an open of its own, so one the caller
// holds keeps its order and position; it is made empty when missing.
int reflist_level(run& r, std::string_view id);

// The first opening of the references list: every entry without a row gets one at level 3
// (each appended whole); returns the level of each entry in the order of the list. Empty
// when REFLIST could not be opened (the catalogue has told the user).
std::vector<int> fill_reflist(run& r);

// Writes a new level into the row of the entry's id under a record lock (waiting for it);
// false, with nothing written, when the id has no row or the lock was given up.
bool set_reflist_level(run& r, std::string_view id, int level);

}  // namespace kelt
