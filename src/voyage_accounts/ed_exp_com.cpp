#include "voyage_accounts/ed_exp_com.h"

#include "voyage_accounts/exp_money.h"

namespace kelt {

ed_exp_com::ed_exp_com(ed_exp& host, QWidget* parent)
    : ed_exp_qty_price(host, parent, "%     ON", "999.99", commission_amount) {}

}  // namespace kelt
