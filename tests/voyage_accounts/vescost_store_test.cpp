// Estimated running cost periods and their items, without a window.
#include "voyage_accounts/vescost_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/text.h"

namespace kelt {
namespace {

// Each test starts on freshly made tables and fills them through add. The helpers open their own
// handles on the table files, so an assertion sees what the store functions wrote to disk, not
// what a work area in r still holds.
class vescost_store_test : public testing::data_dir {
 protected:
  vescost_store_test() {
    for (const char* t : {"VESCOST", "VESPAYS", "MTYP", "ACC_INF", "DEL"}) make(t);
  }
  static void add(const std::string& path, const std::vector<xb::row_values>& rows) {
    xb::append_rows(*xb::table::open(path), rows);
  }
  // The items stored, as "<v_kod>|<p_name>|<p_cost>", in file order.
  std::vector<std::string> stored_items() {
    // Both key and name are trimmed, as character fields come back padded to their width. File
    // order matters here: it shows that rewritten items land behind the rows of other periods,
    // which period_items, reading in text order, would hide.
    std::vector<std::string> v;
    auto t = xb::table::open(path_of("VESPAYS"));
    for (t->go_top(); !t->eof(); t->skip()) {
      v.push_back(std::string(xb::trim(t->text("v_kod"))) + "|" +
                  std::string(xb::trim(t->text("p_name"))) + "|" +
                  std::string(xb::trim(xb::str(t->num("p_cost"), 12, 2))));
    }
    return v;
  }
  bool noted(const char* name) {
    auto del = xb::table::open(path_of("DEL"));
    // The name alone is not enough, the row must also carry d_del as true. For one name any such
    // row will do, so this tells that a deletion was noted, not how many.
    return del->locate([name](const xb::table& t) {
      return xb::trim(t.text("d_name")) == name && t.logic("d_del");
    });
  }
};

TEST_F(vescost_store_test, offered_types_are_owners_items_of_the_budget_sections_by_name) {
  // The two nmrbud names label the groups of sections. In the rows below V leads to the first
  // name, also as second letter in BV and GV, while D, O and C lead to the second. RD is not
  // offered although D is its second letter, nor is a blank section, and T2 drops out because its
  // own_exp is G.
  r.str_bud = "DOVC          ";
  r.nmrbud[0] = "Crew Expenses";
  r.nmrbud[1] = "Other Vessel Costs";
  add(path_of("MTYP"),
      {
          {{"typ", "T1"}, {"acc_name", "WAGES"}, {"razdel", "D"}, {"own_exp", "O"}},
          {{"typ", "T2"}, {"acc_name", "AGENCY"}, {"razdel", "D"}, {"own_exp", "G"}},
          {{"typ", "T3"}, {"acc_name", "INSURANCE"}, {"razdel", "BV"}, {"own_exp", "O"}},
          {{"typ", "T4"}, {"acc_name", "CANAL DUES"}, {"razdel", "C"}, {"own_exp", "O"}},
          {{"typ", "T5"}, {"acc_name", "DEMURRAGE"}, {"razdel", "RD"}, {"own_exp", "O"}},
          {{"typ", "T6"}, {"acc_name", "REPAIRS"}, {"razdel", "GV"}, {"own_exp", "O"}},
          {{"typ", "T7"}, {"acc_name", "STORES"}, {"razdel", "O"}, {"own_exp", "O"}},
          {{"typ", "T8"}, {"acc_name", "BLANK"}, {"razdel", ""}, {"own_exp", "O"}},
      });
  // The order follows acc_name, not typ, so T4 comes first. typ keeps its four-character field
  // width, and the section name is turned to lower case.
  const std::vector<offered_type> want = {
      {"T4  ", "CANAL DUES", "other vessel costs"}, {"T3  ", "INSURANCE", "crew expenses"},
      {"T6  ", "REPAIRS", "crew expenses"},         {"T7  ", "STORES", "other vessel costs"},
      {"T1  ", "WAGES", "other vessel costs"},
  };
  EXPECT_EQ(offered_item_types(r), want);
  EXPECT_EQ(item_text(want[1]), "INSURANCE                      crew expenses");
}

TEST_F(vescost_store_test, a_periods_items_are_rewritten_whole_and_read_in_text_order) {
  // Another period's row goes in first, so that a rewrite of P1 touching more than its own key
  // would show up in the file.
  add(path_of("VESPAYS"), {{{"v_kod", "P2"}, {"p_name", "WAGES other"}, {"p_cost", 7.0}}});
  ASSERT_TRUE(write_period_items(r, "P1", {{"WAGES other", 120000}, {"INSURANCE crew", 30000}}));
  EXPECT_EQ(period_items(r, "P1"),
            (std::vector<cost_item>{{"INSURANCE crew", 30000}, {"WAGES other", 120000}}));
  // One item replaces two: the second write does not merge with the first, so a caller has to pass
  // the full list each time.
  ASSERT_TRUE(write_period_items(r, "P1", {{"STORES other", 5}}));
  EXPECT_EQ(stored_items(),
            (std::vector<std::string>{"P2|WAGES other|7.00", "P1|STORES other|5.00"}))
      << "the period's old items are gone, another period's are kept";
  EXPECT_TRUE(period_items(r, "").empty());
}

TEST_F(vescost_store_test, deleting_a_period_deletes_its_items_and_notes_both) {
  add(path_of("VESCOST"),
      {{{"v_kod", "P1"}, {"vessel", "BALTIC STAR"}}, {{"v_kod", "P2"}, {"vessel", "BALTIC STAR"}}});
  // The rows of P1 stand on both sides of P2's, so the deletion has to carry on past a row it must
  // keep.
  add(path_of("VESPAYS"), {{{"v_kod", "P1"}, {"p_name", "A"}, {"p_cost", 1.0}},
                           {{"v_kod", "P2"}, {"p_name", "B"}, {"p_cost", 2.0}},
                           {{"v_kod", "P1"}, {"p_name", "C"}, {"p_cost", 3.0}}});
  // delete_period is given only the alias and works on the record the area stands on. The area
  // must therefore be open and positioned on P1 by the seek before the call.
  ASSERT_EQ(opn_basa(r, "VESCOST", 0, false, 0, true), "VESCOST");
  xb::table& t = *r.areas.find("VESCOST");
  t.set_order("V_KOD");
  ASSERT_TRUE(t.seek(xb::value("P1")));
  ASSERT_TRUE(delete_period(r, "VESCOST"));
  EXPECT_EQ(stored_items(), (std::vector<std::string>{"P2|B|2.00"}));
  t.go_top();
  EXPECT_EQ(t.text("v_kod"), "P2  ");
  EXPECT_EQ(t.count(), 1u);
  // A lock left behind would keep other users from changing the table while this area stays open.
  EXPECT_FALSE(t.locked());
  EXPECT_TRUE(noted("VESPAYS"));
  EXPECT_TRUE(noted("VESCOST"));
}

TEST(vescost_cost, the_cost_per_day_is_the_total_over_the_running_days) {
  struct c {
    std::vector<cost_item> items;
    double runds, total, per_day;
  };
  // 120000 + 30000 over 300 days gives 500 a day. With 0 days the result is 0 instead of a
  // division by zero, and 100 over 3 days stays unrounded at 33.33...
  const c cases[] = {
      {{{"A", 120000}, {"B", 30000}}, 300, 150000, 500},
      {{{"A", 120000}, {"B", 30000}}, 0, 150000, 0},
      {{}, 30, 0, 0},
      {{{"A", 100}}, 3, 100, 100.0 / 3},
  };
  for (const c& x : cases) {
    EXPECT_DOUBLE_EQ(items_total(x.items), x.total);
    EXPECT_DOUBLE_EQ(cost_per_day(items_total(x.items), x.runds), x.per_day);
  }
  // The text is right-aligned in 12 characters with two decimals, so amounts line up in a list
  // column.
  EXPECT_EQ(amount_text(150000), "   150000.00");
}

}  // namespace
}  // namespace kelt
