#pragma once
// The editor of the laytime terms (TERMS): the code and name of a term and its excluded weekly
// period, from a day and hour to a day and hour; Save refuses a period the multiplier cannot
// be computed for, and writes the multiplier into the saved row.
#include "reference/ed_kls.h"

namespace kelt {

class ref_call;

class ed_terms : public ed_kls {
  Q_OBJECT
 public:
  ed_terms(form_class& host, QWidget* parent = nullptr);

  // Shows both day codes.
  void refresh_edit(const std::string& what_do) override;
  // A code, and both days given or neither.
  bool check_save() override;
  // A period of a week or more, or an hour outside the day, is refused with a stop message.
  bool may_save() override;
  // mult of the saved row, from its period.
  void addreplace() override;

  txt_ed_kls* kod;
  txt_ed_kls* name;
  ref_call* day_from;
  txt_ed_kls* hour_from;
  ref_call* day_to;
  txt_ed_kls* hour_to;

 private:
  // After a pick of the From day: without it the To day and both hours are cleared and off.
  void follow_day_from();
};

}  // namespace kelt
