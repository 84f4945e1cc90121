/*
 * Takes the current voyage from the voyage list and places a window beside that list. The list is
 * reached through window calls, its slot and the open VOYAGE table; frt_current_voyage asks for
 * the key, has the list find it, then checks the row itself.
 */
#include "voyage_accounts/frt_voyage.h"

#include <QMainWindow>
#include <QWidget>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "platform/xbase/text.h"
#include "voyages/voyage_window_place.h"

namespace kelt {

xb::table* frt_current_voyage(keltrav& app) {
  const auto v = call_window(app, "operat", "mkod_voy");
  const std::string key = v ? key_bytes(v->toString()) : std::string();
  // Without a key the function ends here, before find_voy is called.
  if (xb::is_blank(key)) return nullptr;
  call_window(app, "operat", "find_voy");
  xb::table* t = app.state().areas.find("VOYAGE");
  // Whatever find_voy answers, only the row of the current key is the current voyage.
  if (!t || t->eof() || t->bof() || t->deleted()) return nullptr;
  if (xb::trim_right(t->text("kod_voy")) != xb::trim_right(key)) return nullptr;
  return t;
}

void place_beside_voyage_list(keltrav& app, QWidget& w, int top) {
  const QMainWindow* main = app.main_window();
  if (!main) return;
  const QRect inner = main->geometry();
  const QWidget* operat = app.slot("operat");
  // The frame exceeds the widget by two side borders: 416 around 400 gives 8.
  const int border = operat ? (operat->frameGeometry().width() - operat->width()) / 2 : 0;
  const voyage_frame f{.main_width = inner.width(),
                       .list_width = operat ? operat->width() : 0,
                       .border = border,
                       .window_width = w.width() + 2 * border};
  w.move(inner.x() + voyage_window_left(f), inner.y() + top);
}

}  // namespace kelt
