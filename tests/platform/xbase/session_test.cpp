/*
 * Checks how a session keeps tables in numbered work areas, each found by area number, by alias or
 * by file. The fixture makes three small empty tables, and each test opens some of them through
 * one session and reads back areas, aliases and selection. Open tables and the show-deleted
 * setting are state of that session, so the steps within a test build on one another and their
 * order matters. Records belong to the file, while the current position belongs to the area.
 */
#include "platform/xbase/session.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace xb {
namespace {

class session_test : public xb_test::temp_dir_test {
 protected:
  void SetUp() override {
    temp_dir_test::SetUp();
    for (const char* name : {"expens.dbf", "VOYAGE.DBF", "other.dbf"}) {
      table::create(path(name), structure{field_def::c("kod", 4), field_def::n("amount", 6)});
    }
  }
  session s;
};

TEST_F(session_test, areas_aliases_and_selection) {
  EXPECT_EQ(s.selected_area(), 1);
  EXPECT_EQ(s.selected(), nullptr);
  EXPECT_EQ(s.lowest_free_area(), 1);
  EXPECT_EQ(s.highest_free_area(), session::max_area);

  table& e = s.open(path("expens.dbf"), {.alias = "", .area = 11});
  EXPECT_EQ(s.selected_area(), 11);
  EXPECT_EQ(s.selected(), &e);
  EXPECT_EQ(s.alias_of(11), "EXPENS");
  EXPECT_EQ(s.area_of("expens"), 11);
  EXPECT_EQ(s.find("Expens"), &e);

  s.open(path("voyage.dbf"),
         {.alias = "", .area = 12, .select = false});  // found whatever its case
  EXPECT_EQ(s.selected_area(), 11);
  EXPECT_EQ(s.alias_of(12), "VOYAGE");
  // The search starts at the given area: 11 and 12 are taken, so 13 is next, while a search from
  // the start still finds 1.
  EXPECT_EQ(s.lowest_free_area(11), 13);
  EXPECT_EQ(s.lowest_free_area(), 1);

  // Without an area the table goes to the lowest free one, not the selected 11, and becomes
  // selected because select was not turned off.
  table& o = s.open(path("other.dbf"), {.alias = "w13"});
  EXPECT_EQ(s.area_of("W13"), 1);  // the lowest free area
  EXPECT_EQ(s.selected(), &o);
  s.open(path("other.dbf"), {.alias = "top", .area = session::max_area, .select = false});
  EXPECT_EQ(s.highest_free_area(), session::max_area - 1);

  // An alias is unique whatever its case, and a refused open leaves the table already holding it
  // in place.
  try {
    s.open(path("voyage.dbf"), {.alias = "expens"});
    ADD_FAILURE() << "alias taken twice";
  } catch (const xbase_error& err) {
    EXPECT_EQ(err.code(), errc::invalid);
  }
  EXPECT_EQ(s.find("EXPENS"), &e);

  EXPECT_TRUE(s.select("voyage"));
  EXPECT_EQ(s.selected_area(), 12);
  EXPECT_TRUE(s.select(""));
  EXPECT_EQ(s.selected_area(), 12);
  EXPECT_FALSE(s.select("nosuch"));
  EXPECT_EQ(s.selected_area(), 12);
  // An empty area can be selected too; there is just no table in it.
  s.select_area(200);
  EXPECT_EQ(s.selected(), nullptr);

  s.close("voyage");
  EXPECT_EQ(s.area_of("VOYAGE"), 0);
  EXPECT_EQ(s.in_area(12), nullptr);
  // Opening into a taken area closes what was there.
  s.open(path("voyage.dbf"), {.alias = "", .area = 11});
  EXPECT_EQ(s.alias_of(11), "VOYAGE");
  EXPECT_EQ(s.area_of("EXPENS"), 0);
  s.close_area(11);
  EXPECT_EQ(s.alias_of(11), "");
  // Areas 1 and max_area were still in use here, so 1 being free again shows that all were closed.
  s.close_all();
  EXPECT_EQ(s.lowest_free_area(), 1);
}

TEST_F(session_test, one_file_in_two_areas_shares_its_records) {
  table& a = s.open(path("expens.dbf"), {.alias = "", .area = 11});
  table& b = s.open(path("expens.dbf"), {.alias = "W12", .area = 12});
  // The lookup ignores case and gives 11 although area 12 holds the same file; a file not open
  // gives 0, whether or not it exists.
  EXPECT_EQ(s.area_of_file(path("EXPENS.DBF")), 11);
  EXPECT_EQ(s.area_of_file(path("other.dbf")), 0);
  EXPECT_EQ(s.area_of_file(path("missing.dbf")), 0);
  a.append_blank();
  a.put("kod", "K1");
  EXPECT_EQ(b.reccount(), 1u);
  b.go_top();
  EXPECT_EQ(b.text("kod"), "K1  ");
  b.append_blank();
  EXPECT_EQ(a.recno(), 1u);  // positions stay each area's own
  EXPECT_EQ(b.recno(), 2u);
}

TEST_F(session_test, deleted_records_shown_in_every_table) {
  table& a = s.open(path("expens.dbf"));
  a.append_blank();
  a.remove();
  EXPECT_EQ(a.count(), 0u);
  s.show_deleted(true);
  EXPECT_EQ(a.count(), 1u);
  // The session applies its setting to tables opened later as well as to those already open.
  table& b = s.open(path("expens.dbf"), {.alias = "later"});
  EXPECT_TRUE(b.deleted_shown());
  EXPECT_EQ(b.count(), 1u);
  s.show_deleted(false);
  EXPECT_EQ(a.count(), 0u);
  EXPECT_EQ(b.count(), 0u);
}

TEST_F(session_test, get_finds_an_open_alias_or_throws_naming_it) {
  table& e = s.open(path("expens.dbf"), {.alias = "", .area = 11});
  s.open(path("other.dbf"), {.alias = "w12", .area = 12});
  EXPECT_EQ(&s.get("expens"), &e);  // whatever the case, and not only the selected area
  EXPECT_EQ(&s.get(" Expens "), &e);
  EXPECT_EQ(&s.get("W12"), s.in_area(12));
  // Returns the error text so the caller can check that it names the alias.
  const auto missing = [&](std::string_view alias) -> std::string {
    try {
      s.get(alias);
    } catch (const xbase_error& err) {
      EXPECT_EQ(err.code(), errc::not_found) << alias;
      return err.what();
    }
    ADD_FAILURE() << alias << " found";
    return {};
  };
  EXPECT_NE(missing("VOYAGE").find("VOYAGE"), std::string::npos);
  s.close("expens");
  EXPECT_NE(missing("expens").find("expens"), std::string::npos);
}

}  // namespace
}  // namespace xb
