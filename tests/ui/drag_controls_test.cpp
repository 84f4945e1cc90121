/*
 * Checks when the three draggable controls start a drag, which cursor a source carries over
 * possible targets, and which form name namform gives for a source. No platform drag is run:
 * counting replaces start_drag with a counter, and mouse events made by hand are delivered
 * straight to the widgets. The drop tests call drag_entered, drag_left and drag_dropped
 * themselves; what links source and target there is the source's dragicon, which the target
 * changes.
 */
#include "ui/drag_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/files.h"
#include "ui_fixture.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

const std::string pict = "/data/PICT";

// The drag itself is the platform's; what matters here is whether one starts.
template <class base>
class counting : public base {
 public:
  counting() : base(pict) {}
  int drags = 0;

 protected:
  void start_drag() override { ++drags; }
};

// Sends press, move and release synchronously, so the whole gesture has been handled on return.
// The move names no button of its own but lists the left one as held, as Qt reports a move during
// a drag; the release lists none.
void press_and_move(QWidget* w, QPoint from, QPoint to) {
  QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

TEST(drag_controls, a_drag_starts_only_past_eight_pixels_in_either_direction) {
  struct row {
    int dx, dy;
    bool drags;
  };
  // The distance counts for each axis by itself and must exceed 8: (-8, -8) starts nothing
  // although the diagonal is about 11 pixels long, while (-9, 0) does.
  const std::vector<row> rows = {{8, 0, false},   {9, 0, true},  {0, 8, false}, {0, 9, true},
                                 {-8, -8, false}, {-9, 0, true}, {0, -9, true}, {3, 2, false}};
  for (const row& c : rows) {
    counting<imagemove> picture;
    counting<gridmove> grid;
    counting<lstmove> list;
    picture.resize(100, 100);
    grid.resize(100, 100);
    list.resize(100, 100);
    const QPoint from(40, 40);
    const QPoint to = from + QPoint(c.dx, c.dy);
    press_and_move(&picture, from, to);
    // The grid's and the list's mouse events arrive at their viewports.
    press_and_move(grid.viewport(), from, to);
    press_and_move(list.viewport(), from, to);
    EXPECT_EQ(picture.drags, c.drags ? 1 : 0) << c.dx << "," << c.dy;
    EXPECT_EQ(grid.drags, c.drags ? 1 : 0) << c.dx << "," << c.dy;
    EXPECT_EQ(list.drags, c.drags ? 1 : 0) << c.dx << "," << c.dy;
    // mousex and mousey keep the place of the press: still 40 after a move that ended at 49 or 31.
    EXPECT_EQ(list.mousex, 40);
    EXPECT_EQ(picture.mousex, 40);
    EXPECT_EQ(picture.mousey, 40);
  }
}

TEST(drag_controls, a_move_without_the_left_button_or_with_dragging_off_starts_nothing) {
  counting<imagemove> picture;
  QMouseEvent press(QEvent::MouseButtonPress, QPoint(5, 5), QPoint(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&picture, &press);
  // This move ends 35 pixels from the press on both axes, well past the threshold, so only the
  // missing button can hold the drag back.
  QMouseEvent hover(QEvent::MouseMove, QPoint(40, 40), QPoint(40, 40), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&picture, &hover);
  EXPECT_EQ(picture.drags, 0);
  // The same distance with the left button held would now start a drag, so isdrag alone decides.
  picture.isdrag = false;
  press_and_move(&picture, QPoint(5, 5), QPoint(40, 40));
  EXPECT_EQ(picture.drags, 0);

  // The right button held never drags a list.
  counting<lstmove> list;
  list.resize(100, 100);
  QWidget* port = list.viewport();
  QMouseEvent right(QEvent::MouseButtonPress, QPoint(5, 5), port->mapToGlobal(QPoint(5, 5)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(port, &right);
  QMouseEvent drag_right(QEvent::MouseMove, QPoint(60, 60), port->mapToGlobal(QPoint(60, 60)),
                         Qt::NoButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(port, &drag_right);
  EXPECT_EQ(list.drags, 0);
}

TEST(drag_controls, cursors_come_from_the_pictures_directory) {
  gridmove grid(pict);
  imagemove picture(pict);
  lstmove list(pict);
  for (const drag_control* c : std::vector<const drag_control*>{&grid, &picture, &list}) {
    EXPECT_EQ(c->nodropicon, path_join(pict, "SHIP_OUT.CUR"));
    EXPECT_EQ(c->candropicon, path_join(pict, "SHIP_IN.CUR"));
    // A drag begins with the no-drop cursor and keeps it until a target accepts the source.
    EXPECT_EQ(c->dragicon, c->nodropicon);
    EXPECT_TRUE(c->isdrag);
    EXPECT_EQ(c->dragthreshold, 8);
  }
  EXPECT_TRUE(grid.isdrop);
  EXPECT_TRUE(list.isdrop);
  EXPECT_FALSE(picture.isdrop);
  EXPECT_TRUE(grid.horizontalHeader()->isHidden());
  EXPECT_TRUE(grid.verticalHeader()->isHidden());
  EXPECT_FALSE(grid.showGrid());
  // The row height comes from the vertical header's section size, even while that header is
  // hidden.
  EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 17);
}

TEST(drag_controls, a_drop_target_shows_the_source_where_it_may_drop) {
  gridmove source(pict);
  gridmove target(pict);
  imagemove picture(pict);
  // Entering a willing target gives the source its candropicon; leaving it and dropping on it both
  // put nodropicon back.
  target.drag_entered(&source);
  EXPECT_EQ(source.dragicon, source.candropicon);
  target.drag_left(&source);
  EXPECT_EQ(source.dragicon, source.nodropicon);
  target.drag_entered(&source);
  target.drag_dropped(&source);
  EXPECT_EQ(source.dragicon, source.nodropicon);
  // A picture takes no drops and leaves the cursor alone.
  target.drag_entered(&source);
  // The source carries candropicon at this point, so a reset made by the picture would show.
  picture.drag_left(&source);
  picture.drag_dropped(&source);
  EXPECT_EQ(source.dragicon, source.candropicon);

  // A list that takes no drops leaves a dragged list's cursor as it was.
  lstmove dragged(pict);
  lstmove closed(pict);
  closed.isdrop = false;
  closed.drag_entered(&dragged);
  EXPECT_EQ(dragged.dragicon, dragged.nodropicon);
  lstmove open(pict);
  // The open list sets the can-drop cursor, so that the closed one has something to spoil on leave
  // and drop.
  open.drag_entered(&dragged);
  closed.drag_left(&dragged);
  closed.drag_dropped(&dragged);
  EXPECT_EQ(dragged.dragicon, dragged.candropicon);
}

TEST(drag_controls, namform_names_the_form_holding_the_source_directly_or_through_one_box) {
  QWidget form;
  form.setObjectName("HireOwn");
  // The Qt parents own these controls and delete them with the form.
  auto* direct = new gridmove(pict, &form);
  auto* box = new QFrame(&form);
  auto* in_box = new gridmove(pict, box);
  auto* inner = new QFrame(box);
  // Its parents are inner, box and then form. The form is one step beyond the grandparent, the
  // last one namform looks at.
  auto* too_deep = new gridmove(pict, inner);
  EXPECT_EQ(namform(direct), "HireOwn");
  EXPECT_EQ(namform(in_box), "HireOwn");
  EXPECT_EQ(namform(too_deep), "");
  EXPECT_EQ(namform(nullptr), "");

  // Both parent and grandparent forms: the grandparent's name.
  QWidget outer;
  outer.setObjectName("Outer");
  // Qt::Window makes sub a window of its own although it has a parent, so the picture has forms
  // both as parent and as grandparent.
  auto* sub = new QWidget(&outer, Qt::Window);
  sub->setObjectName("Sub");
  auto* in_sub = new imagemove(pict, sub);
  EXPECT_EQ(namform(in_sub), "Outer");

  // A list on a page of a page frame lies too deep: hosts accepting by window name refuse it.
  QWidget hire;
  hire.setObjectName("FormHire");
  auto* pages = new QTabWidget(&hire);
  auto* page = new QWidget;
  // addTab moves the page into the tab widget's internal stack. The list's parents are then page,
  // stack, pages and hire, which puts the window out of reach.
  pages->addTab(page, "LINES");
  auto* on_page = new lstmove(pict, page);
  EXPECT_EQ(namform(on_page), "");
  EXPECT_EQ(namform(new lstmove(pict, &hire)), "FormHire");
}

}  // namespace
}  // namespace kelt::testing
