// Bunker stock carried between the voyages of a vessel over real tables: the average end price
// of a voyage, the carry of end stock and price to the next voyages with its questions, and
// with lot costing the carry of the remaining lots into the next voyages' begin lots.
#include "voyages/bunk_carry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "../ui/ui_fixture.h"
#include "app/main_kv.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "ui/txt.h"
#include "voyages/operat.h"
#include "worked_voyage_windows.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;

// Registration has to happen before RUN_ALL_TESTS, which static initialisation at namespace scope
// ensures. googletest takes ownership of the environment object and deletes it, so the pointer
// must never be deleted here.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// text, quantity, price of a lot
using lot_row = std::tuple<std::string, double, double>;

// Drops the key and the type of each lot so that lists compare as plain tuples. The order changes
// on the way: the bunk_lot initialisers in these tests give price before quantity, while lot_row
// holds quantity before price.
std::vector<lot_row> rows_of(const bunk_lots& lots) {
  std::vector<lot_row> out;
  for (const bunk_lot& l : lots) out.emplace_back(l.text, l.qty, l.price);
  return out;
}

// Each case names the type to carry, because one end list holds the lots of both types and
// carry_list picks out those of the type asked for.
TEST(bunk_carry, negative_end_lots_reduce_the_positive_ones_first_to_last) {
  struct carry_case {
    const char* name;
    bunk_lots end;
    int typ;
    std::vector<lot_row> carried;
  };
  // In the first case the 3 t off use up the 2 t of A and take 1 t of the 5 t of B, so B goes on
  // with 4 t at its own price of 310. In the third case the 9 t exceed the 7 t on board, and the
  // lot B listed after the negative one is reduced as well.
  const std::vector<carry_case> cases = {
      {"3 t off against 2 t and 5 t leaves one lot of 4 t",
       {{"", "A", 300, 2, 1}, {"", "B", 310, 5, 1}, {"", "OFF", 0, -3, 1}},
       1,
       {{"B", 4, 310}}},
      {"without negatives every lot goes on, in order",
       {{"", "A", 300, 2, 1}, {"", "B", 310, 5, 1}},
       1,
       {{"A", 2, 300}, {"B", 5, 310}}},
      {"more taken off than on board carries nothing",
       {{"", "A", 300, 2, 1}, {"", "OFF", 0, -9, 1}, {"", "B", 310, 5, 1}},
       1,
       {}},
      {"a negative lot of the other type leaves this type whole",
       {{"", "A", 300, 2, 1}, {"", "OFF", 0, -2, 2}, {"", "C", 500, 6, 2}},
       1,
       {{"A", 2, 300}}},
      {"the other type reduced by its own negatives",
       {{"", "A", 300, 2, 1}, {"", "OFF", 0, -2, 2}, {"", "C", 500, 6, 2}},
       2,
       {{"C", 4, 500}}},
      {"empty lots are not carried",
       {{"", "A", 300, 0, 1}, {"", "B", 310, 1.5, 1}},
       1,
       {{"B", 1.5, 310}}},
  };
  for (const carry_case& c : cases) {
    EXPECT_EQ(rows_of(carry_list(c.end, c.typ)), c.carried) << c.name;
  }
}

// The price is the value of the begin stock plus the purchase amount, divided by the begin stock
// plus the purchased tonnes, and rounded to two decimals.
TEST(bunk_carry, average_end_price) {
  struct price_case {
    const char* name;
    double bq, bp, amount, tonnes, price;
  };
  // First case: (100 x 300 + 70,000) / (100 + 200) = 333.33. In the third case 10 t and -10 t
  // leave no tonnes to divide by, and the price is then 0 although 2,000.00 of value remains.
  const std::vector<price_case> cases = {
      {"100 t at 300 and 200 t bought for 70,000.00", 100, 300, 70000, 200, 333.33},
      {"no stock and no purchases", 0, 0, 0, 0, 0},
      {"purchases that cancel the stock out", 10, 300, -1000, -10, 0},
      {"only the begin stock", 50, 312.5, 0, 0, 312.5},
      {"only purchases", 0, 0, 1000, 3, 333.33},
  };
  for (const price_case& c : cases) {
    EXPECT_DOUBLE_EQ(avg_end_price(c.bq, c.bp, c.amount, c.tonnes), c.price) << c.name;
  }
}

