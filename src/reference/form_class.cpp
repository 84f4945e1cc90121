#include "reference/form_class.h"

#include "app/keltrav.h"
#include "common/run.h"
#include "data/catalogue.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "ui/record_objects.h"

namespace kelt {

form_class::form_class(keltrav& app, QWidget* parent) : QDialog(parent), app_(app) {}

form_class::~form_class() {
  close_dbf();
}

run& form_class::state() const {
  return app_.state();
}

std::string form_class::nam_alias() const {
  if (!opened_alias_.empty()) return opened_alias_;
  return nam_alias_.empty() ? nam_bd : nam_alias_;
}

xb::table* form_class::table() const {
  return opened_alias_.empty() ? nullptr : state().areas.find(opened_alias_);
}

bool form_class::open_dbf() {
  close_dbf();
  if (nam_bd.empty()) return false;
  run& r = state();
  // A table already open under the alias on the same file (a lookup's host keeps it open) is
  // borrowed: its order, filter and position come back at close_dbf.
  std::string wanted = nam_alias_;
  if (wanted.empty()) {
    const table_decl* d = catalogue_entry_for(nam_bd);
    wanted = d && d->entry && !d->entry->alias.empty() ? d->entry->alias : nam_bd;
  }
  const std::string path = opn_basa(r, "?" + nam_bd, 0, false, 0, true, year);
  xb::table* open = r.areas.find(wanted);
  if (open && r.areas.area_of_file(path) == r.areas.area_of(wanted)) {
    opened_alias_ = r.areas.alias_of(r.areas.area_of(wanted));
  } else {
    open = nullptr;
  }
  if (open) {
    borrowed_ = true;
    kept_order_ = open->order();
    kept_filter_ = open->filter();
    kept_recno_ = open->recno();
  } else {
    // The catalogue's open zeroes a code-page mark and opens again, showing "CPZERO <file>".
    const std::string alias = opn_basa(r, nam_bd, 0, false, 0, true, year, nam_alias_);
    if (alias.empty()) return false;
    opened_alias_ = alias;
    borrowed_ = false;
  }
  const std::string alias = opened_alias_;
  xb::table* t = r.areas.find(alias);
  try {
    t->set_order(ord_bd_);
    t->set_filter(filter);
    t->go_top();
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), "Keltravenor");
  }
  r.areas.select(alias);
  // A record object of the alias made before (a lookup's browser over its own classifier's
  // editor) comes back when this window closes the table.
  earlier_rec_ = record_objects::of(app_).find(alias);
  rec_ = record_objects::of(app_).declare(alias, t->scatter());
  return true;
}

void form_class::close_dbf() {
  if (opened_alias_.empty()) return;
  record_objects::of(app_).release(opened_alias_, rec_);
  record_objects::of(app_).reinstate(opened_alias_, std::move(earlier_rec_));
  earlier_rec_.reset();
  rec_.reset();
  if (xb::table* t = state().areas.find(opened_alias_)) {
    if (borrowed_) {
      try {
        t->set_filter(kept_filter_);
        t->set_order(kept_order_);
        t->go(kept_recno_);
      } catch (const xb::xbase_error&) {
      }
    } else {
      state().areas.close(opened_alias_);
    }
  }
  opened_alias_.clear();
}

}  // namespace kelt
