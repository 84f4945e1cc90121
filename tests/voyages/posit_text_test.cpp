// Where the fleet is: the position texts and stamps in both languages, and the walk over a
// calendar year's voyages with their cargo lines, calls and unreceived freight.
#include "voyages/posit_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../data/data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/text.h"
#include "test_clock.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;

// The text must parse, as there is no branch for an empty one; missing stamps are written as {} in
// this file.
xb::datetime at(const char* text) {
  return *xb::datetime::parse(text);
}

// The example voyage 5: commenced 01.03.2005 08:00, ROTTERDAM to LAGOS with 900 MT of wheat.
posit_vessel voyage_5(const std::vector<posit_call>& calls) {
  // The vessel stores its calls as finished text, so posit_calls runs here, in English and with
  // the same commencement as the voyage. An empty list leaves that text empty. The voyage number
  // keeps its leading blanks, which show up in the expected texts.
  posit_vessel v{"ANNA",
                 "  5",
                 at("01.03.2005 08:00"),
                 {{"ROTTERDAM", "LAGOS", "WHEAT", "MT", 900}},
                 posit_calls(calls, at("01.03.2005 08:00"), true)};
  return v;
}

TEST(posit_text, the_three_positions_of_the_example_voyage) {
  const posit_call rotterdam{"L", "ROTTERDAM", at("02.03.2005 10:00"), at("04.03.2005 16:30")};
  // A departed call followed by one without arrival gives both parts: where the vessel left and
  // where it is going. The day is padded to two characters, hence the two blanks before "4 March".
  EXPECT_EQ(posit_text(voyage_5({rotterdam, {"D", "LAGOS", {}, {}}}), true),
            "Voyage   5    ROTTERDAM - LAGOS   cargo WHEAT    900.000 MT  depatrure from ROTTERDAM "
            " 4 March 2005 16:30 (Fri) ... is going to discharging port LAGOS");
  // The commencement can be empty here and below, because it is only shown while no call has been
  // reached.
  EXPECT_EQ(posit_calls({rotterdam, {"D", "LAGOS", at("10.03.2005 09:15"), {}}}, {}, true),
            "... discharging in  LAGOS (arrived 10 March 2005 09:15 (Thu))");
  // With the last call departed there is no next port, so the voyage counts as completed. This
  // stamp has no blank before the weekday, unlike the others.
  EXPECT_EQ(posit_calls({rotterdam, {"D", "LAGOS", at("10.03.2005 09:15"), at("12.03.2005 18:00")}},
                        {}, true),
            " voyage was completed 12 March 2005 18:00(Sat) ... waiting for next voyage");
}

TEST(posit_text, calls_by_status_and_the_russian_texts) {
  // All rows share this commencement, but it appears only in the two whose call has no arrival yet
  // and no departed call before it.
  const xb::datetime c = at("01.03.2005 08:00");
  struct row {
    std::vector<posit_call> calls;
    bool english;
    std::string text;
  };
  // The status letter picks the phrase, both for a port still ahead and for one reached. An
  // unknown letter such as X gets no phrase, just the name and the arrival, and an empty list
  // gives an empty text.
  const std::vector<row> rows = {
      // nothing done yet: going from the commencement
      {{{"L", "ROTTERDAM", {}, {}}},
       true,
       "commencement voyage date  1 March 2005 08:00 (Tue) ... is going to load port ROTTERDAM"},
      {{{"T", "GIBRALTAR", {}, {}}},
       true,
       "commencement voyage date  1 March 2005 08:00 (Tue) ... is going to  GIBRALTAR"},
      // in a canal or a bunkering port: no arrival part
      {{{"C", "SUEZ", at("03.03.2005 06:00"), {}}}, true, "... in canal  SUEZ "},
      {{{"B", "GIBRALTAR", at("03.03.2005 06:00"), {}}}, true, "... in  GIBRALTAR "},
      {{{"X", "NOWHERE", at("03.03.2005 06:00"), {}}},
       true,
       " NOWHERE (arrived  3 March 2005 06:00 (Thu))"},
      {{}, true, ""},
      {{{"L", "ROTTERDAM", at("02.03.2005 10:00"), at("04.03.2005 16:30")}, {"D", "LAGOS", {}, {}}},
       false,
       "вышел из ROTTERDAM  4 МАРТА 2005г. 16:30 (пят) ... следует в порт выгрузки LAGOS"},
      {{{"L", "ROTTERDAM", at("02.03.2005 10:00"), {}}},
       false,
       "... под погрузкой в  ROTTERDAM (прибыл  2 МАРТА 2005г. 10:00 (сре))"},
      {{{"D", "LAGOS", at("10.03.2005 09:15"), at("12.12.2005 18:00")}},
       false,
       " рейс закончен 12 ДЕКАБРЯ 2005г. 18:00(пон) ... ожидание следующего рейса"},
  };
  for (const row& x : rows) EXPECT_EQ(posit_calls(x.calls, c, x.english), x.text);
  // The day is padded with a blank but hours and minutes with zeros, so five past midnight reads
  // 00:05.
  EXPECT_EQ(posit_stamp(at("06.03.2005 00:05"), false), " 6 МАРТА 2005г. 00:05 (вос)");
  // A missing stamp gives an empty text in place of a made-up date.
  EXPECT_EQ(posit_stamp({}, true), "");
}

