#pragma once
// The editor of a port: its name, upper case, and its country through a lookup of countries
// showing the country's name.
#include "reference/ed_kls.h"

namespace kelt {

class ref_call;

class ed_port : public ed_kls {
  Q_OBJECT
 public:
  ed_port(form_class& host, QWidget* parent = nullptr);

  // The lookup shows the name of the stored country.
  void refresh_edit(const std::string& what_do) override;
  // The name is wanted and a country chosen.
  bool check_save() override;

  // text1 holds the port's name (name_port).
  ref_call* country = nullptr;  // kod_cntry
};

}  // namespace kelt
