#pragma once
// The editor of the fixed rate differentials (ROTTERDM): a period and the eight coefficients
// of a discharge at Rotterdam, for crude oil (or crude and products) and for products.
#include <array>

#include "reference/ed_kls.h"

namespace kelt {

class ed_rott : public ed_kls {
  Q_OBJECT
 public:
  ed_rott(form_class& host, QWidget* parent = nullptr);

  // A new period starts with the default coefficients and blank dates.
  void refresh_edit(const std::string& what_do) override;
  // Both dates given.
  bool check_save() override;

  txt_ed_kls* dfrom;
  txt_ed_kls* dto;
  // c1729, c149, c067, c048, c133, c088, c028, c045, in the order of the record.
  std::array<txt_ed_kls*, 8> coefficients{};
};

}  // namespace kelt
