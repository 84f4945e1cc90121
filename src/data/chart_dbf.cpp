/*
 * Borrows a year table and gives it back as found. Opening notes the order and position of a table
 * already open under the name, and the alias opn_basa returns later tells closing whether to shut
 * the table or restore it.
 */
#include "data/chart_dbf.h"

#include "data/catalogue.h"
#include "data/locks.h"
#include "platform/xbase/env.h"
#include "platform/xbase/text.h"

namespace kelt {

bool chart_dbf::open_db() {
  opened_ = false;
  const table_decl* t = catalogue_entry_for(nam_bd);
  if (!t) return false;
  const std::string path = table_path(r_, *t, nam_bd, c_year);
  // Checked first because opn_basa would make a missing file or ask the user about it.
  if (!r_.env().resolve_case(path)) return false;

  bool was = false;
  std::string order, recno;
  if (xb::table* open = r_.areas.find(nam_bd)) {
    was = true;
    order = open->order();
    recno = cnrec(r_, nam_bd);
  }
  const std::string alias = opn_basa(r_, nam_bd, 0, false, 0, true, c_year);
  if (alias.empty()) return false;

  // Fields change only from here, so a failed open leaves them alone.
  wasopen = was;
  old_order = order;
  old_recno = recno;
  nam_alias = alias;
  opened_ = true;
  xb::table& table = r_.areas.get(nam_alias);
  // With another year's file open, the alias is "W12", say, and old_order describes that other
  // table, so the order is set regardless.
  if (!(xb::upper(nam_alias) == xb::upper(nam_bd) && xb::upper(old_order) == xb::upper(new_order)))
    table.set_order(new_order);
  return true;
}

void chart_dbf::close_db() {
  if (!opened_) return;
  opened_ = false;
  if (xb::upper(nam_alias) != xb::upper(nam_bd) || !wasopen) {
    r_.areas.close(nam_alias);
    return;
  }
  xb::table* t = r_.areas.find(nam_alias);
  if (!t) return;
  if (xb::upper(new_order) != xb::upper(old_order)) t->set_order(old_order);
  const std::string_view at = xb::trim(old_recno);
  if (at == "TOP") {
    t->go_top();
  } else if (at == "BOTTOM") {
    t->go_bottom();
  } else if (!at.empty()) {
    t->go(static_cast<uint32_t>(std::stoul(std::string(at))));
  }
}

}  // namespace kelt
