#pragma once
// The editor of an item type of postings (MTYP): its name, its budget line (only lines of the
// budget sections its section offers), the codes a posting copies when the item is picked
// (kind, side, detail, final-statement item) from the choices of the browser's section, and
// the hide mark when closed items are hidden.
#include "reference/ed_kls.h"

namespace kelt {

class ed_check;
class ed_combo;
class ref_call;

class ed_mtyp : public ed_kls {
  Q_OBJECT
 public:
  ed_mtyp(form_class& host, QWidget* parent);
  // Shows the budget line's name and selects each list's entry of the record's code.
  void refresh_edit(const std::string& what_do) override;
  // The name is not empty.
  bool check_save() override;
  // An item saved without section letters takes the browser's section.
  void addreplace() override;

  ref_call* budget;
  ed_combo* kind;    // typ_frei
  ed_combo* side;    // own_exp
  ed_combo* detail;  // kuda
  ed_combo* hire;    // ini_hire
  ed_check* hide;

 private:
  char section_ = ' ';  // the browser's section letter; blank for every section
};

}  // namespace kelt
