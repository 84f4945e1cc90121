#include "ui/list_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>

#include "common/run.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

QString shown(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(xb::trim(bytes)));
}

bool is(const xb::table& t, std::string_view field, std::string_view letter) {
  return xb::trim(t.text(field)) == letter;
}

int key_code(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Home:
      return grid_key::home;
    case Qt::Key_End:
      return grid_key::end;
    case Qt::Key_Up:
      return grid_key::up;
    case Qt::Key_Down:
      return grid_key::down;
    case Qt::Key_PageUp:
      return grid_key::page_up;
    case Qt::Key_PageDown:
      return grid_key::page_down;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return grid_key::enter;
    case Qt::Key_Backspace:
      return grid_key::backspace;
    default:
      break;
  }
  const QString t = e.text();
  if (t.size() == 1 && t[0].unicode() > 0 && t[0].unicode() < 256) return t[0].unicode();
  return 0;
}

int modifier_state(const QKeyEvent& e) {
  int s = 0;
  if (e.modifiers() & Qt::ShiftModifier) s |= shift_bit;
  if (e.modifiers() & Qt::ControlModifier) s |= ctrl_bit;
  if (e.modifiers() & Qt::AltModifier) s |= alt_bit;
  return s;
}

}  // namespace

std::string grid_host::check_ord(int, int) {
  return ord_bd();
}

// ---- type-ahead

ed_grid_colop::ed_grid_colop(list_grid& grid, grid_host& host) : grid_(grid), host_(host) {}

ed_grid_colop::outcome ed_grid_colop::key_press(int k, int s, QChar ch) {
  if (s != 0) return outcome::platform_default;
  const bool searched =
      !ch.isNull() && (ch.isLetterOrNumber() || ch == u'.' || (rules_.dash && ch == u'-'));
  if (searched || k == grid_key::backspace) {
    QString text = host_.ref_find() ? host_.ref_find()->text() : QString();
    while (text.endsWith(u' ')) text.chop(1);
    if (k == grid_key::backspace) {
      text.chop(1);
    } else {
      text += ch.toUpper();
    }
    search(text);
    return outcome::swallowed;
  }
  switch (k) {
    case grid_key::up:
    case grid_key::down:
    case grid_key::page_up:
    case grid_key::page_down:
      clear_search();
      return outcome::platform_default;
    case grid_key::home:
    case grid_key::end:
      if (xb::table* t = grid_.table()) {
        if (k == grid_key::home) {
          t->go_top();
        } else {
          t->go_bottom();
        }
      }
      clear_search();
      grid_.refresh();
      return outcome::swallowed;
    case grid_key::enter:
      host_.init_pic();
      if (rules_.enter_clears) clear_search();
      return outcome::swallowed;
    default:
      return outcome::swallowed;
  }
}

void ed_grid_colop::search(QString text) {
  xb::table* t = grid_.table();
  const std::string order = host_.ord_bd();
  if (!t) return;
  try {
    if (text.isEmpty() && rules_.empty_goes_top) {
      if (!order.empty()) t->set_order(order);
      t->go_top();
      if (QLineEdit* box = host_.ref_find()) box->clear();
    } else if (!order.empty()) {
      t->set_order(order);
      for (int pass = 1; pass <= 10; ++pass) {
        const uint32_t at = t->recno();
        if (!t->seek(xb::value(xb::utf8_to_cp1252(text.toStdString())))) {
          t->go(at);
          break;
        }
        if (QLineEdit* box = host_.ref_find()) box->setText(text);
        if (!rules_.read_ahead) break;
        const int key = msg::current().inkey(0.15);
        // A key read in the last pass is dropped; one without a character continues nothing.
        if (key == msg::key_none || pass == 10 || key <= 0 || key >= 256) break;
        text += QChar(key).toUpper();
      }
    } else if (!rules_.unordered_field.empty()) {
      // No order: the first row from the top whose field begins with the text.
      const std::string sought = xb::utf8_to_cp1252(text.toStdString());
      const uint32_t at = t->recno();
      bool found = false;
      for (t->go_top(); !t->eof(); t->skip()) {
        if (xb::upper(t->text(rules_.unordered_field)).rfind(sought, 0) == 0) {
          found = true;
          break;
        }
      }
      if (found) {
        if (QLineEdit* box = host_.ref_find()) box->setText(text);
      } else {
        t->go(at);
      }
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), "Keltravenor");
  }
  grid_.refresh();
}

