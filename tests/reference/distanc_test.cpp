// The sea distance window on the offscreen platform: a route built from the port list, its
// legs and total, a typed distance saved on the question, and the distances from one port.
#include "reference/distanc.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <string>

#include "app/main_kv.h"
#include "app/toolship.h"
#include "dist_fixture.h"
#include "reference/disp12.h"
#include "ui/record_objects.h"

namespace kelt::testing {
namespace {

// Drives the distanc window through its port list, route, value field and buttons, with the sea
// distances stored beforehand or meanwhile through disp12. Appending, removing or saving changes
// the route or DISTPORT, and the tests then check that the legs, the total and the fields of the
// selected row agree with both. A leg belongs to the row it arrives at, so selecting a row shows
// the port before it as FROM and its own port as TO. Questions are answered from m, where the
// answer has to be queued first.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class distanc_test : public dist_test {};

TEST_F(distanc_test, the_window_and_its_controls) {
  auto w = open<distanc>();
  EXPECT_EQ(w->windowTitle(), "Distances");
  EXPECT_TRUE(w->isModal());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  QStringList labels;
  for (const QLabel* l : w->findChildren<QLabel*>()) labels << l->text();
  for (const char* l : {"FROM", "TO", "Miles", "Region"}) {
    EXPECT_TRUE(labels.contains(QLatin1String(l))) << l;
  }
  EXPECT_EQ(w->port_list()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole), "Ports");
  EXPECT_EQ(w->distance_list()->headerItem()->text(0), "From ");
  EXPECT_EQ(w->distance_list()->headerItem()->text(1), "miles");
  EXPECT_EQ(w->recalculate_button()->text(), "Recalculate");
  EXPECT_TRUE(w->follow_box()->text().isEmpty());
  EXPECT_TRUE(w->from_field()->isReadOnly());
  EXPECT_TRUE(w->total_field()->isReadOnly());
  EXPECT_FALSE(w->value_field()->isReadOnly());
  EXPECT_EQ(w->value_field()->maxLength(), 5);
  EXPECT_EQ(w->port_list()->rows()->rowCount(), 4);
  EXPECT_EQ(w->port_list()->rows()->data(w->port_list()->rows()->index(0, 0)), "ANTWERP")
      << "in the order of the port names";
  // The ports are the window's table, with their record object, until it goes.
  ASSERT_NE(r.areas.find("PORTS"), nullptr);
  // PORTS2 is the order by port name, which is why ANTWERP comes first above although ROTTERDAM
  // was added first.
  EXPECT_EQ(r.areas.find("PORTS")->order(), "PORTS2");
  EXPECT_NE(record_objects::of(*app_).find("PORTS"), nullptr);
  // open turns off deletion on close and hands the window to the test, so this reset is what
  // destroys it and should release the table and its record object.
  w.reset();
  EXPECT_EQ(r.areas.find("PORTS"), nullptr);
  EXPECT_EQ(record_objects::of(*app_).find("PORTS"), nullptr);
}

TEST_F(distanc_test, appending_ports_sums_the_stored_legs_of_the_route) {
  disp12(r, "BBBB", "AAAA", 100);  // stored from B to A, found from A to B
  disp12(r, "BBBB", "CCCC", 250);
  auto w = open<distanc>();
  append(*w, "rot");
  EXPECT_EQ(route_rows(*w), QStringList{"ROTTERDAM|"}) << "the first leg is blank until recomputed";
  EXPECT_EQ(w->total_field()->text(), "0") << "a route of one port";
  EXPECT_TRUE(w->ref_find()->text().isEmpty()) << "the find text is cleared";
  append(*w, "ant");
  append(*w, "ham");
  EXPECT_EQ(route_rows(*w), (QStringList{"ROTTERDAM|", "ANTWERP|   100", "HAMBURG|   250"}));
  EXPECT_EQ(w->total_field()->text(), "350");
  // The new row is selected and shown.
  EXPECT_EQ(w->route()->currentItem(), w->route()->topLevelItem(2));
  EXPECT_EQ(w->from_field()->text(), "ANTWERP");
  EXPECT_EQ(w->to_field()->text(), "HAMBURG");
  EXPECT_EQ(w->port_field()->text(), "HAMBURG");
  EXPECT_EQ(w->value_field()->text(), "250");
  // The first row has no port before it, so FROM is empty while TO still names the row's own port.
  select(*w, 0);
  EXPECT_EQ(w->from_field()->text(), "");
  EXPECT_EQ(w->to_field()->text(), "ROTTERDAM");

  // A full recompute gives the first row a 0 where appending had left it blank. The river window
  // keeps that cell blank instead.
  w->calk_route();
  EXPECT_EQ(route_rows(*w)[0], "ROTTERDAM|     0");
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(distanc_test, typed_miles_are_saved_on_yes_and_the_route_recomputed) {
  auto w = open<distanc>();
  append(*w, "rot");
  append(*w, "ant");
  EXPECT_EQ(route_rows(*w)[1], "ANTWERP|     0");

  // The answer goes in before the typing, because Enter in the field raises the question within
  // type_value.
  m.answers.push_back(msg::answer::no);
  type_value(w->value_field(), "120");
  EXPECT_EQ(m.last(), save_question());
  EXPECT_EQ(disp12(r, "AAAA", "BBBB"), 0) << "No stores nothing";

  m.answers.push_back(msg::answer::yes);
  type_value(w->value_field(), "125");
  EXPECT_EQ(m.count(), 2u);
  EXPECT_EQ(disp12(r, "AAAA", "BBBB"), 125);
  // Saving recomputes the whole route, so the first row now shows 0 and no longer a blank.
  EXPECT_EQ(route_rows(*w), (QStringList{"ROTTERDAM|     0", "ANTWERP|   125"}));
  EXPECT_EQ(w->total_field()->text(), "125");

  // The changed mark is cleared: leaving again asks nothing; nor does a value put there by
  // selecting a row.
  QTest::keyClick(w->value_field(), Qt::Key_Return);
  select(*w, 0);
  select(*w, 1);
  QTest::keyClick(w->value_field(), Qt::Key_Return);
  EXPECT_EQ(m.count(), 2u);

  // A double click on the field leaves it as well.
  m.answers.push_back(msg::answer::yes);
  w->value_field()->selectAll();
  QTest::keyClicks(w->value_field(), "130");
  // No Enter is sent here, so the third question can only come from the double click.
  QTest::mouseDClick(w->value_field(), Qt::LeftButton);
  EXPECT_EQ(m.count(), 3u);
  // Read in the opposite order to the route, since a sea distance serves both directions.
  EXPECT_EQ(disp12(r, "BBBB", "AAAA"), 130);
  // Storing the other way round replaced the row instead of adding one.
  xb::table& t = r.areas.open(path_of("DISTPORT"), {.alias = "CHECK", .area = 6});
  EXPECT_EQ(t.count(), 1u);
  r.areas.close("CHECK");
}

TEST_F(distanc_test, miles_typed_on_the_first_row_or_between_one_port_twice_are_not_stored) {
  auto w = open<distanc>();
  append(*w, "rot");
  type_value(w->value_field(), "50");
  EXPECT_EQ(m.count(), 0u) << "nothing is asked on the first row";

  // The same port twice gives a leg between equal codes, for which disp12 stores nothing.
  append(*w, "rot");
  EXPECT_EQ(route_rows(*w)[1], "ROTTERDAM|     0");
  // Yes is queued so that a question, if it comes, cannot be what prevents the save. The test does
  // not check whether one is asked, only that the leg stays 0 and the table empty.
  m.answers.push_back(msg::answer::yes);
  type_value(w->value_field(), "60");
  w->calk_route();
  EXPECT_EQ(route_rows(*w)[1], "ROTTERDAM|     0");
  xb::table& t = r.areas.open(path_of("DISTPORT"), {.alias = "CHECK", .area = 6});
  EXPECT_EQ(t.count(), 0u);
  r.areas.close("CHECK");
}

TEST_F(distanc_test, removing_a_row_recomputes_and_selects_the_row_before) {
  disp12(r, "AAAA", "BBBB", 100);
  disp12(r, "BBBB", "CCCC", 250);
  // Needed for the leg that arises when ANTWERP is taken out from between the other two.
  disp12(r, "AAAA", "CCCC", 300);
  auto w = open<distanc>();
  for (const char* p : {"rot", "ant", "ham"}) append(*w, p);
  select(*w, 1);
  QTest::keyClick(w->route(), Qt::Key_Delete);
  // The leg to HAMBURG is looked up again from its new neighbour ROTTERDAM: 300, not the old 250
  // and not the sum 350.
  EXPECT_EQ(route_rows(*w), (QStringList{"ROTTERDAM|     0", "HAMBURG|   300"}));
  EXPECT_EQ(w->route()->currentItem(), w->route()->topLevelItem(0));
  EXPECT_EQ(w->to_field()->text(), "ROTTERDAM");
  EXPECT_EQ(w->total_field()->text(), "300");

  // With no row before it, the row that moves up is selected. HAMBURG is now first, so its leg
  // drops from 300 to 0.
  QTest::keyClick(w->route(), Qt::Key_Delete);  // the first: the second becomes first
  EXPECT_EQ(route_rows(*w), QStringList{"HAMBURG|     0"});
  EXPECT_EQ(w->to_field()->text(), "HAMBURG");
  EXPECT_EQ(w->value_field()->text(), "0");
  // Removing the last row must leave an empty route with TO cleared and a total of 0, and not a
  // stale selection.
  QTest::keyClick(w->route(), Qt::Key_Delete);
  EXPECT_TRUE(route_rows(*w).isEmpty());
  EXPECT_EQ(w->to_field()->text(), "");
  EXPECT_EQ(w->total_field()->text(), "0");
}

TEST_F(distanc_test, after_a_row_is_moved_every_selection_recomputes_the_route) {
  disp12(r, "AAAA", "BBBB", 100);
  disp12(r, "AAAA", "CCCC", 300);
  auto w = open<distanc>();
  for (const char* p : {"rot", "ant", "ham"}) append(*w, p);
  // The last row moves up to index 1. ROTTERDAM to HAMBURG is stored as 300, while HAMBURG to
  // ANTWERP is not stored yet and counts as 0.
  w->move_row(2, 1);  // ROTTERDAM, HAMBURG, ANTWERP
  EXPECT_EQ(route_rows(*w), (QStringList{"ROTTERDAM|     0", "HAMBURG|   300", "ANTWERP|     0"}));
  EXPECT_EQ(w->total_field()->text(), "300");
  // Written behind the window's back, so the new leg shows up only if the selection below really
  // looks the distances up again: 300 + 250 = 550.
  disp12(r, "CCCC", "BBBB", 250);  // stored elsewhere meanwhile
  select(*w, 0);
  EXPECT_EQ(route_rows(*w)[2], "ANTWERP|   250");
  EXPECT_EQ(w->total_field()->text(), "550");
}

TEST_F(distanc_test, the_distances_from_the_selected_port_follow_the_box_and_recalculate) {
  disp12(r, "AAAA", "BBBB", 100);
  disp12(r, "CCCC", "AAAA", 300);
  disp12(r, "BBBB", "CCCC", 250);
  auto w = open<distanc>();
  append(*w, "rot");
  append(*w, "ant");
  EXPECT_EQ(w->distance_list()->topLevelItemCount(), 0) << "the box is not ticked";
  // The button fills the list once for the selected port, even with the box unticked. That port is
  // ANTWERP, the last one appended, and its two distances come from pairs stored in either order.
  w->recalculate_button()->click();
  EXPECT_EQ(w->distance_list()->headerItem()->text(0), "From ANTWERP");
  EXPECT_EQ(listed(*w), (QStringList{"HAMBURG|250", "ROTTERDAM|100"}));
  // With the box ticked, selecting another row refreshes the list by itself, so the button is not
  // clicked again.
  w->follow_box()->click();
  select(*w, 0);
  EXPECT_EQ(w->distance_list()->headerItem()->text(0), "From ROTTERDAM");
  EXPECT_EQ(listed(*w), (QStringList{"ANTWERP|100", "HAMBURG|300"}));
}

TEST_F(distanc_test, opened_from_the_menu_it_runs_modal_in_its_slot_and_cleans_up) {
  main_kv* menu = main_kv::build(*app_);
  menu->refresh("Tools");
  QAction* bar = menu->bar("Tools", 6);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "Distances");
  EXPECT_TRUE(bar->isEnabled());
  toolship tools(*app_);
  app_->set_toolbar(&tools);
  EXPECT_TRUE(tools.control("Distances")->isEnabled());

  bool seen = false;
  // Set up before dosinglform, which returns only after the window is closed. The callback checks
  // the state that holds while it is open and then closes it.
  modal_watch watch([&](QWidget* d) {
    seen = true;
    EXPECT_EQ(app_->slot("distanc"), d);
    EXPECT_FALSE(app_->guard_open());
    EXPECT_FALSE(tools.isEnabled());
    // The work table of the open window is the one file counted, and it has to be gone after
    // closing.
    EXPECT_EQ(work_files(), 1u);
    d->close();
  });
  EXPECT_EQ(app_->dosinglform("distanc"), "OPEN");
  EXPECT_TRUE(seen);
  EXPECT_EQ(app_->slot("distanc"), nullptr);
  EXPECT_TRUE(app_->guard_open());
  EXPECT_TRUE(tools.isEnabled());
  EXPECT_EQ(work_files(), 0u) << "the work table is erased when the window closes";
  // tools is local to the test and goes before the fixture's app_, so the pointer is withdrawn
  // while it is still valid.
  app_->set_toolbar(nullptr);
}

}  // namespace
}  // namespace kelt::testing
