#pragma once
// A generated postings table for the benchmarks: the EXPENS fields with plausible widths, its
// six tags, and rows of repeatable pseudo-random postings.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/xbase/structure.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace bench {

const xb::structure& expens_structure();
const std::vector<xb::tag_def>& expens_tags();

// The n-th key (from 1) a 4-character counter gives: bytes 15 to 255, no blank or quote.
std::string counter_key(uint32_t n);

// Postings in field order, C fields padded to their width as the table stores them.
class expens_generator {
 public:
  explicit expens_generator(uint32_t seed);
  // The posting with key number n.
  std::vector<xb::value> row(uint32_t n);
  // Voyage keys that postings point to.
  const std::vector<std::string>& voyages() const { return voyages_; }

 private:
  std::string pick(const std::vector<std::string>& from);
  std::mt19937 rng_;
  std::vector<std::string> voyages_, port_calls_, fixtures_, time_charters_, vessels_, owners_,
      accounts_, currencies_, items_, firms_, units_;
};

}  // namespace bench
