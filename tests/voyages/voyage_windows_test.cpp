// The route and sheltering windows opened from the voyage list itself: they show its current
// voyage, follow it when another voyage is made current, and write the calls entered there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <QtTest/QTest>
#include <string>

#include "../ui/ui_fixture.h"
#include "app/keltrav.h"
#include "ui/list_grid.h"
#include "voyages/key_list.h"
#include "voyages/list_route.h"
#include "voyages/operat.h"
#include "voyages/operat_but.h"
#include "voyages/route.h"
#include "voyages/shelt.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class voyage_windows_test : public ui_test {
 protected:
  voyage_windows_test() {
    r.home_mem = dir("user.mem");
    for (const char* t : {"ACC_INF", "DEL", "K_STAT", "ACT_VOY", "SHELT", "EXPENS", "VESSEL"}) {
      make(t);
    }
    add_rows(make("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}}});
    add_rows(make("FIRM"), {{{"fkey", "F001"}, {"name", "NORDIC OWNERS"}}});
    add_rows(make("VOYAGE"), {{{"kod_voy", "K001"},
                               {"vessel", "ANNA"},
                               {"num_voy", "  9"},
                               {"v_stch", "S"},
                               {"kod_sown", "F001"},
                               {"v_fixtn", "0101"},
                               {"commen_day", xb::datetime::from_parts(2005, 3, 1, 0, 0)}},
                              {{"kod_voy", "K002"},
                               {"vessel", "BRAVO"},
                               {"num_voy", "  1"},
                               {"v_stch", "S"},
                               {"v_fixtn", "0102"},
                               {"commen_day", xb::datetime::from_parts(2005, 4, 1, 0, 0)}}});
    add_rows(path_of("ACT_VOY"), {{{"kod_act", "A001"},
                                   {"kod_voy", "K002"},
                                   {"num_point", 1.0},
                                   {"kod_port", "P001"},
                                   {"st_port", "L"}}});
  }
  ~voyage_windows_test() override {
    if (QWidget* w = app.slot("operat")) w->close();
    flush_deletes();
  }
};

TEST_F(voyage_windows_test, follow_the_voyage_list_current_voyage) {
  ASSERT_EQ(app.dosinglform("operat"), "OPEN");
  auto* voyages = qobject_cast<operat*>(app.slot("operat"));
  ASSERT_NE(voyages, nullptr);
  ASSERT_EQ(utf8(voyages->mkod_voy()), "K001");
  voyages->operat_but1->ComWshee->click();
  voyages->operat_but1->ComShelt->click();
  auto* calls = qobject_cast<route*>(app.slot("route"));
  auto* periods = qobject_cast<shelt*>(app.slot("shelt"));
  ASSERT_NE(calls, nullptr);
  ASSERT_NE(periods, nullptr);
  EXPECT_EQ(utf8(calls->windowTitle()), "m/v ANNA Owner NORDIC OWNERS");
  EXPECT_EQ(calls->list_route1->list->listcount(), 0);
  EXPECT_EQ(utf8(periods->windowTitle()), "ANNA Voy 9 01.03.2005 Fixt 0101");

  // Down moves the highlight only; Enter makes BRAVO's voyage current and both follow.
  QTest::keyClick(voyages->grid_kls1, Qt::Key_Down);
  EXPECT_EQ(utf8(calls->windowTitle()), "m/v ANNA Owner NORDIC OWNERS");
  QTest::keyClick(voyages->grid_kls1, Qt::Key_Return);
  ASSERT_EQ(utf8(voyages->mkod_voy()), "K002");
  EXPECT_EQ(utf8(calls->windowTitle()), "m/v BRAVO Owner ");
  EXPECT_EQ(utf8(calls->list_value()), "ROTTERDAM");
  EXPECT_EQ(utf8(periods->windowTitle()), "BRAVO Voy 1 01.04.2005 Fixt 0102");
}

// Keys are bytes of the table: one with bytes of 128 and above crosses the slots unchanged.
TEST_F(voyage_windows_test, a_key_with_high_bytes_reaches_the_route_window_whole) {
  const std::string voyage = "K\xE9\xFFZ";
  const std::string call = "A\xE9\x80Z";
  add_rows(path_of("VOYAGE"), {{{"kod_voy", voyage},
                                {"vessel", "CARLA"},
                                {"num_voy", "  2"},
                                {"v_stch", "S"},
                                {"v_fixtn", "0103"}}});
  add_rows(path_of("ACT_VOY"), {{{"kod_act", call},
                                 {"kod_voy", voyage},
                                 {"num_point", 1.0},
                                 {"kod_port", "P001"},
                                 {"st_port", "L"}}});
  ASSERT_EQ(app.dosinglform("operat"), "OPEN");
  auto* voyages = qobject_cast<operat*>(app.slot("operat"));
  ASSERT_NE(voyages, nullptr);
  QTest::keyClick(voyages->grid_kls1, Qt::Key_End);  // CARLA comes last in vessel order
  QTest::keyClick(voyages->grid_kls1, Qt::Key_Return);
  ASSERT_EQ(voyages->mkod_voy().toLatin1().toStdString(), voyage);
  voyages->operat_but1->ComWshee->click();
  auto* calls = qobject_cast<route*>(app.slot("route"));
  ASSERT_NE(calls, nullptr);
  EXPECT_EQ(utf8(calls->windowTitle()), "m/v CARLA Owner ");
  ASSERT_EQ(calls->list_route1->list->listcount(), 1);
  EXPECT_EQ(utf8(calls->list_value()), "ROTTERDAM");
  EXPECT_EQ(calls->akodes(1).toLatin1().toStdString(), call);
}

}  // namespace
}  // namespace kelt::testing
