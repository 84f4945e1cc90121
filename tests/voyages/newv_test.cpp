// The new-voyage window on the offscreen platform: a fixture picked from the list proposes the
// numbers, Save makes the voyage and hands it to the voyage list, a taken number keeps the
// window open, and renaming asks about a change of kind and about unsaved numbers. (The
// stand-in voyage list's Q_OBJECT is moc'ed through the include at the end.)
#include "voyages/newv.h"

#include <gtest/gtest.h>

#include <QRadioButton>

#include "reference/ref_call.h"
#include "voyage_fixture.h"
#include "voyages/key_list.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class newv_test : public voyage_test {
 protected:
  newv_test() {
    for (const char* t : {"VOYBUNK", "MILE_VOY", "CH_CARG"}) make(t);
    add_rows(make("CHART"),
             {{{"kod_chart", "C1"},
               {"fixtn", "0031"},
               {"s_t", "S"},
               {"vessel", "ANNA"},
               {"own", "F001"}},
              {{"kod_chart", "C2"}, {"fixtn", "0032"}, {"s_t", "S"}, {"vessel", "CARLA"}},
              {{"kod_chart", "C3"},
               {"fixtn", "0033"},
               {"s_t", "S"},
               {"vessel", "ANNA"},
               {"tch_fixtn", "0004"},
               {"y_tch", "04"}},
              {{"kod_chart", "C4"}, {"fixtn", "0034"}, {"s_t", "I"}, {"vessel", "ANNA"}}});
    add_rows(path_of("VOYAGE"), {{{"kod_voy", "V003"},
                                  {"vessel", "ANNA"},
                                  {"num_voy", "  8"},
                                  {"lnum_voy", "  7"},
                                  {"kod_chart", "C3"},
                                  {"y_chart", "2005"},
                                  {"v_fixtn", "0033"},
                                  {"v_stch", "S"}}});
  }

  // Picks the fixture at a position of the list as Enter does.
  static void pick(newv& w, int position) {
    ASSERT_TRUE(w.grid_kls1->select_position(position));
    w.grid_kls1->setFocus();
    QTest::keyClick(w.grid_kls1, Qt::Key_Return);
  }
};

TEST_F(newv_test, picking_a_fixture_proposes_numbers_and_save_makes_the_voyage) {
  newv w(app, nullptr);
  ASSERT_TRUE(w.init("ADD"));
  show_active(w);
  EXPECT_EQ(w.windowTitle(), "New Voyage In 2005");
  EXPECT_EQ(w.save_button->text(), "INITIATE");
  EXPECT_FALSE(w.save_button->isEnabled());
  EXPECT_FALSE(w.vessel->isEnabled());
  // Fixture Base chosen; Free Style never offered.
  const auto options = w.optiongroup1->findChildren<QRadioButton*>();
  ASSERT_EQ(options.size(), 2);
  EXPECT_EQ(options[0]->text(), "Fixture Base");
  EXPECT_TRUE(options[0]->isChecked());
  EXPECT_FALSE(options[1]->isEnabled());
  // Only single-voyage fixtures, by vessel and number.
  ASSERT_EQ(w.grid_kls1->listcount(), 3);
  pick(w, 1);
  EXPECT_EQ(w.vessel->ref_name()->text(), "ANNA");
  EXPECT_EQ(w.fixtn->text(), "0031");
  EXPECT_EQ(w.voynum->text(), "  9");
  EXPECT_EQ(w.lastvoy->text(), "  8");
  ASSERT_TRUE(w.save_button->isEnabled());
  QTest::mouseClick(w.save_button, Qt::LeftButton);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  ASSERT_FALSE(voyages->current.empty());
  EXPECT_NE(voyages->current, "V001");
  const auto made = rows_of("VOYAGE", {"kod_voy", "vessel", "num_voy", "lnum_voy", "kod_chart"});
  ASSERT_EQ(made.size(), 4u);
  EXPECT_EQ(made[3], (std::vector<std::string>{std::string(xb::trim(voyages->current)), "ANNA",
                                               "  9", "  8", "C1"}));
  EXPECT_TRUE(voyages->steps().contains("set_mkod_voy"));
  EXPECT_EQ(m.texts(), std::vector<std::string>{});
}