// Fixture with real tables in a data directory. Its helpers share the open tables with the code
// under test, so each call that seeks a voyage also decides which record that code starts from.
class bunk_carry_tables : public data_dir {
 protected:
  bunk_carry_tables() {
    // The currency is printed in the question texts, which the tests compare word for word.
    r.spr.spr_cur = "USD";
    for (const char* t : {"VOYAGE", "VOYBUNK", "EXPENS", "EDG"}) make(t);
    // One barrel weighs 0.15 t here; a purchase in BL is turned into tonnes with this factor.
    append_to("EDG", {{{"kod", "BL"}, {"name", "BARRELS"}, {"edg_t", 0.15}}});
    // Three voyages of ANNA and one of BERTA, which follows them in vessel order.
    append_to("VOYAGE", {{{"kod_voy", "V001"}, {"vessel", "ANNA"}, {"num_voy", "  1"}},
                         {{"kod_voy", "V002"}, {"vessel", "ANNA"}, {"num_voy", "  2"}},
                         {{"kod_voy", "V003"}, {"vessel", "ANNA"}, {"num_voy", "  3"}},
                         {{"kod_voy", "V009"}, {"vessel", "BERTA"}, {"num_voy", "  1"}}});
  }

  // Leaves the VOYAGE table in KOD_VOY order on the record found. The tests call it just before a
  // carry to choose the starting voyage, so nothing that moves the record may come in between. A
  // failed seek is reported but does not end the test.
  xb::table& voyage(const std::string& kod_voy) {
    xb::table& v = catalogued("VOYAGE");
    v.set_order("KOD_VOY");
    EXPECT_TRUE(v.seek(xb::value(kod_voy))) << kod_voy;
    return v;
  }
  // Writes the fields into the voyage's record and leaves that record current, so a calc_b called
  // straight after a put works on the same voyage.
  void put(const std::string& kod_voy, const std::vector<std::pair<const char*, double>>& f) {
    xb::table& v = voyage(kod_voy);
    for (const auto& [name, n] : f) v.put(name, xb::value(n));
  }
  // Reading a field moves the record too; after num() the table stands on the voyage that was
  // read.
  double num(const std::string& kod_voy, const char* field) { return voyage(kod_voy).num(field); }

  // The questions as the voyage list asks them.
  carry_ask ask() {
    // The question goes through the current message handler with OK as the default button, so a
    // test steers it by queuing answers in m.answers and finds what was shown in m.boxes.
    return [](const std::string& text) {
      return msg::current().ok_cancel(text, "Keltravenor", msg::icon::question, msg::answer::ok);
    };
  }
  carry_stop stop() {
    return [](const std::string& text) { msg::current().stop(text, "Keltravenor"); };
  }

  // The lot rows of a voyage and type in their order: text, quantity, price.
  std::vector<lot_row> lots_of(const std::string& kod_voy, const char* typb) {
    xb::table& t = catalogued("VOYBUNK");
    t.set_order("KOD_VOY");
    std::vector<lot_row> out;
    // The index key starts with the voyage code padded to 4 characters, followed by the type, for
    // example "V002B1".
    const std::string key = xb::padr(kod_voy, 4) + typb;
    t.seek(xb::value(key));
    // Rows of one voyage and type lie together in the index, so the walk ends at the first key
    // with another prefix. The same check gives an empty list when the seek finds no such row.
    for (; !t.eof() && t.current_key().compare(0, key.size(), key) == 0; t.skip()) {
      // Character fields come back padded with blanks to their full width, which would spoil the
      // comparison with the expected texts.
      out.emplace_back(std::string(xb::trim_right(t.text("rem"))), t.num("qtty"), t.num("price"));
    }
    return out;
  }
};

