#pragma once
// The period panel of a separate vessel payment: payable for a number of days, till a date.
#include "voyage_accounts/ed_exp_panel.h"

namespace kelt {

class txtview;

class ed_exp_sep : public ed_exp_panel {
  Q_OBJECT
 public:
  ed_exp_sep(ed_exp& host, QWidget* parent);
  // "Till": the posting's date plus the days.
  void refresh_edit() override;

  txt* txtqty;
  txtview* txttill;
};

}  // namespace kelt
