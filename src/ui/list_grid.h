#pragma once
// The list grids of the main windows: a read-only view over a table open in the run's work
// areas that stands on the table's current record, moves the table with its cursor and
// searches the host's order as the user types (the type-ahead of ed_grid_colop). grid_oper
// lists voyages, grid_fixt fixtures.
#include <QTableView>
#include <string>
#include <utility>
#include <vector>

#include "ui/table_model.h"

class QKeyEvent;
class QLineEdit;
class QMouseEvent;

namespace kelt {

struct run;
class list_grid;

// What a list window gives its grid.
class grid_host {
 public:
  virtual ~grid_host() = default;
  // The alias of the listed table and the tag the type-ahead seeks in.
  virtual std::string nam_alias() const = 0;
  virtual std::string ord_bd() const = 0;
  // The box that shows the search text (it takes no typing itself).
  virtual QLineEdit* ref_find() const = 0;
  // Makes the row the table stands on the window's current one.
  virtual void init_pic() = 0;
  // grid_fixt: the window's choice of order after a key; returns the order in force.
  virtual std::string check_ord(int key, int shift_alt_ctrl);
  // grid_fixt: whether entering the first column also makes its row current.
  virtual bool ismax() const { return false; }
};

// Key codes as the type-ahead and check_ord see them.
namespace grid_key {
constexpr int home = 1;
constexpr int page_down = 3;
constexpr int up = 5;
constexpr int end = 6;
constexpr int enter = 13;
constexpr int page_up = 18;
constexpr int down = 24;
constexpr int backspace = 127;
}  // namespace grid_key
// Modifier state bits.
constexpr int shift_bit = 1, ctrl_bit = 2, alt_bit = 4;

// How a grid's type-ahead reads the keys. The main windows' lists take "-" as well, read
// further keys ahead for 0.15 s each and search only an ordered list; the classifier lists
// take one key at a time and seek an unordered list by its name field from the top.
struct type_ahead_rules {
  bool dash = true;             // "-" extends the search text
  bool read_ahead = true;       // after a find, keys typed within 0.15 s extend the search
  std::string unordered_field;  // without an order: the field sought from the top ("" none)
  bool empty_goes_top = false;  // an empty search text goes to the first row
  bool enter_clears = true;     // Enter empties the search text after init_pic()
};

// The type-ahead of a read-only grid cell. Not copyable.
class ed_grid_colop {
 public:
  ed_grid_colop(list_grid& grid, grid_host& host);
  ed_grid_colop(const ed_grid_colop&) = delete;
  ed_grid_colop& operator=(const ed_grid_colop&) = delete;

  enum class outcome { swallowed, platform_default };
  // One key press: code k, modifier state s and the character typed (null for none).
  outcome key_press(int k, int s, QChar ch);
  void set_rules(type_ahead_rules rules) { rules_ = std::move(rules); }
  const type_ahead_rules& rules() const { return rules_; }

 private:
  void search(QString text);
  void clear_search();

  list_grid& grid_;
  grid_host& host_;
  type_ahead_rules rules_;
};

class list_grid : public QTableView {
  Q_OBJECT
 public:
  list_grid(run& r, grid_host& host, std::vector<grid_column> columns, int row_height,
            QWidget* parent = nullptr);
  list_grid(const list_grid&) = delete;
  list_grid& operator=(const list_grid&) = delete;

  run& state() const { return run_; }
  grid_host& host() const { return host_; }
  table_model* rows() const { return model_; }
  xb::table* table() const { return model_->table(); }

  // Reads the table again and puts the cursor on the record the table stands on.
  void refresh();
  // The type-ahead's rules (the main windows' by default).
  void set_type_ahead(type_ahead_rules rules) { colop_.set_rules(std::move(rules)); }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyboardSearch(const QString&) override {}  // the type-ahead replaces it
  // A key in a type-ahead column, before the type-ahead sees it.
  virtual void before_type_ahead(int, int) {}
  // The user moved the cursor onto a cell.
  virtual void cell_entered(int) {}

 private:
  run& run_;
  grid_host& host_;
  table_model* model_;
  ed_grid_colop colop_;
  bool syncing_ = false;
};

// The voyage list: vessel (bold for a voyage within a chartered-in time charter), voyage
// number, commencement and fixture number; the current row stays marked without the focus.
class grid_oper : public list_grid {
  Q_OBJECT
 public:
  grid_oper(run& r, grid_host& host, QWidget* parent = nullptr);
};

// The fixture book: vessel, the parent time charter's number with "/", fixture number (the
// three bold for a fixture under a time charter or of kind "O") and a red mark for a
// commission not received. Keys in the first three columns go to the host's check_ord first;
// moving onto the second or third column makes the row current, onto the first only while
// the host is maximised.
class grid_fixt : public list_grid {
  Q_OBJECT
 public:
  grid_fixt(run& r, grid_host& host, QWidget* parent = nullptr);

 protected:
  void before_type_ahead(int k, int s) override;
  void cell_entered(int column) override;
};

}  // namespace kelt
