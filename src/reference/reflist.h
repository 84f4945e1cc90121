#pragma once
// The password level that guards the editing of a classifier: the REFLIST row of the id's
// first 10 characters, or, for a lookup's id that has no row of its own, the row of the list
// entry of its classifier, so an item-type or budget-line browser opened from a field asks
// what the references list asks for the same classifier.
#include <string>
#include <string_view>

namespace kelt {

struct run;

// The REFLIST key of an id: its first 10 characters, upper-cased.
std::string reflist_key(std::string_view id);
// The key whose level an id without a row of its own takes: "V_NTYP<x>_AD" for "V_NTYP<x>..."
// without "_ADM", "V_NBUDG" for "V_NBUDG*..."; "" when it takes none.
std::string reflist_parent(std::string_view id);
// The level of an id: 1 function, 2 administrator, 3 none, 4 extension password. REFLIST is
// read where it is open (its order and position kept), else opened and closed again.
int reflist_level(run& r, std::string_view id);

}  // namespace kelt
