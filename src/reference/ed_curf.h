#pragma once
// The editor of a rate of exchange fixed for one fixture (CURVFIX): the currency, the fixture
// book's year, the fixture number and the value of one unit in the base currency.
#include "reference/ed_kls.h"

namespace kelt {

class ref_call;

class ed_curf : public ed_kls {
  Q_OBJECT
 public:
  ed_curf(form_class& host, QWidget* parent);
  // Shows the record's currency code (blank on ADD).
  void refresh_edit(const std::string& what_do) override;
  // Year, fixture number and currency given, the rate not zero.
  bool check_save() override;

  ref_call* currency;
  txt_ed_kls* year;
  txt_ed_kls* fixture;
  txt_ed_kls* rate;
};

}  // namespace kelt
