/*
 * Works out the legs and totals of a route and fills the work table behind the distance list. Both
 * leg functions return one entry per port code, in the order of the codes, so a caller can match
 * legs to rows by index. A tmpdist makes its table on construction, finds it again through its
 * alias when it needs it, refills it from the stored distances in fill and erases it at the end.
 */
#include "reference/dist_route.h"

#include <filesystem>
#include <system_error>

#include "data/catalogue.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/tables.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// The name of a port by its code, nullopt when PORTS no longer holds it.
std::optional<std::string> port_name(xb::table& ports, const std::string& code) {
  // The seek runs in whatever order is current, so one keyed by port code must be set beforehand;
  // fill sets PORTS before either listing starts.
  if (!ports.seek(xb::value(code))) return std::nullopt;
  return ports.text("name_port");
}

}  // namespace

std::vector<double> sea_legs(run& r, const std::vector<std::string>& codes) {
  std::vector<double> legs;
  sea_distances d(r);  // opened once for the whole route
  for (size_t i = 0; i < codes.size(); ++i) {
    legs.push_back(i == 0 ? 0 : d.find(codes[i], codes[i - 1]));
  }
  return legs;
}

double sea_total(const std::vector<double>& legs) {
  double total = 0;
  for (const double l : legs) total += l;
  return total;
}

std::vector<std::optional<river_hours>> river_legs(run& r, const std::vector<std::string>& codes) {
  std::vector<std::optional<river_hours>> legs;
  river_distances d(r);
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i == 0) {
      // The empty entry keeps legs and codes aligned: codes A, B, C give none, A to B, B to C.
      legs.emplace_back();
    } else {
      legs.emplace_back(d.find(codes[i - 1], codes[i]));
    }
  }
  return legs;
}

river_hours river_total(const std::vector<std::optional<river_hours>>& legs) {
  river_hours total;
  for (const auto& l : legs) {
    if (!l) continue;
    total.sea += l->sea;
    total.port += l->port;
  }
  return total;
}

// ---- the work table

tmpdist::tmpdist(run& r, kind k) : r_(r), kind_(k) {
  const xb::structure& fields = k == kind::sea ? tmpdist_sea_fields() : tmpdist_river_fields();
  path_ = make_tmp_table(r_, 'D', fields, {xb::tag_def{"NAMEPORT", "nameport", ""}}, "Work Table");
  // An empty path leaves the alias empty too, which is what made() tests.
  if (!path_.empty()) alias_ = xb::upper(std::filesystem::path(path_).stem().string());
}

tmpdist::~tmpdist() {
  if (!made()) return;
  // The close comes before the erase, since an open table still holds its files.
  if (table()) r_.areas.close(alias_);
  erase_tmp_table(path_);
}

xb::table* tmpdist::table() const {
  return made() ? r_.areas.find(alias_) : nullptr;
}

void tmpdist::fill(std::string_view port) {
  xb::table* out = table();
  if (!out) return;
  try {
    // Emptied before PORTS is opened, so if that fails the list is empty and does not show the
    // previous port's distances.
    out->zap();
    own_open ports(r_, "PORTS");
    if (ports.is_open()) {
      xb::table& p = ports.table();
      p.set_order("PORTS");
      if (kind_ == kind::sea) {
        fill_sea(*out, port_code(port), p);
      } else {
        fill_river(*out, port_code(port), p);
      }
    }
    out->set_order("NAMEPORT");
    out->go_top();
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r_.prg_name);
  }
}

void tmpdist::fill_sea(xb::table& out, const std::string& port, xb::table& ports) {
  own_open dist(r_, "DISTPORT");
  if (!dist.is_open()) return;
  xb::table& d = dist.table();
  auto add = [&](const std::string& other) {
    const auto name = port_name(ports, other);
    if (!name) return;  // a port since deleted is left out
    xb::record row = out.blank_record();
    row["kodport"] = xb::value(other);
    row["nameport"] = xb::value(*name);
    row["dist"] = xb::value(d.num("distance"));
    out.append(row);
  };
  // A pair may be stored with the port on either side, hence two passes: for port B the first
  // finds a row B-C and lists C, the second finds a row A-B and lists A.
  d.set_order("DIST12");
  for (d.seek(xb::value(port)); !d.eof() && d.text("kodp1") == port; d.skip()) {
    add(d.text("kodp2"));
  }
  d.set_order("DIST21");
  for (d.seek(xb::value(port)); !d.eof() && d.text("kodp2") == port; d.skip()) {
    add(d.text("kodp1"));
  }
}

void tmpdist::fill_river(xb::table& out, const std::string& port, xb::table& ports) {
  own_open dist(r_, "DIST_RIV");
  if (!dist.is_open()) return;
  xb::table& d = dist.table();
  d.set_order("DIST12");
  // Rows of one port stand together in this order, so the first row of another port ends the walk;
  // a port with no passages lists nothing.
  for (d.seek(xb::value(port)); !d.eof() && d.text("kodp1") == port; d.skip()) {
    const std::string other = d.text("kodp2");
    if (const auto name = port_name(ports, other)) {
      xb::record row = out.blank_record();
      row["kodport"] = xb::value(other);
      row["nameport"] = xb::value(*name);
      row["sea"] = xb::value(d.num("hrs_sea"));
      row["port"] = xb::value(d.num("hrs_port"));
      out.append(row);
    }
  }
}

}  // namespace kelt
