#include "voyages/voyage_link.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QWidget>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "ui/list_grid.h"

namespace kelt {

namespace {

constexpr const char* voyage_list = "operat";
constexpr const char* voyage_alias = "VOYAGE";

bool offers(const QWidget* w, const char* method, int arguments) {
  const QMetaObject* mo = w->metaObject();
  for (int i = 0; i < mo->methodCount(); ++i) {
    const QMetaMethod m = mo->method(i);
    if (m.access() == QMetaMethod::Public && m.name() == method &&
        m.parameterCount() == arguments) {
      return true;
    }
  }
  return false;
}

}  // namespace

void register_voyage_window(const char* name, std::function<QWidget*(keltrav&)> make) {
  register_window(
      name, {[make = std::move(make)](keltrav& app, const std::string&) { return make(app); }});
}

std::string current_voyage_key(keltrav& app) {
  const auto v = call_window(app, voyage_list, "mkod_voy");
  return v ? key_bytes(v->toString()) : std::string();
}

QString voyage_list_text(keltrav& app, const char* getter) {
  const auto v = call_window(app, voyage_list, getter);
  return v ? v->toString() : QString();
}

xb::table* find_current_voyage(keltrav& app) {
  const std::string key = current_voyage_key(app);
  if (xb::is_blank(key)) return nullptr;
  call_window(app, voyage_list, "find_voy");
  xb::table* t = app.state().areas.find(voyage_alias);
  // Whatever find_voy answers, only the row of the current key is the current voyage.
  if (!t || t->eof() || t->bof() || t->deleted()) return nullptr;
  if (xb::trim_right(t->text("kod_voy")) != xb::trim_right(key)) return nullptr;
  return t;
}

std::optional<QVariant> call_if_offered(keltrav& app, const char* slot, const char* method,
                                        const QVariantList& args) {
  QWidget* w = app.slot(slot);
  if (!w || !offers(w, method, static_cast<int>(args.size()))) return std::nullopt;
  return call_window(app, slot, method, args);
}

bool write_current_voyage(keltrav& app, const char* field, const xb::value& v) {
  xb::table* t = find_current_voyage(app);
  if (!t) return false;
  run& r = app.state();
  try {
    if (!rec_lock(r, voyage_alias)) return false;
    t->put(field, v);
    t->unlock();
    return true;
  } catch (const xb::xbase_error& e) {
    t->unlock();
    msg::current().stop(e.what(), r.prg_name);
    return false;
  }
}

bool delete_keyed_row(keltrav& app, const std::string& name, const char* table, const char* tag,
                      const std::string& key) {
  run& r = app.state();
  if (!msg::current().yes_no("Delete " + name + " ?", "Keltravenor ** Delete **")) return false;
  try {
    own_open rows(r, table);
    if (!rows.is_open()) return true;
    xb::table& t = rows.table();
    t.set_order(tag);
    if (t.seek(xb::value(key)) && t.current_key() == key && rec_lock(r, rows.alias())) {
      t.remove();
      t.unlock();
      d_rec(r, table);
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  return true;
}

void reshow_voyage_grid(keltrav& app) {
  if (QWidget* w = app.slot(voyage_list)) {
    for (list_grid* g : w->findChildren<list_grid*>()) g->refresh();
  }
}

}  // namespace kelt
