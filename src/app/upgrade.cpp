// The classifier upgrades of every start: tables written by older versions get the fields of
// the present structure. The target definitions and the Transit row come from the table
// declarations.
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/keltrav.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/structure_upgrade.h"
#include "data/tables.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// The declared first row of the table whose field holds the text.
const xb::row_values& declared_row(std::string_view table, std::string_view field,
                                   std::string_view text) {
  if (const table_decl* t = find_table(table)) {
    for (const xb::row_values& row : t->first_rows) {
      for (const auto& [name, v] : row) {
        // The kind is tested before as_text, so a first row may hold values of other kinds beside
        // its text ones.
        if (name == field && v.kind() == xb::vkind::text && v.as_text() == text) return row;
      }
    }
  }
  // Reached when the declarations lack the table or the row: a mistake in the program, not in the
  // user's data.
  throw std::logic_error("no declared first row " + std::string(text) + " of " +
                         std::string(table));
}

// conprt1 stands for the whole set: its width alone is tested, and then all six fields are put
// again.
constexpr const char* bunker_fields[] = {"conprt1", "conprt2", "cb1", "cb2", "cl1", "cl2"};

}  // namespace

// The order matters for VESSEL: grt and nrt are added before the field widths are read. In a step
// that puts several fields, the test of one field decides for all of them.
void keltrav::upgrade_tables() {
  run& r = run_;
  upgrade_table(
      r, "ACCOUNTS", [](xb::table& t) { return !has_type(t, "isclosed", xb::ftype::logical); },
      [](xb::table& t) { put_field(t, "ACCOUNTS", "isclosed"); });

  upgrade_table(
      r, "MTYP", [](xb::table& t) { return !has_type(t, "acc_namer", xb::ftype::character); },
      [](xb::table& t) {
        put_field(t, "MTYP", "acc_namer");
        put_field(t, "MTYP", "acc_name");
      });
  upgrade_table(
      r, "MTYP", [](xb::table& t) { return !has_type(t, "isclosed", xb::ftype::logical); },
      [](xb::table& t) { put_field(t, "MTYP", "isclosed"); });

  upgrade_table(
      r, "VESSEL", [](xb::table& t) { return !has_type(t, "grt", xb::ftype::numeric); },
      [](xb::table& t) {
        put_field(t, "VESSEL", "grt");
        put_field(t, "VESSEL", "nrt");
      });
  // Both width tests read the field list once, after the test above.
  bool bunker_old = false;
  bool grt_old = false;
  // t lives only inside this block, so it is gone before the upgrades below work on VESSEL; the
  // two flags carry the findings out.
  try {
    own_open t(r, "VESSEL");
    if (t.is_open()) {
      const xb::field_def* c = field_of(t.table(), "conprt1");
      const xb::field_def* g = field_of(t.table(), "grt");
      // A missing field leaves its flag false. Any difference counts, narrower or wider: conprt1
      // stored 5 wide against a declared 6 would set bunker_old.
      bunker_old = c && c->width != declared_field("VESSEL", "conprt1").width;
      grt_old = g && g->width != declared_field("VESSEL", "grt").width;
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  // The decision was made from the field list above, so the test handed over just answers true.
  if (bunker_old) {
    upgrade_table(
        r, "VESSEL", [](xb::table&) { return true; },
        [](xb::table& t) {
          for (const char* f : bunker_fields) put_field(t, "VESSEL", f);
        },
        {.wait = "UPGRADE BUNKER CONSUMPTION"});
  }
  if (grt_old) {
    upgrade_table(
        r, "VESSEL", [](xb::table&) { return true; },
        [](xb::table& t) {
          put_field(t, "VESSEL", "grt");
          put_field(t, "VESSEL", "nrt");
        },
        {.wait = "UPGRADE GRT"});
  }

  try {
    own_open t(r, "K_STAT");
    if (t.is_open() &&
        !t.table().locate([](const xb::table& k) { return xb::xeq(k.text("kod"), "T"); })) {
      // Without both the new record and its lock nothing is put; kod "T" is then still absent, and
      // the next start tries again.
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
