#pragma once
// The currency-rate lookup: what one unit of a currency is worth in the base currency on a
// date, or under a fixture whose rates are fixed, asking the user through the rate dialog when
// the rate tables have no answer.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/run.h"
#include "platform/xbase/value.h"

namespace kelt {

// What the rate dialog is asked.
struct rate_request {
  bool fixture_mode = false;
  std::string currency;
  xb::date date;
  double proposed = 0;     // the nearest stored rate, 0 when none
  xb::date proposed_date;  // its date, empty when none
  std::string fix_year;    // fixture mode only, as the caller gave them
  std::string fix_number;
};

// The rate dialog: returns the rate the user gave. The window layer installs the real one;
// with none installed the answer is 0 (no rate).
using rate_dialog = std::function<double(run&, const rate_request&)>;
// Installs the dialog every get_roe asks and returns the one installed before.
rate_dialog install_rate_dialog(rate_dialog d);

// Installs a dialog for its own lifetime, then puts back the one installed before.
class scoped_rate_dialog {
 public:
  explicit scoped_rate_dialog(rate_dialog d);
  scoped_rate_dialog(const scoped_rate_dialog&) = delete;
  scoped_rate_dialog& operator=(const scoped_rate_dialog&) = delete;
  ~scoped_rate_dialog();

 private:
  rate_dialog previous_;
};

// A fixture whose flag isfixroe is on: its year and number (4 characters each).
struct roe_fixture {
  std::string year;
  std::string number;
};

// The lookup placed on a window. Each call opens CURVAL and CURVFIX for itself and closes
// them before it returns (and before the dialog), so the caller's own opens of them are left
// as they were.
class get_roe {
 public:
  explicit get_roe(run& r) : r_(r) {}

  // 1 for the base currency (any date, any fixture). Fixture mode (a fixture given and
  // spr_isroefix on): 0 when currency, year or number is empty; the fixture's fixed rate when
  // stored; else always the dialog, proposing the rate of the date or the newest earlier one.
  // Date mode: 0 when currency or date is empty; the rate stored for that date; else the
  // dialog, proposing the newest earlier rate (0 and no date when there is none).
  double operator()(std::string_view cc, xb::date dd,
                    const std::optional<roe_fixture>& fixture = std::nullopt) const;

 private:
  run& r_;
};

}  // namespace kelt
