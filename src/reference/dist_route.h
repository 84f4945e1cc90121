#pragma once
// What the distance windows work out without a widget: the legs and totals of a route of
// ports, and the work table TMPDIST that lists the distances stored from one port.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "reference/disp12.h"

namespace xb {
class table;
}

namespace kelt {

// The legs of a sea route given by its port codes in route order: 0 for the first port, then
// the stored distance of each port and the one before it (disp12 of this and the previous).
std::vector<double> sea_legs(run& r, const std::vector<std::string>& codes);
double sea_total(const std::vector<double>& legs);

// The legs of a river route: none for the first port, then the passage from the previous
// port to this one.
std::vector<std::optional<river_hours>> river_legs(run& r, const std::vector<std::string>& codes);
// The sums of the hours under way and of sheltering over the legs.
river_hours river_total(const std::vector<std::optional<river_hours>>& legs);

// The work table of a distance window: "D" followed by name_tmp() in dir_tmp, opened
// exclusively under its own alias and ordered by nameport; its files are erased when it
// goes. Not copyable.
class tmpdist {
 public:
  enum class kind { sea, river };
  // When it cannot be made the user is told and made() is false.
  tmpdist(run& r, kind k);
  tmpdist(const tmpdist&) = delete;
  tmpdist& operator=(const tmpdist&) = delete;
  ~tmpdist();

  bool made() const { return !alias_.empty(); }
  const std::string& alias() const { return alias_; }
  const std::string& path() const { return path_; }
  xb::table* table() const;

  // disp_group: empties the table and lists every distance stored from the port whose other
  // port is still in PORTS, with that port's code and name. At sea both orders of a pair
  // count; on the river only the passages leaving the port. The table is left at its top.
  void fill(std::string_view port);

 private:
  void fill_sea(xb::table& out, const std::string& port, xb::table& ports);
  void fill_river(xb::table& out, const std::string& port, xb::table& ports);

  run& r_;
  kind kind_;
  std::string path_;
  std::string alias_;
};

}  // namespace kelt
