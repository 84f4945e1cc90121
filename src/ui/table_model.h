#pragma once
// A Qt model over a table open in the run's work areas: its visible records in the order of
// its tag, past its filter, one row each, with the columns' texts, bold and colour marks read
// when the model is reloaded.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/table.h"

namespace kelt {

struct run;

// One column: what it shows of the current record, whether that is bold, in which colour
// (an invalid colour: the grid's own), and whether typing in it searches.
struct grid_column {
  std::function<QString(const xb::table&)> text;
  std::function<bool(const xb::table&)> bold;      // empty: never bold
  std::function<QColor(const xb::table&)> colour;  // empty: the grid's colour
  bool type_ahead = true;
};

// Reads the table named by an alias the host gives; reads nothing when it is not open.
class table_model : public QAbstractTableModel {
  Q_OBJECT
 public:
  table_model(run& r, std::function<std::string()> alias, std::vector<grid_column> columns,
              QObject* parent = nullptr);

  // The table under the alias now, or nullptr.
  xb::table* table() const;
  const grid_column& column(int i) const { return columns_[static_cast<size_t>(i)]; }
  // Reads every visible record again; the table's current record is left where it was.
  void reload();
  // The record number shown in a row (0 for no such row), and the row of a record (-1).
  uint32_t recno_at(int row) const;
  int row_of(uint32_t recno) const;
  // The font bold cells are drawn in (the grid's, made bold).
  void set_font(const QFont& f) { font_ = f; }
  // Column headings the grid shows itself (empty: the host window draws its own labels).
  void set_headings(std::vector<QString> headings) { headings_ = std::move(headings); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  struct cell {
    QString text;
    bool bold = false;
    QColor colour;
  };
  struct row {
    uint32_t recno = 0;
    std::vector<cell> cells;
  };

  run& run_;
  std::function<std::string()> alias_;
  std::vector<grid_column> columns_;
  std::vector<row> rows_;
  std::vector<QString> headings_;
  QFont font_;
};

}  // namespace kelt
