/*
 * Turns a rate request into one appended row of the table that rate_table picks. The row is filled
 * in memory before add_rec writes it, and every failure, whether the table does not open, the
 * append is refused or an exception is thrown, ends in the same stop message and a false result.
 */
#include "reference/rate_store.h"

#include <string>
#include <string_view>

#include "data/locks.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

std::string last_chars(std::string_view s, size_t n) {
  return std::string(s.size() > n ? s.substr(s.size() - n) : s);
}

}  // namespace

const char* rate_table(const rate_request& q) {
  return q.fixture_mode ? "CURVFIX" : "CURVAL";
}

bool store_rate(run& r, const rate_request& q, double rate) {
  const char* name = rate_table(q);
  bool stored = false;
  std::string reason;
  {
    own_open t(r, name);
    if (t.is_open()) {
      xb::table& tb = t.table();
      try {
        xb::record row = tb.blank_record();
        row["val_name"] = xb::value(xb::left(q.currency, 3));
        if (q.fixture_mode) {
          row["val_year"] = xb::value(xb::left(q.fix_year, 4));
          // A fixture number "120012" is stored as "0012"; one of four characters or fewer goes in
          // whole.
          row["val_fix"] = xb::value(last_chars(q.fix_number, 4));
        } else {
          row["val_date"] = xb::value(q.date);
        }
        row["val_cur"] = xb::value(rate);
        stored = add_rec(r, tb, row);
      } catch (const xb::xbase_error& e) {
        reason = e.what();
      }
    }
  }
  if (!stored) {
    // The reason is added only after an exception.
    msg::current().stop("Rate Was Not Saved In " + std::string(name) + " ..." +
                            (reason.empty() ? "" : "\n" + reason),
                        r.prg_name);
  }
  return stored;
}

}  // namespace kelt
