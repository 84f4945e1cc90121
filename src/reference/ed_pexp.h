#pragma once
// The port-expense databank of a year (PEXP<yyyy>): its editor, which corrects and adds the net
// port disbursements of a port call, and its list grid, which the browser shows with the year
// picker above it.
#include "reference/ed_kls.h"
#include "reference/grid_kls.h"

namespace kelt {

class ref_call;

class ed_pexp : public ed_kls {
  Q_OBJECT
 public:
  ed_pexp(form_class& host, QWidget* parent = nullptr);

  // Shows the port and cargo names as stored and the names of the vessel and the unit.
  void refresh_edit(const std::string& what_do) override;
  // Port and vessel given, and the net disbursements.
  bool check_save() override;

  ref_call* port;
  ref_call* vessel;
  ref_call* cargo;
  txt_ed_kls* qty;
  ref_call* unit;
  txt_ed_kls* amount;
  txt_ed_kls* fixture;
  txt_ed_kls* arrival;
};

// The databank's list with the columns of its id (port, vessel, cargo, quantity, unit, net
// disbursements, fixture number and arrival date); read only, the columns movable and
// resizable, letters finding a port.
class grid_da : public grid_kls {
  Q_OBJECT
 public:
  grid_da(run& r, grid_host& host, const kls_desc& d, QWidget* parent = nullptr);
};

}  // namespace kelt
