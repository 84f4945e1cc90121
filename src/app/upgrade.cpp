// The classifier upgrades of every start: tables written by older versions get the fields of
// the present structure. The target definitions and the Transit row come from the table
// declarations.
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/keltrav.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/tables.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

xb::field_def declared(std::string_view table, std::string_view field) {
  const table_decl* t = find_table(table);
  const int i = t ? t->fields.find(field) : -1;
  if (i < 0) throw std::logic_error("no declared field " + std::string(field));
  return t->fields[i];
}

// The declared first row of the table whose field holds the text.
const xb::row_values& declared_row(std::string_view table, std::string_view field,
                                   std::string_view text) {
  if (const table_decl* t = find_table(table)) {
    for (const xb::row_values& row : t->first_rows) {
      for (const auto& [name, v] : row) {
        if (name == field && v.kind() == xb::vkind::text && v.as_text() == text) return row;
      }
    }
  }
  throw std::logic_error("no declared first row " + std::string(text) + " of " +
                         std::string(table));
}

const xb::field_def* field_of(const xb::table& t, std::string_view name) {
  const int i = t.fields().find(name);
  return i < 0 ? nullptr : &t.fields()[i];
}

bool has_type(const xb::table& t, std::string_view name, xb::ftype type) {
  const xb::field_def* f = field_of(t, name);
  return f && f->type == type;
}

// Adds the declared field, or changes the one of that name to it.
void put_field(xb::table& t, std::string_view table, std::string_view field) {
  const xb::field_def def = declared(table, field);
  if (field_of(t, field)) {
    t.alter_field(field, def);
  } else {
    t.add_field(def);
  }
}

// Runs one test: when old(table) holds for the shared table, reopens it exclusively and
// alters it, with the wait message shown meanwhile when there is one.
template <class Test, class Alter>
void upgrade(run& r, std::string_view name, Test old, Alter alter, const char* wait = nullptr) {
  try {
    {
      own_open t(r, name);
      if (!t.is_open() || !old(t.table())) return;
    }
    own_open t(r, name, {.exclusive = true});
    if (!t.is_open()) return;
    if (wait) msg::current().wait(wait, msg::wait_mode::nowait);
    try {
      alter(t.table());
    } catch (...) {
      if (wait) msg::current().clear_wait();
      throw;
    }
    if (wait) msg::current().clear_wait();
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
}

constexpr const char* bunker_fields[] = {"conprt1", "conprt2", "cb1", "cb2", "cl1", "cl2"};

}  // namespace

void keltrav::upgrade_tables() {
  run& r = run_;
  upgrade(
      r, "ACCOUNTS", [](xb::table& t) { return !has_type(t, "isclosed", xb::ftype::logical); },
      [](xb::table& t) { put_field(t, "ACCOUNTS", "isclosed"); });

  upgrade(
      r, "MTYP", [](xb::table& t) { return !has_type(t, "acc_namer", xb::ftype::character); },
      [](xb::table& t) {
        put_field(t, "MTYP", "acc_namer");
        put_field(t, "MTYP", "acc_name");
      });
  upgrade(
      r, "MTYP", [](xb::table& t) { return !has_type(t, "isclosed", xb::ftype::logical); },
      [](xb::table& t) { put_field(t, "MTYP", "isclosed"); });

  upgrade(
      r, "VESSEL", [](xb::table& t) { return !has_type(t, "grt", xb::ftype::numeric); },
      [](xb::table& t) {
        put_field(t, "VESSEL", "grt");
        put_field(t, "VESSEL", "nrt");
      });
  // Both width tests read the field list once, after the test above.
  bool bunker_old = false;
  bool grt_old = false;
  try {
    own_open t(r, "VESSEL");
    if (t.is_open()) {
      const xb::field_def* c = field_of(t.table(), "conprt1");
      const xb::field_def* g = field_of(t.table(), "grt");
      bunker_old = c && c->width != declared("VESSEL", "conprt1").width;
      grt_old = g && g->width != declared("VESSEL", "grt").width;
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  if (bunker_old) {
    upgrade(
        r, "VESSEL", [](xb::table&) { return true; },
        [](xb::table& t) {
          for (const char* f : bunker_fields) put_field(t, "VESSEL", f);
        },
        "UPGRADE BUNKER CONSUMPTION");
  }
  if (grt_old) {
    upgrade(
        r, "VESSEL", [](xb::table&) { return true; },
        [](xb::table& t) {
          put_field(t, "VESSEL", "grt");
          put_field(t, "VESSEL", "nrt");
        },
        "UPGRADE GRT");
  }

  try {
    own_open t(r, "K_STAT");
    if (t.is_open() &&
        !t.table().locate([](const xb::table& k) { return xb::xeq(k.text("kod"), "T"); })) {
      if (add_rec(r, t.alias()) && rec_lock(r, t.alias())) {
        for (const auto& [field, v] : declared_row("K_STAT", "kod", "T")) t.table().put(field, v);
        t.table().unlock();
      }
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
}

}  // namespace kelt
