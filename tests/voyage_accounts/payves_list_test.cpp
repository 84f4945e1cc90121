// The separate payments list without a window: which postings of a year it lists for a vessel
// and section, its item and period filters, its orders, its total, the deletion of a row's
// posting and the list table itself (made exclusively in dir_tmp, erased with the list).
#include "voyage_accounts/payves_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/tables.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

xb::date day(int d, int m, int y = 2005) {
  return xb::date::from_ymd(y, m, d);
}

// ANNA's postings of 2005 under two owners in both sections, one of another vessel, one of a
// voyage section, and one whose item is gone; 2004 holds one posting of ANNA.
class payves_list_test : public data_dir {
 protected:
  payves_list_test() {
    r.spr.spr_cur = "USD";
    for (const char* t : {"ACC_INF", "DEL"}) make(t);
    xb::append_rows(*xb::table::open(make("MTYP")),
                    {{{"typ", "CREW"}, {"acc_name", "CREW WAGES"}, {"razdel", "V"}},
                     {{"typ", "INSU"},
                      {"acc_name", "INSURANCE OF HULL AND MACHINES"},  // 30 characters
                      {"razdel", "VG"}},
                     {{"typ", "REPA"}, {"acc_name", "REPAIRS"}, {"razdel", "G"}},
                     {{"typ", "AGEN"}, {"acc_name", "AGENCY"}, {"razdel", "D"}}});
    xb::append_rows(
        *xb::table::open(make("EXPENS")),
        {posting("P001", "ANNA", "V", "OWN1", "CREW", day(1, 1), "001", "EUR", 300, 330),
         posting("P002", "ANNA", "V", "OWN2", "INSU", day(15, 3), "002", "USD", 1200, 1200),
         posting("P003", "ANNA", "V", "OWN1", "CREW", day(31, 12), "001", "USD", 50, 50),
         posting("P004", "ANNA", "G", "OWN1", "REPA", day(10, 2), "001", "USD", 700, 700),
         posting("P005", "BERTA", "V", "OWN1", "CREW", day(5, 5), "001", "USD", 999, 999),
         posting("P006", "ANNA", "D", "OWN1", "AGEN", day(6, 6), "001", "USD", 444, 444),
         posting("P007", "ANNA", "V", "OWN2", "GONE", day(31, 1), "003", "GBP", -20, -25),
         posting("P008", "ANNA", "G", "OWN2", "INSU", day(1, 4), "001", "USD", 80, 80)});
    xb::append_rows(
        *xb::table::open(make("EXPENS", "2004")),
        {posting("P101", "ANNA", "V", "OWN1", "CREW", day(9, 9, 2004), "001", "USD", 90, 90)});
  }

  static xb::row_values posting(const char* key, const char* vessel, const char* section,
                                const char* owner, const char* typ, xb::date d, const char* acct,
                                const char* cur, double amount, double amount_dm) {
    return {{"p_kod", key},     {"p_vessel", vessel},    {"r_kod", section}, {"p_sown", owner},
            {"typ", typ},       {"dat_exp", d},          {"acct", acct},     {"cur", cur},
            {"amount", amount}, {"amount_dm", amount_dm}};
  }

  payves_filter anna(const char* section = "V") const {
    payves_filter f;
    f.vessel = xb::padr("ANNA", 20);
    f.section = section;
    return f;
  }

  static std::vector<std::string> keys(const payves_list& l) {
    std::vector<std::string> v;
    for (const payves_row& row : l.rows()) v.push_back(std::string(xb::trim(row.p_kod)));
    return v;
  }

  // The keys of the postings left in a year's table.
  std::vector<std::string> stored(const char* year = "2005") const {
    std::vector<std::string> v;
    auto t = xb::table::open(path_of("EXPENS", year));
    for (t->go_top(); !t->eof(); t->skip()) v.push_back(std::string(xb::trim(t->text("p_kod"))));
    return v;
  }
};

TEST_F(payves_list_test, lists_the_vessels_section_of_every_owner_with_its_fields) {
  payves_list l(r);
  ASSERT_TRUE(l.made());
  EXPECT_DOUBLE_EQ(l.fill("2005", anna()), 330 + 1200 + 50 - 25);
  // In date order; BERTA's posting, the voyage section and section G stay out.
  EXPECT_THAT(keys(l), ElementsAre("P001", "P007", "P002", "P003"));
  const std::vector<payves_row> rows = l.rows();
  EXPECT_EQ(rows[0].item_nam, xb::padr("CREW WAGES", 24));
  EXPECT_EQ(rows[0].dat_exp, day(1, 1));
  EXPECT_EQ(rows[0].acct, "001");
  EXPECT_EQ(rows[0].cur, "EUR");
  EXPECT_DOUBLE_EQ(rows[0].amount, 300);
  EXPECT_DOUBLE_EQ(rows[0].amount_dm, 330);
  EXPECT_EQ(rows[1].item_nam, std::string(24, ' ')) << "an item missing from MTYP";
  EXPECT_EQ(rows[2].item_nam, "INSURANCE OF HULL AND MA") << "cut to 24 characters";

  EXPECT_DOUBLE_EQ(l.fill("2005", anna("G")), 780);
  EXPECT_THAT(keys(l), ElementsAre("P004", "P008"));
  EXPECT_DOUBLE_EQ(l.fill("2004", anna()), 90) << "the year asked for";
  EXPECT_THAT(keys(l), ElementsAre("P101"));
}

