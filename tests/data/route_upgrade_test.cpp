// The port-call table's call number: older widths become the declared two digits with the
// rows kept, under the wait message naming the year; a present table is left alone.
#include "data/route_upgrade.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data_dir_fixture.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using f = xb::field_def;

class route_upgrade_test : public data_dir {
 protected:
  // ACT_VOY of the year with num_point of the given width, holding calls numbered as given.
  std::string old_table(const std::string& year, int width, const std::vector<int>& numbers) {
    // Creating the year's directory first lets a case use a year other than the working one; an
    // existing directory is no error.
    std::filesystem::create_directories(dir(year));
    const std::string path = path_of("ACT_VOY", year);
    xb::table::create(
        path,
        {f::c("kod_act", 4), f::c("kod_voy", 4), f::n("num_point", static_cast<uint16_t>(width), 0),
         f::c("kod_port", 4), f::c("st_port", 1), f::t("arriv"), f::t("depart")});
    // The table closes when t goes out of scope at the return, so the upgrade finds the file free.
    auto t = xb::table::open(path, {.exclusive = true});
    for (int n : numbers) {
      xb::record rec = t->blank_record();
      rec["kod_voy"] = xb::value("V001");
      rec["num_point"] = xb::value(static_cast<double>(n));
      // The port code repeats the call number, so call 12 reads "P12" and a row mixed up by the
      // rebuild would show.
      rec["kod_port"] = xb::value("P" + std::to_string(n));
      t->append(rec);
    }
    return path;
  }
};

TEST_F(route_upgrade_test, older_widths_become_two_digits_with_the_rows_kept) {
  struct row {
    const char* year;  // "" the working year
    int width;
    std::vector<int> numbers;
    const char* wait;
  };
  // One case narrows 3 digits to 2 and the other widens 1 to 2; 99 is the largest number that
  // still fits.
  const row cases[] = {
      {"", 3, {1, 12, 99}, "UPGRADE ROUTE TABLE 2005"},
      {"2004", 1, {1, 7}, "UPGRADE ROUTE TABLE 2004"},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.width);
    // m outlives one pass of the loop, so the earlier case's message would otherwise be counted
    // again.
    m.waits.clear();
    // The helper needs a real year, while the upgrade is passed "" to check that it takes the
    // working year itself.
    const std::string year = *c.year ? c.year : r.cur_year;
    const std::string path = old_table(year, c.width, c.numbers);
    EXPECT_TRUE(upgrade_route_table(r, c.year));
    EXPECT_THAT(wait_texts(), ElementsAre(c.wait));
    EXPECT_EQ(m.showing(), "");
    auto t = xb::table::open(path);
    const xb::field_def& n = t->fields()[t->fields().find("num_point")];
    EXPECT_EQ(n.width, 2);
    EXPECT_EQ(n.decimals, 0);
    ASSERT_EQ(t->reccount(), c.numbers.size());
    for (size_t i = 0; i < c.numbers.size(); ++i) {
      t->go(static_cast<uint32_t>(i + 1));
      EXPECT_DOUBLE_EQ(t->num("num_point"), c.numbers[i]);
      EXPECT_EQ(std::string(xb::trim(t->text("kod_port"))), "P" + std::to_string(c.numbers[i]));
    }
    EXPECT_EQ(r.areas.find("ACT_VOY"), nullptr) << "closed again";
  }
}

TEST_F(route_upgrade_test, a_present_table_is_left_alone) {
  // Two digits is the declared width already, so there is nothing to rebuild: the result is false
  // and no message appears.
  old_table(r.cur_year, 2, {1, 2});
  EXPECT_FALSE(upgrade_route_table(r));
  EXPECT_TRUE(m.waits.empty());
  EXPECT_EQ(m.count(), 0u);
}

}  // namespace
}  // namespace kelt::testing
