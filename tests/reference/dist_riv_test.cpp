// The river distance window on the offscreen platform: directed passages summed in hours
// under way and of sheltering along a route, both hours of a leg saved together.
#include "reference/dist_riv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/main_kv.h"
#include "dist_fixture.h"
#include "reference/disp12.h"

namespace kelt::testing {
namespace {

// Drives the dist_riv window as a user would: ports are appended from the list, hours are typed
// into the two value fields, and the result is read from the route, the totals and the tables.
// Distances are put in place with disp_riv12, usually before the window opens, and read back with
// it after a save. Index 0 of the value and total fields is the hours at sea and index 1 the hours
// of sheltering. An answer must be queued in m before the key press that raises the question.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class dist_riv_test : public dist_test {};

TEST_F(dist_riv_test, the_window_and_its_controls) {
  auto w = open<dist_riv>();
  EXPECT_EQ(w->windowTitle(), "River Distances");
  EXPECT_TRUE(w->isModal());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  QStringList labels;
  for (const QLabel* l : w->findChildren<QLabel*>()) labels << l->text();
  for (const char* l : {"FROM", "TO", "Hrs in Sea", "Hrs Shelt", "Region"}) {
    EXPECT_TRUE(labels.contains(QLatin1String(l))) << l;
  }
  // Ports is the header of the list's model and not a label, so the search through the labels
  // would not find it.
  EXPECT_EQ(w->port_list()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole), "Ports");
  EXPECT_FALSE(labels.contains("Miles"));
  EXPECT_EQ(w->distance_list()->headerItem()->text(0), "From ");
  EXPECT_EQ(w->distance_list()->headerItem()->text(1), "Sea");
  EXPECT_EQ(w->distance_list()->headerItem()->text(2), "Shelt");
  EXPECT_TRUE(w->total_field(0)->isReadOnly());
  EXPECT_TRUE(w->total_field(1)->isReadOnly());
}

TEST_F(dist_riv_test, a_passage_counts_only_in_its_own_direction) {
  disp_riv12(r, "AAAA", "BBBB", 10, 2.5);
  disp_riv12(r, "BBBB", "CCCC", 4.25, 0);
  auto w = open<dist_riv>();
  append(*w, "rot");
  EXPECT_EQ(w->total_field(0)->text(), "0.000") << "a route of one port";
  EXPECT_EQ(w->total_field(1)->text(), "0.000");
  append(*w, "ant");
  append(*w, "ham");
  // ANTWERP to HAMBURG is stored but HAMBURG to ANTWERP is not, so this last leg is 0.000 in both
  // columns. The totals are therefore 10 + 4.25 = 14.250 and 2.5 + 0 = 2.500.
  append(*w, "ant");
  EXPECT_EQ(route_rows(*w), (QStringList{"ROTTERDAM||", "ANTWERP| 10.000|  2.500",
                                         "HAMBURG|  4.250|  0.000", "ANTWERP|  0.000|  0.000"}));
  EXPECT_EQ(w->total_field(0)->text(), "14.250");
  EXPECT_EQ(w->total_field(1)->text(), "2.500");
  select(*w, 1);
  // The field shows the value without the padding that the route column has.
  EXPECT_EQ(w->value_field(0)->text(), "10.000");
  EXPECT_EQ(w->value_field(1)->text(), "2.500");
  w->calk_route();
  EXPECT_EQ(route_rows(*w)[0], "ROTTERDAM||") << "the first row has no leg";
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(dist_riv_test, storing_from_either_hour_field_writes_both_hours_of_the_leg) {
  disp_riv12(r, "BBBB", "AAAA", 10, 2.5);
  auto w = open<dist_riv>();
  append(*w, "ant");
  append(*w, "rot");
  m.answers.push_back(msg::answer::yes);
  // Only the sheltering hours are typed. The 10 hours at sea come from what the other field
  // already shows, and the pair is saved as one record.
  type_value(w->value_field(1), "3.75");
  EXPECT_EQ(m.last(), save_question());
  EXPECT_EQ(disp_riv12(r, "BBBB", "AAAA"), " 10.000  3.750");
  EXPECT_EQ(route_rows(*w)[1], "ROTTERDAM| 10.000|  3.750");
  EXPECT_EQ(disp_riv12(r, "AAAA", "BBBB"), "  0.000  0.000") << "the other way stays unstored";

  m.answers.push_back(msg::answer::yes);
  type_value(w->value_field(0), "11.5");
  EXPECT_EQ(disp_riv12(r, "BBBB", "AAAA"), " 11.500  3.750");
  EXPECT_EQ(w->total_field(0)->text(), "11.500");
  EXPECT_EQ(w->total_field(1)->text(), "3.750");

  // The first row has no port before it and so no leg to save under, which is why the count stays
  // at the two questions already asked.
  select(*w, 0);
  type_value(w->value_field(0), "5");
  EXPECT_EQ(m.count(), 2u) << "nothing is asked on the first row";
}

TEST_F(dist_riv_test, the_passages_leaving_the_selected_port) {
  disp_riv12(r, "AAAA", "BBBB", 10, 2.5);
  // This passage leads to ROTTERDAM, so it is absent from the list of those leaving it.
  disp_riv12(r, "CCCC", "AAAA", 7, 1);
  auto w = open<dist_riv>();
  append(*w, "rot");
  w->recalculate_button()->click();
  EXPECT_EQ(w->distance_list()->headerItem()->text(0), "From ROTTERDAM");
  EXPECT_EQ(listed(*w), QStringList{"ANTWERP|10.000|2.500"});
}

TEST_F(dist_riv_test, the_menu_opens_it_in_its_slot) {
  main_kv* menu = main_kv::build(*app_);
  menu->refresh("Tools");
  QAction* bar = menu->bar("Tools", 10);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "River Distances");
  EXPECT_TRUE(bar->isEnabled());
  bool seen = false;
  // trigger does not return while the window is modal, so the watch is in place beforehand and its
  // callback must close the window to let the test go on.
  modal_watch watch([&](QWidget* d) {
    seen = true;
    EXPECT_EQ(app_->slot("dist_riv"), d);
    EXPECT_EQ(d->windowTitle(), "River Distances");
    EXPECT_FALSE(app_->guard_open());
    d->close();
  });
  bar->trigger();
  // The expectations in the callback prove nothing unless it ran, which this flag confirms.
  EXPECT_TRUE(seen);
  // An empty slot, an open guard and no work table show that closing has undone what opening did.
  EXPECT_EQ(app_->slot("dist_riv"), nullptr);
  EXPECT_TRUE(app_->guard_open());
  EXPECT_EQ(work_files(), 0u);
}

}  // namespace
}  // namespace kelt::testing
