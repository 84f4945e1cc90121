#pragma once
// The controls that can be dragged: a read-only grid (gridmove) and a list box (lstmove), both
// also drop targets, and a picture (imagemove). A drag starts only once the pointer has moved more
// than 8 pixels from where the button went down; a drop target shows the source's "drop here"
// cursor while the drag is over it and its "no drop" cursor otherwise. The drop itself is the
// host's.
#include <QLabel>
#include <QListWidget>
#include <QPoint>
#include <QPointer>
#include <QTableView>
#include <string>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;

namespace kelt {

// The drag state one control carries, as source and as target. Not copyable.
class drag_control {
 public:
  // pict_dir: the pictures directory that holds SHIP_OUT.CUR and SHIP_IN.CUR.
  drag_control(const std::string& pict_dir, bool isdrop);
  drag_control(const drag_control&) = delete;
  drag_control& operator=(const drag_control&) = delete;
  virtual ~drag_control() = default;

  bool isdrag = true;
  bool isdrop;
  int mousex = 0;  // where the left button went down, in control coordinates
  int mousey = 0;
  int dragthreshold = 8;
  std::string nodropicon;   // cursor file: no drop here (also the cursor at rest)
  std::string candropicon;  // cursor file: a drop is taken here
  // The cursor file the control shows while it is dragged.
  std::string dragicon;

  // As a target: a drag from source entering, leaving, dropped (source may be null).
  void drag_entered(drag_control* source);
  void drag_left(drag_control* source);
  void drag_dropped(drag_control* source);

 protected:
  void mouse_down(const QPoint& at);
  // True when the move starts a drag (and start_drag ran).
  bool mouse_moved(const QPoint& at, Qt::MouseButtons buttons);
  // Runs the drag; the default carries the control and the two cursors.
  virtual void start_drag() = 0;
  void run_drag(QWidget* source);

  // A drop target's share of the platform's drag events; on_drop gives the source when the
  // drop is taken, else nullptr.
  void on_drag_enter(QDragEnterEvent* e);
  void on_drag_move(QDragMoveEvent* e);
  void on_drag_leave(QDragLeaveEvent* e);
  QWidget* on_drop(QDropEvent* e);

 private:
  QPointer<QWidget> entered_;  // the source of the drag now over the control
};

// The form holding the source directly or through one container: the grandparent when it is
// a window (a form), else the parent when it is one; its object name, "" when neither is.
std::string namform(const QWidget* source);

// A read-only grid without grid lines or headers, rows of 17 pixels, a vertical scroll bar.
class gridmove : public QTableView, public drag_control {
  Q_OBJECT
 public:
  gridmove(const std::string& pict_dir, QWidget* parent = nullptr);

 signals:
  // A drag from source was dropped here; the host takes it.
  void dropped(QWidget* source);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void start_drag() override;
};

// A list box without column lines that can be dragged onto another list and takes drops.
// Hosts that move rows between lists connect to dropped, ask namform(source) which window the
// list came from, and switch isdrag or isdrop off for lists that only give or only take.
class lstmove : public QListWidget, public drag_control {
  Q_OBJECT
 public:
  lstmove(const std::string& pict_dir, QWidget* parent = nullptr);

 signals:
  void dropped(QWidget* source);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void start_drag() override;
};

// A picture that can be dragged; not a drop target.
class imagemove : public QLabel, public drag_control {
  Q_OBJECT
 public:
  imagemove(const std::string& pict_dir, QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void start_drag() override;
};

}  // namespace kelt