// Six purchases are laid out so that only two may count: E001 for type 1 and E002 for type 2. A
// wrong filter on unit, type, section or voyage would shift one of the two prices.
TEST_F(bunk_carry_tables, end_price_from_the_begin_stock_and_the_purchases) {
  append_to("EXPENS", {{{"p_kod", "E001"},
                        {"kod_voy", "V001"},
                        {"r_kod", "B"},
                        {"kuda", "1"},
                        {"qty", 200.0},
                        {"edgr", "MT"},
                        {"amount_dm", 70000.0}},
                       // 10 barrels of 0.15 t for 600.00: 400.00 a tonne
                       {{"p_kod", "E002"},
                        {"kod_voy", "V001"},
                        {"r_kod", "B"},
                        {"kuda", "2"},
                        {"qty", 10.0},
                        {"edgr", "BL"},
                        {"amount_dm", 600.0}},
                       // a unit the units table does not know: left out, and said so
                       {{"p_kod", "E003"},
                        {"kod_voy", "V001"},
                        {"r_kod", "B"},
                        {"kuda", "2"},
                        {"qty", 5.0},
                        {"edgr", "XX"},
                        {"amount_dm", 9999.0}},
                       // neither type 1 nor 2, another section, another voyage
                       {{"p_kod", "E004"},
                        {"kod_voy", "V001"},
                        {"r_kod", "B"},
                        {"kuda", "L"},
                        {"qty", 50.0},
                        {"amount_dm", 50000.0}},
                       {{"p_kod", "E005"},
                        {"kod_voy", "V001"},
                        {"r_kod", "D"},
                        {"kuda", "1"},
                        {"qty", 50.0},
                        {"amount_dm", 50000.0}},
                       {{"p_kod", "E006"},
                        {"kod_voy", "V002"},
                        {"r_kod", "B"},
                        {"kuda", "1"},
                        {"qty", 50.0},
                        {"amount_dm", 50000.0}}});
  // The put comes last because it leaves V001 current, and calc_b works on the current voyage.
  put("V001", {{"bq_bunk1", 100}, {"bp_bunk1", 300}});
  calc_b(r, "VOYAGE", stop());
  // (100 x 300 + 70,000) / 300 = 333.33. MT counts as tonnes even though this test puts no row for
  // it into the units table.
  EXPECT_DOUBLE_EQ(num("V001", "ep_bunk1"), 333.33);
  // There is no begin stock of type 2, so the price is the purchase alone: 600 / (10 x 0.15) =
  // 400. Had E003 been counted, its 9,999.00 would show here.
  EXPECT_DOUBLE_EQ(num("V001", "ep_bunk2"), 400);
  // One box only: the unknown unit is reported once, and neither MT nor the rows left out raise a
  // message. The assertion is fatal because the next lines index the box.
  ASSERT_EQ(m.boxes.size(), 1u);
  EXPECT_NE(m.boxes[0].text.find("XX"), std::string::npos) << m.boxes[0].text;
  EXPECT_EQ(m.boxes[0].ic, msg::icon::stop);
}

TEST_F(bunk_carry_tables, a_voyage_without_stock_or_purchases_ends_at_price_0) {
  // Prices other than 0 are stored first, so the test can tell a 0 that was written from a field
  // that was left alone.
  put("V001", {{"ep_bunk1", 120}, {"ep_bunk2", 99}});
  calc_b(r, "VOYAGE", stop());
  EXPECT_DOUBLE_EQ(num("V001", "ep_bunk1"), 0);
  EXPECT_DOUBLE_EQ(num("V001", "ep_bunk2"), 0);
  EXPECT_TRUE(m.boxes.empty());
}

