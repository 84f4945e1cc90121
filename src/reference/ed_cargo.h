#pragma once
// The editor of cargoes and BSS types: the classifier's name field (name_cargo, or name, which
// is also the BSS type's code), upper case.
#include "reference/ed_kls.h"

namespace kelt {

class ed_cargo : public ed_kls {
  Q_OBJECT
 public:
  ed_cargo(form_class& host, QWidget* parent = nullptr);

  // The name is wanted.
  bool check_save() override;
};

}  // namespace kelt
