// Storing a rate as a new row of CURVAL or CURVFIX, without a window: the row goes in whole in
// one write, and a lock given up or a quit while waiting leaves no row behind.
#include "reference/rate_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "lock_faults.h"
#include "platform/xbase/session.h"
#include "platform/xbase/table.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

class rate_store_test : public data_dir {
 protected:
  rate_store_test() {
    make("CURVAL");
    make("CURVFIX");
    r.areas.set_environment(faults);
  }
  ~rate_store_test() override {
    r.areas.close_all();
    r.areas.set_environment(xb::env::posix());
  }

  static rate_request date_request() {
    rate_request q;
    q.currency = "EUR";
    q.date = xb::date::from_ymd(2005, 3, 15);
    q.proposed = 1.3;
    return q;
  }
  static rate_request fixture_request(std::string year, std::string number) {
    rate_request q = date_request();
    q.fixture_mode = true;
    q.fix_year = std::move(year);
    q.fix_number = std::move(number);
    return q;
  }

  // The rows of a rate table as another user sees them, blank ones included:
  // "code|date or year+fixture|rate".
  std::vector<std::string> rows(const char* name) {
    xb::session reader;
    xb::table& t = reader.open(path_of(name));
    t.show_deleted(true);
    std::vector<std::string> out;
    const bool fixed = t.fields().find("val_fix") >= 0;
    for (t.go_top(); !t.eof(); t.skip()) {
      std::ostringstream rate;
      rate << t.num("val_cur");
      out.push_back(t.text("val_name") + "|" +
                    (fixed ? t.text("val_year") + t.text("val_fix") : t.dat("val_date").text()) +
                    "|" + rate.str());
    }
    return out;
  }

  lock_faults faults;
  xb::session other;  // another user
};

TEST_F(rate_store_test, a_date_rate_and_a_fixture_rate_go_in_as_given) {
  EXPECT_TRUE(store_rate(r, date_request(), 1.3275));
  EXPECT_TRUE(store_rate(r, date_request(), 0)) << "zero included";
  EXPECT_TRUE(store_rate(r, fixture_request("2005", "0012"), 1.21));
  EXPECT_TRUE(store_rate(r, fixture_request("200599", "FX000034"), 1.5));
  EXPECT_THAT(rows("CURVAL"), ElementsAre("EUR|15.03.2005|1.3275", "EUR|15.03.2005|0"));
  EXPECT_THAT(rows("CURVFIX"), ElementsAre("EUR|20050012|1.21", "EUR|20050034|1.5"));
  EXPECT_EQ(m.count(), 0u);
  EXPECT_EQ(r.areas.area_of("CURVAL"), 0) << "closed again";
}

// The table lock given up (a fault the protocol does not wait out) writes nothing; record
// locks are not needed at all, so a refused one stops nothing and leaves no blank row.
TEST_F(rate_store_test, a_lock_given_up_leaves_no_row_and_says_which_table) {
  struct row {
    lock_faults::refused refusing;
    bool fixture;
    bool stored;
    size_t rows;
  };
  const row cases[] = {
      {lock_faults::refused::table_lock, false, false, 0},
      {lock_faults::refused::table_lock, true, false, 0},
      {lock_faults::refused::record_locks, false, true, 1},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(std::string(c.fixture ? "CURVFIX" : "CURVAL") + (c.stored ? " stored" : ""));
    m.clear();
    faults.refusing = c.refusing;
    const rate_request q = c.fixture ? fixture_request("2005", "0012") : date_request();
    EXPECT_EQ(store_rate(r, q, 1.3275), c.stored);
    faults.refusing = lock_faults::refused::none;
    const char* table = c.fixture ? "CURVFIX" : "CURVAL";
    EXPECT_EQ(rows(table).size(), c.rows);
    if (c.stored) {
      EXPECT_EQ(m.count(), 0u);
      EXPECT_EQ(rows(table).back(), "EUR|15.03.2005|1.3275");
    } else {
      EXPECT_EQ(m.boxes, (std::vector<msg::box>{
                             {"Keltravenor", std::string("Rate Was Not Saved In ") + table + " ...",
                              msg::icon::stop, msg::buttons::ok}}));
      ASSERT_EQ(m.waits.size(), 1u) << "tried once more before giving up";
      EXPECT_THAT(m.waits[0].text, StartsWith("Waiting "));
    }
    // Start the next case from empty tables.
    make("CURVAL");
    make("CURVFIX");
  }
}

TEST_F(rate_store_test, a_busy_table_is_waited_for_with_nothing_written_meanwhile) {
  xb::table& t = other.open(path_of("CURVAL"));
  ASSERT_TRUE(t.try_lock_table());
  std::vector<size_t> seen_while_waiting;
  m.on_inkey = [&](int n) {
    seen_while_waiting.push_back(rows("CURVAL").size());
    if (n == 2) t.unlock_table();
  };
  EXPECT_TRUE(store_rate(r, date_request(), 1.3275));
  EXPECT_THAT(seen_while_waiting, ElementsAre(0u, 0u));
  EXPECT_THAT(rows("CURVAL"), ElementsAre("EUR|15.03.2005|1.3275"));
  ASSERT_EQ(m.waits.size(), 1u);
  EXPECT_THAT(m.waits[0].text, StartsWith("Waiting File "));
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(rate_store_test, a_quit_while_waiting_for_the_table_writes_nothing) {
  xb::table& t = other.open(path_of("CURVAL"));
  ASSERT_TRUE(t.try_lock_table());
  m.keys.push_back(msg::key_escape);
  m.answers.push_back(msg::answer::yes);
  EXPECT_THROW(store_rate(r, date_request(), 1.3275), stop_now);
  t.unlock_table();
  EXPECT_TRUE(rows("CURVAL").empty());
  EXPECT_EQ(m.last().text, "Do You Want To Quit ?");
}

}  // namespace
}  // namespace kelt::testing
