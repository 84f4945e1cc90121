#pragma once
// The arithmetic of a voyage's passages and daily reports, without widgets: hours, days and
// speed of a row, the split of a passage's bunker into a sheltering and a sea part that gives
// its consumption per day at sea, the totals of a list under either day rule, and the rows of
// the bunker report.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "data/print_bas.h"
#include "platform/xbase/table.h"

namespace kelt {

// The figures of one row of MILE_VOY.
struct mile_figures {
  double hours = 0;  // at sea, with minutes added
  double minutes = 0;
  double miles = 0;     // log distance
  double miles_t = 0;   // reference distance (passages)
  double hours_st = 0;  // sheltering, with minutes added
  double minutes_st = 0;
  double cons1 = 0;  // per day at sea
  double cons2 = 0;
  double consp1 = 0;  // the vessel's rating per day in port (passages)
  double consp2 = 0;
  double bun1 = 0;  // a passage's bunker used, a report's bunker on board
  double bun2 = 0;
};

// h = hours + minutes/60, hs alike; the days are those hours / 24 rounded to 2 decimals.
double sea_hours(const mile_figures& f);
double shelter_hours(const mile_figures& f);
double sea_days(const mile_figures& f);
double shelter_days(const mile_figures& f);
// Miles over hours, 0 without hours (not rounded).
double speed_of(double miles, double hours);

// One bunker type of a passage: the part burnt while sheltering at the vessel's port rating
// (over the rounded sheltering days), the rest burnt at sea, and that rest per rounded day at
// sea; per_day is nullopt without days at sea, where the passage keeps what it had.
struct bunker_split {
  double shelter = 0;
  double sea = 0;
  std::optional<double> per_day;
};
bunker_split split_bunker(double used, double port_rating, double shelter_days, double sea_days);

// What a passage editor shows: speed rounded to 2 decimals, days, both splits.
struct passage_shown {
  double speed = 0;
  double sea_days = 0;
  double shelter_days = 0;
  bunker_split b1, b2;
};
passage_shown passage_values(const mile_figures& f);

// How a list totals its days: passages add their rows' rounded days, daily reports round the
// summed hours, so two rows of 1.1 h make 0.10 days as passages and 0.09 as reports.
enum class day_rule { rows_rounded, hours_rounded };

struct mile_totals {
  double sea_days = 0;
  double shelter_days = 0;
  double miles = 0;
  double miles_t = 0;
  double hours = 0;
  double hours_st = 0;
  double speed = 0;  // ROUND(Σmiles / Σh, 2), 0 without hours
  // The consumption per day at sea weighted by hours at sea: Σ(cons × h/24) / (Σh/24); 0 when
  // the weighted sum is 0.
  double cons1 = 0;
  double cons2 = 0;
  double bun1 = 0;  // Σ bunker
  double bun2 = 0;
  // The port rating weighted by rounded sheltering days; 0 when Σ(rating × days) is 0.
  double port1 = 0;
  double port2 = 0;
};
mile_totals totals_of(const std::vector<mile_figures>& rows, day_rule rule);

// A pair of bunker values: the first, "/", the second, each w.d and empty when 0.
std::string bunker_pair(double a, double b, int w, int d);

// The pseudo-ports of a passage and their names.
inline constexpr std::string_view commenced_code = "Comm";
inline constexpr std::string_view next_code = "Next";
inline constexpr std::string_view commenced_name = "Voy Commenced";
inline constexpr std::string_view next_name = "Next Voyage";

// A port name as the lists show it: its first letter as stored, the rest in lower case; the
// names of the pseudo-ports unchanged.
std::string display_name(std::string_view name);

// One row of MILE_VOY as the window and the report read it (texts are the table's bytes).
struct mile_line {
  std::string key;  // m_kod
  int num_point = 0;
  std::string port_from, port_to;
  std::string from_name, to_name;  // names as stored: "Voy Commenced", "" for a missing port
  xb::datetime depart, arriv;
  mile_figures f;

  // "<from>-<to>" with the names as stored, and with display_name.
  std::string stored_route() const;
  std::string display_route() const;
};

// The figures of the current row, or of a record object of the table; the line of the
// current row, its port names looked up in ports (PORTS in its code order, or nullptr).
mile_figures figures_of(const xb::table& t);
mile_figures figures_of(const xb::record& rec);
mile_line line_of(const xb::table& t, xb::table* ports);

// The rows of a voyage of one kind ("P" passages with a blank parent, "D" reports of a
// passage) in the table's working order, read from the working year's MILE_VOY and PORTS
// opened for the call. Empty when the table cannot be opened.
std::vector<mile_line> mile_lines(run& r, std::string_view kod_voy, std::string_view kind,
                                  std::string_view parent);

struct passage_with_reports {
  mile_line passage;
  std::vector<mile_line> reports;
};
std::vector<passage_with_reports> voyage_passages(run& r, std::string_view kod_voy);

// Appends the rows of the bunker report: per passage SP_DET, then with reports SPD_ZAG, an
// SPD_DET per report and SPD_TOT; after the last passage SP_TOT. Each row is started by
// new_plist("", id) and filled by the next call.
void calc_speed(print_bas& p, const std::vector<passage_with_reports>& passages);

}  // namespace kelt
