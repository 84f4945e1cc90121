/*
 * Adds dragging between widgets to a table, a list and a picture label through one shared mixin. A
 * press stores its position, a move beyond the threshold starts the drag, and run_drag stays in it
 * until the drop or cancel. The target's events go through the on_drag handlers, which accept or
 * refuse by isdrop and switch the icon name held by the source. An accepted drop ends in the
 * dropped signal of the table or list, carrying the source widget.
 */
#include "ui/drag_controls.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <cstdlib>

#include "common/files.h"

namespace kelt {

namespace {

constexpr const char* drag_format = "application/x-keltravenor-drag";

// drag_control sits beside the Qt base class, so a cross cast is needed that qobject_cast cannot
// make. Null or an object of another kind gives null, which the callers check.
drag_control* as_drag_control(QObject* o) {
  return dynamic_cast<drag_control*>(o);
}

}  // namespace

drag_control::drag_control(const std::string& pict_dir, bool drop)
    : isdrop(drop),
      nodropicon(path_join(pict_dir, "SHIP_OUT.CUR")),
      candropicon(path_join(pict_dir, "SHIP_IN.CUR")),
      dragicon(nodropicon) {}

// The target changes the icon of the source, not its own.
void drag_control::drag_entered(drag_control* source) {
  if (isdrop && source) source->dragicon = candropicon;
}

void drag_control::drag_left(drag_control* source) {
  if (isdrop && source) source->dragicon = nodropicon;
}

void drag_control::drag_dropped(drag_control* source) {
  if (isdrop && source) source->dragicon = nodropicon;
}

void drag_control::mouse_down(const QPoint& at) {
  mousex = at.x();
  mousey = at.y();
}

// True means a drag was run and the caller must not pass the move on. A move of exactly
// dragthreshold pixels is still a click; one more on either axis starts the drag.
bool drag_control::mouse_moved(const QPoint& at, Qt::MouseButtons buttons) {
  if (!isdrag || !(buttons & Qt::LeftButton)) return false;
  if (std::abs(at.x() - mousex) <= dragthreshold && std::abs(at.y() - mousey) <= dragthreshold) {
    return false;
  }
  // Returns only after the drag has ended.
  start_drag();
  return true;
}

void drag_control::run_drag(QWidget* source) {
  // Both objects must come from new: Qt disposes of the drag itself, and the drag takes over the
  // data.
  auto* drag = new QDrag(source);
  auto* data = new QMimeData;
  // The data carries the object name, but the targets here take the widget from the event's
  // source.
  data->setData(drag_format, source->objectName().toUtf8());
  drag->setMimeData(data);
  // The platform shows the "drop here" cursor where a target takes the drag, the other one
  // elsewhere; a cursor file that cannot be read leaves the platform's own.
  const QPixmap in(QString::fromStdString(candropicon));
  const QPixmap out(QString::fromStdString(nodropicon));
  if (!in.isNull()) drag->setDragCursor(in, Qt::MoveAction);
  if (!out.isNull()) drag->setDragCursor(out, Qt::IgnoreAction);
  dragicon = nodropicon;
  drag->exec(Qt::MoveAction);
  // Reset again after the drag, since a target may have changed it on the way.
  dragicon = nodropicon;
}

void drag_control::on_drag_enter(QDragEnterEvent* e) {
  // Remembered because a leave event does not tell its source. It is null when the drag comes from
  // another application.
  entered_ = qobject_cast<QWidget*>(e->source());
  if (!isdrop) {
    e->ignore();
    return;
  }
  drag_entered(as_drag_control(e->source()));
  e->acceptProposedAction();
}

// Each move is answered like the enter event, so the whole widget takes the drag or refuses it.
void drag_control::on_drag_move(QDragMoveEvent* e) {
  if (isdrop) {
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

void drag_control::on_drag_leave(QDragLeaveEvent* e) {
  drag_left(as_drag_control(entered_.data()));
  entered_ = nullptr;
  e->accept();
}

// Gives the source widget of an accepted drop. Null means the drop was refused or came from
// outside the application, and then no signal follows.
QWidget* drag_control::on_drop(QDropEvent* e) {
  entered_ = nullptr;
  if (!isdrop) {
    e->ignore();
    return nullptr;
  }
  QWidget* source = qobject_cast<QWidget*>(e->source());
  drag_dropped(as_drag_control(source));
  e->acceptProposedAction();
  return source;
}

// Finds the name of the window that holds a widget, at most two levels up. The grandparent is
// tried first, for a widget inside a container; deeper nesting gives an empty name.
std::string namform(const QWidget* source) {
  if (!source) return {};
  const QWidget* parent = source->parentWidget();
  const QWidget* grand = parent ? parent->parentWidget() : nullptr;
  if (grand && grand->isWindow()) return grand->objectName().toStdString();
  if (parent && parent->isWindow()) return parent->objectName().toStdString();
  return {};
}

// ---- gridmove

gridmove::gridmove(const std::string& pict_dir, QWidget* parent)
    : QTableView(parent), drag_control(pict_dir, true) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The style's own minimum could exceed 17, so it is lowered before the row height is set.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(17);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAcceptDrops(true);
  // In a scroll area the mouse is over the viewport, so that has to accept drops as well.
  viewport()->setAcceptDrops(true);
}

void gridmove::mousePressEvent(QMouseEvent* e) {
  // The start point is stored before the table handles the press, so later moves are measured from
  // it.
  if (e->button() == Qt::LeftButton) mouse_down(e->position().toPoint());
  QTableView::mousePressEvent(e);
}

void gridmove::mouseMoveEvent(QMouseEvent* e) {
  // Small movements stay clicks and selections of the grid's own.
  if (!mouse_moved(e->position().toPoint(), e->buttons())) QTableView::mouseMoveEvent(e);
}

// The table's own drag handling is not called in these four handlers, so isdrop alone decides.
void gridmove::dragEnterEvent(QDragEnterEvent* e) {
  on_drag_enter(e);
}

void gridmove::dragMoveEvent(QDragMoveEvent* e) {
  on_drag_move(e);
}

void gridmove::dragLeaveEvent(QDragLeaveEvent* e) {
  on_drag_leave(e);
}

void gridmove::dropEvent(QDropEvent* e) {
  if (QWidget* source = on_drop(e)) emit dropped(source);
}

void gridmove::start_drag() {
  run_drag(this);
}

// ---- lstmove

lstmove::lstmove(const std::string& pict_dir, QWidget* parent)
    : QListWidget(parent), drag_control(pict_dir, true) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

void lstmove::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) mouse_down(e->position().toPoint());
  QListWidget::mousePressEvent(e);
}

