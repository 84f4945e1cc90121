#pragma once
// A new voyage made from a single-voyage fixture without a window: the numbers proposed for the
// chosen vessel, the number test and the voyage's append under one lock of the voyage table,
// and what the new voyage takes over from the vessel's previous voyage of the working year
// (begin bunker or its remaining lots, commencement, the passage running on into it) and from
// the fixture (port calls of its first cargo line).
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "voyages/bunk_result.h"

namespace kelt {

// A voyage number as it is stored: the digits typed, right-aligned in three characters.
std::string voyage_number(std::string_view typed);

// The numbers proposed for a new voyage of the vessel: the number n of its last voyage of the
// working year (tag VESSEL), 0 without one; "VoyNum" n + 1 and "LastVoy" n.
struct voyage_numbers {
  std::string num_voy, lnum_voy;
};
voyage_numbers proposed_numbers(run& r, std::string_view vessel);

// The key of the working year's voyage of the vessel with that number; "" when there is none.
std::string voyage_with_number(run& r, std::string_view vessel, std::string_view num_voy);

// The kind a fixture calls for: "S" when the number in tch_fixtn is below 1, else "I".
std::string fixture_kind(std::string_view tch_fixtn);

// The end lots of a voyage carried into the next one: per grade the negative end quantities
// reduce the grade's positive lots, first lots first; every lot left with a quantity other
// than 0 is carried, in list order, with its position in the whole list (from 1). Negative
// lots are never carried.
struct carried_lot {
  int num_point = 0;
  bunk_lot lot;
};
std::vector<carried_lot> carried_lots(const bunk_lots& end);

struct new_voyage_input {
  std::string vessel;     // the chosen vessel (mves)
  std::string kod_chart;  // the chosen fixture
  std::string y_chart;    // the fixture book's year
  std::string num_voy;    // "VoyNum" and "LastVoy" as typed
  std::string lnum_voy;
};

enum class new_voyage_outcome { made, number_taken, gave_up };
struct new_voyage_result {
  new_voyage_outcome outcome = new_voyage_outcome::gave_up;
  std::string kod_voy;  // the new voyage's key when made
};

// Makes the voyage. The number test and the append run under the table lock of VOYAGE, so a
// second user making the same number of the same vessel at that moment is refused: a taken
// number shows " Voyage Number <nnn> Already Exists ..." and nothing is written. Then the
// fixture gets the working year in year_voy, and the voyage its lots (with lot costing on),
// its port calls, its commencement and the copied "Next" passage with its reports.
new_voyage_result new_voyage(run& r, const new_voyage_input& in);

// Renaming a voyage: the number test (the voyage itself does not count) and the write of
// vessel, number and previous number run under the voyage table's lock, like a new voyage's. A
// taken number shows the same stop box and writes nothing.
enum class rename_outcome { written, number_taken, gone, gave_up };
rename_outcome rename_voyage(run& r, std::string_view kod_voy, std::string_view vessel,
                             std::string_view num_voy, std::string_view lnum_voy);

// The kind the voyage's fixture (CHART of year y_chart) calls for; "" when the fixture is gone.
std::string kind_of_fixture(run& r, std::string_view kod_chart, std::string_view y_chart);

// Converts the voyage to the kind its fixture calls for. To "I" the voyage's postings of the
// working year in its sections (D, C, O, B, L, R, F) are linked to the parent time charter in
// kod_tch; a parent not found shows " Not Found TimeCharter Fixture !!! " and the links become
// blank. To "S" the links stay as they are. Returns the kind written ("" when nothing was).
std::string convert_voyage(run& r, std::string_view kod_voy, std::string_view kod_chart,
                           std::string_view y_chart);

}  // namespace kelt
