#pragma once
// The editor of a rate of exchange from a date (CURVAL): the currency, the date from which the
// rate holds and the value of one unit in the base currency.
#include "reference/ed_kls.h"

namespace kelt {

class ref_call;

class ed_curv : public ed_kls {
  Q_OBJECT
 public:
  ed_curv(form_class& host, QWidget* parent);
  // Shows the record's currency code (blank on ADD).
  void refresh_edit(const std::string& what_do) override;
  // The date given, the rate not zero, the currency chosen.
  bool check_save() override;

  ref_call* currency;
  txt_ed_kls* date;
  txt_ed_kls* rate;
};

}  // namespace kelt