TEST_F(payves_list_test, item_and_period_filters_take_the_dates_on_both_ends) {
  struct filter_case {
    const char* name;
    const char* mtyp;
    bool period;
    xb::date from, till;
    std::vector<std::string> keys;
    double total;
  };
  const std::vector<filter_case> cases = {
      {"one item", "CREW", false, {}, {}, {"P001", "P003"}, 380},
      {"a code's beginning is no item", "CRE", false, {}, {}, {}, 0},
      {"an item of no posting", "REPA", false, {}, {}, {}, 0},
      {"a period ending on its dates",
       "",
       true,
       day(1, 1),
       day(15, 3),
       {"P001", "P007", "P002"},
       1505},
      {"a period of one day", "", true, day(31, 12), day(31, 12), {"P003"}, 50},
      {"a period just past a posting", "", true, day(2, 1), day(30, 12), {"P007", "P002"}, 1175},
      {"both filters", "CREW", true, day(1, 1), day(30, 6), {"P001"}, 330},
      {"dates kept while the period is off",
       "",
       false,
       day(2, 2),
       day(3, 2),
       {"P001", "P007", "P002", "P003"},
       1555},
  };
  payves_list l(r);
  for (const filter_case& c : cases) {
    payves_filter f = anna();
    f.mtyp = c.mtyp;
    f.period = c.period;
    f.from = c.from;
    f.till = c.till;
    EXPECT_DOUBLE_EQ(l.fill("2005", f), c.total) << c.name;
    EXPECT_THAT(keys(l), ElementsAreArray(c.keys)) << c.name;
  }
}

TEST_F(payves_list_test, each_order_sorts_ascending_and_keeps_equal_rows_as_listed) {
  // Two postings with the same account, amount and item as others, to show the ties.
  xb::append_rows(*xb::table::open(path_of("EXPENS")),
                  {posting("P009", "ANNA", "V", "OWN1", "CREW", day(2, 1), "001", "USD", 50, 50)});
  struct order_case {
    std::string_view tag;
    std::vector<std::string> keys;
  };
  const std::vector<order_case> cases = {
      {payves_order::item, {"P007", "P001", "P009", "P003", "P002"}},
      {payves_order::original, {"P007", "P009", "P003", "P001", "P002"}},
      {payves_order::account, {"P001", "P009", "P003", "P002", "P007"}},
      {payves_order::base, {"P007", "P009", "P003", "P001", "P002"}},
      {payves_order::date, {"P001", "P009", "P007", "P002", "P003"}},
  };
  payves_list l(r);
  l.fill("2005", anna());
  EXPECT_EQ(l.order(), payves_order::date) << "the first order";
  for (const order_case& c : cases) {
    l.set_order(c.tag);
    EXPECT_THAT(keys(l), ElementsAreArray(c.keys)) << c.tag;
  }
  // A new fill keeps the order chosen.
  l.set_order(payves_order::base);
  l.fill("2005", anna());
  EXPECT_THAT(keys(l), ElementsAre("P007", "P009", "P003", "P001", "P002"));
}

TEST_F(payves_list_test, a_long_item_name_is_sorted_by_its_first_24_characters) {
  xb::append_rows(*xb::table::open(path_of("MTYP")),
                  {{{"typ", "INS2"}, {"acc_name", "INSURANCE OF HULL AND MAZ"}, {"razdel", "V"}}});
  xb::append_rows(*xb::table::open(path_of("EXPENS")),
                  {posting("P010", "ANNA", "V", "OWN1", "INS2", day(1, 2), "001", "USD", 1, 1)});
  payves_list l(r);
  payves_filter f = anna();
  f.period = true;
  f.from = day(1, 2);
  f.till = day(31, 3);
  l.fill("2005", f);
  l.set_order(payves_order::item);
  // The names are equal in their first 24 characters, so the listing order stands.
  EXPECT_THAT(keys(l), ElementsAre("P010", "P002"));
}

TEST_F(payves_list_test, nothing_is_listed_without_a_vessel_or_without_the_years_postings) {
  payves_list l(r);
  EXPECT_DOUBLE_EQ(l.fill("2005", anna()), 1555);
  EXPECT_DOUBLE_EQ(l.fill("2003", anna()), 0) << "a year without EXPENS";
  EXPECT_TRUE(l.rows().empty());
  EXPECT_DOUBLE_EQ(l.fill("2005", payves_filter{}), 0);
  EXPECT_TRUE(l.rows().empty());
  EXPECT_EQ(m.count(), 0u) << "no question about the missing table";
}

