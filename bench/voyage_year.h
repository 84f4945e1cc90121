#pragma once
// A generated working year of a fleet for the benchmarks of the windows that walk it: vessels,
// voyages one after another with their port calls, the fixtures with their cargo lines, and
// the postings of every voyage (freight receipts with their deductions and the expenses of
// each section), written into a company's data directory through the table declarations.
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/run.h"

namespace bench {

struct voyage_year_shape {
  uint32_t vessels = 40;
  uint32_t voyages = 1000;
  uint32_t calls_per_voyage = 4;
  uint32_t postings_per_voyage = 100;
  // The first vessel sails this many of the voyages; the others share the rest.
  uint32_t first_vessel_voyages = 60;
};

// The name of vessel v (from 1).
std::string voyage_year_vessel(uint32_t v);

// Points the run at a new company under dir (year 2005, base currency USD, the freight items)
// and writes the year. Every fixture has one cargo line, every other one a second (1,500 for
// 1,000 voyages); each cargo line gets two receipts of 50 % with their four deductions.
void generate_voyage_year(kelt::run& r, const std::filesystem::path& dir,
                          const voyage_year_shape& shape = {});

}  // namespace bench
