#pragma once
// Where the fleet is: for each vessel with voyages in the calendar year, its last voyage with
// the cargo and the port it is in, is going to or has left; and the freight of those voyages
// not received yet. The position ticker runs these texts along the bottom of the main window
// (English or Russian by firm code); the position list writes them into a document (always
// English). Texts are UTF-8.
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/value.h"

namespace kelt {

struct run;

// The ticker speaks English for these firm codes, Russian for every other.
bool posit_english(std::string_view firm_code);

// " 4 March 2005 16:30 (Fri)"; in Russian " 4 МАРТА 2005г. 16:30 (пят)".
std::string posit_stamp(const xb::datetime& at, bool english);

// One port call of a voyage, as the position text reads it.
struct posit_call {
  std::string st_port;  // L, D, T, C, B
  std::string port;     // the port's name
  xb::datetime arriv, depart;
};
// Where the voyage stands by its calls: going to the first call not arrived at, in the first
// call not left, or completed; "" without calls.
std::string posit_calls(const std::vector<posit_call>& calls, const xb::datetime& commenced,
                        bool english);

// A cargo line of the vessel's last voyage.
struct posit_line {
  std::string load_port, disch_port, cargo, unit;
  double cqtty = 0;
};
// The vessel's last voyage of the year.
struct posit_vessel {
  std::string vessel;   // as stored
  std::string num_voy;  // as stored, right-aligned in 3
  xb::datetime commen_day;
  std::vector<posit_line> lines;
  std::string calls;  // posit_calls of its port calls
};
// Freight of a cargo line that has no freight posting.
struct posit_freight {
  std::string vessel, num_voy;  // as stored
  double grfrt = 0;
  std::string frtcur;
};
struct posit_fleet {
  std::vector<posit_vessel> vessels;  // in vessel order
  std::vector<posit_freight> freight;
};

// The walk over the voyages of the calendar year (the run's today, not the working year); the
// cargo lines are those of each voyage's fixture year. Only reads: what others hold open of
// these tables keeps its order and place. No voyage table that year: nothing.
posit_fleet posit_walk(run& r, bool english, bool with_freight);

// "Voyage   5    ROTTERDAM - LAGOS   cargo WHEAT    900.000 MT  " and the calls' text, or
// " WAITING FOR NEXT VOYAGE" when the last voyage has not commenced.
std::string posit_text(const posit_vessel& v, bool english);

// The ticker's rows: a title and a text each.
struct rupor_line {
  std::string title, text;
};
// The position rows of the vessels, then a row for each freight not received.
std::vector<rupor_line> posit_rows(const posit_fleet& f, bool english);

// The ten cells of a vessel's row in the position list: name, voyage, commencement, load
// ports, discharge ports and cargoes (a line each), position, three left empty.
std::vector<std::string> posit_cells(const posit_vessel& v);

}  // namespace kelt
