#pragma once
// The editor of a budget line (BUDG_R): its name, its budget section (whose display name it
// keeps beside the letter) and whether the reports show it as one line or many; and the list
// grid of budget lines, by name with the section's name.
#include "reference/ed_kls.h"

namespace kelt {

class ed_combo;

class ed_budg : public ed_kls {
  Q_OBJECT
 public:
  ed_budg(form_class& host, QWidget* parent);
  // Selects the record's section and its one-or-many entry.
  void refresh_edit(const std::string& what_do) override;
  // The name is not empty.
  bool check_save() override;

  ed_combo* section;
  ed_combo* many;
};

}  // namespace kelt