void lstmove::mouseMoveEvent(QMouseEvent* e) {
  // The list sees only moves that did not become a drag, so dragging does not also change its
  // selection.
  if (!mouse_moved(e->position().toPoint(), e->buttons())) QListWidget::mouseMoveEvent(e);
}

void lstmove::dragEnterEvent(QDragEnterEvent* e) {
  on_drag_enter(e);
}

void lstmove::dragMoveEvent(QDragMoveEvent* e) {
  on_drag_move(e);
}

void lstmove::dragLeaveEvent(QDragLeaveEvent* e) {
  on_drag_leave(e);
}

void lstmove::dropEvent(QDropEvent* e) {
  // As in the table, a refused drop or one without a source widget emits nothing.
  if (QWidget* source = on_drop(e)) emit dropped(source);
}

void lstmove::start_drag() {
  run_drag(this);
}

// ---- imagemove

imagemove::imagemove(const std::string& pict_dir, QWidget* parent)
    : QLabel(parent), drag_control(pict_dir, false) {}

// The picture is built with isdrop false and has no drop handlers: it can be dragged but takes
// nothing.
void imagemove::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) mouse_down(e->position().toPoint());
  QLabel::mousePressEvent(e);
}

void imagemove::mouseMoveEvent(QMouseEvent* e) {
  if (!mouse_moved(e->position().toPoint(), e->buttons())) QLabel::mouseMoveEvent(e);
}

void imagemove::start_drag() {
  run_drag(this);
}

}  // namespace kelt
