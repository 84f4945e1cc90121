#pragma once
// What the sea and the river distance windows share: the port list, a route built from it
// with the legs between its ports and their totals, the stored distance of a leg typed and
// saved, and the distances stored from one port. The sea window (distanc) sums miles, the
// river window (dist_riv) the hours under way and of sheltering.
#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/keltrav.h"
#include "reference/disp12.h"
#include "reference/dist_route.h"
#include "reference/form_class.h"
#include "reference/grid_kls.h"

class QCheckBox;
class QEvent;
class QLineEdit;
class QObject;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelt {

// A list window on PORTS in the order of the port names; modal and on top, it holds the main
// window's guard from init to its end and sits in the slot of its name meanwhile.
class dist_form : public form_class {
  Q_OBJECT
 public:
  enum class kind { sea, river };
  dist_form(keltrav& app, QWidget* parent, kind k, const char* slot_name);
  dist_form(const dist_form&) = delete;
  dist_form& operator=(const dist_form&) = delete;
  ~dist_form() override;

  // Makes the work table, opens the ports, takes the guard and puts the window into its slot;
  // false when the window is not to be shown (the user has been told why).
  bool init(std::string_view mode);
  // Runs a window made with new to its end, modal, in its slot, and deletes it; false when
  // its init refused.
  static bool run_in_slot(dist_form* w, std::string_view mode);

  // Enter or a double click in the port list: the current port is appended to the route.
  void init_pic() override;

  // Every leg of the route again, and the totals.
  Q_INVOKABLE void calk_route();
  // The distances stored from the selected route row's port into the distance list.
  Q_INVOKABLE void disp_group();

  grid_kls* port_list() const { return ports_grid_; }
  QTreeWidget* route() const { return route_; }
  QLineEdit* from_field() const { return from_; }
  QLineEdit* to_field() const { return to_; }
  QLineEdit* port_field() const { return port_name_; }
  // "Miles", or "Hrs in Sea" and "Hrs Shelt" on the river.
  QLineEdit* value_field(int n = 0) const { return values_[static_cast<size_t>(n)]; }
  QLineEdit* total_field(int n = 0) const { return totals_[static_cast<size_t>(n)]; }
  QCheckBox* follow_box() const { return follow_; }
  QPushButton* recalculate_button() const { return recalc_; }
  QTreeWidget* distance_list() const { return distances_; }
  const tmpdist* work_table() const { return tmp_.get(); }

  // The port codes of the route in its order.
  std::vector<std::string> route_codes() const;
  // What dropping a dragged row does: the row moves and the route is recomputed.
  void move_row(int from, int to);
  // The Delete key in the route list: the selected row goes.
  void remove_row();

 protected:
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build();
  // The leg of row i from the row before (none for the first row), as the tables hold it.
  void put_leg(QTreeWidgetItem* item, std::optional<double> miles);
  void put_leg(QTreeWidgetItem* item, std::optional<river_hours> hours);
  void show_totals();
  void row_selected();
  void show_row(int row);
  // The user left a value field or double-clicked it: a typed leg may be stored.
  void leave_value();
  int current_row() const;
  std::string code_of(int row) const;
  QString name_of(int row) const;

  keltrav& app_;
  kind kind_;
  std::string slot_name_;
  modal_guard guard_;
  std::unique_ptr<tmpdist> tmp_;
  grid_kls* ports_grid_ = nullptr;
  QLineEdit* find_ = nullptr;
  QTreeWidget* route_ = nullptr;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QLineEdit* port_name_ = nullptr;
  std::vector<QLineEdit*> values_;
  std::vector<QLineEdit*> totals_;
  QCheckBox* follow_ = nullptr;
  QPushButton* recalc_ = nullptr;
  QTreeWidget* distances_ = nullptr;
  bool typed_ = false;      // a value field was typed in since it was last filled
  bool reordered_ = false;  // the rows no longer stand in the order they were added
  bool showing_ = false;    // values are being put into the fields
};

}  // namespace kelt
