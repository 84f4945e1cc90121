// The classifiers' password levels in REFLIST: the references list's first opening, the level
// a browser's id is guarded by, and a level changed.
#include "reference/reflist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

class reflist_test : public data_dir {
 protected:
  // The rows of REFLIST as "kod|pass", in record order.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    xb::table& t = r.areas.open(path_of("REFLIST"), {.alias = "CHECK", .area = 6});
    for (t.go_top(); !t.eof(); t.skip()) {
      out.push_back(t.text("kod") + "|" + xb::str(t.num("pass"), 1));
    }
    r.areas.close("CHECK");
    return out;
  }
  void add_row(const char* kod, int pass) {
    xb::table& t = r.areas.open(path_of("REFLIST"), {.alias = "SETUP", .area = 5});
    xb::append_rows(t, {{{"kod", xb::value(kod)}, {"pass", xb::value(pass)}}});
    r.areas.close("SETUP");
  }
};

TEST_F(reflist_test, the_first_opening_adds_a_row_at_level_3_for_each_of_the_32_entries) {
  ASSERT_FALSE(std::filesystem::exists(path_of("REFLIST")));
  const std::vector<int> levels = fill_reflist(r);
  EXPECT_EQ(levels, std::vector<int>(32, 3));
  const std::vector<std::string> stored = rows();
  ASSERT_EQ(stored.size(), 32u);
  EXPECT_EQ(stored.front(), "V_NACCT_AD|3") << "an id is kept by its first 10 characters";
  EXPECT_EQ(stored[13], "V_NBUDG   |3");
  EXPECT_EQ(stored.back(), "V_NBSED   |3");
  for (const int l : levels) EXPECT_EQ(reflist_letter(l), ' ');

  // The next opening adds nothing and reads what is stored.
  ASSERT_TRUE(set_reflist_level(r, "V_NPORTS", 2));
  const std::vector<int> again = fill_reflist(r);
  EXPECT_EQ(rows().size(), 32u);
  EXPECT_EQ(again[17], 2);
  EXPECT_EQ(reflist_entries()[17].label, std::string("Ports"));
}

TEST_F(reflist_test, only_missing_rows_are_added_and_stored_levels_are_kept) {
  make("REFLIST");
  add_row("V_NSHIP", 4);
  add_row("V_NACCT_AD", 1);
  const std::vector<int> levels = fill_reflist(r);
  ASSERT_EQ(levels.size(), 32u);
  EXPECT_EQ(levels[0], 1);   // "Account List", V_NACCT_ADM
  EXPECT_EQ(levels[18], 4);  // "Vessels"
  EXPECT_EQ(rows().size(), 32u);
}

TEST_F(reflist_test, an_id_is_keyed_by_its_first_10_characters) {
  EXPECT_EQ(reflist_key("V_NACCT_ADM"), "V_NACCT_AD");
  EXPECT_EQ(reflist_key("v_nports"), "V_NPORTS");
  EXPECT_EQ(reflist_key(" V_NTYPD_ADM "), "V_NTYPD_AD");
  make("REFLIST");
  add_row("V_NACCT_AD", 2);
  EXPECT_EQ(reflist_level(r, "V_NACCT_ADM"), 2);
}

// Ids without a row of their own take the level of their classifier's list entry; an id's
// own row comes first; ids of no listed classifier, and classifiers without a row, are free.
TEST_F(reflist_test, the_level_of_an_id_and_the_ids_without_a_row_of_their_own) {
  EXPECT_EQ(reflist_level(r, "V_NTYPD"), 3) << "no rows at all";
  fill_reflist(r);
  ASSERT_TRUE(set_reflist_level(r, "V_NTYPD_ADM", 1));  // "Port Expenses"
  ASSERT_TRUE(set_reflist_level(r, "V_NTYPP_ADM", 4));  // "Hire Paid"
  ASSERT_TRUE(set_reflist_level(r, "V_NBUDG", 2));      // "Budget Lines"
  ASSERT_TRUE(set_reflist_level(r, "V_NPORTS", 2));     // "Ports"
  const std::vector<std::pair<const char*, int>> cases{
      {"V_NTYPD_ADM", 1}, {"V_NTYPD_ADMX", 1}, {"V_NTYPD", 1},    {"v_ntypd", 1},
      {"V_NTYPPFIXT", 4}, {"V_NTYPP", 4},      {"V_NBUDG*PO", 2}, {"V_NBUDG", 2},
      {"V_NPORTS", 2},    {"V_NTYPB", 3},      {"V_NSHIP", 3},    {"V_NXYZ", 3},
  };
  for (const auto& [id, level] : cases) EXPECT_EQ(reflist_level(r, id), level) << id;

  add_row("V_NTYPD", 3);
  EXPECT_EQ(reflist_level(r, "V_NTYPD"), 3) << "a row of its own comes first";

  // REFLIST open in the caller's hands keeps its order and position.
  ASSERT_EQ(opn_basa(r, "REFLIST"), "REFLIST");
  xb::table& held = r.areas.get("REFLIST");
  held.set_order("");
  held.go(3);
  EXPECT_EQ(reflist_level(r, "V_NTYPP"), 4);
  EXPECT_EQ(held.recno(), 3u);
  EXPECT_EQ(held.order(), "");
}

TEST(reflist_parent, the_list_entry_a_lookups_id_takes_its_level_from) {
  const std::vector<std::pair<const char*, const char*>> cases{
      {"V_NTYPD", "V_NTYPD_AD"}, {"v_ntypd", "V_NTYPD_AD"}, {"V_NTYPPFIXT", "V_NTYPP_AD"},
      {"V_NBUDG*PO", "V_NBUDG"}, {"V_NTYPD_ADM", ""},       {"V_NBUDG", ""},
      {"V_NBUDP", ""},           {"V_NACCT", ""},           {"V_NTYP", ""},
  };
  for (const auto& [id, parent] : cases) EXPECT_EQ(reflist_parent(id), parent) << id;
  // Every parent is the key of an entry of the list.
  for (const char* id :
       {"V_NTYPB", "V_NTYPC", "V_NTYPD", "V_NTYPL", "V_NTYPR", "V_NTYPO", "V_NTYPV", "V_NTYPG",
        "V_NTYPZ", "V_NTYPS", "V_NTYPP", "V_NTYPH", "V_NBUDG*RC"}) {
    bool listed = false;
    for (const reflist_entry& e : reflist_entries())
      listed |= reflist_key(e.id) == reflist_parent(id);
    EXPECT_TRUE(listed) << id;
  }
}

TEST_F(reflist_test, a_level_is_written_only_into_an_existing_row) {
  make("REFLIST");
  EXPECT_FALSE(set_reflist_level(r, "V_NPORTS", 2));
  EXPECT_TRUE(rows().empty());
  add_row("V_NPORTS", 3);
  EXPECT_TRUE(set_reflist_level(r, "V_NPORTS", 4));
  EXPECT_EQ(rows(), std::vector<std::string>{"V_NPORTS  |4"});
}

TEST(reflist_letters, each_level_shows_its_letter) {
  const std::vector<std::pair<int, char>> cases{{1, 'F'}, {2, 'A'}, {3, ' '},
                                                {4, 'E'}, {0, ' '}, {5, ' '}};
  for (const auto& [level, letter] : cases) EXPECT_EQ(reflist_letter(level), letter) << level;
  EXPECT_EQ(reflist_entries().size(), 32u);
}

}  // namespace
}  // namespace kelt::testing