// Follows the chain V001, V002, V003. The first step finds equal figures and passes silently, the
// second differs in type 1 only and asks once.
TEST_F(bunk_carry_tables, end_stock_carried_to_the_later_voyages_asked_only_where_it_differs) {
  // This purchase has no unit and still counts as 50 t, without a message.
  append_to("EXPENS", {{{"p_kod", "E001"},
                        {"kod_voy", "V003"},
                        {"r_kod", "B"},
                        {"kuda", "1"},
                        {"qty", 50.0},
                        {"amount_dm", 20000.0}}});
  put("V001", {{"eq_bunk1", 50}, {"ep_bunk1", 333.33}, {"eq_bunk2", 5}, {"ep_bunk2", 400}});
  // V002 already begins where V001 ended and ends at 60 t at 350.00.
  put("V002", {{"bq_bunk1", 50},
               {"bp_bunk1", 333.33},
               {"bq_bunk2", 5},
               {"bp_bunk2", 400},
               {"eq_bunk1", 60},
               {"ep_bunk1", 350},
               {"eq_bunk2", 5},
               {"ep_bunk2", 400}});
  // Type 2 already matches the end of V002, 5 t at 400.00, so the question may mention type 1
  // only.
  put("V003", {{"bq_bunk1", 10}, {"bp_bunk1", 300}, {"bq_bunk2", 5}, {"bp_bunk2", 400}});
  // BERTA's voyage gets figures that differ from ANNA's end stock, so a carry running over into
  // the next vessel would show.
  put("V009", {{"bq_bunk1", 1}, {"bp_bunk1", 1}});
  m.answers.push_back(msg::answer::ok);
  voyage("V001");
  recalc_bunk(r, "VOYAGE", ask(), stop());
  ASSERT_EQ(m.boxes.size(), 1u);
  // The stored begin figures stand left of the arrow and the carried ones right of it. V002 still
  // hands on 350.00, although its begin stock alone would give 333.33: a voyage passed without a
  // question keeps its end price.
  EXPECT_EQ(
      m.boxes[0],
      (msg::box{"Keltravenor", "Voyage   3 Bunker Type 1\n 10.000/300.00USD ->  60.000/350.00USD\n",
                msg::icon::question, msg::buttons::ok_cancel, msg::answer::ok}));
  EXPECT_DOUBLE_EQ(num("V003", "bq_bunk1"), 60);
  EXPECT_DOUBLE_EQ(num("V003", "bp_bunk1"), 350);
  // Its end price follows: (60 x 350 + 20,000) / 110.
  EXPECT_DOUBLE_EQ(num("V003", "ep_bunk1"), 372.73);
  // Another vessel's voyage is not reached.
  EXPECT_DOUBLE_EQ(num("V009", "bq_bunk1"), 1);
  EXPECT_EQ(catalogued("VOYAGE").order(), "KOD_VOY");
}

// Two carries run on the same tables. The first starts on ANNA's last voyage, the second is
// refused at its first question.
TEST_F(bunk_carry_tables, the_last_voyage_asks_nothing_and_cancel_keeps_the_later_ones) {
  put("V002", {{"eq_bunk1", 70}, {"ep_bunk1", 300}});
  put("V003", {{"eq_bunk1", 80}, {"ep_bunk1", 310}, {"bq_bunk1", 5}, {"bp_bunk1", 200}});
  voyage("V003");
  recalc_bunk(r, "VOYAGE", ask(), stop());
  EXPECT_TRUE(m.boxes.empty());
  // The 80 t at the end of V003 would have gone to V009, the next record in vessel order, if the
  // change of vessel did not end the walk.
  EXPECT_DOUBLE_EQ(num("V009", "bq_bunk1"), 0);

  put("V001", {{"eq_bunk1", 40}, {"ep_bunk1", 250}});
  m.answers.push_back(msg::answer::cancel);
  voyage("V001");
  recalc_bunk(r, "VOYAGE", ask(), stop());
  // V002 ends with 70 t and V003 begins with 5 t, which would bring a second question if the walk
  // went on after Cancel. The single box shows that it stops there.
  ASSERT_EQ(m.boxes.size(), 1u);
  EXPECT_DOUBLE_EQ(num("V002", "bq_bunk1"), 0);
  EXPECT_DOUBLE_EQ(num("V003", "bq_bunk1"), 5);
}

class lot_carry : public bunk_carry_tables {
 protected:
  lot_carry() { make("VOYBUNK"); }
  void lots(const std::vector<xb::row_values>& rows) { append_to("VOYBUNK", rows); }
  // The split of each voyage as the list would leave it: end lots by voyage.
  std::map<std::string, bunk_lots> ends;
  // Stands in for the list's own split. It reads the voyage from the current VOYAGE record, so it
  // depends on the carry having moved there before calling it. A voyage with no entry in ends gets
  // an empty list and so carries nothing.
  std::function<bunk_lots()> split() {
    return [this] {
      const std::string k = catalogued("VOYAGE").text("kod_voy");
      // The log keeps the order of the calls, from which the tests see how far the walk went.
      splits.push_back(k);
      return ends[k];
    };
  }
  // Voyage codes in the order in which the split was asked for them.
  std::vector<std::string> splits;
};

