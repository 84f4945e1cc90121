/*
 * Turns the columns of a classifier descriptor into a list grid and chooses the grid class that
 * shows them. make_classifier_grid goes by the descriptor's typ_grid: a registered factory comes
 * first, then the plain grid, then the grid that prefers the columns of the id. Both grids built
 * here end in the grid_kls constructor, which needs the columns twice: for the cells of the base
 * list, and afterwards for headings and widths.
 */
#include "reference/grid_kls.h"

#include <QFont>
#include <QHeaderView>
#include <algorithm>
#include <map>
#include <utility>

#include "platform/xbase/text.h"

namespace kelt {

namespace {

QString shown(const std::string& bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(bytes));
}

std::vector<grid_column> to_grid(const std::vector<kls_column>& columns,
                                 const std::function<bool(const xb::table&)>& greyed) {
  std::vector<grid_column> out;
  for (const kls_column& c : columns) {
    // The cell functions hold their own copies of text and greyed, so the grid does not depend on
    // the descriptor it was made from. A column without a text function shows empty cells.
    grid_column g = ed_grid_col2(
        [text = c.text](const xb::table& t) { return text ? shown(text(t)) : QString(); });
    if (greyed) {
      g.colour = [greyed](const xb::table& t) { return greyed(t) ? QColor(Qt::gray) : QColor(); };
    }
    out.push_back(std::move(g));
  }
  return out;
}

type_ahead_rules kls_rules(const std::string& fld_name) {
  type_ahead_rules rules;
  rules.dash = false;
  rules.read_ahead = false;
  rules.unordered_field = fld_name;
  rules.empty_goes_top = true;
  rules.enter_clears = false;
  return rules;
}

}  // namespace

grid_column ed_grid_col2(std::function<QString(const xb::table&)> text) {
  grid_column c;
  c.text = std::move(text);
  c.type_ahead = true;
  return c;
}

grid_kls::grid_kls(run& r, grid_host& host, const std::string& fld_name,
                   std::vector<kls_column> columns, std::function<bool(const xb::table&)> greyed,
                   QWidget* parent)
    : list_grid(r, host, to_grid(columns, greyed), 19, parent) {
  set_type_ahead(kls_rules(fld_name));
  std::vector<QString> heads;
  for (const kls_column& c : columns) heads.push_back(shown(c.head));
  rows()->set_headings(std::move(heads));
  QFont bold = font();
  bold.setBold(true);
  horizontalHeader()->setFont(bold);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setFixedHeight(fontMetrics().height() + 6);
  horizontalHeader()->setStretchLastSection(true);
  // The record marker: a narrow blank margin whose section lights up beside the current row.
  verticalHeader()->show();
  verticalHeader()->setFixedWidth(12);
  verticalHeader()->setHighlightSections(true);
  const int unit = fontMetrics().horizontalAdvance(QLatin1Char('W'));
  for (size_t i = 0; i < columns.size(); ++i) {
    const int w = columns[i].width;
    if (w == 0) {
      setColumnHidden(static_cast<int>(i), true);
    } else {
      // Widths count characters, at most 40 of them, each taken as three quarters of a "W", plus 8
      // pixels. With a "W" of 12 pixels a width of 20 gives 20 * 12 * 3 / 4 + 8 = 188.
      setColumnWidth(static_cast<int>(i), std::min(w, 40) * unit * 3 / 4 + 8);
    }
  }
}

std::vector<kls_column> kls_grid_columns(const kls_desc& d) {
  if (!d.columns.empty()) return d.columns;
  const std::string name = d.fld_name;
  std::vector<kls_column> c{{d.zag, 30, [name](const xb::table& t) {
                               return std::string(xb::trim_right(t.text(name)));
                             }}};
  // Without a second source the column is still made, but with width 0, which the grid_kls
  // constructor takes as hidden.
  const std::string second = d.col2_source;
  c.push_back({d.col2_head, second.empty() ? 0 : 30, [second](const xb::table& t) {
                 return second.empty() ? std::string()
                                       : std::string(xb::trim_right(t.text(second)));
               }});
  return c;
}

grid_kls_ini::grid_kls_ini(run& r, grid_host& host, const kls_desc& d, QWidget* parent)
    : grid_kls(
          r, host, d.fld_name,
          [&] {
            // Runs before the base class is constructed, so it may read d but no member of the
            // grid. The columns of the id go before those of the descriptor.
            std::vector<kls_column> c = kls_initcolumns(d.nkl);
            return c.empty() ? kls_grid_columns(d) : c;
          }(),
          d.greyed, parent) {}

namespace {

std::map<std::string, classifier_grid_factory>& grids() {
  // A static inside the function is built at its first use, so a registration made while another
  // file's statics are initialised finds the map ready.
  static std::map<std::string, classifier_grid_factory> by_name;
  return by_name;
}

}  // namespace

bool register_classifier_grid(const std::string& name, classifier_grid_factory make) {
  // Names are stored and sought in lower case; registering a name again replaces its factory.
  grids()[xb::lower(name)] = std::move(make);
  return true;
}

list_grid* make_classifier_grid(run& r, grid_host& host, const kls_desc& d, QWidget* parent) {
  const auto it = grids().find(xb::lower(d.typ_grid));
  if (it != grids().end()) return it->second(r, host, d, parent);
  if (xb::lower(d.typ_grid) == "grid_kls") {
    return new grid_kls(r, host, d.fld_name, kls_grid_columns(d), d.greyed, parent);
  }
  return new grid_kls_ini(r, host, d, parent);
}

}  // namespace kelt
