#pragma once
// The expenses of one port call in the voyage expenses window: item, date, amount and its
// currency, cash account and the amount in the base currency. Its Del serves the fixture
// accounting window's list as well, told apart by the host's window name.
#include "voyage_accounts/list_exp.h"

namespace kelt {

class list_exp_prt : public exp_list {
  Q_OBJECT
 public:
  list_exp_prt(keltrav& app, exp_list_host& host, QWidget* parent = nullptr);

  // In the expenses window always, in the postings of the current year, then the voyage's
  // average bunker prices (a bunker posting) and result; in the fixture accounting window
  // only while it shows the credits or the debts, in the postings of the fixtures' year.
  void delete_row() override;

 protected:
  list_exp_prt(keltrav& app, exp_list_host& host, const std::vector<int>& widths,
               const std::vector<heading>& heads, QWidget* parent);
};

}  // namespace kelt
