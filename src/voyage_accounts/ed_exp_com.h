#pragma once
// The commission panel: a percentage of a base amount gives the posting's amount.
#include "voyage_accounts/ed_exp_panel.h"

namespace kelt {

class ed_exp_com : public ed_exp_qty_price {
  Q_OBJECT
 public:
  ed_exp_com(ed_exp& host, QWidget* parent);
};

}  // namespace kelt