TEST_F(lot_carry, lots_carried_surplus_rows_asked_one_by_one_empty_ones_deleted) {
  // The 3 t off consume ROTTERDAM and 1 t of ANTWERP, so V002 should begin with ANTWERP 4 t at 310
  // in type 1 and HAMBURG 10 t at 500 in type 2.
  ends["V001"] = {{"", "ROTTERDAM", 300, 2, 1},
                  {"", "ANTWERP", 310, 5, 1},
                  {"", "OFF", 0, -3, 1},
                  {"", "HAMBURG", 500, 10, 2}};
  // The rows of V002 cover three outcomes in turn: the first equals the carried lot and passes
  // silently, the second is surplus and needs a question, the third is empty and goes without one.
  // V003 has a surplus row because V002 has no end lots to hand on.
  lots({{{"kod_voy", "V002"},
         {"typb", "B1"},
         {"num_point", 1},
         {"rem", "ANTWERP"},
         {"qtty", 4.0},
         {"price", 310.0},
         {"bunkexp", "E007"}},
        {{"kod_voy", "V002"},
         {"typb", "B1"},
         {"num_point", 2},
         {"rem", "OLD"},
         {"qtty", 1.0},
         {"price", 5.0}},
        {{"kod_voy", "V002"}, {"typb", "B1"}, {"num_point", 3}},
        {{"kod_voy", "V003"},
         {"typb", "B1"},
         {"num_point", 1},
         {"rem", "KEPT"},
         {"qtty", 3.0},
         {"price", 200.0}}});
  // Answers are used up in the order of the questions: delete OLD, add HAMBURG, and Cancel for
  // deleting KEPT.
  m.answers = {msg::answer::ok, msg::answer::ok, msg::answer::cancel};
  voyage("V001");
  recalc_vosgren(r, "VOYAGE", ask(), split());
  EXPECT_EQ(m.texts(),
            (std::vector<std::string>{
                "Voyage   2 Bunker Type 1\nOLD   1.000/  5.00USD Will Be Deleted ...\n",
                "Voyage   2 Bunker Type 2\n  0.000/  0.00USD ->  10.000/500.00USD\n",
                "Voyage   3 Bunker Type 1\nKEPT   3.000/200.00USD Will Be Deleted ...\n"}));
  EXPECT_EQ(lots_of("V002", "B1"), (std::vector<lot_row>{{"ANTWERP", 4, 310}}));
  EXPECT_EQ(lots_of("V002", "B2"), (std::vector<lot_row>{{"HAMBURG", 10, 500}}));
  // The origin key of a lot written over stays.
  xb::table& t = catalogued("VOYBUNK");
  t.set_order("KOD_VOY");
  ASSERT_TRUE(t.seek(xb::value("V002B1")));
  EXPECT_EQ(xb::trim(t.text("bunkexp")), "E007");
  // The begin quantities of the voyage are the sums of its begin lots after the carry.
  EXPECT_DOUBLE_EQ(num("V002", "bq_bunk1"), 4);
  EXPECT_DOUBLE_EQ(num("V002", "bq_bunk2"), 10);
  // Cancel at V003 keeps its row; the split ran on V001 and V002 only.
  EXPECT_EQ(lots_of("V003", "B1"), (std::vector<lot_row>{{"KEPT", 3, 200}}));
  EXPECT_EQ(splits, (std::vector<std::string>{"V001", "V002"}));
}

// The first OK writes ROTTERDAM over the 9 t row; Cancel at the second question leaves the 8 t row
// as it was. What was confirmed before Cancel is not undone.
TEST_F(lot_carry, cancel_at_a_lot_question_keeps_the_rows_already_written) {
  ends["V001"] = {{"", "ROTTERDAM", 300, 2, 1}, {"", "ANTWERP", 310, 5, 1}};
  lots({{{"kod_voy", "V002"}, {"typb", "B1"}, {"num_point", 1}, {"qtty", 9.0}, {"price", 1.0}},
        {{"kod_voy", "V002"}, {"typb", "B1"}, {"num_point", 2}, {"qtty", 8.0}, {"price", 1.0}}});
  // 17 is the sum of the two old rows, 9 + 8. After the partial carry the lots add up to 10, so a
  // recomputed total would be noticed.
  put("V002", {{"bq_bunk1", 17}});
  m.answers = {msg::answer::ok, msg::answer::cancel};
  voyage("V001");
  recalc_vosgren(r, "VOYAGE", ask(), split());
  ASSERT_EQ(m.boxes.size(), 2u);
  EXPECT_EQ(lots_of("V002", "B1"), (std::vector<lot_row>{{"ROTTERDAM", 2, 300}, {"", 8, 1}}));
  // The begin totals are not recomputed after Cancel.
  EXPECT_DOUBLE_EQ(num("V002", "bq_bunk1"), 17);
}

