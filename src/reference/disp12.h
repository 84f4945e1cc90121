#pragma once
// The stored distances between ports: sea distances (DISTPORT, one row serves both
// directions) and river passages (DIST_RIV, directed, the hours under way and of sheltering).
// The distance windows and the passage editors of the voyages look them up and store them.
#include <string>
#include <string_view>

#include "common/run.h"
#include "data/own_open.h"

namespace kelt {

// DISTPORT open for a run of look-ups and stores under an alias of its own, so whatever the
// caller holds open of it is left alone. Not copyable.
class sea_distances {
 public:
  explicit sea_distances(run& r);
  bool is_open() const { return t_.is_open(); }
  // The stored distance of the pair in either order of its codes (the code that sorts lower
  // first, then the other way round); 0 when none is stored or the codes are equal.
  double find(std::string_view mp1, std::string_view mp2);
  // Stores d12 for the pair: its row, found in either order, gets it under a record lock;
  // without one a row (mp1, mp2, d12) is appended whole. Equal codes store nothing. Returns
  // the distance stored before (0 for none). A value that does not fit is refused with a stop
  // message and nothing is written.
  double store(std::string_view mp1, std::string_view mp2, double d12);

 private:
  // Puts the table on the pair's row; false when it has none.
  bool seek_pair(std::string_view mp1, std::string_view mp2);

  run& r_;
  own_open t_;
};

// disp12(mp1, mp2[, d12]) over a table opened for the call.
double disp12(run& r, std::string_view mp1, std::string_view mp2);
double disp12(run& r, std::string_view mp1, std::string_view mp2, double d12);

// The hours of a river passage.
struct river_hours {
  double sea = 0;   // under way
  double port = 0;  // sheltering
  friend bool operator==(const river_hours&, const river_hours&) = default;
};
// As the river look-up returns them: each with 3 decimals in 7 positions, 14 characters.
std::string river_text(const river_hours& h);
// Back from such a text: the first seven characters and the last seven.
river_hours river_hours_of(std::string_view text);

// DIST_RIV open for a run of look-ups and stores under an alias of its own. Not copyable.
class river_distances {
 public:
  explicit river_distances(run& r);
  bool is_open() const { return t_.is_open(); }
  // The hours of the directed passage from mp1 to mp2, never the other way round; zeros when
  // none is stored or the codes are equal.
  river_hours find(std::string_view mp1, std::string_view mp2);
  // Stores both hours for the passage from mp1 to mp2 (its row under a record lock, or a new
  // row appended whole); equal codes store nothing. Returns the hours stored before.
  river_hours store(std::string_view mp1, std::string_view mp2, const river_hours& h);

 private:
  bool seek_pair(std::string_view mp1, std::string_view mp2);

  run& r_;
  own_open t_;
};

// disp_riv12(mp1, mp2[, hs12, hp12]) over a table opened for the call, as its 14 characters.
std::string disp_riv12(run& r, std::string_view mp1, std::string_view mp2);
std::string disp_riv12(run& r, std::string_view mp1, std::string_view mp2, double hs12,
                       double hp12);

// A port code at the width of the distance tables' code fields.
std::string port_code(std::string_view code);

}  // namespace kelt
