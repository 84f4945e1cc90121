#pragma once
// The journal's freight list of one vessel's voyages of one kind in the working year, without a
// window: per voyage and cargo line of its fixture, a row per freight receipt made net (freight
// received mode) or with its management commission (commission mode), a zero row for a line
// without postings, the total in the base currency and the count of voyages.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kelt {

struct run;
class print_bas;

struct jour_frt_input {
  std::string voyage_alias = "VOYAGE";  // the voyage list's table of the working year
  std::string vessel{};                 // as stored in the voyages
  std::string mf_typef{};               // the kind of voyage listed
  bool commission = false;              // "C": management commission; else freight received
};

// One row of the list, its eight cells as shown (the eighth only in commission mode).
struct jour_frt_row {
  std::array<std::string, 8> cells;
};

struct jour_freight {
  std::vector<jour_frt_row> rows;
  double total = 0;  // rec_net_dm, or mcomm_dm in commission mode, of every receipt
  int voyages = 0;   // voyages of the kind, with or without freight
};

// Scans the vessel's voyages in voyage-number order through the voyage table (its order is
// put back, its record is left where the scan ended: the caller puts the voyage list back on
// its current voyage). Cargo lines are read in each voyage's fixture year.
jour_freight jour_frt(run& r, const jour_frt_input& in);

// Empties the print list and writes one "FRT_DET" row per row of the list, in list order: zag,
// text, text1 ... text4, amo and text5 carry the cells as shown.
void frt_print_rows(print_bas& p, const jour_freight& f);

}  // namespace kelt
