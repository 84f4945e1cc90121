#pragma once
// The bunker panel: tonnes at a price per tonne give the posting's amount.
#include "voyage_accounts/ed_exp_panel.h"

namespace kelt {

class ed_exp_bunk : public ed_exp_qty_price {
  Q_OBJECT
 public:
  ed_exp_bunk(ed_exp& host, QWidget* parent);
};

}  // namespace kelt