void ed_grid_colop::clear_search() {
  if (QLineEdit* box = host_.ref_find()) box->clear();
}

// ---- the grid

list_grid::list_grid(run& r, grid_host& host, std::vector<grid_column> columns, int row_height,
                     QWidget* parent)
    : QTableView(parent),
      run_(r),
      host_(host),
      model_(new table_model(
          r, [&host] { return host.nam_alias(); }, std::move(columns), this)),
      colop_(*this, host) {
  model_->set_font(font());
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTabKeyNavigation(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(row_height);
  // Empty captions on a sliver of a header: the window draws its own labels above.
  horizontalHeader()->setFixedHeight(2);
  horizontalHeader()->setStretchLastSection(true);
}

void list_grid::refresh() {
  syncing_ = true;
  const int column = std::max(0, currentIndex().column());
  model_->reload();
  if (xb::table* t = table()) {
    const int row = model_->row_of(t->recno());
    if (row >= 0) {
      const QModelIndex at = model_->index(row, std::min(column, model_->columnCount() - 1));
      setCurrentIndex(at);
      scrollTo(at);
    }
  }
  syncing_ = false;
}

void list_grid::keyPressEvent(QKeyEvent* e) {
  const QModelIndex at = currentIndex();
  const int column = at.isValid() ? at.column() : 0;
  if (column < model_->columnCount() && !model_->column(column).type_ahead) {
    QTableView::keyPressEvent(e);
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    e->ignore();  // the window's to handle: a list closes on Escape
    return;
  }
  const int k = key_code(*e);
  const int s = modifier_state(*e);
  before_type_ahead(k, s);
  const QString t = e->text();
  const QChar ch = t.size() == 1 ? t[0] : QChar();
  if (colop_.key_press(k, s, ch) == ed_grid_colop::outcome::platform_default) {
    QTableView::keyPressEvent(e);
  } else {
    e->accept();
  }
}

void list_grid::mouseDoubleClickEvent(QMouseEvent* e) {
  QTableView::mouseDoubleClickEvent(e);
  if (indexAt(e->position().toPoint()).isValid()) host_.init_pic();
}

void list_grid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (syncing_ || !current.isValid()) return;
  if (xb::table* t = table()) t->go(model_->recno_at(current.row()));
  cell_entered(current.column());
}

// ---- the voyage list

grid_oper::grid_oper(run& r, grid_host& host, QWidget* parent)
    : list_grid(r, host,
                {
                    {[](const xb::table& t) { return shown(t.text("vessel")); },
                     [](const xb::table& t) { return is(t, "v_stch", "I"); },
                     {},
                     true},
                    {[](const xb::table& t) { return shown(t.text("num_voy")); }, {}, {}, true},
                    {[](const xb::table& t) {
                       return QString::fromStdString(t.dtm("commen_day").text());
                     },
                     {},
                     {},
                     true},
                    {[](const xb::table& t) { return shown(t.text("v_fixtn")); }, {}, {}, true},
                },
                19, parent) {
  // The current voyage stays marked while another control has the focus.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight,
             p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText,
             p.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(p);
}

// ---- the fixture book

namespace {

bool fixture_bold(const xb::table& t) {
  return !xb::is_blank(t.text("tch_fixtn")) || is(t, "s_t", "O");
}

}  // namespace

grid_fixt::grid_fixt(run& r, grid_host& host, QWidget* parent)
    : list_grid(
          r, host,
          {
              {[](const xb::table& t) { return shown(t.text("vessel")); }, fixture_bold, {}, true},
              {[](const xb::table& t) {
                 const std::string parent_no(xb::trim(t.text("tch_fixtn")));
                 return parent_no.empty() ? QString() : shown(parent_no) + u'/';
               },
               fixture_bold,
               {},
               true},
              {[](const xb::table& t) { return shown(t.text("fixtn")); }, fixture_bold, {}, true},
              {[](const xb::table& t) {
                 return t.logic("notreccm") ? QString(QChar(0x00A4)) : QString();
               },
               {},
               [](const xb::table&) { return QColor(Qt::red); },
               false},
          },
          19, parent) {}

void grid_fixt::before_type_ahead(int k, int s) {
  host().check_ord(k, s);
}

void grid_fixt::cell_entered(int column) {
  if (column == 1 || column == 2 || (column == 0 && host().ismax())) host().init_pic();
}

}  // namespace kelt