TEST(posit_text, firm_codes_choose_the_language_and_the_rows_their_shape) {
  // The last code shows that neither case nor a trailing blank matters.
  for (const char* en : {"DUNO", "PLOV", "GRUV", "WOLN", "duno "}) EXPECT_TRUE(posit_english(en));
  // Any code outside the English ones, the empty one included, falls back to Russian.
  for (const char* ru : {"QOR", "", "ZUBT"}) EXPECT_FALSE(posit_english(ru));
  posit_fleet f;
  f.vessels.push_back(voyage_5({}));
  // Without a commencement the vessel is waiting, even though it has a voyage number.
  f.vessels.push_back({"BERTA", "  2", {}, {}, {}});
  f.freight.push_back({"ANNA", "  5", 12345.6, "USD"});
  const auto en = posit_rows(f, true);
  // Two vessels and one freight entry make three rows, the vessels first and the freight after
  // them. The count is asserted because the rows are indexed below.
  ASSERT_EQ(en.size(), 3u);
  EXPECT_EQ(en[0].title, "m/v ANNA");
  // Vessel rows carry 80 blanks in front and 5 behind, while the freight row has 60 in front and
  // none behind. These are part of the text and are compared exactly.
  EXPECT_EQ(en[0].text, std::string(80, ' ') +
                            "Voyage   5    ROTTERDAM - LAGOS   cargo WHEAT    900.000 MT  " +
                            std::string(5, ' '));
  EXPECT_EQ(en[1].text, std::string(80, ' ') + " WAITING FOR NEXT VOYAGE" + std::string(5, ' '));
  EXPECT_EQ(en[2].title, " freight WAS NOT received ");
  // The vessel name is padded so that the voyage starts at a fixed column, and 12345.6 is written
  // with two decimals.
  EXPECT_EQ(en[2].text,
            std::string(60, ' ') + "m/v ANNA                 Voyage   5    (12345.60 USD)");
  const auto ru = posit_rows(f, false);
  // The wording changes with the language, but the blanks, the "m/v" before the name and the
  // amount stay the same.
  EXPECT_EQ(ru[1].text, std::string(80, ' ') + " ОЖИДАНИЕ СЛЕДУЮЩЕГО РЕЙСА" + std::string(5, ' '));
  EXPECT_EQ(ru[2].title, "  НЕ получен Фрахт  ");
  EXPECT_EQ(ru[2].text,
            std::string(60, ' ') + "m/v ANNA                 Рейс   5    (12345.60 USD)");
}

