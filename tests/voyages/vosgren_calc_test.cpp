// Lot costing over real tables: the queue of lots and purchases, the walk with its splits, the
// prices and what goes back into the voyage and its lots. Each case is a voyage of its own in
// one year's tables.
#include "voyages/vosgren_calc.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

xb::datetime at(const char* text) {
  return *xb::datetime::parse(text);
}

struct lot_in {
  double qty, price;
  int num_point;
  const char* typb = "B1";
};
struct buy_in {
  const char* p_kod;
  double qty, price;
  const char* kod_act = "";  // "A1" Rotterdam 10.03, "A2" Antwerp 05.03, "A9" a call gone
  const char* cur = "USD";
  double roe = 1, roe_acc = 1;
  const char* edgr = "MT";
  const char* kuda = "1";
};
// key (purchase key, or "" for a lot), tonnes, price
using row = std::tuple<std::string, double, double>;

struct lot_case {
  const char* name;
  double bq1, bp1, eq1;
  std::vector<lot_in> lots;
  std::vector<buy_in> buys;
  std::vector<row> cons, end;
  double begin_q, begin_p, end_p, cost;
};

class vosgren_calc_test : public data_dir {
 protected:
  vosgren_calc_test() {
    r.spr.spr_cur = "USD";
    for (const char* t : {"VOYAGE", "VOYBUNK", "EXPENS"}) make(t);
    make("ACT_VOY");
    append_to("ACT_VOY",
              {{{"kod_act", "A1"}, {"kod_port", "P001"}, {"arriv", at("10.03.2005 08:00")}},
               {{"kod_act", "A2"}, {"kod_port", "P002"}, {"arriv", at("05.03.2005 12:00")}}});
    make("PORTS");
    append_to("PORTS", {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                        {{"kod_port", "P002"}, {"name_port", "ANTWERP"}}});
    make("EDG");
    append_to("EDG", {{{"kod", "BL"}, {"name", "BARRELS"}, {"edg_t", 0.15}}});
  }

  static std::vector<row> rows(const bunk_lots& lots, int typ) {
    std::vector<row> out;
    for (const bunk_lot& l : lots) {
      if (l.typ == typ) out.emplace_back(std::string(xb::trim(l.kod)), l.qty, l.price);
    }
    return out;
  }

  // Stands VOYAGE on the voyage and runs the calculation.
  voyage_lots calc(const std::string& kod_voy) {
    xb::table& v = catalogued("VOYAGE");
    v.set_order("KOD_VOY");
    EXPECT_TRUE(v.seek(xb::value(kod_voy)));
    return vosgren_calc(r, "VOYAGE");
  }
};

