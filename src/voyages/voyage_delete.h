#pragma once
// Removing a voyage with everything it holds in its year directory: port calls, bunker lots
// (only with lot costing on), its voyage postings, passages and daily reports, underperformance
// passages, sheltering and time off, and last the voyage record. Each row goes under its own
// short record lock, and every table that lost rows is noted in DEL. Vessel payments outside
// voyages (sections V and G) and hire postings are never touched. The questions are the
// window's; this is the work done after them.
#include <string>
#include <string_view>

#include "common/run.h"

namespace kelt {

// The two warnings before a voyage goes: the vessel without trailing blanks, the number
// without blanks.
std::string voyage_delete_warning(std::string_view vessel, std::string_view num_voy);
std::string voyage_delete_lost_warning(std::string_view vessel, std::string_view num_voy);
// Told when the voyage to remove is no longer in its table (another user removed it).
std::string voyage_delete_gone_text();

enum class voyage_delete_outcome {
  removed,  // the voyage and its rows are gone
  gone,     // the voyage was not there: nothing was deleted
  stopped,  // a table could not be opened or a lock was given up: the voyage stays
};
struct voyage_delete_result {
  voyage_delete_outcome outcome = voyage_delete_outcome::gone;
  std::string stopped_at;  // the table the work stopped at
};
// Told when the work stopped at a table: the voyage is kept, so removing it again finishes it.
std::string voyage_delete_stopped_text(std::string_view table);

// Removes the voyage of that key from the working year's tables. The voyage is looked up in
// VOYAGE first: when it is not there (or deleted), nothing is touched. A table that cannot be
// opened, or a record lock given up, stops the work before the voyage record goes, so the
// voyage is still there to be removed again; rows deleted until then stay deleted. Works on
// opens of its own: the caller's opens of these tables are not touched.
voyage_delete_result voyage_delete(run& r, std::string_view kod_voy);

}  // namespace kelt
