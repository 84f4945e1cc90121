#pragma once
// A generated working year of a fleet for the benchmarks of the windows that walk it: vessels,
// voyages one after another with their port calls, the fixtures with their cargo lines, and
// the postings of every voyage (freight receipts with their deductions and the expenses of
// each section), written into a company's data directory through the table declarations.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "common/run.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/value.h"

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
// n right-aligned in width, filled with fill.
std::string padded_left(uint32_t n, size_t width, char fill = ' ');
// The port code of port p (from 1).
std::string port_code(uint32_t p);
xb::datetime days_after(const xb::datetime& t, double days);
// Creates every declared table of the classifier directory and of the year 2005, empty.
void make_year_tables(kelt::run& r);
// A posting with key number serial in base currency at rate 1, as the generators book them.
xb::row_values posting_row(uint32_t serial, const std::string& voy, const char* section,
                           const std::string& act, const char* typ, const char* kind,
                           const char* side, double amount, xb::date day);

// Points the run at an empty company under dir: year 2005, base currency USD, the freight items,
// every declared table made.
void new_company(kelt::run& r, const std::filesystem::path& dir);
// Opens and closes the tables of the year 2005 (or the classifiers), as a baseline of their cost.
void open_and_close(kelt::run& r, std::initializer_list<const char*> names);

// Points the run at a new company under dir (year 2005, base currency USD, the freight items)
// and writes the year. Every fixture has one cargo line, every other one a second (1,500 for
// 1,000 voyages); each cargo line gets two receipts of 50 % with their four deductions.
void generate_voyage_year(kelt::run& r, const std::filesystem::path& dir,
                          const voyage_year_shape& shape = {});

}  // namespace bench
