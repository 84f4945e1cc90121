// The new-voyage window on the offscreen platform: a fixture picked from the list proposes the
// numbers, Save makes the voyage and hands it to the voyage list, a taken number keeps the
// window open, and renaming asks about a change of kind and about unsaved numbers. The list
// reads the fixtures table the window holds open, seeks as the user types, and gives the table
// back as it found it. (The stand-in voyage list's Q_OBJECT is moc'ed through the include at
// the end.)
#include "voyages/newv.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QRadioButton>
#include <filesystem>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "files.h"
#include "platform/xbase/text.h"
#include "reference/ref_call.h"
#include "voyage_fixture.h"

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

  // Picks the fixture at a position of the list (1 upwards) with the keys: Home, Down, Enter.
  static void pick(newv& w, int position) {
    ASSERT_NE(w.grid_kls1, nullptr);
    w.grid_kls1->setFocus();
    QTest::keyClick(w.grid_kls1, Qt::Key_Home);
    for (int i = 1; i < position; ++i) QTest::keyClick(w.grid_kls1, Qt::Key_Down);
    QTest::keyClick(w.grid_kls1, Qt::Key_Return);
  }
  // The list's rows as "vessel|fixtn", and the fixture the list stands on.
  static std::vector<std::string> listed(const newv& w) {
    std::vector<std::string> v;
    const QAbstractItemModel* rows = w.grid_kls1->model();
    for (int i = 0; i < rows->rowCount(); ++i) {
      v.push_back((rows->index(i, 0).data().toString() + u'|' + rows->index(i, 1).data().toString())
                      .toStdString());
    }
    return v;
  }
  static std::string current_fixture(const newv& w) {
    const QModelIndex at = w.grid_kls1->currentIndex();
    if (!at.isValid()) return {};
    return w.grid_kls1->model()->index(at.row(), 1).data().toString().toStdString();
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
  // Only single-voyage fixtures, by vessel and number, with neither header nor row marked.
  EXPECT_EQ(listed(w), (std::vector<std::string>{"ANNA|0031", "ANNA|0033", "CARLA|0032"}));
  EXPECT_FALSE(w.grid_kls1->horizontalHeader()->isVisible());
  EXPECT_EQ(w.grid_kls1->selectionBehavior(), QAbstractItemView::SelectItems);
  EXPECT_TRUE(w.grid_kls1->hasFocus());
  EXPECT_FALSE(w.ref_find()->isEnabled());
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
  EXPECT_EQ(listed(w).size(), 3u);

  enter_year("2004");
  QTest::keyClick(w.spinner1, Qt::Key_Return);
  EXPECT_EQ(w.fixture_year, 2004);
  EXPECT_EQ(w.spinner1->value(), 2004);
  EXPECT_EQ(listed(w), std::vector<std::string>{"BRITTA|0011"});

  enter_year("2003");  // no fixtures table that year
  QTest::keyClick(w.spinner1, Qt::Key_Enter);
  EXPECT_EQ(w.fixture_year, 2004);
  EXPECT_EQ(w.spinner1->value(), 2004);

  // A fixtures table that will not open keeps the year in force, its list and the choice.
  const std::string broken = table_path(r, *catalogue_entry_for("CHART"), "CHART", "2002");
  std::filesystem::create_directories(std::filesystem::path(broken).parent_path());
  kelt_test::write_file(broken, "not a table");
  pick(w, 1);
  enter_year("2002");
  QTest::keyClick(w.spinner1, Qt::Key_Return);
  EXPECT_EQ(w.fixture_year, 2004);
  EXPECT_EQ(w.spinner1->value(), 2004);
  EXPECT_EQ(listed(w), std::vector<std::string>{"BRITTA|0011"});
  EXPECT_EQ(w.fixtn->text(), "0011");
  EXPECT_EQ(m.texts(), std::vector<std::string>{});

  enter_year("2005");
  auto* text = w.spinner1->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  QTest::mouseDClick(text, Qt::LeftButton);
  EXPECT_EQ(w.fixture_year, 2005);
  EXPECT_EQ(listed(w).size(), 3u);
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
  EXPECT_EQ(current_fixture(w), "0033") << "the list stands on the voyage's fixture";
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

// Typing seeks a vessel by the beginning of its name in the vessel order, a text not found
// leaves the list where it was, and Enter or a double click picks the fixture.
TEST_F(newv_test, typing_seeks_a_vessel_and_enter_or_a_double_click_picks_its_fixture) {
  newv w(app, nullptr);
  ASSERT_TRUE(w.init("ADD"));
  show_active(w);
  QTest::keyClicks(w.grid_kls1, QStringLiteral("ca"));
  EXPECT_EQ(w.ref_find()->text(), "CA");
  EXPECT_EQ(current_fixture(w), "0032");
  QTest::keyClick(w.grid_kls1, Qt::Key_X);
  EXPECT_EQ(w.ref_find()->text(), "CA") << "CAX is not there";
  EXPECT_EQ(current_fixture(w), "0032");
  QTest::keyClick(w.grid_kls1, Qt::Key_Return);
  EXPECT_EQ(w.ref_find()->text(), "");
  EXPECT_EQ(w.vessel->ref_name()->text(), "CARLA");
  EXPECT_EQ(w.fixtn->text(), "0032");
  EXPECT_EQ(w.mkod_chart, "C2  ");
  EXPECT_EQ(w.voynum->text(), "  1") << "no voyage of CARLA in the year";
  EXPECT_EQ(w.lastvoy->text(), "  0");

  const QRect second = w.grid_kls1->visualRect(w.grid_kls1->model()->index(1, 0));
  QTest::mouseDClick(w.grid_kls1->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(w.fixtn->text(), "0033");
  EXPECT_EQ(w.mkod_chart, "C3  ");
  EXPECT_EQ(w.voynum->text(), "  9");
  EXPECT_EQ(m.texts(), std::vector<std::string>{});
}

// The window keeps the fixtures table of its year open while it is open and afterwards gives
// it back: a table another window had open keeps its order and record, one it opened itself is
// closed, also after the year was changed and back.
TEST_F(newv_test, closing_gives_the_fixtures_table_back_as_it_was) {
  add_rows(make("CHART", "2004"),
           {{{"kod_chart", "D1"}, {"fixtn", "0011"}, {"s_t", "S"}, {"vessel", "BRITTA"}}});
  const table_decl* decl = catalogue_entry_for("CHART");
  ASSERT_NE(decl, nullptr);
  const std::string file_2004 = table_path(r, *decl, "CHART", "2004");
  for (const bool open_before : {false, true}) {
    SCOPED_TRACE(open_before ? "open before" : "not open before");
    if (open_before) {
      ASSERT_FALSE(opn_basa(r, "CHART", 0, false, 0, true).empty());
      xb::table& t = r.areas.get("CHART");
      t.set_order("FIXTN");
      ASSERT_TRUE(t.seek(xb::value(std::string("0032"))));
    }
    {
      newv w(app, nullptr);
      ASSERT_TRUE(w.init("ADD"));
      show_active(w);
      ASSERT_EQ(listed(w).size(), 3u);
      pick(w, 2);
      EXPECT_EQ(w.fixtn->text(), "0033");
      w.spinner1->setFocus(Qt::TabFocusReason);
      w.spinner1->selectAll();
      QTest::keyClicks(w.spinner1, QStringLiteral("2004"));
      QTest::keyClick(w.spinner1, Qt::Key_Return);
      ASSERT_EQ(w.fixture_year, 2004);
      EXPECT_NE(r.areas.area_of_file(file_2004), 0);
      EXPECT_EQ(w.fixtn->text(), "") << "a new year clears the choice";
      w.spinner1->selectAll();
      QTest::keyClicks(w.spinner1, QStringLiteral("2005"));
      QTest::keyClick(w.spinner1, Qt::Key_Return);
      EXPECT_EQ(r.areas.area_of_file(file_2004), 0) << "the other year's table is closed";
      if (open_before) {
        QTest::mouseClick(w.cancel_button, Qt::LeftButton);
      } else {
        QTest::keyClick(w.grid_kls1, Qt::Key_Escape);  // from the list itself
      }
      EXPECT_FALSE(w.isVisible());
      xb::table* t = r.areas.find("CHART");
      if (open_before) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(xb::upper(t->order()), "FIXTN");
        EXPECT_EQ(xb::trim_right(t->text("kod_chart")), "C2");
      } else {
        EXPECT_EQ(t, nullptr);
      }
      EXPECT_EQ(r.areas.area_of_file(file_2004), 0);
    }
    if (open_before) r.areas.close("CHART");
  }
  EXPECT_EQ(m.texts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelt::testing

#include "moc_voyage_list_standin.cpp"