TEST_F(vosgren_calc_test, walks_the_queue_of_lots_and_purchases) {
  const std::vector<lot_case> cases = {
      {"two lots and a purchase, the purchase split",
       150,
       306.67,
       120,
       {{100, 300, 1}, {50, 320, 2}},
       {{"E001", 200, 350, "A1"}},
       {{"", 100, 300}, {"", 50, 320}, {"E001", 80, 350}},
       {{"E001", 120, 350}},
       150,
       306.67,
       350,
       74000},
      {"consumption equal to the first lot",
       150,
       306.67,
       250,
       {{100, 300, 1}, {50, 320, 2}},
       {{"E001", 200, 350, "A1"}},
       {{"", 100, 300}},
       {{"", 50, 320}, {"E001", 200, 350}},
       150,
       306.67,
       344,
       30000},
      {"undated purchase first, then by arrival",
       100,
       300,
       130,
       {{100, 300, 1}},
       {{"E001", 50, 350, "A1"}, {"E002", 50, 360, "A2"}, {"E003", 50, 340, ""}},
       {{"", 100, 300}, {"E003", 20, 340}},
       {{"E003", 30, 340}, {"E002", 50, 360}, {"E001", 50, 350}},
       100,
       300,
       351.54,
       36800},
      {"a call gone gives no date: queued with the undated",
       0,
       0,
       0,
       {},
       {{"E001", 10, 350, "A1"}, {"E002", 10, 330, "A9"}},
       {{"", 0, 0}, {"E002", 10, 330}, {"E001", 10, 350}},
       {},
       0,
       0,
       0,
       6800},
      {"foreign currency at price x roe x roe_acc",
       0,
       0,
       40,
       {},
       {{"E001", 100, 200, "A1", "EUR", 1.5, 1.1}},
       {{"", 0, 0}, {"E001", 60, 330}},
       {{"E001", 40, 330}},
       0,
       0,
       330,
       19800},
      {"a purchase of -20 t lowers the end stock",
       100,
       300,
       60,
       {{100, 300, 1}},
       {{"E001", 100, 350, "A2"}, {"E002", -20, 340, "A1"}},
       {{"", 100, 300}, {"E001", 20, 350}},
       {{"E001", 80, 350}, {"E002", -20, 340}},
       100,
       300,
       353.33,
       37000},
      {"negative consumption on the first lot",
       100,
       300,
       110,
       {{100, 300, 1}},
       {},
       {{"", -10, 300}},
       {{"", 110, 300}},
       100,
       300,
       300,
       -3000},
      {"consumption above every entry: excess unpriced, no end stock; stale begin rewritten",
       130,
       300,
       0,
       {{100, 300, 1}},
       {{"E001", 50, 350, "A1"}},
       {{"", 100, 300}, {"E001", 50, 350}},
       {},
       100,
       300,
       0,
       47500},
      {"a first lot of 0 is not seeded while a later lot holds the begin stock",
       150,
       310,
       150,
       {{0, 0, 1}, {150, 310, 2}},
       {},
       {{"", 0, 0}},
       {{"", 150, 310}},
       150,
       310,
       310,
       0},
      {"a voyage without lots: its first lot takes the begin stock",
       80,
       290,
       30,
       {},
       {},
       {{"", 50, 290}},
       {{"", 30, 290}},
       80,
       290,
       290,
       14500},
      {"barrels converted to tonnes at a price keeping the value; an unknown unit left out",
       0,
       0,
       5,
       {},
       {{"E001", 100, 45, "A1", "USD", 1, 1, "BL"}, {"E002", 10, 50, "A1", "USD", 1, 1, "XX"}},
       {{"", 0, 0}, {"E001", 10, 300}},
       {{"E001", 5, 300}},
       0,
       0,
       300,
       3000},
  };

  std::vector<xb::row_values> voyages, lots, buys;
  for (size_t i = 0; i < cases.size(); ++i) {
    const lot_case& c = cases[i];
    const std::string kod = "V" + std::to_string(10 + i);
    voyages.push_back(
        {{"kod_voy", kod}, {"bq_bunk1", c.bq1}, {"bp_bunk1", c.bp1}, {"eq_bunk1", c.eq1}});
    for (const lot_in& l : c.lots) {
      lots.push_back({{"kod_voy", kod},
                      {"typb", l.typb},
                      {"qtty", l.qty},
                      {"price", l.price},
                      {"num_point", l.num_point}});
    }
    for (const buy_in& b : c.buys) {
      buys.push_back({{"p_kod", b.p_kod},
                      {"kod_voy", kod},
                      {"r_kod", "B"},
                      {"kuda", b.kuda},
                      {"qty", b.qty},
                      {"price", b.price},
                      {"cur", b.cur},
                      {"roe", b.roe},
                      {"roe_acc", b.roe_acc},
                      {"edgr", b.edgr},
                      {"kod_act", b.kod_act}});
    }
  }
  append_to("VOYAGE", voyages);
  append_to("VOYBUNK", lots);
  append_to("EXPENS", buys);

  for (size_t i = 0; i < cases.size(); ++i) {
    const lot_case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string kod = "V" + std::to_string(10 + i);
    const voyage_lots got = calc(kod);
    EXPECT_EQ(rows(got.vosgren_cons, 1), c.cons);
    EXPECT_EQ(rows(got.vosgren_end, 1), c.end);
    EXPECT_DOUBLE_EQ(lot_bunk_cost(got.vosgren_cons, 0, 0, {}, "USD").mbunkcost, c.cost);
    xb::table& v = *r.areas.find("VOYAGE");
    EXPECT_DOUBLE_EQ(v.num("bq_bunk1"), c.begin_q);
    EXPECT_DOUBLE_EQ(v.num("bp_bunk1"), c.begin_p);
    EXPECT_DOUBLE_EQ(v.num("ep_bunk1"), c.end_p);
    EXPECT_DOUBLE_EQ(v.num("eq_bunk1"), c.eq1) << "the end quantity is the user's";
    // Type 2 had nothing: one empty lot, numbered 1, consumed as a row of 0.
    EXPECT_EQ(rows(got.vosgren_begin, 2), (std::vector<row>{{"", 0, 0}}));
    EXPECT_EQ(rows(got.vosgren_cons, 2), (std::vector<row>{{"", 0, 0}}));
    // A second run finds everything in place and gives the same lists.
    const voyage_lots again = calc(kod);
    EXPECT_EQ(rows(again.vosgren_begin, 1), rows(got.vosgren_begin, 1));
    EXPECT_EQ(rows(again.vosgren_cons, 1), c.cons);
  }
  r.areas.close("VOYAGE");
  // The lots as stored: the seeded first lot, the unseeded 0 lot, one empty B2 lot per voyage.
  auto t = xb::table::open(path_of("VOYBUNK"));
  int b2 = 0;
  std::vector<std::tuple<std::string, double, double>> seeded;
  for (t->go_top(); !t->eof(); t->skip()) {
    if (xb::trim(t->text("typb")) == "B2") {
      ++b2;
      EXPECT_EQ(t->num("num_point"), 1);
      continue;
    }
    const std::string kod(xb::trim(t->text("kod_voy")));
    if (kod == "V18" || kod == "V19") seeded.emplace_back(kod, t->num("qtty"), t->num("price"));
  }
  EXPECT_EQ(b2, static_cast<int>(cases.size()));
  EXPECT_EQ(seeded, (std::vector<std::tuple<std::string, double, double>>{
                        {"V18", 0, 0}, {"V18", 150, 310}, {"V19", 80, 290}}));
}

