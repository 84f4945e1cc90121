// The voyage record: the parent time charter's year, the time-charter equivalent, the voyage
// list's order and the lookup by key, and the placement of the voyage windows.
#include "voyages/voyage_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyages/voyage_window_place.h"

namespace kelt::testing {
namespace {

TEST(voyage_record, the_parent_time_charters_year_from_its_two_digits) {
  struct case_ {
    const char* y_tch;
    const char* year;
  };
  for (const case_& c : std::vector<case_>{
           {"91", "1991"}, {"99", "1999"}, {"90", "2090"}, {"05", "2005"}, {"00", "2000"}}) {
    EXPECT_EQ(tch_year(c.y_tch), c.year) << c.y_tch;
  }
}

TEST(voyage_record, the_equivalent_is_net_income_per_day_and_0_without_duration) {
  struct case_ {
    double net_inc, v_dur, equiv;
  };
  for (const case_& c : std::vector<case_>{{150000, 30, 5000},
                                           {100000, 3, 33333.33},
                                           {-1000, 3, -333.33},
                                           {1, 0.008, 125},
                                           {12345.67, 0, 0},
                                           {0, 0, 0}}) {
    EXPECT_DOUBLE_EQ(tch_equiv(c.net_inc, c.v_dur), c.equiv) << c.net_inc << " / " << c.v_dur;
  }
}

class voyage_table_test : public data_dir {
 protected:
  xb::table& opened(const char* order) {
    const std::string alias = opn_basa(r, "VOYAGE", 0, false, 0, true);
    xb::table& t = *r.areas.find(alias);
    t.set_order(order);
    return t;
  }
  std::vector<std::string> listed(xb::table& t, const char* field) {
    std::vector<std::string> v;
    for (t.go_top(); !t.eof(); t.skip()) v.push_back(t.text(field));
    return v;
  }
};

TEST_F(voyage_table_test, a_vessels_voyages_list_in_number_order_by_vessel) {
  make("VOYAGE");
  xb::append_rows(*xb::table::open(path_of("VOYAGE")),
                  {{{"kod_voy", "K001"}, {"vessel", "BRAVO"}, {"num_voy", " 10"}},
                   {{"kod_voy", "K002"}, {"vessel", "ANNA"}, {"num_voy", " 10"}},
                   {{"kod_voy", "K003"}, {"vessel", "BRAVO"}, {"num_voy", "  9"}},
                   {{"kod_voy", "K004"}, {"vessel", "ANNA"}, {"num_voy", "  9"}},
                   {{"kod_voy", "K005"}, {"vessel", "ANNA"}, {"num_voy", "100"}}});
  xb::table& t = opened("VESSEL");
  EXPECT_EQ(listed(t, "kod_voy"),
            (std::vector<std::string>{"K004", "K002", "K005", "K003", "K001"}));
}

TEST_F(voyage_table_test, voyages_of_one_commencement_follow_their_keys) {
  make("VOYAGE");
  // Counter keys are bytes from 15 upwards; the order is the bytes' order whatever the date.
  const xb::datetime one = xb::datetime::from_parts(2005, 3, 1, 12, 0);
  xb::append_rows(*xb::table::open(path_of("VOYAGE")),
                  {{{"kod_voy", "\xF0\x10\x10\x10"}, {"vessel", "ANNA"}, {"commen_day", one}},
                   {{"kod_voy", "\x10\x10\x10\x11"}, {"vessel", "CORA"}, {"commen_day", one}},
                   {{"kod_voy", "\x10\x10\x10\x10"}, {"vessel", "BRAVO"}, {"commen_day", one}}});
  xb::table& t = opened("KOD_VOY");
  EXPECT_EQ(listed(t, "vessel"),
            (std::vector<std::string>{xb::padr("BRAVO", 20), xb::padr("CORA", 20),
                                      xb::padr("ANNA", 20)}));
  ASSERT_TRUE(t.seek(xb::value(std::string("\x10\x10\x10\x11"))));
  EXPECT_EQ(xb::trim(t.text("vessel")), "CORA");
}

TEST(voyage_window_place, beside_the_list_when_both_fit_else_flush_right) {
  struct case_ {
    voyage_frame f;
    int left;
  };
  for (const case_& c : std::vector<case_>{
           {{.main_width = 1000, .list_width = 300, .border = 4, .window_width = 600}, 308},
           {{.main_width = 908, .list_width = 300, .border = 4, .window_width = 600}, 308},
           {{.main_width = 907, .list_width = 300, .border = 4, .window_width = 600}, 307},
           {{.main_width = 800, .list_width = 300, .border = 0, .window_width = 700}, 100},
           {{.main_width = 500, .list_width = 300, .border = 4, .window_width = 700}, 0},
           {{.main_width = 1000, .list_width = 0, .border = 0, .window_width = 600}, 0}}) {
    EXPECT_EQ(voyage_window_left(c.f), c.left)
        << c.f.main_width << " " << c.f.list_width << " " << c.f.window_width;
  }
}

}  // namespace
}  // namespace kelt::testing