TEST_F(payves_list_test, the_period_switched_on_proposes_the_listed_years_dates) {
  struct period_case {
    const char* name;
    const char* year;
    payves_period shown, taken;
  };
  const std::vector<period_case> cases = {
      {"the working year's dates for another year",
       "2004",
       {day(1, 1), day(31, 12)},
       {day(1, 1, 2004), day(31, 12, 2004)}},
      {"dates typed in the listed year stay",
       "2004",
       {day(3, 2, 2004), day(5, 6, 2004)},
       {day(3, 2, 2004), day(5, 6, 2004)}},
      {"the listed year's own dates stay",
       "2005",
       {day(1, 1), day(31, 12)},
       {day(1, 1), day(31, 12)}},
      {"an empty From", "2005", {{}, day(31, 12)}, {day(1, 1), day(31, 12)}},
  };
  for (const period_case& c : cases) {
    const payves_period p = period_switched_on(c.year, c.shown);
    EXPECT_EQ(p.from, c.taken.from) << c.name;
    EXPECT_EQ(p.till, c.taken.till) << c.name;
  }
  EXPECT_EQ(year_period("2007").from, day(1, 1, 2007));
  EXPECT_EQ(year_period("2007").till, day(31, 12, 2007));
}

TEST_F(payves_list_test, deleting_a_row_deletes_only_its_posting_and_notes_it) {
  payves_list l(r);
  l.fill("2005", anna());
  l.set_order(payves_order::base);
  ASSERT_TRUE(l.remove("2005", "P002"));
  EXPECT_THAT(stored(), ElementsAre("P001", "P003", "P004", "P005", "P006", "P007", "P008"));
  EXPECT_THAT(keys(l), ElementsAre("P007", "P003", "P001")) << "in the order in force";
  EXPECT_DOUBLE_EQ(l.total(), 355);
  auto del = xb::table::open(path_of("DEL"));
  del->go_top();
  ASSERT_FALSE(del->eof());
  EXPECT_EQ(xb::trim(del->text("d_name")), "EXPENS");

  for (const char* key : {"P007", "P003", "P001"}) ASSERT_TRUE(l.remove("2005", key)) << key;
  EXPECT_TRUE(l.rows().empty());
  EXPECT_DOUBLE_EQ(l.total(), 0) << "the last row deleted";
  EXPECT_THAT(stored(), ElementsAre("P004", "P005", "P006", "P008"));
}

TEST_F(payves_list_test, a_posting_another_user_deleted_is_not_found_and_the_list_stays) {
  payves_list l(r);
  l.fill("2005", anna());
  {
    auto t = xb::table::open(path_of("EXPENS"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (xb::trim(t->text("p_kod")) == "P003") t->remove();
    }
  }
  EXPECT_FALSE(l.remove("2005", "P003"));
  EXPECT_THAT(keys(l), ElementsAre("P001", "P007", "P002", "P003"));
  EXPECT_DOUBLE_EQ(l.total(), 1555);
  EXPECT_FALSE(l.remove("2005", "P999")) << "never there";
  EXPECT_THAT(stored(), ElementsAre("P001", "P002", "P004", "P005", "P006", "P007", "P008"));
}

TEST_F(payves_list_test, the_list_table_lives_in_dir_tmp_only_as_long_as_the_list) {
  std::string path;
  {
    payves_list l(r);
    ASSERT_TRUE(l.made());
    path = l.path();
    const std::filesystem::path p(path);
    EXPECT_EQ(p.parent_path(), std::filesystem::path(r.dir_tmp));
    EXPECT_EQ(p.stem().string().size(), 8u);
    EXPECT_EQ(p.stem().string()[0], 'C');
    ASSERT_NE(r.areas.find("C_EXPENS"), nullptr);
    EXPECT_TRUE(r.areas.find("C_EXPENS")->exclusive());
    EXPECT_EQ(r.areas.find("C_EXPENS")->fields().size(), c_expens_fields().size());
    EXPECT_THROW(xb::table::open(path), xb::xbase_error) << "no one else opens it";
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(r.areas.find("C_EXPENS"), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(r.dir_tmp));
}

TEST_F(payves_list_test, the_delete_question_names_item_amount_and_currency) {
  payves_row row;
  row.item_nam = xb::padr("CREW WAGES", 24);
  row.amount = -20;
  row.cur = "GBP";
  EXPECT_EQ(payves_delete_question(row), "Delete CREW WAGES -20.00 GBP ?");
  row.amount = 1234567.5;
  row.item_nam.assign(24, ' ');
  EXPECT_EQ(payves_delete_question(row), "Delete  1234567.50 GBP ?");
}

}  // namespace
}  // namespace kelt::testing