TEST_F(vosgren_calc_test, texts_of_the_lots_and_purchases) {
  append_to("VOYAGE", {{{"kod_voy", "V1"}, {"eq_bunk2", 0.0}}});
  append_to("VOYBUNK", {{{"kod_voy", "V1"},
                         {"typb", "B2"},
                         {"qtty", 5.0},
                         {"price", 500.0},
                         {"rem", "CARRIED"},
                         {"bunkexp", "E000"},
                         {"num_point", 1}}});
  append_to("EXPENS", {{{"p_kod", "E001"},
                        {"kod_voy", "V1"},
                        {"r_kod", "B"},
                        {"kuda", "2"},
                        {"qty", 10.0},
                        {"price", 700.0},
                        {"cur", "USD"},
                        {"kod_act", "A2"}},
                       {{"p_kod", "E002"},
                        {"kod_voy", "V1"},
                        {"r_kod", "B"},
                        {"kuda", "3"},
                        {"qty", 10.0},
                        {"price", 1.0},
                        {"kod_act", "A2"}}});
  const voyage_lots got = calc("V1");
  bunk_lots cons2;
  for (const bunk_lot& l : got.vosgren_cons) {
    if (l.typ == 2) cons2.push_back(l);
  }
  ASSERT_EQ(cons2.size(), 2u);
  EXPECT_EQ(cons2[0].kod, "E000");
  EXPECT_EQ(cons2[0].text, "CARRIED");
  EXPECT_EQ(cons2[1].kod, "E001");
  EXPECT_EQ(cons2[1].text, "ANTWERP 05.03.2005");
  // Only bunker types 1 and 2 are purchases of lots.
  const std::vector<lot_purchase> p = lot_purchases(r, "V1");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].p_kod, "E001");
}

}  // namespace
}  // namespace kelt::testing
