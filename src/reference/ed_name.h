#pragma once
// The editor of the small code tables (units, port statuses, days, oil types): the code, upper
// case, and its note.
#include "reference/ed_kls.h"

namespace kelt {

class ed_name : public ed_kls {
  Q_OBJECT
 public:
  ed_name(form_class& host, QWidget* parent = nullptr);

  // The code is wanted.
  bool check_save() override;

  // text1 holds the code (kod).
  txt_ed_kls* note = nullptr;  // name
};

}  // namespace kelt
