#pragma once
// The bunker lots of the current voyage, costed lot by lot: one panel per bunker type with
// the lots on board at commencement (typed, picked from the vessel's purchases, reordered by
// dragging, deleted), the quantity at completion, and what the lot calculation makes of them:
// the lots consumed and the end stock. The voyage list reruns its opening (init) whenever its
// current voyage changes.
//
// Each row of a lots list keeps the record it was filled from; a write goes there only while
// that record is still a lot of the current voyage and the panel's type, otherwise the list is
// refilled and nothing is written, so another user's reorder or delete never sends an edit to
// another lot.
#include <QDialog>
#include <QString>
#include <string>
#include <utility>

#include "platform/xbase/value.h"
#include "voyages/bunk_result.h"

class QPushButton;

namespace kelt {

class keltrav;
class key_list;
class txt;
class txtview;
class vosgren;
struct lot_purchase;

// The lots of one bunker type.
class list_vosgren : public QWidget {
  Q_OBJECT
 public:
  list_vosgren(keltrav& app, vosgren& host, int bb, QWidget* parent);

  // Refills the lots of the current voyage and type, renumbering them 1, 2, ... in their
  // order ("NUM_POINT <old>-><new>"), keeping the selected position (row 1 when none or past
  // the end); with not_clear the list is refilled in place, keeping its scroll position. A
  // type without lots gets an empty one. Then stores the sum as the begin quantity.
  void refresh_list(bool not_clear);
  // The sum of the listed quantities becomes the voyage's begin quantity of the type.
  void calc_sumqty();
  // Refills the consumption and end lists from the lot arrays; Recalculate goes off.
  void vosgren_cons(const voyage_lots& lots);
  // Shows the voyage's begin and end quantities of the type.
  void show_begin_complete();
  // The bunker type's name in the headers.
  void set_bunk_name(const QString& name);
  const QString& bunk_name() const { return bunk_name_; }

  // The user's actions.
  void add_lot();
  void delete_lot();
  void pick_purchase();
  void recalculate();

  const int bb;
  const std::string mtypb;
  key_list* ListBunk;
  txt* TxtNote;
  txt* TxtQtty;
  txt* TxtPrice;
  txtview* TxtB;
  txt* TxtR;
  key_list* ListCons;
  key_list* ListEnd;
  QPushButton* Add;
  QPushButton* pick;
  QPushButton* Recalculate;

 private:
  void load_selected();
  // The edit fields left after a change.
  void note_left();
  void qtty_left();
  void price_left();
  void complete_left();
  // A finished drag: the new order becomes the lots' numbering.
  void reordered();
  // Writes fields into the lot of the selected row; false (the list refilled) when that row's
  // record is no longer a lot of the current voyage and type.
  bool write_selected(std::initializer_list<std::pair<const char*, xb::value>> fields);
  // Takes a purchase into the selected lot: key, price and port text, the tonnes only into a
  // lot without any.
  void take_purchase(const lot_purchase& p);

  keltrav& app_;
  vosgren& host_;
  QString bunk_name_ = QStringLiteral("IFO");
  friend class vosgren;
};

class vosgren : public QDialog {
  Q_OBJECT
 public:
  explicit vosgren(keltrav& app, QWidget* parent = nullptr);
  ~vosgren() override;

  // The opening: the voyage list's current voyage, the caption and bunker names, the lot
  // calculation, both lots lists and their consumption and end lists.
  Q_INVOKABLE void init();
  // Refills both lots lists (widening an old lot price first).
  Q_INVOKABLE void refresh_list(bool not_clear);

  // Runs the lot calculation over the current voyage (the voyage list's own first, so its
  // engine and the port calls follow) and keeps the arrays.
  void calc_vosgren();
  const voyage_lots& lots() const { return lots_; }

  list_vosgren* list_vosgren1;
  list_vosgren* list_vosgren2;

 private:
  keltrav& app_;
  voyage_lots lots_;
};

}  // namespace kelt
