#include "reference/reflist.h"

#include "common/run.h"
#include "data/catalogue.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace kelt {

std::string reflist_key(std::string_view id) {
  return xb::upper(xb::left(xb::trim(id), 10));
}

std::string reflist_parent(std::string_view id) {
  const std::string u = xb::upper(xb::trim(id));
  if (u.rfind("V_NTYP", 0) == 0 && u.size() >= 7 && u.find("_ADM") == std::string::npos) {
    return reflist_key(u.substr(0, 7) + "_ADM");
  }
  if (u.rfind("V_NBUDG", 0) == 0 && u.size() > 7) return "V_NBUDG";
  return {};
}

namespace {

// The level stored under exactly this key, 0 when there is no such row.
int stored_level(xb::table& t, const std::string& key) {
  const auto exact = [&] { return xb::trim_right(t.text("kod")) == xb::trim_right(key); };
  if (t.has_tag("KOD")) {
    t.set_order("KOD");
    if (!t.seek(xb::value(key)) || !exact()) return 0;
    return static_cast<int>(t.num("pass"));
  }
  for (t.go_top(); !t.eof(); t.skip()) {
    if (exact()) return static_cast<int>(t.num("pass"));
  }
  return 0;
}

}  // namespace

int reflist_level(run& r, std::string_view id) {
  const std::string key = reflist_key(id);
  const std::string parent = reflist_parent(id);
  xb::table* t = r.areas.find("REFLIST");
  const bool opened = t == nullptr;
  const int selected = r.areas.selected_area();
  std::string alias = "REFLIST";
  if (opened) {
    alias = opn_basa(r, "REFLIST", 0, false, 0, true);
    if (alias.empty()) return 3;
    t = r.areas.find(alias);
  }
  const std::string order = t->order();
  const uint32_t at = t->recno();
  int level = 0;
  try {
    level = stored_level(*t, key);
    if (level == 0 && !parent.empty()) level = stored_level(*t, parent);
  } catch (const xb::xbase_error&) {
    level = 0;
  }
  if (opened) {
    r.areas.close(alias);
    r.areas.select_area(selected);
  } else {
    t->set_order(order);
    t->go(at);
  }
  return level == 0 ? 3 : level;
}

}  // namespace kelt
