#include "voyages/passage_calc.h"

#include "common/text_helpers.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

double round_to(double n, int decimals) {
  return xb::round_half_away(n, decimals);
}

// A time of the report: dd.mm.yyyy hh:mm, "" when empty.
std::string time_text(const xb::datetime& t) {
  return t.empty() ? std::string() : t.text();
}

std::string pad(std::string_view s, size_t n) {
  return s.size() >= n ? std::string(s) : xb::padr(s, n);
}

// The port name of a code in PORTS (code order); "" when missing.
std::string port_of(xb::table* ports, std::string_view code) {
  if (!ports || xb::is_blank(code)) return {};
  if (!ports->seek(xb::value(std::string(code))) || ports->current_key() != code) return {};
  return std::string(xb::trim_right(ports->text("name_port")));
}

}  // namespace

double sea_hours(const mile_figures& f) {
  return f.hours + f.minutes / 60;
}

double shelter_hours(const mile_figures& f) {
  return f.hours_st + f.minutes_st / 60;
}

double sea_days(const mile_figures& f) {
  return round_to(sea_hours(f) / 24, 2);
}

double shelter_days(const mile_figures& f) {
  return round_to(shelter_hours(f) / 24, 2);
}

double speed_of(double miles, double hours) {
  return hours == 0 ? 0 : miles / hours;
}

bunker_split split_bunker(double used, double port_rating, double shelter_days, double sea_days) {
  bunker_split s;
  s.shelter = round_to(port_rating * shelter_days, 3);
  s.sea = used - s.shelter;
  if (sea_days != 0) s.per_day = round_to(s.sea / sea_days, 3);
  return s;
}

passage_shown passage_values(const mile_figures& f) {
  passage_shown s;
  s.speed = round_to(speed_of(f.miles, sea_hours(f)), 2);
  s.sea_days = sea_days(f);
  s.shelter_days = shelter_days(f);
  s.b1 = split_bunker(f.bun1, f.consp1, s.shelter_days, s.sea_days);
  s.b2 = split_bunker(f.bun2, f.consp2, s.shelter_days, s.sea_days);
  return s;
}

mile_totals totals_of(const std::vector<mile_figures>& rows, day_rule rule) {
  mile_totals t;
  double c1 = 0, c2 = 0, p1 = 0, p2 = 0;
  for (const mile_figures& f : rows) {
    const double h = sea_hours(f);
    const double sd = shelter_days(f);
    t.hours += h;
    t.hours_st += shelter_hours(f);
    t.miles += f.miles;
    t.miles_t += f.miles_t;
    t.bun1 += f.bun1;
    t.bun2 += f.bun2;
    c1 += f.cons1 * h / 24;
    c2 += f.cons2 * h / 24;
    p1 += f.consp1 * sd;
    p2 += f.consp2 * sd;
    if (rule == day_rule::rows_rounded) {
      t.sea_days += sea_days(f);
      t.shelter_days += sd;
    }
  }
  if (rule == day_rule::hours_rounded) {
    t.sea_days = round_to(t.hours / 24, 2);
    t.shelter_days = round_to(t.hours_st / 24, 2);
  } else {
    // Sums of rounded values stay on their two decimals.
    t.sea_days = round_to(t.sea_days, 2);
    t.shelter_days = round_to(t.shelter_days, 2);
  }
  t.speed = round_to(speed_of(t.miles, t.hours), 2);
  if (c1 != 0) t.cons1 = c1 / (t.hours / 24);
  if (c2 != 0) t.cons2 = c2 / (t.hours / 24);
  double shelter_sum = 0;
  for (const mile_figures& f : rows) shelter_sum += shelter_days(f);
  if (p1 != 0 && shelter_sum != 0) t.port1 = p1 / shelter_sum;
  if (p2 != 0 && shelter_sum != 0) t.port2 = p2 / shelter_sum;
  return t;
}

std::string bunker_pair(double a, double b, int w, int d) {
  return (a == 0 ? std::string() : wd(a, w, d)) + "/" + (b == 0 ? std::string() : wd(b, w, d));
}

std::string display_name(std::string_view name) {
  if (name == commenced_name || name == next_name || name.empty()) return std::string(name);
  return std::string(name.substr(0, 1)) + xb::lower(name.substr(1));
}

std::string mile_line::stored_route() const {
  return from_name + "-" + to_name;
}

std::string mile_line::display_route() const {
  return display_name(from_name) + "-" + display_name(to_name);
}

namespace {

template <class Num>
mile_figures figures_by(Num num) {
  mile_figures f;
  f.hours = num("m_hours");
  f.minutes = num("m_min");
  f.miles = num("m_miles");
  f.miles_t = num("m_miles_t");
  f.hours_st = num("m_hours_st");
  f.minutes_st = num("m_min_st");
  f.cons1 = num("m_cons1");
  f.cons2 = num("m_cons2");
  f.consp1 = num("m_consp1");
  f.consp2 = num("m_consp2");
  f.bun1 = num("m_bun_1");
  f.bun2 = num("m_bun_2");
  return f;
}

}  // namespace

mile_figures figures_of(const xb::table& t) {
  return figures_by([&t](const char* f) { return t.num(f); });
}