TEST(posit_text, the_position_list_cells_with_one_several_or_no_cargo_lines) {
  posit_vessel v = voyage_5({});
  // There are ten cells, with the calls text in the seventh. The voyage number loses its leading
  // blanks here, unlike in the running text.
  EXPECT_THAT(posit_cells(v), ElementsAre("ANNA", "5", "01.03.2005 08:00", "ROTTERDAM", "LAGOS",
                                          "WHEAT 900.000 MT", "", "", "", ""));
  // Several cargo lines share one row: load port, discharge port and cargo are each joined with a
  // line break in the same order, so the second line of each cell belongs to the same cargo.
  v.lines.push_back({"ANTWERP", "APAPA", "MAIZE", "MT", 1250.5});
  EXPECT_THAT(posit_cells(v),
              ElementsAre("ANNA", "5", "01.03.2005 08:00", "ROTTERDAM\r\nANTWERP", "LAGOS\r\nAPAPA",
                          "WHEAT 900.000 MT\r\nMAIZE 1250.500 MT", "", "", "", ""));
  // Without cargo lines the three cargo cells are empty, but the number, the commencement and the
  // calls text remain.
  v.lines.clear();
  v.calls = "... in  GIBRALTAR ";
  EXPECT_THAT(posit_cells(v), ElementsAre("ANNA", "5", "01.03.2005 08:00", "", "", "",
                                          "... in  GIBRALTAR ", "", "", ""));
  // For a vessel without commencement even the given number is left out, and the waiting text
  // takes the place of the calls.
  EXPECT_THAT(posit_cells({"BERTA", "  2", {}, {}, {}}),
              ElementsAre("BERTA", "", "", "", "", "", " WAITING FOR NEXT VOYAGE", "", "", ""));
}

// A calendar year 2005 (the clock's) with two vessels: ANNA's voyage 5 under way and voyage 6
// not commenced; BERTA's voyage 1 on a fixture of the 2004 fixture book, its freight not
// received, arrived at LAGOS.
class posit_walk_test : public data_dir {
 protected:
  posit_walk_test() {
    // The clock is attached before any table is made, so the tables are set up under the year it
    // gives.
    r.areas.set_environment(clock);
    make("PORTS");
    make("CARGO");
    append_to("PORTS", {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                        {{"kod_port", "P002"}, {"name_port", "LAGOS"}}});
    append_to("CARGO", {{{"kod_cargo", "C001"}, {"name_cargo", "WHEAT"}}});
    for (const char* t : {"VOYAGE", "ACT_VOY", "EXPENS", "CH_CARG"}) make(t);
    // A second CH_CARG, for 2004, holds BERTA's fixture F009. The walk has to choose the table by
    // the voyage's y_chart; the other one has no line for F009.
    make("CH_CARG", "2004");
    // Voyage 6 is stored before voyage 5, so the last voyage of ANNA can't be found by taking the
    // last row. It has no commen_day, which marks it as not commenced.
    append_to("VOYAGE", {{{"kod_voy", "V002"},
                          {"vessel", "ANNA"},
                          {"num_voy", "  6"},
                          {"kod_chart", "F002"},
                          {"y_chart", "2005"}},
                         {{"kod_voy", "V001"},
                          {"vessel", "ANNA"},
                          {"num_voy", "  5"},
                          {"kod_chart", "F001"},
                          {"y_chart", "2005"},
                          {"commen_day", at("01.03.2005 08:00")}},
                         {{"kod_voy", "V003"},
                          {"vessel", "BERTA"},
                          {"num_voy", "  1"},
                          {"kod_chart", "F009"},
                          {"y_chart", "2004"},
                          {"commen_day", at("20.02.2005 12:00")}}});
    append_to("CH_CARG", {{{"kod_line", "L001"},
                           {"kod_chart", "F001"},
                           {"cargo", "C001"},
                           {"cqtty", 900.0},
                           {"cunit", "MT"},
                           {"klp1", "P001"},
                           {"kdp1", "P002"},
                           {"grfrt", 45000.0},
                           {"frtcur", "USD"}}});
    append_to("CH_CARG",
              {{{"kod_line", "L009"},
                {"kod_chart", "F009"},
                {"cargo", "C001"},
                {"cqtty", 500.0},
                {"cunit", "MT"},
                {"klp1", "P001"},
                {"kdp1", "P002"},
                {"grfrt", 12500.0},
                {"frtcur", "EUR"}}},
              "2004");
    // V001 has left its first port and has no arrival at the second, while V003 has arrived and
    // not departed. V002 has no calls.
    append_to("ACT_VOY", {{{"kod_act", "A001"},
                           {"kod_voy", "V001"},
                           {"num_point", 1.0},
                           {"kod_port", "P001"},
                           {"st_port", "L"},
                           {"arriv", at("02.03.2005 10:00")},
                           {"depart", at("04.03.2005 16:30")}},
                          {{"kod_act", "A002"},
                           {"kod_voy", "V001"},
                           {"num_point", 2.0},
                           {"kod_port", "P002"},
                           {"st_port", "D"}},
                          {{"kod_act", "A003"},
                           {"kod_voy", "V003"},
                           {"num_point", 1.0},
                           {"kod_port", "P002"},
                           {"st_port", "D"},
                           {"arriv", at("10.03.2005 09:15")}}});
  }
  // The table areas are given this member, and a test that sets a new time on it later relies on
  // the walk seeing the change.
  kelt_test::test_clock clock;
};

