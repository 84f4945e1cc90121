// The counterparty column of a year's postings: an old table gains it with its rows and its
// other fields kept, silently, in the year asked for; a table that has it is left alone.
#include "data/expens_upgrade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tables.h"
#include "data_dir_fixture.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

class expens_upgrade_test : public data_dir {
 protected:
  // EXPENS of the year as declared but for to_firm, which is left out or given another type.
  void old_postings(std::string_view year, const xb::field_def* to_firm) {
    std::vector<xb::field_def> fields;
    for (const xb::field_def& f : find_table("EXPENS")->fields.fields()) {
      if (f.name != "TO_FIRM") fields.push_back(f);  // names are upper case
    }
    if (to_firm) fields.push_back(*to_firm);
    std::filesystem::create_directories(dir(year));
    old_file("EXPENS", xb::structure(fields),
             {{{"p_kod", "E001"}, {"kod_voy", "V001"}, {"amount", 12.5}},
              {{"p_kod", "E002"}, {"kod_voy", "V002"}, {"amount", -7.0}}},
             year);
  }
};

TEST_F(expens_upgrade_test, a_table_without_a_character_to_firm_gains_it_with_the_rows_kept) {
  const xb::field_def numeric = xb::field_def::n("to_firm", 4, 0);
  const struct {
    const char* year;  // "" the working year
    const xb::field_def* to_firm;
  } cases[] = {{"", nullptr}, {"2004", nullptr}, {"2003", &numeric}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    const std::string year = *c.year ? c.year : r.cur_year;
    old_postings(year, c.to_firm);
    EXPECT_TRUE(upgrade_postings_to_firm(r, c.year));
    for (const auto& b : m.boxes) ADD_FAILURE() << b.text;
    EXPECT_TRUE(m.waits.empty());
    auto t = xb::table::open(path_of("EXPENS", year));
    const xb::field_def f = field_in(*t, "to_firm");
    EXPECT_EQ(f.type, xb::ftype::character);
    EXPECT_EQ(f.width, 4);
    ASSERT_EQ(t->reccount(), 2u);
    t->go(2);
    EXPECT_EQ(xb::trim(t->text("p_kod")), "E002");
    EXPECT_EQ(t->num("amount"), -7.0);
    EXPECT_EQ(r.areas.find("EXPENS"), nullptr) << "closed again";
  }
}

TEST_F(expens_upgrade_test, a_table_that_has_it_is_left_alone) {
  make("EXPENS");
  EXPECT_FALSE(upgrade_postings_to_firm(r));
  EXPECT_EQ(m.count(), 0u);
}

}  // namespace
}  // namespace kelt::testing
