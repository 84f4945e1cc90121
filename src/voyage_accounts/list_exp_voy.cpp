#include "voyage_accounts/list_exp_voy.h"

#include "app/keltrav.h"
#include "common/run.h"
#include "data/postings.h"

namespace kelt {

list_exp_voy::list_exp_voy(keltrav& app, exp_list_host& host, QWidget* parent)
    : exp_list(app, host, {120, 120, 74, 30},
               {{"PORT Name"}, {"ITEM Name"}, {"DATE"}, {"ACC"}, {"Amount,", 1, true}}, parent) {}

void list_exp_voy::delete_row() {
  if (!ask_and_delete(selected_column1().trimmed(), app_.state().cur_year)) return;
  recompute_voyage(shows(posting::section::bunker));
}

}  // namespace kelt
