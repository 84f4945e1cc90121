// The year-table opener: open a year's table under a tag for a moment, then put back exactly
// what was there.
#include "data/chart_dbf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data_dir_fixture.h"
#include "platform/xbase/rows.h"

namespace kelt {
namespace {

// Sets up CHART for two years with keys that tell them apart, K for 2005 and J for 2004, so any
// row read shows which file it came from.
class chart_dbf_test : public testing::data_dir {
 protected:
  chart_dbf_test() {
    std::filesystem::create_directories(dir("2004"));
    // The rows are stored out of order for both vessel and fixtn, so record order, FIXTN and
    // VESSEL_S give three different sequences.
    fill("2005", {{"K001", "0003", "S", "ZETA"},
                  {"K002", "0001", "S", "ALFA"},
                  {"K003", "0002", "I", "BETA"},
                  {"K004", "0004", "S", "BETA"}});
    fill("2004", {{"J001", "0007", "S", "GAMMA"}, {"J002", "0008", "S", "DELTA"}});
  }

  struct fixture_row {
    std::string kod_chart, fixtn, s_t, vessel;
  };
  void fill(const std::string& year, const std::vector<fixture_row>& rows) {
    make("CHART", year);
    std::vector<xb::row_values> values;
    for (const fixture_row& f : rows) {
      values.push_back(
          {{"kod_chart", f.kod_chart}, {"fixtn", f.fixtn}, {"s_t", f.s_t}, {"vessel", f.vessel}});
    }
    // Filled under the alias SETUP in area 5 and closed again, so the alias CHART is free when a
    // test starts.
    xb::table& t = r.areas.open(path_of("CHART", year), {.alias = "SETUP", .area = 5});
    xb::append_rows(t, values);
    r.areas.close("SETUP");
  }

  // CHART of 2005 open as the caller keeps it: order FIXTN, on fixture 0002 (record 3).
  xb::table& caller_chart() {
    EXPECT_EQ(opn_basa(r, "CHART", 0, false, 0, true, "2005"), "CHART");
    xb::table& t = *r.areas.find("CHART");
    t.set_order("FIXTN");
    EXPECT_TRUE(t.seek(xb::value("0002")));
    return t;
  }

