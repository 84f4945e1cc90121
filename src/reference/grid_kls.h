#pragma once
// The classifier lists: the list grid of the main windows with the classifier's type-ahead
// (letters, digits and "." one key at a time; an empty text goes to the first row; an
// unordered list is sought by its name field from the top), visible bold headings, and Enter
// or a double click pressing the window's OK through init_pic(). grid_kls_ini builds its
// columns from a classifier id.
#include <functional>
#include <string>
#include <vector>

#include "reference/kls_ids.h"
#include "ui/list_grid.h"

namespace kelt {

// A further column whose keys and double clicks go to the first column's type-ahead.
grid_column ed_grid_col2(std::function<QString(const xb::table&)> text);

class grid_kls : public list_grid {
  Q_OBJECT
 public:
  // fld_name: the field an unordered list is sought in; greyed: rows drawn grey (may be empty).
  grid_kls(run& r, grid_host& host, const std::string& fld_name, std::vector<kls_column> columns,
           std::function<bool(const xb::table&)> greyed = {}, QWidget* parent = nullptr);
};

class grid_kls_ini : public grid_kls {
  Q_OBJECT
 public:
  // The columns of the id (kls_initcolumns); an id without columns of its own keeps two: the
  // name field under zag and col2_source under col2_head.
  grid_kls_ini(run& r, grid_host& host, const kls_desc& d, QWidget* parent = nullptr);
};

// The columns grid_kls makes of a descriptor: its own, or the name field and a second column.
std::vector<kls_column> kls_grid_columns(const kls_desc& d);

// A classifier's own list grid (typ_grid "grid_budg", "grid_da") registered by name from its
// file; the browser makes the grid of an id through make_classifier_grid, which falls back on
// grid_kls for "grid_kls" and on grid_kls_ini for any name not registered.
using classifier_grid_factory =
    std::function<list_grid*(run& r, grid_host& host, const kls_desc& d, QWidget* parent)>;
bool register_classifier_grid(const std::string& name, classifier_grid_factory make);
list_grid* make_classifier_grid(run& r, grid_host& host, const kls_desc& d, QWidget* parent);

}  // namespace kelt
