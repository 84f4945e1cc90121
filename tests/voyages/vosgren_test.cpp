// The bunker lots window over the stand-in voyage list: the opening with its renumbering, the
// begin quantity kept as the sum of the lots, edits and Recalculate, Add with its bound,
// Delete, drag reorder, the pick list, and writes that another user's reorder cannot misdirect.
// (The stand-in's Q_OBJECT is moc'ed through the include at the end.)
#include "voyages/vosgren.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <QtTest/QTest>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/xbase/table.h"
#include "ui/txt.h"
#include "voyage_fixture.h"
#include "voyages/key_list.h"
#include "voyages/listbunk.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using strings = std::vector<std::string>;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

field_values lot(const char* rem, double qty, double price, int num_point,
                 const char* typb = "B1") {
  return {{"kod_voy", "V001"}, {"typb", typb},   {"rem", rem},
          {"qtty", qty},       {"price", price}, {"num_point", num_point}};
}

class vosgren_test : public voyage_test {
 protected:
  vosgren_test() {
    make("VOYBUNK");
    add_rows(path_of("ACT_VOY"), {{{"kod_act", "A001"},
                                   {"kod_voy", "V001"},
                                   {"num_point", 1},
                                   {"kod_port", "P001"},
                                   {"arriv", at("02.03.2005 06:00")}}});
  }

  // The type 1 lots as stored, in queue order: "rem:num_point".
  strings stored_lots() {
    std::vector<std::pair<int, std::string>> lots;
    for (const strings& row : rows_of("VOYBUNK", {"typb", "rem", "num_point", "kod_voy"})) {
      if (row[0] == "B1" && row[3] == "V001") {
        lots.emplace_back(std::stoi(row[2]), row[1] + ":" + std::string(xb::trim(row[2])));
      }
    }
    std::sort(lots.begin(), lots.end());
    strings out;
    for (const auto& l : lots) out.push_back(l.second);
    return out;
  }
  static strings column(key_list* l, int c) {
    strings out;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
      out.push_back(utf8(l->topLevelItem(i)->text(c)));
    }
    return out;
  }
  double voyage_field(const char* field) {
    auto t = xb::table::open(path_of("VOYAGE"));
    t->go(1);
    return t->num(field);
  }
  static void type_into(txt* f, const std::string& text) { type(f, text); }
};

TEST_F(vosgren_test, opens_with_the_lots_renumbered_and_the_begin_stock_their_sum) {
  add_rows(path_of("VOYBUNK"),
           {lot("FIRST", 40, 300, 1), lot("THIRD", 30, 310, 3), lot("FOURTH", 20, 320, 4)});
  vosgren w(app);
  EXPECT_EQ(utf8(w.windowTitle()), "ANNA voy 7 Bunker Details");
  list_vosgren& p = *w.list_vosgren1;
  EXPECT_EQ(utf8(p.bunk_name()), "IFO180");
  EXPECT_EQ(utf8(w.list_vosgren2->bunk_name()), "MGO");
  EXPECT_THAT(column(p.ListBunk, 1), ElementsAre("FIRST", "THIRD", "FOURTH"));
  EXPECT_THAT(column(p.ListBunk, 2), ElementsAre("  40.000", "  30.000", "  20.000"));
  EXPECT_THAT(stored_lots(), ElementsAre("FIRST:1", "THIRD:2", "FOURTH:3"));
  EXPECT_THAT(wait_texts(), ::testing::IsSupersetOf({"NUM_POINT   3->  2", "NUM_POINT   4->  3"}));
  // The stock on board is the lots' (the fixture's 100 t went), all of it consumed.
  EXPECT_EQ(voyage_field("bq_bunk1"), 90);
  EXPECT_EQ(utf8(p.TxtB->text().trimmed()), "90.000");
  EXPECT_THAT(column(p.ListCons, 2), ElementsAre("  40.000mt", "  30.000mt", "  20.000mt"));
  EXPECT_THAT(column(p.ListCons, 3), ElementsAre("  300.00USD", "  310.00USD", "  320.00USD"));
  EXPECT_TRUE(column(p.ListEnd, 1).empty());
  // Type 2 had none: one empty lot.
  EXPECT_EQ(w.list_vosgren2->ListBunk->listcount(), 1);
  EXPECT_FALSE(p.Recalculate->isEnabled());
}

