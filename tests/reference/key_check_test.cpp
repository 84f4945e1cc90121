// A classifier's typed key that another row holds already is refused at Save, naming the key.
#include "reference/key_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/session.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

const xb::date mar15 = xb::date::from_ymd(2005, 3, 15);

class key_check_test : public data_dir {
 protected:
  key_check_test() {
    fill("VESSEL", {{{"shipname", "ATLANTIC STAR"}}, {{"shipname", "BALTIC"}}});
    fill("KLASVAL", {{{"kod_count", "US"}, {"kod_val", "USD"}, {"val_engnam", "US DOLLAR"}},
                     {{"kod_count", "EC"}, {"kod_val", "USD"}, {"val_engnam", "US DOLLAR"}}});
    fill("EDG", {{{"kod", "KG"}, {"edg_t", 0.001}}});
    fill("OILTYPE", {{{"kod", "HSFO"}}});
    fill("BSED", {{{"name", "FIOS"}}});
    fill("TERMS", {{{"kod", "SHEX"}}});
    fill("ACCOUNTS", {{{"acc_id", "US1"}, {"acc_cur", "USD"}}});
    fill("CURVAL", {{{"val_name", "USD"}, {"val_date", mar15}, {"val_cur", 1}}});
    fill("CURVFIX",
         {{{"val_name", "USD"}, {"val_year", "2005"}, {"val_fix", "0012"}, {"val_cur", 1}}});
  }

  // Creates the table and appends the rows after its first rows.
  void fill(const char* table, const std::vector<xb::row_values>& rows) {
    auto t = xb::table::open(make(table));
    xb::append_rows(*t, rows);
  }

  // A record object of the table with these values, as its editor holds it.
  xb::record typed(const char* table, const xb::row_values& values) {
    auto t = xb::table::open(path_of(table));
    xb::record rec = t->blank_record();
    for (const auto& [field, v] : values) rec[field] = v;
    return rec;
  }

  // The record number of the row whose field holds the text.
  uint32_t recno_of(const char* table, const char* field, const char* text) {
    auto t = xb::table::open(path_of(table));
    EXPECT_TRUE(
        t->locate([&](const xb::table& row) { return xb::trim_right(row.text(field)) == text; }));
    return t->recno();
  }
};

TEST_F(key_check_test, a_typed_key_that_exists_is_refused_naming_it) {
  struct row {
    const char* table;  // as the editor names it
    xb::row_values values;
    const char* refusal;  // "": saved
  };
  const std::vector<row> rows = {
      {"VESSEL", {{"shipname", "ATLANTIC STAR"}}, " Vessel ATLANTIC STAR Already Exists ... "},
      {"SHIPFILE", {{"shipname", "atlantic star "}}, " Vessel atlantic star Already Exists ... "},
      {"VESSEL", {{"shipname", "ATLANTIC"}}, ""},
      {"KLASVAL", {{"kod_count", "US"}, {"kod_val", "GBP"}}, " Country US Already Exists ... "},
      {"KLASVAL", {{"kod_count", "PA"}, {"kod_val", "USD"}}, ""},  // currencies repeat
      {"EDG", {{"kod", "KG"}}, " Code KG Already Exists ... "},
      {"EDG", {{"kod", "K"}}, ""},
      {"OILTYPE", {{"kod", "HSFO"}}, " Code HSFO Already Exists ... "},
      {"BSED", {{"name", "FIOS"}}, " BSS Type FIOS Already Exists ... "},
      {"TERMS", {{"kod", "SHEX"}}, " Term SHEX Already Exists ... "},
      {"TERMS", {{"kod", "SHEXUU"}}, ""},
      {"ACCOUNTS", {{"acc_id", "US1"}}, " Account US1 Already Exists ... "},
      {"CURVAL",
       {{"val_name", "USD"}, {"val_date", mar15}},
       " Rate USD 15.03.2005 Already Exists ... "},
      {"CURVAL", {{"val_name", "USD"}, {"val_date", mar15 + 1}}, ""},
      {"CURVAL", {{"val_name", "EUR"}, {"val_date", mar15}}, ""},
      {"CURVFIX",
       {{"val_name", "USD"}, {"val_year", "2005"}, {"val_fix", "0012"}},
       " Rate USD 2005 0012 Already Exists ... "},
      {"CURVFIX", {{"val_name", "USD"}, {"val_year", "2005"}, {"val_fix", "0013"}}, ""},
      {"CURVFIX", {{"val_name", "USD"}, {"val_year", "2006"}, {"val_fix", "0012"}}, ""},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.refusal);
    m.clear();
    const std::string table = key_rule_for(c.table)->table;
    const bool refused = *c.refusal != '\0';
    EXPECT_EQ(check_key(r, c.table, typed(table.c_str(), c.values)), !refused);
    if (refused) {
      EXPECT_EQ(
          m.boxes,
          (std::vector<msg::box>{{"Keltravenor", c.refusal, msg::icon::stop, msg::buttons::ok}}));
    } else {
      EXPECT_EQ(m.count(), 0u);
    }
  }
}

// On EDIT the edited row is passed over: keeping its own key saves, taking another's does not.
TEST_F(key_check_test, a_renamed_vessel_may_not_take_another_vessels_name) {
  const uint32_t atlantic = recno_of("VESSEL", "shipname", "ATLANTIC STAR");
  const uint32_t baltic = recno_of("VESSEL", "shipname", "BALTIC");
  const xb::record renamed = typed("VESSEL", {{"shipname", "ATLANTIC STAR"}});
  EXPECT_TRUE(check_key(r, "VESSEL", renamed, atlantic));
  EXPECT_FALSE(check_key(r, "VESSEL", renamed, baltic));
  EXPECT_TRUE(check_key(r, "VESSEL", typed("VESSEL", {{"shipname", "NORDIC"}}), baltic));
  EXPECT_EQ(m.count(), 1u);
}

TEST_F(key_check_test, deleted_rows_and_unchecked_tables_do_not_refuse) {
  {
    auto t = xb::table::open(path_of("VESSEL"));
    t->go(recno_of("VESSEL", "shipname", "BALTIC"));
    t->remove();
  }
  EXPECT_TRUE(check_key(r, "VESSEL", typed("VESSEL", {{"shipname", "BALTIC"}})));
  // Keys drawn from a counter are not looked at: PORTS is not even there to open.
  EXPECT_EQ(key_rule_for("PORTS"), nullptr);
  EXPECT_EQ(key_rule_for("ACCGROUP"), nullptr);
  EXPECT_EQ(key_rule_for("shipfile"), key_rule_for("VESSEL"));
  const xb::record port = typed("VESSEL", {});
  EXPECT_TRUE(check_key(r, "PORTS", port));
  EXPECT_EQ(m.count(), 0u);
}

// The check opens the table apart: the browser's own open keeps its order and row.
TEST_F(key_check_test, the_callers_open_is_left_as_it_was) {
  xb::table& browsed = r.areas.open(path_of("VESSEL"), {.alias = "SHIPFILE", .area = 11});
  browsed.add_tag({"SHIPFILE", "shipname", ""});
  browsed.set_order("SHIPFILE");
  browsed.go_bottom();
  const uint32_t at = browsed.recno();
  EXPECT_FALSE(check_key(r, "SHIPFILE", typed("VESSEL", {{"shipname", "BALTIC"}})));
  EXPECT_EQ(browsed.recno(), at);
  EXPECT_EQ(browsed.order(), "SHIPFILE");
  EXPECT_EQ(r.areas.selected(), &browsed);
}

}  // namespace
}  // namespace kelt::testing
