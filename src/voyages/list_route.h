#pragma once
// The port calls of the current voyage in their order, with the bunker stock of the voyage at
// its beginning and completion and its commencement, edited in place. Each change of a bunker
// field marks the average prices and the voyage result for recomputation, done once when the
// field is left (calc_b).
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/table.h"

class QLabel;
class QPushButton;

namespace kelt {

class keltrav;
class key_list;
class route;
class txt;
class txtview;

class list_route : public QWidget {
  Q_OBJECT
 public:
  list_route(keltrav& app, route& host);

  // Fills the list with the current voyage's calls, row 1 selected, and lets an open expenses
  // window follow it.
  void refresh_route();
  // Acts on the two flags: the average bunker prices, then the voyage result.
  void calc_b();
  // Shows the current voyage's fields again (blank when there is none).
  void show_fields();

  // The average prices must be recomputed; the voyage result must be refreshed.
  bool docalcb = false;
  bool docalcinc = false;

  // Del on the list, a drop that reordered it.
  void delete_call();
  void renumber();

  key_list* list;
  QPushButton* N;  // reorder mode
  QLabel* bunk1;   // the vessel's bunker type names
  QLabel* bunk2;
  // Begin and Complete: quantity and price of both bunker types.
  txt *bq_bunk1, *bp_bunk1, *bq_bunk2, *bp_bunk2;
  txt *eq_bunk1, *eq_bunk2;
  txtview *ep_bunk1, *ep_bunk2;
  txtview *v_fixtn, *num_voy;
  txt* commen_day;

 private:
  txt* bunker_field(const char* field);
  void bunker_left(txt* f);
  void commencement_left();

  keltrav& app_;
  route& host_;
  // The current voyage's row as shown; the fields write back into the voyage table.
  std::shared_ptr<xb::record> voyage_;
  std::vector<txt*> editable_;
};

}  // namespace kelt