TEST_F(vosgren_test, a_code_page_mark_on_the_lots_is_cleared_and_an_old_price_widened) {
  add_rows(path_of("VOYBUNK"), {lot("A", 10, 300, 1)});
  {
    std::fstream f(path_of("VOYBUNK"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(29);
    f.put(static_cast<char>(0x57));
  }
  vosgren w(app);
  auto t = xb::table::open(path_of("VOYBUNK"));
  EXPECT_EQ(t->codepage(), 0);
  EXPECT_EQ(field_in(*t, "price").width, 8);
  EXPECT_THAT(wait_texts(), ::testing::Contains("UPGRADE BUNKER PRICE 2005"));
}

TEST_F(vosgren_test, edits_write_the_lot_and_only_recalculate_changes_the_lists) {
  add_rows(path_of("VOYBUNK"), {lot("FIRST", 40, 300, 1), lot("SECOND", 30, 310, 2)});
  vosgren w(app);
  show_active(w);
  list_vosgren& p = *w.list_vosgren1;
  p.ListBunk->select_position(2);
  type_into(p.TxtQtty, "50.000");
  // The begin quantity follows at once; the lists wait for Recalculate.
  EXPECT_EQ(voyage_field("bq_bunk1"), 90);
  EXPECT_EQ(utf8(p.TxtB->text().trimmed()), "90.000");
  EXPECT_THAT(column(p.ListCons, 2), ElementsAre("  40.000mt", "  30.000mt"));
  EXPECT_TRUE(p.Recalculate->isEnabled());
  type_into(p.TxtR, "60.000");
  type_into(p.TxtNote, "RENAMED");
  EXPECT_THAT(stored_lots(), ElementsAre("FIRST:1", "RENAMED:2"));
  QTest::mouseClick(p.Recalculate, Qt::LeftButton);
  EXPECT_THAT(column(p.ListCons, 2), ElementsAre("  30.000mt"));
  EXPECT_THAT(column(p.ListEnd, 2), ElementsAre("  10.000mt", "  50.000mt"));
  EXPECT_FALSE(p.Recalculate->isEnabled());
  EXPECT_EQ(voyage_field("eq_bunk1"), 60);
}

TEST_F(vosgren_test, dragging_the_third_of_four_to_the_top) {
  add_rows(path_of("VOYBUNK"), {lot("A", 10, 300, 1), lot("B", 10, 300, 2), lot("C", 10, 300, 3),
                                lot("D", 10, 300, 4)});
  vosgren w(app);
  ASSERT_TRUE(w.list_vosgren1->ListBunk->move_row(3, 1));
  EXPECT_THAT(stored_lots(), ElementsAre("C:1", "A:2", "B:3", "D:4"));
  EXPECT_THAT(column(w.list_vosgren1->ListBunk, 1), ElementsAre("C", "A", "B", "D"));
}

TEST_F(vosgren_test, deleting_the_only_lot_leaves_a_new_empty_one) {
  add_rows(path_of("VOYBUNK"), {lot("ONLY", 40, 300, 1)});
  vosgren w(app);
  m.answers = {msg::answer::no, msg::answer::yes};
  QTest::keyClick(w.list_vosgren1->ListBunk, Qt::Key_Delete);
  EXPECT_THAT(stored_lots(), ElementsAre("ONLY:1")) << "No keeps it";
  QTest::keyClick(w.list_vosgren1->ListBunk, Qt::Key_Delete);
  EXPECT_EQ(m.boxes.back(),
            (msg::box{"Keltravenor ** Delete **", "Delete ONLY ?", msg::icon::question,
                      msg::buttons::yes_no, msg::answer::yes}));
  EXPECT_THAT(stored_lots(), ElementsAre(":1"));
  EXPECT_EQ(voyage_field("bq_bunk1"), 0);
}

TEST_F(vosgren_test, a_fiftieth_lot_is_refused) {
  std::vector<field_values> lots;
  for (int k = 1; k <= 49; ++k) lots.push_back(lot("L", 1, 300, k));
  add_rows(path_of("VOYBUNK"), lots);
  vosgren w(app);
  const size_t boxes = m.boxes.size();
  QTest::mouseClick(w.list_vosgren1->Add, Qt::LeftButton);
  ASSERT_EQ(m.boxes.size(), boxes + 1);
  EXPECT_EQ(m.boxes.back().ic, msg::icon::stop);
  EXPECT_EQ(stored_lots().size(), 49u);
  EXPECT_EQ(w.list_vosgren1->ListBunk->listcount(), 49);
}

TEST_F(vosgren_test, adding_a_lot_appends_it_numbered_last_and_selected) {
  add_rows(path_of("VOYBUNK"), {lot("A", 10, 300, 1)});
  vosgren w(app);
  QTest::mouseClick(w.list_vosgren1->Add, Qt::LeftButton);
  EXPECT_THAT(stored_lots(), ElementsAre("A:1", ":2"));
  EXPECT_EQ(w.list_vosgren1->ListBunk->selected_key(),
            w.list_vosgren1->ListBunk->akodes(w.list_vosgren1->ListBunk->shown_ids().back()));
}

// The pick list over the vessel's purchases: a lot with tonnes keeps them, an empty one takes
// the purchase's; the price is taken whole whatever its width.
TEST_F(vosgren_test, a_pick_takes_the_purchase_by_its_key) {
  add_rows(path_of("VOYBUNK"), {lot("HELD", 40, 300, 1), lot("EMPTY", 0, 0, 2)});
  add_rows(path_of("EXPENS"), {{{"p_kod", "E001"},
                                {"kod_voy", "V001"},
                                {"r_kod", "B"},
                                {"kuda", "1"},
                                {"qty", 25.0},
                                {"price", 1250.0},
                                {"cur", "USD"},
                                {"edgr", "MT"},
                                {"kod_act", "A001"}}});
  vosgren w(app);
  list_vosgren& p = *w.list_vosgren1;
  strings shown;
  modal_watch watch([&](QWidget* d) {
    auto* l = d->findChild<key_list*>("list");
    shown = column(l, 2);
    shown.push_back(utf8(d->windowTitle()));
    QTest::mouseClick(d->findChild<QPushButton*>("OK"), Qt::LeftButton);
  });
  for (int row : {1, 2}) {
    p.ListBunk->select_position(row);
    QTest::mouseClick(p.pick, Qt::LeftButton);
  }
  EXPECT_THAT(shown, ElementsAre("1250.00 USD", "ANNA IFO180"));
  strings rows;
  {
    auto t = xb::table::open(path_of("VOYBUNK"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (xb::trim(t->text("typb")) != "B1") continue;
      rows.push_back(std::string(xb::trim(t->text("bunkexp"))) + "|" +
                     std::string(xb::trim(t->text("rem"))) + "|" + xb::str(t->num("qtty"), 6, 3) +
                     "|" + xb::str(t->num("price"), 8, 2));
    }
  }
  EXPECT_THAT(rows, ElementsAre("E001|ROTTERDAM 02.03.2005|40.000| 1250.00",
                                "E001|ROTTERDAM 02.03.2005|25.000| 1250.00"));
  EXPECT_THAT(column(p.ListBunk, 3), ElementsAre(" 1250.00", " 1250.00"));
  EXPECT_TRUE(p.Recalculate->isEnabled());
  EXPECT_EQ(voyage_field("bq_bunk1"), 65);
}

// Every purchase of the type on the vessel's voyages of the year, voyage by voyage in number
// order, the last one selected; Cancel takes nothing.
TEST_F(vosgren_test, the_pick_list_runs_over_the_vessels_voyages_and_cancel_takes_nothing) {
  add_rows(path_of("VOYAGE"), {{{"kod_voy", "V003"}, {"vessel", "ANNA"}, {"num_voy", "  3"}},
                               {{"kod_voy", "V004"}, {"vessel", "BERTA"}, {"num_voy", "  1"}}});
  add_rows(path_of("VOYBUNK"), {lot("HELD", 40, 300, 1)});
  const auto buy = [](const char* key, const char* voy, const char* kuda, double price) {
    return field_values{{"p_kod", key}, {"kod_voy", voy}, {"r_kod", "B"}, {"kuda", kuda},
                        {"qty", 10.0},  {"price", price}, {"cur", "USD"}, {"edgr", "MT"}};
  };
  add_rows(path_of("EXPENS"), {buy("E001", "V001", "1", 301), buy("E002", "V003", "1", 302),
                               buy("E003", "V003", "2", 303), buy("E004", "V004", "1", 304)});
  vosgren w(app);
  strings keys, voyages;
  std::string selected;
  modal_watch watch([&](QWidget* d) {
    auto* l = d->findChild<key_list*>("list");
    keys = column(l, 0);
    voyages = column(l, 3);
    selected = l->selected_key();
    QTest::mouseClick(d->findChild<QPushButton*>("CANCEL"), Qt::LeftButton);
  });
  QTest::mouseClick(w.list_vosgren1->pick, Qt::LeftButton);
  EXPECT_THAT(keys, ElementsAre("E002", "E001"));
  EXPECT_THAT(voyages, ElementsAre("  3/2005", "  7/2005"));
  EXPECT_EQ(selected, "1") << "the last row";
  EXPECT_THAT(stored_lots(), ElementsAre("HELD:1"));
  EXPECT_FALSE(w.list_vosgren1->Recalculate->isEnabled());
}

// Another user reorders the lots after the list was filled: an edit of a row still goes to the
// lot that row shows.
TEST_F(vosgren_test, an_edit_after_another_user_reordered_goes_to_the_lot_shown) {
  add_rows(path_of("VOYBUNK"), {lot("A", 10, 300, 1), lot("B", 20, 300, 2)});
  vosgren w(app);
  show_active(w);
  list_vosgren& p = *w.list_vosgren1;
  const std::string file = path_of("VOYBUNK");
  kelt_test::child other([file] {
    auto t = xb::table::open(file);
    for (t->go_top(); !t->eof(); t->skip()) {
      if (!t->try_lock()) return 1;
      t->put("num_point", xb::value(3.0 - t->num("num_point")));
      t->unlock();
    }
    return 0;
  });
  ASSERT_EQ(other.wait(), 0);
  ASSERT_THAT(stored_lots(), ElementsAre("B:1", "A:2"));
  p.ListBunk->select_position(1);  // "A" as shown
  type_into(p.TxtPrice, "333.00");
  const strings prices = [&] {
    strings out;
    for (const strings& r : rows_of("VOYBUNK", {"rem", "price", "typb"})) {
      if (r[2] == "B1") out.push_back(r[0] + ":" + std::string(xb::trim(r[1])));
    }
    return out;
  }();
  EXPECT_THAT(prices, ElementsAre("A:333", "B:300"));
}

// A lot that another user deleted takes no edit; the list is refilled instead.
TEST_F(vosgren_test, an_edit_of_a_lot_deleted_meanwhile_writes_nothing) {
  add_rows(path_of("VOYBUNK"), {lot("A", 10, 300, 1), lot("B", 20, 300, 2)});
  vosgren w(app);
  show_active(w);
  list_vosgren& p = *w.list_vosgren1;
  {
    auto t = xb::table::open(path_of("VOYBUNK"));
    t->go(1);
    t->remove();
  }
  p.ListBunk->select_position(1);
  type_into(p.TxtQtty, "99.000");
  EXPECT_THAT(stored_lots(), ElementsAre("B:1"));
  EXPECT_THAT(column(p.ListBunk, 1), ElementsAre("B"));
}

}  // namespace
}  // namespace kelt::testing

#include "moc_voyage_list_standin.cpp"