TEST_F(lot_carry, equal_lots_pass_without_a_question_and_the_last_voyage_asks_nothing) {
  ends["V002"] = {{"", "ROTTERDAM", 300, 2, 1}};
  // V003 is given end lots as well, so a carry into BERTA's voyage would have to ask.
  ends["V003"] = {{"", "ROTTERDAM", 300, 2, 1}};
  lots({{{"kod_voy", "V003"},
         {"typb", "B1"},
         {"num_point", 1},
         {"rem", "ROTTERDAM"},
         {"qtty", 2.0},
         {"price", 300.0}}});
  put("V003", {{"bq_bunk1", 2}});
  voyage("V002");
  recalc_vosgren(r, "VOYAGE", ask(), split());
  EXPECT_TRUE(m.boxes.empty());
  EXPECT_EQ(lots_of("V003", "B1"), (std::vector<lot_row>{{"ROTTERDAM", 2, 300}}));
  // The split runs on the last voyage too: the end of ANNA's voyages stops the carry only after
  // it.
  EXPECT_EQ(splits, (std::vector<std::string>{"V002", "V003"}));
}

// The voyage list's commands through the Operating menu, on the worked voyage V001 of ANNA.
class carry_windows : public worked_voyage_windows {
 protected:
  // ANNA's voyage after the worked one, with no bunker yet.
  void next_voyage() {
    // The row is added at the end of the table, and the tests below rely on that when they go to
    // the last record to read V005.
    add_rows(path_of("VOYAGE"), {{{"kod_voy", "V005"},
                                  {"vessel", "ANNA"},
                                  {"num_voy", "  8"},
                                  {"v_stch", "S"},
                                  {"commen_day", worked::at("20.03.2005 00:00")}}});
  }
  // Triggers a command the way a user would, after a refresh that brings the enabled state up to
  // date. The fatal assertion leaves only this helper, so the calling test goes on after a
  // disabled bar.
  void press(int bar) {
    main_kv* menu = main_kv::build(app);
    menu->refresh("Operating");
    ASSERT_TRUE(menu->bar("Operating", bar)->isEnabled()) << bar;
    menu->bar("Operating", bar)->trigger();
  }
};

TEST_F(carry_windows, bunker_report_leaves_the_note_out_and_tells_a_printing_error) {
  operat& w = open_list();
  std::vector<std::string> kinds;
  std::string text;
  bool notes_off = false, guarded = false;
  // What holds only during the preview is recorded inside the callback: the flag is off again and
  // the toolbar back on once the command returns. The PDF is written here as well, while the
  // document is at hand.
  w.output.preview = [&](const report::document& d, QWidget*) {
    notes_off = w.noprintnotes;
    guarded = !app.guard_open();
    xb::table& p = *w.print_bas1()->table();
    for (p.go_top(); !p.eof(); p.skip()) kinds.push_back(std::string(xb::trim(p.text("id"))));
    const fs::path pdf = root_ / "bunker.pdf";
    report::write_pdf(d, pdf.string());
    for (const std::string& page : kelt_test::pdf_pages(pdf)) text += page;
  };
  w.output.printers = [] { return std::vector<std::string>{}; };
  w.output.state = [](const std::string&) { return report::printer_state::ready; };
  // The return type is spelled out because the body only throws; without it the lambda would be
  // deduced to return void.
  w.output.print = [](const report::document& d, const std::string&, QWidget*) -> bool {
    throw report::report_error(d.name, "the printer went away");
  };
  // Yes answers the print question, OK closes the message about the printer.
  m.answers = {msg::answer::yes, msg::answer::ok};
  press(18);
  EXPECT_TRUE(notes_off);
  EXPECT_TRUE(guarded) << "the toolbar is off during the preview";
  EXPECT_TRUE(app.guard_open()) << "and on again after it";
  EXPECT_FALSE(w.noprintnotes);
  // The consumption header must be among the printed rows and the freight one must not, which
  // tells the bunker report from the full one.
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "CONS_ZAG"), kinds.end());
  EXPECT_EQ(std::find(kinds.begin(), kinds.end(), "FRE1_ZAG"), kinds.end());
  EXPECT_EQ(text.find("Hold survey at Bremen"), std::string::npos) << text;
  ASSERT_EQ(m.boxes.size(), 2u) << ::testing::PrintToString(m.texts());
  EXPECT_EQ(m.boxes[0], (msg::box{"Keltravenor", "Do You Want To Print Voyage Bunker Report ?",
                                  msg::icon::question, msg::buttons::yes_no, msg::answer::no}));
  EXPECT_EQ(m.boxes[1].ic, msg::icon::stop);
  EXPECT_NE(m.boxes[1].text.find("the printer went away"), std::string::npos) << m.boxes[1].text;
}

