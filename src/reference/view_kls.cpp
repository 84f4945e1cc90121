/*
 * Supplies the settings that view_class needs and the two ways in. A caller uses call and gets the
 * pick back; the registered window goes through the same call but drops the result. Either way
 * init runs case_nkl once the id is resolved and before the table is opened.
 */
#include "reference/view_kls.h"

#include "app/keltrav.h"
#include "app/main_kv.h"

namespace kelt {

view_kls::view_kls(keltrav& app, QWidget* parent) : view_class(app, parent) {}

void view_kls::case_nkl() {
  // The kelt:: prefix is needed: inside this method the plain name would find the method itself.
  desc = kelt::case_nkl(state(), nkl);
  // The base works from its own properties as well as from desc, so a setting added to one has to
  // be copied here.
  nam_bd = desc.nam_bd;
  set_nam_alias(desc.nam_alias);
  set_ord_bd(desc.ord_bd);
  filter = desc.filter;
  year = desc.year;
  fld_code = desc.fld_code;
  fld_name = desc.fld_name;
  app_code = desc.app_code;
  typ_grid = desc.typ_grid;
  nam_edit = desc.nam_edit;
  zag = desc.zag;
  colnumb = desc.colnumb;
  col1_width = desc.col1_width;
  col2_head = desc.col2_head;
  col2_source = desc.col2_source;
  doedit = desc.doedit;
  doadd = desc.doadd;
  dodel = desc.dodel;
}

xb::value view_kls::call(keltrav& app, const xb::value& id, int top, int left,
                         const xb::value& start, bool doselect) {
  view_kls w(app, app.main_window());
  if (!w.init(id, top, left, start, doselect)) return xb::value(std::string());
  // Blocks until the window closes. ret_ot then holds the row picked, or the start row set by
  // findstart.
  w.exec();
  return w.ret_ot;
}

namespace {

const bool registered = [] {
  // Runs during static initialisation, so the name is known before any menu asks for it.
  register_window("view_kls", {[](keltrav& app, const std::string& param) -> QWidget* {
                                 const browser_request q = parse_browser_param(param);
                                 view_kls::call(app, xb::value(q.id), q.top, q.left);
                                 // The browser has already run and closed, so there is no widget
                                 // to hand over.
                                 return nullptr;
                               },
                               true});
  return true;
}();

}  // namespace

}  // namespace kelt
