#pragma once
// The cargo line of the fixture accounting tests: 25,000 tonnes of coal at 4.00 USD a tonne
// (gross freight 100,000.00) on fixture CH01, 2.5 % charterers', 1.25 % management and 1.25 %
// other commission, its debit note and its ports.
#include "platform/xbase/rows.h"

namespace kelt::testing {

inline xb::row_values coal_line() {
  return {{"kod_line", "L001"}, {"kod_chart", "CH01"},  {"cargo", "C001"}, {"cqtty", 25000.0},
          {"cunit", "MT"},      {"frtrat", 4.0},        {"frtcur", "USD"}, {"frtun", "MT"},
          {"grfrt", 100000.0},  {"cmchr", 2.5},         {"cmduno", 1.25},  {"cmoth", 1.25},
          {"dunor", 1.0},       {"debit_note", "DN-7"}, {"klp1", "P001"},  {"kdp1", "P002"}};
}

}  // namespace kelt::testing