TEST_F(carry_windows, recalculate_bunker_carries_the_end_stock_and_puts_the_list_back) {
  // The voyage is added before the list is opened, so that it is there when the carry looks for
  // ANNA's next one.
  next_voyage();
  operat& w = open_list();
  // Both types differ, yet they share one question, so a single answer covers them.
  m.answers = {msg::answer::ok};
  press(7);
  EXPECT_EQ(m.texts(), (std::vector<std::string>{
                           "Voyage   8 Bunker Type 1\n  0.000/  0.00USD -> 128.500/310.00USD\n"
                           "Voyage   8 Bunker Type 2\n  0.000/  0.00USD ->  20.750/600.00USD\n"}));
  // The table is opened afresh from its file, so the checks see what was stored and not the
  // position or state of the list's own table.
  auto t = xb::table::open(path_of("VOYAGE"));
  t->go(t->reccount());
  EXPECT_EQ(t->text("kod_voy"), "V005");
  // V005 has no purchases, so its end prices equal the begin prices carried in: 310 and 600.
  EXPECT_EQ((std::vector<double>{t->num("bq_bunk1"), t->num("bp_bunk1"), t->num("ep_bunk1"),
                                 t->num("bq_bunk2"), t->num("bp_bunk2"), t->num("ep_bunk2")}),
            (std::vector<double>{128.5, 310, 310, 20.75, 600, 600}));
  EXPECT_EQ(w.table()->text("kod_voy"), "V001");
}

TEST_F(carry_windows, with_lot_costing_the_next_voyage_begins_with_the_end_lots) {
  r.spr.spr_vosgren = true;
  make("VOYBUNK");
  next_voyage();
  operat& w = open_list();
  // The current voyage's end lots as its split leaves them, before the carry.
  w.calc_vosgren();
  bunk_lots carried = carry_list(w.br_down1.vosgren_end, 1);
  const bunk_lots carried2 = carry_list(w.br_down1.vosgren_end, 2);
  // Type 1 goes before type 2, the order in which the carry asks and appends.
  carried.insert(carried.end(), carried2.begin(), carried2.end());
  // With nothing to carry, the comparisons below would hold without proving anything.
  ASSERT_FALSE(carried.empty());
  // V005 has no lot rows yet, so each carried lot differs from what is there and brings its own
  // question.
  m.answers.assign(carried.size(), msg::answer::ok);
  press(7);
  EXPECT_EQ(m.count(), carried.size()) << ::testing::PrintToString(m.texts());
  std::vector<lot_row> want, got;
  double total[2] = {0, 0};
  for (const bunk_lot& l : carried) {
    want.emplace_back(l.text, l.qty, l.price);
    // carry_list was asked for types 1 and 2 only, which keeps the index within the two totals.
    total[l.typ - 1] += l.qty;
  }
  auto lots = xb::table::open(path_of("VOYBUNK"));
  // Appended in the carry's order: type 1 lots, then type 2.
  for (lots->go_top(); !lots->eof(); lots->skip()) {
    if (lots->text("kod_voy") != "V005") continue;
    got.emplace_back(std::string(xb::trim_right(lots->text("rem"))), lots->num("qtty"),
                     lots->num("price"));
  }
  EXPECT_EQ(got, want);
  auto v = xb::table::open(path_of("VOYAGE"));
  v->go(v->reccount());
  // The stored quantity has three decimals, so the sum is rounded the same way before comparing.
  EXPECT_DOUBLE_EQ(v->num("bq_bunk1"), xb::round_half_away(total[0], 3));
  EXPECT_DOUBLE_EQ(v->num("bq_bunk2"), xb::round_half_away(total[1], 3));
  EXPECT_EQ(w.table()->text("kod_voy"), "V001");
}

}  // namespace
}  // namespace kelt::testing