TEST_F(posit_walk_test, the_last_voyage_of_each_vessel_and_the_freight_not_received) {
  // ANNA's receipt on its cargo line; BERTA's line, of the 2004 fixture book, has none.
  append_to("EXPENS", {{{"p_kod", "E001"},
                        {"kod_voy", "V001"},
                        {"r_kod", "F"},
                        {"kod_act", "L001"},
                        {"typ_frei", "F"},
                        {"own_exp", "R"},
                        {"amount", 45000.0}}});
  // The receipt is tied to the cargo line through kod_act, L001, and its 45000 equals that line's
  // freight, so ANNA owes nothing. The last argument asks for the freight list.
  const posit_fleet f = posit_walk(r, true, true);
  // Three voyages are stored, but each vessel appears once.
  ASSERT_EQ(f.vessels.size(), 2u);
  // The last voyage has not commenced, although voyage 5 is under way.
  EXPECT_EQ(posit_text(f.vessels[0], true), " WAITING FOR NEXT VOYAGE");
  // The 500 MT can only come from the 2004 cargo line, so this text also proves that the right
  // fixture book was read.
  EXPECT_EQ(
      posit_text(f.vessels[1], true),
      "Voyage   1    ROTTERDAM - LAGOS   cargo WHEAT    500.000 MT  ... discharging in  LAGOS "
      "(arrived 10 March 2005 09:15 (Thu))");
  // Just BERTA's line remains. Voyage 6 adds nothing, as its fixture F002 has no cargo line.
  ASSERT_EQ(f.freight.size(), 1u);
  // Name and number come as stored in the table, padded with blanks, and the amount is the line's
  // full gross freight in its own currency.
  EXPECT_EQ(f.freight[0].vessel, xb::padr("BERTA", 20));
  EXPECT_EQ(f.freight[0].num_voy, "  1");
  EXPECT_DOUBLE_EQ(f.freight[0].grfrt, 12500);
  EXPECT_EQ(f.freight[0].frtcur, "EUR");
  // The position list takes no freight.
  EXPECT_TRUE(posit_walk(r, true, false).freight.empty());
}

TEST_F(posit_walk_test, another_calendar_year_has_no_voyages) {
  // The time moves on after the rows were stored. Their commencements are in 2005 or missing, so a
  // walk in 2006 finds no vessel, and BERTA's unpaid freight isn't carried over either.
  clock.at = at("02.01.2006 09:00");
  const posit_fleet f = posit_walk(r, true, true);
  EXPECT_TRUE(f.vessels.empty());
  EXPECT_TRUE(f.freight.empty());
}

}  // namespace
}  // namespace kelt::testing
