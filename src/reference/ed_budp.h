#pragma once
// The editor of a budget section (RAZD_BUD): its default name, shown only, and the user's name
// that the reports show in its place from the next start.
#include "reference/ed_kls.h"

namespace kelt {

class txtview;

class ed_budp : public ed_kls {
  Q_OBJECT
 public:
  ed_budp(form_class& host, QWidget* parent);
  // The default name is not empty.
  bool check_save() override;

  txtview* default_name;
};

}  // namespace kelt
