#include "voyage_accounts/list_exp_prt.h"

#include "app/keltrav.h"
#include "common/run.h"
#include "data/postings.h"

namespace kelt {

list_exp_prt::list_exp_prt(keltrav& app, exp_list_host& host, QWidget* parent)
    : list_exp_prt(app, host, {142, 68, 74, 30, 30},
                   {{"ITEM NAME"}, {"DATE"}, {"ORIGINAL"}, {"CUR"}, {"ACC"}, {"Amount,", 1, true}},
                   parent) {}

list_exp_prt::list_exp_prt(keltrav& app, exp_list_host& host, const std::vector<int>& widths,
                           const std::vector<heading>& heads, QWidget* parent)
    : exp_list(app, host, widths, heads, parent) {}

void list_exp_prt::delete_row() {
  const QString name = host().window_name().toUpper();
  const bool expenses = name.contains(QLatin1String("EXPENS"));
  run& r = app_.state();
  std::string year;
  if (expenses) {
    year = r.cur_year;
  } else if (name.contains(QLatin1String("FIXTACC")) &&
             (shows(posting::section::payments_in) || shows(posting::section::payments_out))) {
    year = r.cur_year_fixt;
  } else {
    return;
  }
  // Owners' and commission rows keep their five leading blanks in the question.
  QString item = selected_column1();
  while (item.endsWith(QLatin1Char(' '))) item.chop(1);
  if (!ask_and_delete(item, year)) return;
  if (expenses) recompute_voyage(shows(posting::section::bunker));
}

}  // namespace kelt
