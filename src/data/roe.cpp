/*
 * Finds a currency's rate from stored rows first and from the installed dialog last. The call
 * operator settles the base currency and empty input before it opens a table; a fixture's rate
 * then comes from CURVFIX, while CURVAL gives either the answer for a date or a proposal for the
 * dialog. The dialog is one setting shared by every get_roe, so scoped_rate_dialog objects must
 * end in the reverse order of their start.
 */
#include "data/roe.h"

#include <utility>

#include "data/own_open.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

rate_dialog& installed() {
  static rate_dialog d;
  return d;
}

struct dated_rate {
  bool exact = false;
  double rate = 0;
  xb::date date;
};

// The rate of the date itself or, failing that, the newest one dated before it. Every row of
// the currency is looked at, so the answer does not hang on the key's newest-first order
// (which does not hold from 2095 on).
dated_rate find_dated(run& r, std::string_view cc, xb::date dd) {
  dated_rate best;
  own_open curval(r, "CURVAL");
  if (!curval.is_open()) return best;
  xb::table& t = curval.table();
  t.set_order("VAL_NAME");
  const std::string code = xb::padr(cc, 3);
  bool have = false;
  // The code is padded to the column's 3 characters because the comparison that ends the loop is
  // against the whole field.
  for (t.seek(xb::value(code)); !t.eof() && t.text("val_name") == code; t.skip()) {
    const xb::date d = t.dat("val_date");
    if (d.empty() || d > dd) continue;
    if (d == dd) {
      best = {true, t.num("val_cur"), d};
      break;
    }
    // For 10 May with rows of 3 and 7 May, the rate of 7 May is kept.
    if (!have || d > best.date) {
      best = {false, t.num("val_cur"), d};
      have = true;
    }
  }
  return best;
}

std::optional<double> find_fixed(run& r, std::string_view cc, const roe_fixture& f) {
  own_open curvfix(r, "CURVFIX");
  if (!curvfix.is_open()) return std::nullopt;
  xb::table& t = curvfix.table();
  t.set_order("VAL_NAME");
  // Each part is padded to its field width to match the tag's key: USD, 2004 and 0012 give
  // "USD20040012".
  if (!t.seek(xb::value(xb::padr(cc, 3) + xb::padr(f.year, 4) + xb::padr(f.number, 4)))) {
    return std::nullopt;
  }
  return t.num("val_cur");
}

double ask(run& r, const rate_request& q) {
  // Calls a copy, so a dialog that installs another one while it runs does not destroy itself.
  const rate_dialog d = installed();
  return d ? d(r, q) : 0;
}

}  // namespace

rate_dialog install_rate_dialog(rate_dialog d) {
  return std::exchange(installed(), std::move(d));
}

scoped_rate_dialog::scoped_rate_dialog(rate_dialog d)
    : previous_(install_rate_dialog(std::move(d))) {}

scoped_rate_dialog::~scoped_rate_dialog() {
  install_rate_dialog(std::move(previous_));
}

double get_roe::operator()(std::string_view cc, xb::date dd,
                           const std::optional<roe_fixture>& fixture) const {
  const std::string_view code = xb::trim(cc);
  const std::string base(xb::trim(xb::left(r_.spr.spr_cur, 3)));
  // Without the test for an empty code, a blank currency would match a blank base currency and get
  // the rate 1.
  if (!code.empty() && code == base) return 1;

  const bool fixture_mode = fixture && r_.spr.spr_isroefix;
  rate_request q;
  q.fixture_mode = fixture_mode;
  q.currency = std::string(cc);
  q.date = dd;
  if (fixture_mode) {
    if (code.empty() || xb::is_blank(fixture->year) || xb::is_blank(fixture->number)) return 0;
    if (std::optional<double> fixed = find_fixed(r_, cc, *fixture)) return *fixed;
    q.fix_year = fixture->year;
    q.fix_number = fixture->number;
  } else if (code.empty() || dd.empty()) {
    return 0;
  }

  const dated_rate found = find_dated(r_, cc, dd);
  // Under a fixture even a rate of the very date is only proposed, since it is not the fixture's
  // own.
  if (!fixture_mode && found.exact) return found.rate;
  q.proposed = found.rate;
  q.proposed_date = found.date;
  return ask(r_, q);
}

}  // namespace kelt
