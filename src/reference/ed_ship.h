#pragma once
// The editor of a vessel: its particulars, its speeds and consumptions by bunker type, the
// analog vessel whose details a new vessel may take, and its description for the clipboard.
#include <string>

#include "reference/ed_kls.h"

class QPushButton;

namespace kelt {

class edt;
class ref_call;

class ed_ship : public ed_kls {
  Q_OBJECT
 public:
  ed_ship(form_class& host, QWidget* parent = nullptr);

  // The lookups show the stored flag's country, the oil types and the cost's currency.
  void refresh_edit(const std::string& what_do) override;

  // The box bound to a field of m.shipfile (shipname, dwt, cl1 ...); nullptr for none.
  txt_ed_kls* field(const std::string& name) const;

  // text1 holds the vessel's name (shipname); Save wants it.
  txt_ed_kls* analog = nullptr;  // shiptyp
  ref_call* flag = nullptr;
  ref_call* cost_currency = nullptr;  // vescostval
  ref_call* oil1 = nullptr;           // bunktyp1
  ref_call* oil2 = nullptr;           // bunktyp2
  QPushButton* copy_description = nullptr;
  edt* hold_dimensions = nullptr;  // holdh: five lines of 50

 private:
  // Leaving "Analog" after typing in it: the named vessel's details, when the user wants them.
  void analog_left();
  // The description of the vessel as shown onto the clipboard.
  void to_clipboard();
  // A change typed in HoldH goes into holdh, each line in its slice of 50.
  void hold_dimensions_typed();
  ref_call* lookup(const char* id, const char* field);
};

}  // namespace kelt
