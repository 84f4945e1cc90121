#pragma once
// The editor of a country row of KLASVAL, with the currency it names (the countries' and the
// currencies' browsers edit the same whole row); every field upper case.
#include "reference/ed_kls.h"

namespace kelt {

class ed_stran : public ed_kls {
  Q_OBJECT
 public:
  ed_stran(form_class& host, QWidget* parent = nullptr);

  // The country code and the country name are wanted.
  bool check_save() override;

  // text1 holds the country code (kod_count).
  txt_ed_kls* currency_code = nullptr;  // kod_val
  txt_ed_kls* country_name = nullptr;   // name_count
  txt_ed_kls* currency_name = nullptr;  // val_engnam
};

}  // namespace kelt