  std::vector<std::string> keys_in_order(xb::table& t) {
    std::vector<std::string> out;
    for (t.go_top(); !t.eof(); t.skip()) out.push_back(t.text("kod_chart"));
    return out;
  }
};

TEST_F(chart_dbf_test, defaults_are_the_fixture_table_of_the_working_year_by_vessel) {
  chart_dbf c(r);
  EXPECT_EQ(c.nam_bd, "CHART");
  EXPECT_EQ(c.c_year, "2005");
  EXPECT_EQ(c.new_order, "VESSEL_S");
  EXPECT_EQ(c.nam_alias, "CHART");
  EXPECT_FALSE(c.wasopen);
  EXPECT_EQ(c.old_order, "");
  // The record is kept as text and not as a number, because it can also hold the word "BOTTOM".
  EXPECT_EQ(c.old_recno, "");
}

TEST_F(chart_dbf_test, a_table_not_open_before_is_opened_in_the_new_order_and_closed_after) {
  const int selected = r.areas.selected_area();
  chart_dbf c(r);
  ASSERT_TRUE(c.open_db());
  EXPECT_FALSE(c.wasopen);
  EXPECT_EQ(c.nam_alias, "CHART");
  xb::table& t = *r.areas.find("CHART");
  EXPECT_EQ(t.order(), "VESSEL_S");
  // Sorted by vessel this is ALFA, BETA, ZETA. K003 is also BETA but has s_t "I", and VESSEL_S
  // lists only the rows with "S".
  EXPECT_EQ(keys_in_order(t), (std::vector<std::string>{"K002", "K004", "K001"}));
  EXPECT_EQ(r.areas.selected_area(), selected) << "opened without selecting it";
  c.close_db();
  EXPECT_EQ(r.areas.find("CHART"), nullptr);

  c.new_order = "";
  ASSERT_TRUE(c.open_db());
  EXPECT_EQ(r.areas.find("CHART")->order(), "KOD_CHART")
      << "no order asked of a table not open before: the catalogue's main tag stays";
  c.close_db();
  EXPECT_EQ(r.areas.find("CHART"), nullptr);
}

// Here open_db borrows the caller's table: it changes the order, remembers the old one with the
// record, and close_db puts both back without closing. Whatever the work in between does to the
// record is undone, as K003 shows.
TEST_F(chart_dbf_test, the_same_table_open_before_gets_its_order_and_record_back) {
  xb::table& t = caller_chart();
  chart_dbf c(r);
  ASSERT_TRUE(c.open_db());
  EXPECT_TRUE(c.wasopen);
  EXPECT_EQ(c.nam_alias, "CHART");
  EXPECT_EQ(c.old_order, "FIXTN");
  EXPECT_EQ(r.areas.find("CHART"), &t) << "the caller's own open is used";
  EXPECT_EQ(t.order(), "VESSEL_S");
  t.go_top();  // work moves the record
  c.close_db();
  ASSERT_EQ(r.areas.find("CHART"), &t) << "left open";
  EXPECT_EQ(t.order(), "FIXTN");
  EXPECT_EQ(t.text("kod_chart"), "K003");

  // In the order it already has: the order is not touched, the record still comes back.
  c.new_order = "FIXTN";
  ASSERT_TRUE(c.open_db());
  EXPECT_EQ(t.order(), "FIXTN");
  t.go_bottom();
  c.close_db();
  EXPECT_EQ(t.order(), "FIXTN");
  EXPECT_EQ(t.text("kod_chart"), "K003");
}

TEST_F(chart_dbf_test, another_years_table_works_under_its_own_alias_and_leaves_this_one_alone) {
  xb::table& t = caller_chart();
  chart_dbf c(r);
  c.c_year = "2004";
  ASSERT_TRUE(c.open_db());
  // wasopen is true because the alias CHART was taken, although by another year's file. close_db
  // still has to close the 2004 table, so this flag alone does not decide whether the table stays
  // open.
  EXPECT_TRUE(c.wasopen);
  ASSERT_NE(c.nam_alias, "CHART");
  EXPECT_EQ(c.nam_alias.substr(0, 1), "W");
  xb::table& other = *r.areas.find(c.nam_alias);
  EXPECT_EQ(other.order(), "VESSEL_S");
  EXPECT_EQ(keys_in_order(other), (std::vector<std::string>{"J002", "J001"}));
  EXPECT_EQ(t.order(), "FIXTN");
  EXPECT_EQ(t.text("kod_chart"), "K003");

  const std::string alias = c.nam_alias;
  c.close_db();
  EXPECT_EQ(r.areas.find(alias), nullptr);
  ASSERT_EQ(r.areas.find("CHART"), &t);
  EXPECT_EQ(t.order(), "FIXTN");
  EXPECT_EQ(t.text("kod_chart"), "K003");
}

TEST_F(chart_dbf_test, a_table_past_its_last_row_is_left_on_its_last_row) {
  xb::table& t = caller_chart();
  t.go_bottom();
  // Skipping beyond the last row leaves no record to return to. open_db notes "BOTTOM" instead,
  // and close_db goes to the last row in the restored order, fixture 0004, so the caller does not
  // get its end-of-file state back.
  t.skip();
  ASSERT_TRUE(t.eof());
  chart_dbf c(r);
  ASSERT_TRUE(c.open_db());
  EXPECT_EQ(c.old_recno, "BOTTOM");
  c.close_db();
  EXPECT_FALSE(t.eof());
  EXPECT_EQ(t.text("kod_chart"), "K004") << "the last row in order FIXTN";
}

TEST_F(chart_dbf_test, a_year_without_the_file_changes_nothing) {
  chart_dbf c(r);
  c.c_year = "2004";
  xb::table& t = caller_chart();
  // A successful round first leaves an alias and saved positions in the object, so the failed open
  // that follows could act on stale values if it did not guard against them.
  ASSERT_TRUE(c.open_db());
  const std::string alias = c.nam_alias;
  c.close_db();

  c.c_year = "1999";
  EXPECT_FALSE(c.open_db());
  EXPECT_EQ(c.nam_alias, alias) << "the previous alias is kept";
  EXPECT_EQ(m.count(), 0u) << "no question about the missing file";
  // The record is moved after the failed open. If close_db restored anything from the earlier
  // round, the table would jump back to record 3.
  t.go(1);
  c.close_db();  // nothing to undo
  ASSERT_EQ(r.areas.find("CHART"), &t);
  EXPECT_EQ(t.recno(), 1u);
  EXPECT_EQ(t.order(), "FIXTN");
}

}  // namespace
}  // namespace kelt
