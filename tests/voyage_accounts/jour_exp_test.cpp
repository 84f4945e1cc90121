// The journal's expense lists without a window: the rows of a section by range, item and side,
// their item texts and port names, the totals by side, the orders, and the rows table's life.
#include "voyage_accounts/jour_exp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "common/text_helpers.h"
#include "data/catalogue.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(jour_item_text, names_bunker_and_commission_items_and_indents_owners_rows) {
  struct case_ {
    const char* name;
    const char* typ_frei;
    const char* own_exp;
    double qty, price;
    const char* text;
  };
  const std::vector<case_> cases{
      {"IFO 380 CST", "B", "G", 123.5, 180, "IFO 380 CST 123.500 MT/180.00 USD"},
      // The first 13 characters of a longer name, and the whole cut to 34.
      {"BUNKERS IFO 380 CST", "B", "G", 123.5, 180, "BUNKERS IFO 3 123.500 MT/180.00 US"},
      // A short name loses its trailing blanks before the quantity.
      {"MGO", "B", "G", 2, 950.5, "MGO 2.000 MT/950.50 USD"},
      // A commission keeps the name's 13 characters as they stand.
      {"ADDRESS COMMISSION", "C", "C", 2.5, 0, "     ADDRESS COMMI  2.50%"},
      {"BROKER", "C", "G", 1.25, 0, "BROKER         1.25%"},
      {"PORT DUES", "O", "G", 0, 0, "PORT DUES"},
      {"AGENCY FEE", "O", "O", 0, 0, "     AGENCY FEE"},
      // Cut to the 34 characters of the rows table.
      {"A VERY LONG ITEM NAME OF 30 CHR", "O", "O", 0, 0, "     A VERY LONG ITEM NAME OF 30 C"},
      {"", "O", "G", 0, 0, ""},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jour_item_text(c.name, c.typ_frei, c.own_exp, c.qty, c.price, "USD"), c.text);
  }
}

TEST(jour_exp_bot, the_totals_shown_by_section) {
  struct case_ {
    const char* section;
    jour_exp_captions captions;
  };
  const std::vector<case_> cases{
      {"D", {"Net", "OwnExp", "Gross"}}, {"C", {"Net", "OwnExp", "Gross"}},
      {"O", {"Net", "OwnExp", "Gross"}}, {"B", {"", "", "Total"}},
      {"L", {"", "", "Total"}},          {"R", {"Net", "Comm", "Gross"}},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.section);
    const jour_exp_captions got = jour_exp_bot(c.section);
    EXPECT_EQ(got.net, c.captions.net);
    EXPECT_EQ(got.own, c.captions.own);
    EXPECT_EQ(got.gross, c.captions.gross);
  }
}

// ANNA's voyages 5 (under a time charter in), 7 and 8 (single) and 9 (time charter in), and
// BERTA's voyage 3; port calls at Odessa (voyage 7) and Piraeus (voyage 8).
class jour_exp_test : public testing::data_dir {
 protected:
  jour_exp_test() {
    r.spr.spr_cur = "USD";
    for (const char* t : {"EXPENS", "ACT_VOY"}) make(t);
    xb::append_rows(*xb::table::open(make("PORTS")),
                    {{{"kod_port", "ODS"}, {"name_port", "ODESSA"}},
                     {{"kod_port", "PIR"}, {"name_port", "PIRAEUS"}}});
    xb::append_rows(*xb::table::open(make("MTYP")),
                    {{{"typ", "PDA"}, {"acc_name", "PORT DUES"}},
                     {{"typ", "AGEN"}, {"acc_name", "AGENCY FEE"}},
                     {{"typ", "BUNK"}, {"acc_name", "IFO 380 CST"}, {"typ_frei", "B"}},
                     {{"typ", "DEMR"}, {"acc_name", "DEMURRAGE"}},
                     {{"typ", "DCOM"}, {"acc_name", "ADDRESS COMMISSION"}, {"typ_frei", "C"}}});
    const auto voyage = [](const char* key, const char* vessel, const char* num,
                           const char* stch) -> xb::row_values {
      return {{"kod_voy", key}, {"vessel", vessel}, {"num_voy", num}, {"v_stch", stch}};
    };
    xb::append_rows(*xb::table::open(make("VOYAGE")),
                    {voyage("V008", "ANNA", "  8", "S"), voyage("V005", "ANNA", "  5", "I"),
                     voyage("V003", "BERTA", "  3", "S"), voyage("V009", "ANNA", "  9", "I"),
                     voyage("V007", "ANNA", "  7", "S")});
    xb::append_rows(*xb::table::open(path_of("ACT_VOY")),
                    {{{"kod_act", "A001"}, {"kod_voy", "V007"}, {"kod_port", "ODS"}},
                     {{"kod_act", "A002"}, {"kod_voy", "V008"}, {"kod_port", "PIR"}},
                     {{"kod_act", "A003"}, {"kod_voy", "V008"}, {"kod_port", "XXX"}}});
    xb::append_rows(
        *xb::table::open(path_of("EXPENS")),
        {posting("V007", "D", "A001", "PDA", "G", 10, 1000),
         posting("V007", "D", "A001", "AGEN", "O", 11, 200),
         posting("V007", "D", "", "PDA", "G", 12, 50),  // no port call
         posting("V008", "D", "A002", "PDA", "G", 20, 700),
         posting("V008", "D", "A002", "MISS", "G", 21, 30),  // an item not in MTYP
         posting("V008", "D", "A003", "PDA", "G", 22, 40),   // a port not in PORTS
         posting("V009", "D", "", "PDA", "G", 25, 999), posting("V005", "D", "", "PDA", "G", 5, 9),
         posting("V003", "D", "", "PDA", "G", 3, 123),
         posting("V007", "B", "A001", "BUNK", "G", 13, 22230, 123.5, 180),
         posting("V007", "B", "A001", "BUNK", "O", 14, 1800, 10, 180),
         posting("V008", "R", "A002", "DEMR", "R", 23, 5000),
         posting("V008", "R", "A002", "DCOM", "C", 23, 125, 2.5, 5000)});
    opn_basa(r, "VOYAGE", 0, false, 0, true);
    r.areas.get("VOYAGE").set_order("KOD_VOY");
  }

