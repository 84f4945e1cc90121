#include "ui/table_model.h"

#include <utility>

#include "common/run.h"

namespace kelt {

table_model::table_model(run& r, std::function<std::string()> alias,
                         std::vector<grid_column> columns, QObject* parent)
    : QAbstractTableModel(parent),
      run_(r),
      alias_(std::move(alias)),
      columns_(std::move(columns)) {}

xb::table* table_model::table() const {
  const std::string alias = alias_();
  return alias.empty() ? nullptr : run_.areas.find(alias);
}

void table_model::reload() {
  beginResetModel();
  rows_.clear();
  if (xb::table* t = table()) {
    const uint32_t at = t->recno();
    for (t->go_top(); !t->eof(); t->skip()) {
      row r;
      r.recno = t->recno();
      r.cells.reserve(columns_.size());
      for (const grid_column& c : columns_) {
        cell x;
        if (c.text) x.text = c.text(*t);
        if (c.bold) x.bold = c.bold(*t);
        if (c.colour) x.colour = c.colour(*t);
        r.cells.push_back(std::move(x));
      }
      rows_.push_back(std::move(r));
    }
    t->go(at);
  }
  endResetModel();
}

uint32_t table_model::recno_at(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return 0;
  return rows_[static_cast<size_t>(row)].recno;
}

int table_model::row_of(uint32_t recno) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].recno == recno) return static_cast<int>(i);
  }
  return -1;
}

int table_model::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int table_model::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant table_model::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const cell& c =
      rows_[static_cast<size_t>(index.row())].cells[static_cast<size_t>(index.column())];
  switch (role) {
    case Qt::DisplayRole:
      return c.text;
    case Qt::FontRole:
      if (c.bold) {
        QFont f = font_;
        f.setBold(true);
        return f;
      }
      return {};
    case Qt::ForegroundRole:
      return c.colour.isValid() ? QVariant(c.colour) : QVariant();
    default:
      return {};
  }
}

QVariant table_model::headerData(int section, Qt::Orientation o, int role) const {
  // Without headings of its own the host window draws its column labels above the grid.
  if (o == Qt::Horizontal && role == Qt::DisplayRole) {
    return section >= 0 && section < static_cast<int>(headings_.size())
               ? headings_[static_cast<size_t>(section)]
               : QString();
  }
  return {};
}

}  // namespace kelt
