#pragma once
// The editor of a company: name (upper case), town, country through a lookup of countries,
// phones, and the three memo texts address, executives and note, which the record object does
// not carry: they are shown from the row and written into the saved row by addreplace.
#include "reference/ed_kls.h"

namespace kelt {

class edt;
class ref_call;

class ed_comp : public ed_kls {
  Q_OBJECT
 public:
  ed_comp(form_class& host, QWidget* parent = nullptr);

  // The country's name, and the memo texts of the current row ("EDIT") or none ("ADD").
  void refresh_edit(const std::string& what_do) override;
  // The name is wanted and a country chosen.
  bool check_save() override;
  // The memo texts into the saved row.
  void addreplace() override;

  // text1 holds the company's name (name).
  txt_ed_kls* town = nullptr;
  ref_call* country = nullptr;
  txt_ed_kls* phones = nullptr;  // phone1_f
  edt* address = nullptr;
  edt* executives = nullptr;  // exec1_f
  edt* note = nullptr;        // note_f
};

}  // namespace kelt
