#include "voyage_accounts/list_frt_acc.h"

namespace kelt {

list_frt_acc::list_frt_acc(keltrav& app, exp_list_host& host, QWidget* parent)
    : list_exp_prt(app, host, {163, 65, 70, 29, 25, 25, 70, 70},
                   {{"ITEM NAME"},
                    {"DATE"},
                    {"Original Payment", 2},
                    {"ACCOUNT", 3},
                    {"Expens,", 1, true},
                    {"Income,", 1, true}},
                   parent) {}

}  // namespace kelt
