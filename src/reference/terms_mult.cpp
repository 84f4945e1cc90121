/*
 * Turns an excluded weekly period into the factor that scales the hours left in a week up to the
 * full 168. The two readers bring the TERMS fields into one structure, excluded_hours measures it,
 * and laytime_mult and check_period both build on that measure. check_period has to pass before
 * laytime_mult is used, because laytime_mult divides without testing the divisor itself.
 */
#include "reference/terms_mult.h"

#include "platform/xbase/text.h"

namespace kelt {

namespace {

constexpr double week_hours = 168;

std::string day_text(const xb::value& v) {
  // A value of another kind reads as blank, which leaves the period unset.
  return v.kind() == xb::vkind::text ? std::string(xb::trim_right(v.as_text())) : std::string();
}

double hour_value(const xb::value& v) {
  return v.kind() == xb::vkind::number ? v.as_number() : 0;
}

// Hours are whole in TERMS; a message shows them without decimals.
std::string hours_text(double h) {
  return std::string(xb::trim_left(xb::str(h, 10, 0)));
}

}  // namespace

excluded_period excluded_period::of(const xb::record& terms) {
  return {day_text(terms["exd_from"]), hour_value(terms["exh_from"]), day_text(terms["exd_to"]),
          hour_value(terms["exh_to"])};
}

excluded_period excluded_period::of(const xb::table& terms) {
  return {day_text(terms.get("exd_from")), hour_value(terms.get("exh_from")),
          day_text(terms.get("exd_to")), hour_value(terms.get("exh_to"))};
}

bool excluded_period::set() const {
  return !xb::is_blank(day_from) && !xb::is_blank(day_to);
}

int day_number(std::string_view day) {
  static constexpr std::string_view days[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  const std::string_view d = xb::trim_right(day);
  for (int i = 0; i < 7; ++i) {
    if (d == days[i]) return i + 1;
  }
  return 0;
}

double excluded_hours(const excluded_period& p) {
  if (!p.set()) return 0;
  const int from = day_number(p.day_from);
  const int to = day_number(p.day_to);
  if (from == 0 || to == 0) return 0;
  // Adding 7 keeps the remainder from going negative. SAT 12 to MON 8 gives (2 - 7 + 7) % 7 = 2
  // days, so 48 - 12 + 8 = 44 hours and a multiplier of 168 / 124, about 1.35.
  const int days_forward = (to - from + 7) % 7;
  return 24.0 * days_forward - p.hour_from + p.hour_to;
}

double laytime_mult(const excluded_period& p) {
  if (!p.set()) return 1;
  return week_hours / (week_hours - excluded_hours(p));
}

std::string check_period(const excluded_period& p) {
  // The hours are checked even when the days are blank.
  for (const double h : {p.hour_from, p.hour_to}) {
    if (h < period_hour_min || h > period_hour_max) {
      return " Hours Must Be From 0 To 24 ... ";
    }
  }
  if (!p.set()) return {};
  for (const std::string& d : {p.day_from, p.day_to}) {
    if (day_number(d) == 0) return " Day " + xb::cp1252_to_utf8(d) + " Is Not A Day Of Week ... ";
  }
  const double hours = excluded_hours(p);
  // SUN 0 to SAT 24 just reaches the limit: 6 x 24 - 0 + 24 = 168.
  if (hours >= week_hours) {
    return " Excluded Period Of " + hours_text(hours) + " Hrs Leaves No Laytime In The Week ... ";
  }
  return {};
}

void put_mult(xb::table& terms) {
  terms.put("mult", laytime_mult(excluded_period::of(terms)));
}

}  // namespace kelt