  static xb::row_values posting(const char* voy, const char* section, const char* act,
                                const char* typ, const char* side, int day, double dm,
                                double qty = 0, double price = 0) {
    xb::row_values v{
        {"kod_voy", voy}, {"r_kod", section}, {"kod_act", act},
        {"typ", typ},     {"own_exp", side},  {"dat_exp", xb::date::from_ymd(2005, 3, day)},
        {"cur", "USD"},   {"amount", dm},     {"amount_dm", dm},
        {"qty", qty},     {"price", price}};
    // The item kinds are copied into the postings.
    if (std::string(typ) == "BUNK") v.push_back({"typ_frei", "B"});
    if (std::string(typ) == "DCOM") v.push_back({"typ_frei", "C"});
    return v;
  }

  static std::vector<std::string> lines(const jour_expenj& t) {
    std::vector<std::string> v;
    for (const jour_exp_row& row : t.rows()) {
      v.push_back(std::string(xb::trim(row.num_voy)) + "|" +
                  std::string(xb::trim_right(row.port_nam)) + "|" +
                  std::string(xb::trim_right(row.item_nam)) + "|" + row.dat_exp.text() + "|" +
                  wd_left(row.amount_dm, 12, 2));
    }
    return v;
  }
};

TEST_F(jour_exp_test, lists_a_sections_postings_by_range_item_and_side_with_their_totals) {
  struct case_ {
    const char* what;
    jour_exp_input in;
    std::vector<std::string> rows;
    double gross, own, net;
    bool new_range;
    int low, high;
  };
  const auto in = [](const char* section, const char* kind = "S") {
    return jour_exp_input{.vessel = "ANNA", .mf_typef = kind, .mr_kod = section};
  };
  const std::vector<std::string> all_d{
      "7||PORT DUES|12.03.2005|50.00",
      "7|ODESSA|PORT DUES|10.03.2005|1000.00",
      "7|ODESSA|     AGENCY FEE|11.03.2005|200.00",
      "8|PIRAEUS|PORT DUES|20.03.2005|700.00",
      "8|PIRAEUS||21.03.2005|30.00",
      "8||PORT DUES|22.03.2005|40.00",
  };
  auto by_item = in("D");
  by_item.mtyp = "PDA ";
  auto owners = in("D");
  owners.mown = "O";
  auto ranged = in("D");
  ranged.from = ranged.till = 8;
  auto reversed = in("D");
  reversed.from = 8;
  reversed.till = 7;
  auto asked_anew = reversed;
  asked_anew.new_spvoy = true;
  auto bunker_owners = in("B");
  bunker_owners.mown = "O";  // the side filter serves D and C only
  const std::vector<case_> cases{
      {"every voyage: the range from the first voyage of any kind to the last of the kind", in("D"),
       all_d, 1820, 200, 1620, true, 5, 8},
      {"one item",
       by_item,
       {"7||PORT DUES|12.03.2005|50.00", "7|ODESSA|PORT DUES|10.03.2005|1000.00",
        "8|PIRAEUS|PORT DUES|20.03.2005|700.00", "8||PORT DUES|22.03.2005|40.00"},
       1790,
       0,
       1790,
       true,
       5,
       8},
      {"the owners' side",
       owners,
       {"7|ODESSA|     AGENCY FEE|11.03.2005|200.00"},
       0,
       200,
       -200,
       true,
       5,
       8},
      {"a range of one voyage",
       ranged,
       {"8|PIRAEUS|PORT DUES|20.03.2005|700.00", "8|PIRAEUS||21.03.2005|30.00",
        "8||PORT DUES|22.03.2005|40.00"},
       770,
       0,
       770,
       false,
       0,
       0},
      {"FROM above TILL", reversed, {}, 0, 0, 0, false, 0, 0},
      {"a new range asked takes every voyage", asked_anew, all_d, 1820, 200, 1620, true, 5, 8},
      {"bunker whatever the side filter",
       bunker_owners,
       {"7|ODESSA|IFO 380 CST 123.500 MT/180.00 USD|13.03.2005|22230.00",
        "7|ODESSA|     IFO 380 CST 10.000 MT/180.00|14.03.2005|1800.00"},
       22230,
       1800,
       20430,
       true,
       5,
       8},
      // On one day by side: the commission before the claim.
      {"demurrage claims less their commission",
       in("R"),
       {"8|PIRAEUS|     ADDRESS COMMI  2.50%|23.03.2005|125.00",
        "8|PIRAEUS|DEMURRAGE|23.03.2005|5000.00"},
       5000,
       125,
       4875,
       true,
       5,
       8},
      {"the other kind",
       in("D", "I"),
       {"5||PORT DUES|05.03.2005|9.00", "9||PORT DUES|25.03.2005|999.00"},
       1008,
       0,
       1008,
       true,
       5,
       9},
      {"a vessel without voyages",
       jour_exp_input{.vessel = "CARLA", .mf_typef = "S", .mr_kod = "D"},
       {},
       0,
       0,
       0,
       true,
       0,
       0},
  };
  jour_expenj t(r);
  ASSERT_TRUE(t.made());
  xb::table& v = r.areas.get("VOYAGE");
  for (const case_& c : cases) {
    SCOPED_TRACE(c.what);
    const jour_exp_result res = t.fill(c.in);
    EXPECT_THAT(lines(t), ::testing::ElementsAreArray(c.rows));
    EXPECT_DOUBLE_EQ(res.gross, c.gross);
    EXPECT_DOUBLE_EQ(res.own, c.own);
    EXPECT_DOUBLE_EQ(res.net, c.net);
    EXPECT_EQ(res.new_range, c.new_range);
    if (c.new_range) {
      EXPECT_EQ(res.low, c.low);
      EXPECT_EQ(res.high, c.high);
    }
    EXPECT_EQ(v.order(), "KOD_VOY");
  }
}

