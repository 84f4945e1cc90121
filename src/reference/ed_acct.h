#pragma once
// The editor of a cash or bank account (ACCOUNTS): its id, currency, the company holding it
// (whose name is kept beside its key), a note and the mark that hides it from the lookups.
#include "reference/ed_kls.h"

namespace kelt {

class ed_check;
class ref_call;

class ed_acct : public ed_kls {
  Q_OBJECT
 public:
  ed_acct(form_class& host, QWidget* parent);
  // Shows the names of the chosen currency and company, and the hide mark.
  void refresh_edit(const std::string& what_do) override;
  // Id, currency and company given.
  bool check_save() override;

  ref_call* currency;
  ref_call* company;
  txt_ed_kls* note;
  ed_check* hide;
};

}  // namespace kelt
