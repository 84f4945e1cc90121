#include "voyage_accounts/frt_voyage.h"

#include "app/keltrav.h"
#include "app/window_call.h"
#include "platform/xbase/text.h"

namespace kelt {

xb::table* frt_current_voyage(keltrav& app) {
  const auto v = call_window(app, "operat", "mkod_voy");
  const std::string key = v ? key_bytes(v->toString()) : std::string();
  if (xb::is_blank(key)) return nullptr;
  call_window(app, "operat", "find_voy");
  xb::table* t = app.state().areas.find("VOYAGE");
  // Whatever find_voy answers, only the row of the current key is the current voyage.
  if (!t || t->eof() || t->bof() || t->deleted()) return nullptr;
  if (xb::trim_right(t->text("kod_voy")) != xb::trim_right(key)) return nullptr;
  return t;
}

}  // namespace kelt
