// The bunker widths of older voyage tables and their lots, widened when the voyage list opens
// a year, with every row's values kept.
#include "data/voyage_upgrade.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/tables.h"
#include "data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAreArray;

struct width {
  int w, d;
  bool operator==(const width&) const = default;
};

class voyage_upgrade_test : public data_dir {
 protected:
  // The declared voyage table with some fields given older widths.
  void old_voyage(const std::map<std::string, width>& old) {
    std::vector<xb::field_def> fields = find_table("VOYAGE")->fields.fields();
    for (xb::field_def& f : fields) {
      auto it = old.find(xb::lower(f.name));
      if (it == old.end()) continue;
      f.width = static_cast<uint16_t>(it->second.w);
      f.decimals = static_cast<uint8_t>(it->second.d);
    }
    xb::table::create(path_of("VOYAGE"), xb::structure(std::move(fields)));
    xb::append_rows(*xb::table::open(path_of("VOYAGE")), {{{"kod_voy", "V001"},
                                                           {"vessel", "ANNA"},
                                                           {"bp_bunk1", 1234.56},
                                                           {"ep_bunk2", -99.5},
                                                           {"bq_bunk1", 123.456},
                                                           {"eq_bunk2", 9.001}}});
    make("VOYBUNK");
    xb::append_rows(*xb::table::open(path_of("VOYBUNK")),
                    {{{"kod_voy", "V001"}, {"typb", "B1"}, {"qtty", 654.321}}});
  }
  width of(const char* table, const char* field) {
    auto t = xb::table::open(path_of(table));
    const xb::field_def& f = t->fields()[t->fields().find(field)];
    return {f.width, f.decimals};
  }
  std::vector<std::string> waits() const {
    std::vector<std::string> v;
    for (const auto& w : m.waits) v.push_back(w.text);
    return v;
  }
};

TEST_F(voyage_upgrade_test, each_narrow_group_is_widened_with_its_messages_and_rows_kept) {
  struct case_ {
    const char* name;
    std::map<std::string, width> old;
    std::vector<std::string> waits;
    width lot_qtty;  // the lots are widened only with the voyage's quantities
  };
  const std::vector<case_> cases = {
      {"prices",
       {{"bp_bunk1", {7, 2}}, {"bp_bunk2", {7, 2}}, {"ep_bunk1", {7, 2}}, {"ep_bunk2", {7, 2}}},
       {"UPGRADE VOYAGE 2005"},
       {7, 3}},
      {"quantities",
       {{"bq_bunk1", {7, 3}}, {"bq_bunk2", {7, 3}}, {"eq_bunk1", {7, 3}}, {"eq_bunk2", {7, 3}}},
       {"UPGRADE VOYAGE 2005", "UPGRADE VOYBUNK 2005"},
       {8, 3}},
      {"both",
       {{"bp_bunk1", {7, 2}},
        {"bp_bunk2", {7, 2}},
        {"ep_bunk1", {7, 2}},
        {"ep_bunk2", {7, 2}},
        {"bq_bunk1", {7, 3}},
        {"bq_bunk2", {7, 3}},
        {"eq_bunk1", {7, 3}},
        {"eq_bunk2", {7, 3}}},
       {"UPGRADE VOYAGE 2005", "UPGRADE VOYAGE 2005", "UPGRADE VOYBUNK 2005"},
       {8, 3}},
      {"present", {}, {}, {7, 3}},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    m.waits.clear();
    old_voyage(c.old);
    upgrade_voyage_year(r, "2005");
    for (const char* f : {"bp_bunk1", "bp_bunk2", "ep_bunk1", "ep_bunk2"}) {
      EXPECT_EQ(of("VOYAGE", f), (width{8, 2})) << f;
    }
    for (const char* f : {"bq_bunk1", "bq_bunk2", "eq_bunk1", "eq_bunk2"}) {
      EXPECT_EQ(of("VOYAGE", f), (width{8, 3})) << f;
    }
    EXPECT_EQ(of("VOYBUNK", "qtty"), c.lot_qtty);
    EXPECT_THAT(waits(), ElementsAreArray(c.waits));
    EXPECT_EQ(m.showing(), "");

    auto v = xb::table::open(path_of("VOYAGE"));
    v->go_top();
    EXPECT_EQ(v->text("kod_voy"), "V001");
    EXPECT_EQ(xb::trim(v->text("vessel")), "ANNA");
    EXPECT_DOUBLE_EQ(v->num("bp_bunk1"), 1234.56);
    EXPECT_DOUBLE_EQ(v->num("ep_bunk2"), -99.5);
    EXPECT_DOUBLE_EQ(v->num("bq_bunk1"), 123.456);
    EXPECT_DOUBLE_EQ(v->num("eq_bunk2"), 9.001);
    auto lots = xb::table::open(path_of("VOYBUNK"));
    lots->go_top();
    EXPECT_DOUBLE_EQ(lots->num("qtty"), 654.321);
    EXPECT_EQ(r.areas.find("VOYAGE"), nullptr);  // nothing left open
  }
}

}  // namespace
}  // namespace kelt::testing
