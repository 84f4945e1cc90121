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
