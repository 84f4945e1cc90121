#pragma once
// The list of a voyage window's rows: columns of text, one key per row in akodes[] by the
// row's item id (its row number when the list was filled), Del and a double click handed to
// the window. Rows may be dragged to new places while reordering is on.
#include <QStringList>
#include <QTreeWidget>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/table.h"

class QKeyEvent;

namespace kelt {

class double_label;
struct run;

// What the lists show: a table's text, a date-time as dd.mm.yyyy hh:mm ("" when empty), and the
// name of a port code in PORTS open in its code order ("" when the code is not there).
QString list_text(std::string_view bytes);
QString list_time(const xb::datetime& t);
std::string port_name(xb::table* ports, std::string_view code);

class key_list : public QTreeWidget {
  Q_OBJECT
 public:
  // The column captions are shaded header labels in a strip of their own (caption_strip),
  // each as wide as its column.
  key_list(const run& r, const QStringList& headers, QWidget* parent = nullptr);

  // The strip of column captions, for the host to place above the list.
  QWidget* caption_strip() const { return strip_; }
  const std::vector<double_label*>& captions() const { return captions_; }

  // Empties the list and akodes.
  void empty();
  // Adds a row with the next item id and its key.
  void add_row(const QStringList& columns, const std::string& key);
  int listcount() const { return topLevelItemCount(); }
  // The item id of the selected row, 0 when none.
  int listindex() const;
  // The key of an item id ("" for none), the key of the selected row.
  std::string akodes(int id) const;
  std::string selected_key() const { return akodes(listindex()); }
  // A column (1 upwards) of the selected row, "" when none.
  QString selected_column(int column) const;
  // Selects the row at a position (1 upwards) or of a key; false when there is none.
  bool select_position(int position);
  bool select_key(const std::string& key);
  // The item ids in the order the rows are shown.
  std::vector<int> shown_ids() const;

  // Rows can be dragged to new places.
  void set_reordering(bool on);
  bool reordering() const { return reordering_; }
  // Moves the row at one position (1 upwards) to another, as a drag there does.
  bool move_row(int from, int to);

 signals:
  void delete_pressed();
  void row_activated();
  // A drag put the rows in another order.
  void reordered();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void fit_captions();

  QWidget* strip_;
  std::vector<double_label*> captions_;
  std::vector<std::string> akodes_{1};  // element 0 belongs to no row
  bool reordering_ = false;
};

}  // namespace kelt