mile_figures figures_of(const xb::record& rec) {
  return figures_by([&rec](const char* f) {
    const xb::value& v = rec[f];
    return v.kind() == xb::vkind::number ? v.as_number() : 0.0;
  });
}

mile_line line_of(const xb::table& t, xb::table* ports) {
  mile_line l;
  l.key = std::string(t.text("m_kod"));
  l.num_point = static_cast<int>(t.num("num_point"));
  l.port_from = std::string(xb::trim_right(t.text("port_from")));
  l.port_to = std::string(xb::trim_right(t.text("port_to")));
  l.from_name = l.port_from == commenced_code ? std::string(commenced_name)
                                              : port_of(ports, t.text("port_from"));
  l.to_name = l.port_to == next_code ? std::string(next_name) : port_of(ports, t.text("port_to"));
  l.depart = t.dtm("m_depart");
  l.arriv = t.dtm("m_arriv");
  l.f = figures_of(t);
  return l;
}

std::vector<mile_line> mile_lines(run& r, std::string_view kod_voy, std::string_view kind,
                                  std::string_view parent) {
  std::vector<mile_line> out;
  try {
    own_open rows(r, "MILE_VOY");
    own_open ports(r, "PORTS");
    if (!rows.is_open()) return out;
    if (ports.is_open()) ports.table().set_order("PORTS");
    xb::table& t = rows.table();
    t.set_order("KOD_VOY");
    const std::string key = xb::padr(kod_voy, 4) + xb::padr(kind, 1) + xb::padr(parent, 4);
    for (t.seek(xb::value(key)); !t.eof() && t.current_key().starts_with(key); t.skip()) {
      out.push_back(line_of(t, ports.is_open() ? &ports.table() : nullptr));
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  return out;
}

std::vector<passage_with_reports> voyage_passages(run& r, std::string_view kod_voy) {
  std::vector<passage_with_reports> out;
  for (mile_line& p : mile_lines(r, kod_voy, "P", "")) {
    std::vector<mile_line> reports = mile_lines(r, kod_voy, "D", p.key);
    out.push_back({std::move(p), std::move(reports)});
  }
  return out;
}

void calc_speed(print_bas& p, const std::vector<passage_with_reports>& passages) {
  using opt = print_bas::opt_text;
  std::vector<mile_figures> all;
  for (const passage_with_reports& pr : passages) {
    const mile_line& l = pr.passage;
    const mile_figures& f = l.f;
    all.push_back(f);
    const std::string from = display_name(l.from_name) + " " + time_text(l.depart);
    const std::string to = l.port_to == next_code
                               ? std::string(next_name)
                               : display_name(l.to_name) + " " + time_text(l.arriv);
    p.new_plist("", "SP_DET");
    p.new_plist(
        pad(from, 40) + pad(to, 40), "", opt(""), opt(""),
        {wd(f.miles, 5, 0) + wd(f.miles_t, 5, 0), wd(sea_days(f), 6, 2) + wd(shelter_days(f), 6, 2),
         wd(speed_of(f.miles, sea_hours(f)), 6, 2), bunker_pair(f.bun1, f.bun2, 7, 3),
         bunker_pair(f.cons1, f.cons2, 6, 3), bunker_pair(f.consp1, f.consp2, 6, 3)});
    if (pr.reports.empty()) continue;
    p.new_plist("", "SPD_ZAG");
    p.new_plist(
        "", "", opt(""), opt(""),
        {"Miles", "Hrs (Sea)", "Speed, kn", "Bunker on Board", "Cons at Sea", "Hrs (Shelt)"});
    std::vector<mile_figures> days;
    for (const mile_line& d : pr.reports) {
      const mile_figures& g = d.f;
      days.push_back(g);
      p.new_plist("", "SPD_DET");
      p.new_plist(d.arriv.empty() ? std::string() : d.arriv.day().text(), "", opt(""), opt(""),
                  {wd(g.miles, 5, 0), wd(sea_hours(g), 6, 1),
                   wd(speed_of(g.miles, sea_hours(g)), 6, 2), bunker_pair(g.bun1, g.bun2, 7, 3),
                   bunker_pair(g.cons1, g.cons2, 6, 3), wd(shelter_hours(g), 6, 1)});
    }
    const mile_totals t = totals_of(days, day_rule::hours_rounded);
    p.new_plist("", "SPD_TOT");
    p.new_plist("Total", "", opt(""), opt(""),
                {wd(t.miles, 5, 0), wd(t.hours / 24, 6, 2) + " ds", wd(t.speed, 6, 2), "",
                 bunker_pair(t.cons1, t.cons2, 6, 3), wd(t.hours_st / 24, 6, 2) + " ds"});
  }
  const mile_totals t = totals_of(all, day_rule::rows_rounded);
  p.new_plist("", "SP_TOT");
  p.new_plist(
      "Total", "", opt(""), opt(""),
      {wd(t.miles, 5, 0) + wd(t.miles_t, 5, 0), wd(t.sea_days, 6, 2) + wd(t.shelter_days, 6, 2),
       wd(t.speed, 6, 2), bunker_pair(t.bun1, t.bun2, 6, 3), bunker_pair(t.cons1, t.cons2, 6, 3),
       bunker_pair(t.port1, t.port2, 6, 3)});
}

}  // namespace kelt
