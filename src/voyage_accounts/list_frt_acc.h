#pragma once
// The account rows of a fixture in the fixture accounting window: item, date, the original
// payment, the account with its currency and amount, and the base-currency amount as expense
// or income. Keys and mouse as the port call's expenses.
#include "voyage_accounts/list_exp_prt.h"

namespace kelt {

class list_frt_acc : public list_exp_prt {
  Q_OBJECT
 public:
  list_frt_acc(keltrav& app, exp_list_host& host, QWidget* parent = nullptr);
};

}  // namespace kelt
