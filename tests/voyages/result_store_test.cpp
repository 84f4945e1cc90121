// The write-back of a voyage's stored result: only what differs at the stored decimals, never
// into another voyage, and a value too wide for its field left out with a message.
#include "voyages/result_store.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"

namespace kelt::testing {
namespace {

// The parse result is dereferenced unchecked, so the text must be a valid time; tests write {}
// where they mean no time.
xb::datetime at(const char* text) {
  return *xb::datetime::parse(text);
}

TEST(voyage_duration, is_the_days_to_the_end_less_the_off_days) {
  EXPECT_DOUBLE_EQ(voyage_duration(at("01.03.2005 00:00"), at("11.03.2005 12:00"), 0.5), 10);
  // Eight hours are a third of a day, so 0.333 holds only because the result is rounded to three
  // decimals.
  EXPECT_DOUBLE_EQ(voyage_duration(at("01.03.2005 00:00"), at("01.03.2005 08:00"), 0), 0.333);
  // Without an end the off days after the commencement still count: 0 less them.
  EXPECT_DOUBLE_EQ(voyage_duration(at("01.03.2005 00:00"), {}, 1.25), -1.25);
}

class result_store_test : public data_dir {
 protected:
  result_store_test() {
    make("VOYAGE");
    // This is the same work area that store_result reaches by name, so moving t in a test changes
    // the record it finds current.
    t = &r.areas.get(opn_basa(r, "VOYAGE"));
    xb::append_rows(*t, {{{"kod_voy", "V1"},
                          {"num_voy", "  7"},
                          {"v_dur", 10.5},
                          {"net_inc", 1000.0},
                          {"endvoy_day", at("10.03.2005 00:00")}},
                         {{"kod_voy", "V2"}, {"v_dur", 3.0}}});
    t->go(1);
  }
  xb::table* t = nullptr;
};

TEST_F(result_store_test, writes_only_what_differs_at_the_stored_decimals) {
  struct row {
    const char* name;
    stored_result v;
    store_outcome outcome;
    double v_dur, net_inc;
    xb::datetime end;
    std::string too_wide;
  };
  const xb::datetime end = at("10.03.2005 00:00");
  // 10.5004 and 1000.004 round to the stored 10.500 and 1000.00, so nothing is written. A value
  // too wide is left out by itself: with 1,000 days the new end is still written while v_dur keeps
  // 10.5, and with -100 nothing else differs, so the outcome is unchanged although v_dur is
  // reported.
  const std::vector<row> rows = {
      {"equal at 3 and 2 decimals",
       {10.5004, end, 1000.004},
       store_outcome::unchanged,
       10.5,
       1000,
       end,
       ""},
      {"net income left out",
       {10.5, end, std::nullopt},
       store_outcome::unchanged,
       10.5,
       1000,
       end,
       ""},
      {"a thousandth more", {10.501, end, 1000.0}, store_outcome::written, 10.501, 1000, end, ""},
      {"a cent more", {10.5, end, 1000.01}, store_outcome::written, 10.5, 1000.01, end, ""},
      {"the end emptied", {0, {}, 1000.0}, store_outcome::written, 0, 1000, {}, ""},
      {"a duration of 1,000 days",
       {1000, at("11.03.2005 00:00"), 1000.0},
       store_outcome::written,
       10.5,
       1000,
       at("11.03.2005 00:00"),
       "v_dur"},
      {"a duration below -99.999",
       {-100, end, 1000.0},
       store_outcome::unchanged,
       10.5,
       1000,
       end,
       "v_dur"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    t->go(1);
    // A case that writes leaves its values in the record, so each one starts again from 10.5, 1000
    // and the same end.
    t->put("v_dur", xb::value(10.5));
    t->put("net_inc", xb::value(1000.0));
    t->put("endvoy_day", xb::value(end));
    const store_answer a = store_result(r, "VOYAGE", "V1", c.v);
    EXPECT_EQ(a.outcome, c.outcome);
    EXPECT_EQ(a.too_wide, c.too_wide);
    EXPECT_DOUBLE_EQ(t->num("v_dur"), c.v_dur);
    EXPECT_DOUBLE_EQ(t->num("net_inc"), c.net_inc);
    EXPECT_EQ(t->dtm("endvoy_day"), c.end);
    EXPECT_EQ(t->recno(), 1u);
  }
}

TEST_F(result_store_test, a_table_on_another_voyage_is_left_alone) {
  // V2 is current while V1 is asked for. The store must refuse, not search for V1 or write over
  // V2's duration of 3.
  t->go(2);
  const store_answer a = store_result(r, "VOYAGE", "V1", {99, at("01.01.2005 00:00"), 5.0});
  EXPECT_EQ(a.outcome, store_outcome::not_current);
  EXPECT_DOUBLE_EQ(t->num("v_dur"), 3);
  t->go_bottom();
  t->skip();  // at the end of the table
  EXPECT_EQ(store_result(r, "VOYAGE", "V1", {99, {}, 5.0}).outcome, store_outcome::not_current);
  // A name with no open table gets the same answer as a wrong record.
  EXPECT_EQ(store_result(r, "NOSUCH", "V1", {99, {}, 5.0}).outcome, store_outcome::not_current);
}

TEST_F(result_store_test, the_message_names_the_voyage_and_the_field) {
  // The number is stored as "  7" but the message shows it without its padding, and the rejected
  // value with three decimals.
  const store_answer a = store_result(r, "VOYAGE", "V1", {1234.5, {}, std::nullopt});
  EXPECT_EQ(too_wide_message(t->text("num_voy"), a),
            "Voyage 7: v_dur 1234.500 does not fit the field and is not stored");
}

}  // namespace
}  // namespace kelt::testing
