#pragma once
// What the record editors of a voyage's port calls and periods share: a table editor of the
// working year keyed by its counter, the voyage they belong to, and the days between two of
// their date-times, shown read-only and recomputed whenever either time is left.
#include <QString>
#include <string>

#include "ui/edit_form.h"

class QFormLayout;

namespace kelt {

class ref_call;
class txt;
class txtview;

class voyage_editor : public edit_form {
  Q_OBJECT
 public:
  // Over the table (its catalogue name and alias), found again by the tag, a new row taking
  // its key from the counter into key_field.
  voyage_editor(keltrav& app, const char* table, const char* tag, const char* counter,
                const char* key_field);
  ~voyage_editor() override;

  // The days between the two times: minus_d with 3 decimals when both are set, else 0.
  double days() const;
  txt* from_field() const { return from_; }
  txt* till_field() const { return till_; }
  txtview* days_field() const { return days_; }

 protected:
  // Makes the record object; EDIT loads the row of the key (false when the table could not be
  // opened or, for EDIT, the row is gone), ADD starts blank with kod_voy of the current voyage.
  bool open_record(const std::string& mode, const std::string& key);
  QFormLayout* form() const { return form_; }
  ref_call* lookup(const QString& label, const char* id, const char* field);
  txt* time_field(const QString& label, const char* field);
  // The days field; call after both time fields were placed.
  void place_days(const QString& label);
  void show_days();

 private:
  QFormLayout* form_;
  txt* from_ = nullptr;
  txt* till_ = nullptr;
  txtview* days_ = nullptr;
  std::string from_name_, till_name_;
  bool opened_table_ = false;
};

}  // namespace kelt