TEST_F(jour_exp_test, rows_stand_as_added_until_an_order_is_chosen_which_stays_across_fills) {
  jour_expenj t(r);
  t.fill({.vessel = "ANNA", .mf_typef = "S", .mr_kod = "D"});
  EXPECT_EQ(t.order(), "");
  t.set_order("AMOUNT_DM");
  EXPECT_THAT(lines(t), ElementsAre("8|PIRAEUS||21.03.2005|30.00", "8||PORT DUES|22.03.2005|40.00",
                                    "7||PORT DUES|12.03.2005|50.00",
                                    "7|ODESSA|     AGENCY FEE|11.03.2005|200.00",
                                    "8|PIRAEUS|PORT DUES|20.03.2005|700.00",
                                    "7|ODESSA|PORT DUES|10.03.2005|1000.00"));
  // The indented rows come first by item; the table stands on its first row.
  t.set_order("ITEM_NAM");
  EXPECT_EQ(std::string(xb::trim(t.table()->text("item_nam"))), "");
  EXPECT_THAT(lines(t)[1], "7|ODESSA|     AGENCY FEE|11.03.2005|200.00");
  t.set_order("AMOUNT_DM");
  t.fill({.vessel = "ANNA", .mf_typef = "S", .mr_kod = "D", .mtyp = "PDA"});
  EXPECT_EQ(t.order(), "AMOUNT_DM");
  EXPECT_THAT(lines(t),
              ElementsAre("8||PORT DUES|22.03.2005|40.00", "7||PORT DUES|12.03.2005|50.00",
                          "8|PIRAEUS|PORT DUES|20.03.2005|700.00",
                          "7|ODESSA|PORT DUES|10.03.2005|1000.00"));
  EXPECT_EQ(t.table()->num("amount_dm"), 40);
}

TEST_F(jour_exp_test, the_rows_table_is_its_own_in_the_temporary_directory_and_goes_with_it) {
  std::string path;
  {
    jour_expenj t(r);
    ASSERT_TRUE(t.made());
    path = t.path();
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(r.dir_tmp));
    EXPECT_EQ(fs::path(path).filename().string().substr(0, 1), "C");
    ASSERT_NE(t.table(), nullptr);
    EXPECT_TRUE(t.table()->exclusive());
    EXPECT_EQ(r.areas.find(jour_expenj::alias), t.table());
    t.fill({.vessel = "ANNA", .mf_typef = "S", .mr_kod = "D"});
    EXPECT_EQ(t.rows().size(), 6u);
    t.clear();
    EXPECT_THAT(t.rows(), IsEmpty());
  }
  EXPECT_EQ(r.areas.find(jour_expenj::alias), nullptr);
  EXPECT_TRUE(fs::is_empty(r.dir_tmp)) << path;
}

}  // namespace
}  // namespace kelt
