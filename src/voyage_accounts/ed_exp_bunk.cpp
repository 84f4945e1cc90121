#include "voyage_accounts/ed_exp_bunk.h"

#include "voyage_accounts/exp_money.h"

namespace kelt {

ed_exp_bunk::ed_exp_bunk(ed_exp& host, QWidget* parent)
    : ed_exp_qty_price(host, parent, "mt        Per", nullptr, bunker_amount) {}

}  // namespace kelt
