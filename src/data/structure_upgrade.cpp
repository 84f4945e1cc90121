/*
 * Alters tables to match their declared fields in two openings: a shared one to test the
 * structure, then an exclusive one for the change. upgrade_table runs both steps as functions from
 * its caller, which can build them from field_of, has_type and put_field.
 */
#include "data/structure_upgrade.h"

#include <stdexcept>
#include <string>

#include "data/own_open.h"
#include "data/tables.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"

namespace kelt {

xb::field_def declared_field(std::string_view table, std::string_view field) {
  const table_decl* t = find_table(table);
  const int i = t ? t->fields.find(field) : -1;
  if (i < 0) {
    throw std::logic_error("no declared field " + std::string(field) + " of " + std::string(table));
  }
  return t->fields[i];
}

const xb::field_def* field_of(const xb::table& t, std::string_view name) {
  const int i = t.fields().find(name);
  // Points into the table's own field list, so do not use it after the table is altered or closed.
  return i < 0 ? nullptr : &t.fields()[i];
}

bool has_type(const xb::table& t, std::string_view name, xb::ftype type) {
  const xb::field_def* f = field_of(t, name);
  return f && f->type == type;
}

void put_field(xb::table& t, std::string_view table, std::string_view field) {
  const xb::field_def def = declared_field(table, field);
  if (field_of(t, field)) {
    t.alter_field(field, def);
  } else {
    t.add_field(def);
  }
}

bool upgrade_table(run& r, std::string_view name, const std::function<bool(xb::table&)>& old,
                   const std::function<void(xb::table&)>& alter, const upgrade_options& o) {
  try {
    {
      // The inner scope ends this shared opening before the exclusive one, which it would
      // otherwise block.
      own_open t(r, name, {.year = o.year});
      if (!t.is_open() || !old(t.table())) return false;
    }
    own_open t(r, name, {.year = o.year, .exclusive = true});
    if (!t.is_open()) return false;
    if (o.wait) msg::current().wait(o.wait, msg::wait_mode::nowait);
    // Takes the wait message down whatever is thrown. Engine errors then reach the outer handler;
    // others, such as declared_field's logic_error, go on to the caller.
    try {
      alter(t.table());
    } catch (...) {
      if (o.wait) msg::current().clear_wait();
      throw;
    }
    if (o.wait) msg::current().clear_wait();
    return true;
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
    return false;
  }
}

}  // namespace kelt
