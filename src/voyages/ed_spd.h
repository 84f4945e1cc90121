#pragma once
// The editor of one daily report of a passage: its date (stored as that day at 00:00), the
// distance and hours of the day, the bunker on board and the consumption per day, both typed.
// Speed and days follow each distance or hours field as it is left.
#include <QString>
#include <memory>
#include <string>

#include "voyages/mile_editor.h"

namespace kelt {

class ed_spd : public mile_editor {
  Q_OBJECT
 public:
  // mode "ADD" or "EDIT", key of the report for EDIT, the position of a new one, its kind
  // ("D") and parent (the passage's key); the bunker type names caption the bunker columns.
  ed_spd(keltrav& app, const std::string& mode, const std::string& key, int position,
         const std::string& kind, const std::string& parent, const QString& bunktyp1,
         const QString& bunktyp2);

  bool ready() const { return ready_; }
  static std::string run(keltrav& app, const std::string& mode, const std::string& key,
                         int position, const std::string& kind, const std::string& parent,
                         const QString& bunktyp1, const QString& bunktyp2);

  void show_values();
  // The date is written into m_arriv before every check and write.
  bool may_save() override;

  txt *date, *miles, *bun1, *bun2, *cons1, *cons2;

 protected:
  void left_field() override { show_values(); }

 private:
  void take_date();

  // The date as it is edited, a record of its own so the field applies the century rule.
  std::shared_ptr<xb::record> day_;
  bool ready_ = false;
};

}  // namespace kelt
