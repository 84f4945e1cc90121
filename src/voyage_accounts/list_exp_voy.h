#pragma once
// The expenses of the whole voyage in the voyage expenses window: port, item, date, cash
// account and the amount in the base currency.
#include "voyage_accounts/list_exp.h"

namespace kelt {

class list_exp_voy : public exp_list {
  Q_OBJECT
 public:
  list_exp_voy(keltrav& app, exp_list_host& host, QWidget* parent = nullptr);

  // Asks by the port name; deletes in the postings of the current year, then the voyage's
  // average bunker prices (a bunker posting) and result.
  void delete_row() override;
};

}  // namespace kelt
