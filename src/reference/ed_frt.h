#pragma once
// The editor of the base freight rates (FRTRATES): a directed pair of ports, picked from the
// ports with their names kept beside the codes, and the base rate with its addition per tonne
// in the base currency.
#include "reference/ed_kls.h"

namespace kelt {

class ref_call;

class ed_frt : public ed_kls {
  Q_OBJECT
 public:
  ed_frt(form_class& host, QWidget* parent = nullptr);

  // Shows the names of both ports.
  void refresh_edit(const std::string& what_do) override;
  // Both ports given and a base rate.
  bool check_save() override;

  ref_call* load_port;
  ref_call* disch_port;
  txt_ed_kls* frtrate;
  txt_ed_kls* nadb;
};

}  // namespace kelt
