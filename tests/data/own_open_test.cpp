// A table opened for one piece of work under an alias of its own, shared or exclusive.
#include "data/own_open.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "data_dir_fixture.h"
#include "platform/xbase/session.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;

class own_open_test : public data_dir {};

TEST_F(own_open_test, an_own_open_leaves_the_callers_open_of_the_table_as_it_was) {
  make("FIRM");
  ASSERT_EQ(opn_basa(r, "FIRM", 0, false, 0, false), "FIRM");
  xb::table& mine = r.areas.get("FIRM");
  mine.set_order("NAME");
  const int selected = r.areas.selected_area();
  {
    own_open t(r, "FIRM", {.year = "", .area = 20});
    ASSERT_TRUE(t.is_open());
    EXPECT_EQ(t.alias(), "W20");
    EXPECT_EQ(r.areas.area_of("W20"), 20);
    EXPECT_FALSE(t.table().exclusive());
    EXPECT_EQ(t.table().order(), "FKEY") << "opened in the catalogue's first tag";
  }
  EXPECT_EQ(r.areas.area_of("W20"), 0) << "closed when it goes";
  EXPECT_EQ(mine.order(), "NAME");
  EXPECT_EQ(r.areas.selected_area(), selected);
}

// A change of structure: the table is had alone, after another user has let it go.
TEST_F(own_open_test, an_exclusive_own_open_waits_for_another_user_to_let_the_table_go) {
  const std::string path = make("FIRM");
  xb::session other;
  other.open(path);
  m.on_inkey = [&](int n) {
    if (n == 2) other.close_all();
  };
  own_open t(r, "FIRM", {.exclusive = true});
  ASSERT_TRUE(t.is_open());
  EXPECT_TRUE(t.table().exclusive());
  ASSERT_EQ(m.waits.size(), 1u);
  EXPECT_EQ(m.waits[0].text, "Waiting File " + path + " ...");
  EXPECT_THAT(m.inkeys, ElementsAre(1.0, 1.0));
  EXPECT_EQ(m.showing(), "");
  t.close();
  EXPECT_FALSE(t.is_open());
  xb::area_options alone;
  alone.exclusive = true;
  EXPECT_NO_THROW(other.open(path, alone)) << "nothing of this run holds it";
}

}  // namespace
}  // namespace kelt::testing
