#pragma once
// The editor of one passage of the current voyage: its departure and arrival picked from the
// voyage's port calls (with the previous voyage's last call or the commencement before them,
// and the next voyage after them), the distances, the hours at sea and sheltering, and the
// bunker used, which the vessel's port rating splits into a sheltering and a sea part to give
// the consumption per day at sea. Shown values follow each distance, hours or bunker field
// as it is left.
#include <QString>
#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "voyages/mile_editor.h"

class QListWidget;

namespace kelt {

class ed_speed : public mile_editor {
  Q_OBJECT
 public:
  // mode "ADD" or "EDIT", key of the passage for EDIT, the position of a new one, its kind
  // ("P") and parent (four blanks); the vessel's bunker type names caption the bunker columns.
  ed_speed(keltrav& app, const std::string& mode, const std::string& key, int position,
           const std::string& kind, const std::string& parent, const QString& bunktyp1,
           const QString& bunktyp2);

  bool ready() const { return ready_; }
  // Runs the editor; the key of the saved passage, or "" when cancelled or not shown.
  static std::string run(keltrav& app, const std::string& mode, const std::string& key,
                         int position, const std::string& kind, const std::string& parent,
                         const QString& bunktyp1, const QString& bunktyp2);

  // One entry of a point list.
  struct point {
    QString name;
    std::string code;
    xb::datetime at;
  };
  const std::vector<point>& from_points() const { return from_points_; }
  const std::vector<point>& to_points() const { return to_points_; }

  // Recomputes the shown values (step of every left field).
  void show_values();

  QListWidget* from_list;
  QListWidget* to_list;
  txtview *depart, *arriv, *elapsed;
  txt *miles, *miles_t, *bun1, *bun2;
  txtview *shelt_bun1, *shelt_bun2, *sea_bun1, *sea_bun2;
  txtview *cons1, *cons2, *consp1, *consp2;

 protected:
  void left_field() override { show_values(); }

 private:
  void build_points();
  void take_port_rating();
  void pick_from(int row);
  void pick_to(int row, bool by_double_click);
  void propose_distance();

  std::vector<point> from_points_, to_points_;
  bool ready_ = false;
  bool filling_ = false;
};

}  // namespace kelt