// The year spinner changes the fixture book year only on Enter or a double click; leaving it
// otherwise, or asking for a year without a fixtures table, keeps the year in force.
TEST_F(newv_test, the_spinner_changes_the_year_only_on_enter_or_a_double_click) {
  add_rows(make("CHART", "2004"),
           {{{"kod_chart", "D1"}, {"fixtn", "0011"}, {"s_t", "S"}, {"vessel", "BRITTA"}}});
  newv w(app, nullptr);
  ASSERT_TRUE(w.init("ADD"));
  show_active(w);
  const auto enter_year = [&](const char* year) {
    w.spinner1->setFocus(Qt::TabFocusReason);
    w.spinner1->selectAll();
    QTest::keyClicks(w.spinner1, QString::fromLatin1(year));
  };
  enter_year("2004");
  QTest::keyClick(w.spinner1, Qt::Key_Tab);
  EXPECT_EQ(w.spinner1->value(), 2005);
  EXPECT_EQ(w.fixture_year, 2005);
  EXPECT_EQ(w.grid_kls1->listcount(), 3);

  enter_year("2004");
  QTest::keyClick(w.spinner1, Qt::Key_Return);
  EXPECT_EQ(w.fixture_year, 2004);
  EXPECT_EQ(w.spinner1->value(), 2004);
  EXPECT_EQ(w.grid_kls1->listcount(), 1);

  enter_year("2003");  // no fixtures table that year
  QTest::keyClick(w.spinner1, Qt::Key_Enter);
  EXPECT_EQ(w.fixture_year, 2004);
  EXPECT_EQ(w.spinner1->value(), 2004);

  enter_year("2005");
  auto* text = w.spinner1->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  QTest::mouseDClick(text, Qt::LeftButton);
  EXPECT_EQ(w.fixture_year, 2005);
  EXPECT_EQ(w.grid_kls1->listcount(), 3);
  EXPECT_EQ(m.texts(), std::vector<std::string>{});
}

TEST_F(newv_test, a_taken_number_keeps_the_window_open) {
  newv w(app, nullptr);
  ASSERT_TRUE(w.init("ADD"));
  show_active(w);
  pick(w, 1);
  type(w.voynum, "7");
  EXPECT_EQ(w.voynum->text(), "  7");
  QTest::mouseClick(w.save_button, Qt::LeftButton);
  ASSERT_EQ(m.count(), 1u);
  EXPECT_EQ(m.last().text, " Voyage Number 7 Already Exists ...");
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(rows_of("VOYAGE", {"kod_voy"}).size(), 3u);
}

TEST_F(newv_test, renaming_asks_to_convert_the_kind_and_links_blank_without_the_parent) {
  voyages->make_current("V003");
  newv w(app, nullptr);
  ASSERT_TRUE(w.init("EDIT"));
  show_active(w);
  EXPECT_EQ(w.windowTitle(), "Edit Voyage");
  EXPECT_FALSE(w.grid_kls1->isEnabled());
  EXPECT_FALSE(w.optiongroup1->isEnabled());
  EXPECT_FALSE(w.spinner1->isEnabled());
  EXPECT_TRUE(w.vessel->isEnabled());
  EXPECT_EQ(w.voynum->text(), "  8");
  type(w.voynum, "12");
  m.answers.push_back(msg::answer::yes);
  QTest::mouseClick(w.save_button, Qt::LeftButton);
  ASSERT_EQ(m.count(), 2u);
  EXPECT_EQ(m.boxes[0].text, "Do You Want To Convert Voyage Type To <TimeCharter> ?");
  EXPECT_EQ(m.boxes[1].text, " Not Found TimeCharter Fixture !!! ");
  EXPECT_EQ(w.result(), QDialog::Accepted);
  const auto rows = rows_of("VOYAGE", {"kod_voy", "num_voy", "v_stch"});
  EXPECT_EQ(rows[2], (std::vector<std::string>{"V003", " 12", "I"}));
  EXPECT_EQ(voyages->current, "V003");
}

TEST_F(newv_test, the_vessel_lookup_moves_an_edited_voyage_to_another_vessel) {
  add_rows(path_of("VESSEL"), {{{"shipname", "CARLA"}}});
  voyages->make_current("V003");
  newv w(app, nullptr);
  ASSERT_TRUE(w.init("EDIT"));
  show_active(w);
  EXPECT_EQ(w.vessel->ref_name()->text(), "ANNA");
  type(w.vessel->ref_name(), "CARLA");
  EXPECT_EQ(w.mves, xb::padr("CARLA", 20));
  ASSERT_TRUE(w.save_button->isEnabled());
  m.answers.push_back(msg::answer::no);  // keep the kind
  QTest::mouseClick(w.save_button, Qt::LeftButton);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(rows_of("VOYAGE", {"kod_voy", "vessel", "v_stch"})[2],
            (std::vector<std::string>{"V003", "CARLA", "S"}));
}

TEST_F(newv_test, cancel_after_a_changed_number_asks_to_save) {
  voyages->make_current("V003");
  newv w(app, nullptr);
  ASSERT_TRUE(w.init("EDIT"));
  show_active(w);
  type(w.lastvoy, "6");
  m.answers.push_back(msg::answer::cancel);
  QTest::mouseClick(w.cancel_button, Qt::LeftButton);
  EXPECT_EQ(m.last().text, "Do You Want To Save Edition?");
  EXPECT_TRUE(w.isVisible());
  m.answers.push_back(msg::answer::no);
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(rows_of("VOYAGE", {"lnum_voy"})[2][0], "  7");
}

}  // namespace
}  // namespace kelt::testing

#include "moc_voyage_list_standin.cpp"
