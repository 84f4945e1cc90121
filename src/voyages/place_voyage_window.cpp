#include "voyages/place_voyage_window.h"

#include <QMainWindow>
#include <QWidget>

#include "app/keltrav.h"
#include "voyages/voyage_window_place.h"

namespace kelt {

int sizing_border(const QWidget& w) {
  return (w.frameGeometry().width() - w.geometry().width()) / 2;
}

void place_voyage_window(keltrav& app, QWidget& w, int top) {
  const QMainWindow* main = app.main_window();
  if (!main) return;
  const QRect inner = main->geometry();
  const QWidget* list = app.slot("operat");
  const int border = list ? sizing_border(*list) : sizing_border(w);
  const voyage_frame f{.main_width = inner.width(),
                       .list_width = list ? list->width() : 0,
                       .border = border,
                       .window_width = w.width() + 2 * border};
  w.move(inner.x() + voyage_window_left(f), inner.y() + top);
}

}  // namespace kelt
