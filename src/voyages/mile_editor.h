#pragma once
// What the editors of a passage and of a daily report share: a record editor of the working
// year's MILE_VOY keyed from counter "MILE", opened on a row of a kind and parent, with number
// fields whose entry masks allow more digits than their fields hold. Such a value is refused
// where it was typed, with a stop message naming the field, and the value before it is shown
// again; Save refuses any field of the list that does not hold its value (one the editor
// computed too), naming it the same way, and the editor stays open.
#include <QString>
#include <string>
#include <vector>

#include "voyages/voyage_editor.h"

class QGridLayout;

namespace kelt {

class txt;
class txtview;

// "<caption>: <value> does not fit the field <NAME> N(w,d)".
std::string too_wide_text(const std::string& caption, const xb::field_def& f, double value);

class mile_editor : public voyage_editor {
  Q_OBJECT
 public:
  explicit mile_editor(keltrav& app);

  // Whether the value of the record's field fits it; false after a stop message.
  bool fits(const char* field, const std::string& caption) const;
  bool may_save() override;

  // The hours at sea and sheltering (typed), their minutes and days, and the speed (shown).
  txt *hours = nullptr, *hours_st = nullptr;
  txtview *minutes = nullptr, *minutes_st = nullptr, *days_sea = nullptr, *days_shelt = nullptr,
          *speed = nullptr;
  txt* note = nullptr;

 protected:
  // EDIT loads the row of the key; ADD starts a row of the current voyage at the position with
  // the kind and parent. The caption is " << <mode> >>". False when not to be shown.
  bool open_mile(const std::string& mode, const std::string& key, int position,
                 const std::string& kind, const std::string& parent);
  // A typed number field of the record under its entry mask, checked as it is left; left
  // also tells the editor (left_field).
  txt* number_field(const char* field, const char* mask, const std::string& caption);
  // A field that only shows the record's member, under a mask.
  txtview* shown_field(const char* field, const char* mask);
  // A field that shows a value computed by the editor.
  txtview* shown_value(const char* mask);
  // The fields of the hours at sea and sheltering with their minutes and days, and the speed;
  // made where the editor's tab order reaches them.
  void make_time_fields();
  // Those fields in their rows "SEA" and "SHELTERING" under "Hours", "Min" and the days'
  // caption, with "Speed, kn" below.
  QGridLayout* time_grid(const QString& days_caption);
  // Shows the speed and the days of the record's hours.
  void show_time_values();
  // The note, typed.
  txt* note_field();
  // A typed field was left.
  virtual void left_field() {}
  // The fields Save checks, with their captions.
  void check_at_save(const char* field, const std::string& caption);

 private:
  struct checked {
    std::string field, caption;
  };
  std::vector<checked> checked_;
};

}  // namespace kelt
