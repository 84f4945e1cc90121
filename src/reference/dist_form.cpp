/*
 * Lets the user string ports into a route, shows the distance or hours of each leg with the
 * totals, and stores corrected values. init_pic appends the port chosen in the grid; dragging,
 * move_row and remove_row change the route, after which calk_route reads the legs again and
 * show_totals adds them up. show_row copies the current row into the fields, and leave_value
 * stores what was typed there once the user agrees. disp_group lists the distances from the
 * current port through the temporary table made in init. The flags showing_, typed_ and reordered_
 * separate the user's edits from the window's own updates.
 */
#include "reference/dist_form.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QDropEvent>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// A route row keeps its data in column 0: its port's code and the leg that leads to it from the
// row above. The has-leg flag tells a missing leg from one of length 0.
constexpr int code_role = Qt::UserRole;
constexpr int has_leg_role = Qt::UserRole + 1;
constexpr int sea_role = Qt::UserRole + 2;   // miles, or the hours under way
constexpr int port_role = Qt::UserRole + 3;  // the hours of sheltering

QString shown(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(xb::trim(bytes)));
}

QString number(double v, int width, int decimals) {
  return QString::fromStdString(xb::str(v, width, decimals));
}

QString trimmed_number(double v, int width, int decimals) {
  return number(v, width, decimals).trimmed();
}

// The route list: rows dragged to another place, and the Delete key, are the window's.
class route_view : public QTreeWidget {
 public:
  std::function<void()> on_drop;
  std::function<void()> on_delete;

 protected:
  void dropEvent(QDropEvent* e) override {
    // The base class moves the row first, so the callback sees the new order.
    QTreeWidget::dropEvent(e);
    if (on_drop) on_drop();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Delete is consumed here when a handler is set; other keys keep their usual meaning in the
    // list.
    if (e->key() == Qt::Key_Delete && on_delete) {
      on_delete();
      return;
    }
    QTreeWidget::keyPressEvent(e);
  }
};

}  // namespace

dist_form::dist_form(keltrav& app, QWidget* parent, kind k, const char* slot_name)
    : form_class(app, parent), app_(app), kind_(k), slot_name_(slot_name) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setModal(true);
  // These settings come before build, which passes fld_name and zag to the grid.
  nam_bd = "PORTS";
  set_ord_bd("PORTS2");
  fld_code = "kod_port";
  fld_name = "name_port";
  zag = "Ports";
  setWindowTitle(k == kind::sea ? QStringLiteral("Distances") : QStringLiteral("River Distances"));
  build();
}

dist_form::~dist_form() {
  // The grid reads the ports' table until it goes, and close_dbf closes it.
  delete ports_grid_;
  ports_grid_ = nullptr;
  close_dbf();
}

void dist_form::build() {
  const bool sea = kind_ == kind::sea;

  find_ = new QLineEdit;
  find_->setObjectName(QStringLiteral("ref_find"));
  find_->setReadOnly(true);
  find_->setFocusPolicy(Qt::NoFocus);
  set_ref_find(find_);
  ports_grid_ = new grid_kls(app_.state(), *this, fld_name,
                             {{zag, 20, [](const xb::table& t) {
                                 return std::string(xb::trim_right(t.text("name_port")));
                               }}});
  ports_grid_->setObjectName(QStringLiteral("ports"));
  auto* left = new QVBoxLayout;
  left->addWidget(find_);
  left->addWidget(ports_grid_, 1);

  auto* route = new route_view;
  route_ = route;
  route_->setObjectName(QStringLiteral("route"));
  route_->setColumnCount(sea ? 2 : 3);
  route_->setHeaderHidden(true);
  route_->setRootIsDecorated(false);
  route_->setSelectionMode(QAbstractItemView::SingleSelection);
  route_->setDragDropMode(QAbstractItemView::InternalMove);
  route_->setDefaultDropAction(Qt::MoveAction);
  route_->header()->setStretchLastSection(false);
  route_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // A drop changes which ports are neighbours, so the legs are read again before the current row
  // is shown.
  route->on_drop = [this] {
    reordered_ = true;
    calk_route();
    show_row(current_row());
  };
  route->on_delete = [this] { remove_row(); };
  connect(route_, &QTreeWidget::currentItemChanged, this, [this] { row_selected(); });

  auto read_only = [](const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
  };
  from_ = read_only("from");
  to_ = read_only("to");
  port_name_ = read_only("port_name");
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("FROM"), from_);
  fields->addRow(QStringLiteral("TO"), to_);
  const char* const captions[] = {"Miles", "Hrs in Sea", "Hrs Shelt"};
  const int value_count = sea ? 1 : 2;
  for (int i = 0; i < value_count; ++i) {
    auto* e = new QLineEdit;
    const char* caption = captions[sea ? 0 : i + 1];
    e->setObjectName(QLatin1String(caption));
    if (sea) {
      // The sea form takes whole miles of at most five digits.
      e->setValidator(new QIntValidator(0, 99999, e));
      e->setMaxLength(5);
    } else {
      // The limit 999.999 fills exactly the seven positions an hour value has in the river text.
      // The C locale fixes the point as decimal sign, matching the way leave_value reads the
      // field.
      auto* v = new QDoubleValidator(0, 999.999, 3, e);
      v->setNotation(QDoubleValidator::StandardNotation);
      v->setLocale(QLocale::c());
      e->setValidator(v);
      e->setMaxLength(7);
    }
    // textEdited comes from the user's typing and not from setText; showing_ also shuts out
    // changes made while show_row fills the fields.
    connect(e, &QLineEdit::textEdited, this, [this] {
      if (!showing_) typed_ = true;
    });
    // This fires on Enter and on loss of focus, even with nothing changed; leave_value sorts that
    // out by typed_.
    connect(e, &QLineEdit::editingFinished, this, [this] { leave_value(); });
    e->installEventFilter(this);
    values_.push_back(e);
    fields->addRow(QString::fromUtf8(caption), e);
  }
  for (int i = 0; i < value_count; ++i) {
    QLineEdit* total = read_only(i == 0 ? "total" : "total_port");
    totals_.push_back(total);
    fields->addRow(QString(), total);
  }
  auto* middle = new QVBoxLayout;
  middle->addWidget(route_, 1);
  middle->addLayout(fields);

  follow_ = new QCheckBox;
  follow_->setObjectName(QStringLiteral("follow"));
  connect(follow_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) disp_group();
  });
  recalc_ = new QPushButton(QStringLiteral("Recalculate"));
  recalc_->setObjectName(QStringLiteral("Recalculate"));
  recalc_->setAutoDefault(false);
  connect(recalc_, &QPushButton::clicked, this, [this] { disp_group(); });
  distances_ = new QTreeWidget;
  distances_->setObjectName(QStringLiteral("distances"));
  distances_->setRootIsDecorated(false);
  distances_->setColumnCount(sea ? 2 : 3);
  distances_->setHeaderLabels(
      sea ? QStringList{QStringLiteral("From "), QStringLiteral("miles")}
          : QStringList{QStringLiteral("From "), QStringLiteral("Sea"), QStringLiteral("Shelt")});
  auto* region = new QHBoxLayout;
  region->addWidget(new QLabel(QStringLiteral("Region")));
  region->addWidget(port_name_, 1);
  region->addWidget(follow_);
  auto* right = new QVBoxLayout;
  right->addLayout(region);
  right->addWidget(recalc_);
  right->addWidget(distances_, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 2);
  layout->addLayout(middle, 3);
  layout->addLayout(right, 3);
  resize(900, 480);
}

// The temporary table and the ports' table have to be ready before the grid is refreshed. The
// guard and the slot come last, so a failed start leaves the main window untouched.
bool dist_form::init(std::string_view) {
  run& r = app_.state();
  tmp_ =
      std::make_unique<tmpdist>(r, kind_ == kind::sea ? tmpdist::kind::sea : tmpdist::kind::river);
  if (!tmp_->made()) return false;
  if (!open_dbf()) return false;
  ports_grid_->refresh();
  guard_.take(&app_);
  app_.set_slot(slot_name_, this);
  return true;
}

// Takes over w: if init fails, w is deleted here and the caller must not use it again.
bool dist_form::run_in_slot(dist_form* w, std::string_view mode) {
  if (!w->init(mode)) {
    delete w;
    return false;
  }
  run_in_own_loop(w);
  return true;
}

void dist_form::done(int r) {
  // Released before the base class closes the dialog, so the main window is usable again by the
  // time the finished signal goes out.
  guard_.release();
  QDialog::done(r);
}

// Appends the port the grid stands on to the end of the route, with the leg from the port before
// it. With no table, or past its last record, nothing is added.
void dist_form::init_pic() {
  xb::table* p = ports_grid_->table();
  if (!p || p->eof()) return;
  const std::string code = p->text("kod_port");
  auto* item = new QTreeWidgetItem;
  item->setText(0, shown(p->text("name_port")));
  item->setData(0, code_role, QByteArray::fromStdString(code));
  // Without the drop flag a row cannot be dropped onto another and become its child. The route has
  // to stay flat, since the code reads top-level items only.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
  item->setTextAlignment(1, Qt::AlignRight);
  item->setTextAlignment(2, Qt::AlignRight);
  route_->addTopLevelItem(item);
  const int n = route_->topLevelItemCount();
  if (n > 1) {
    run& r = app_.state();
    // The new row is already in the list at n - 1, so the port before it is at n - 2. With two
    // rows that is row 0.
    const std::string previous = code_of(n - 2);
    if (kind_ == kind::sea) {
      put_leg(item, std::optional<double>(disp12(r, code, previous)));
    } else {
      // River passages are directed, so the previous port must come first; for the sea distance
      // above the order makes no difference.
      put_leg(item, std::optional<river_hours>(river_hours_of(disp_riv12(r, previous, code))));
    }
  }
  // This makes row_selected show the row, so its leg has to be in place by now.
  route_->setCurrentItem(item);
  route_->scrollToItem(item);
  show_totals();
  find_->clear();
}

void dist_form::put_leg(QTreeWidgetItem* item, std::optional<double> miles) {
  item->setData(0, has_leg_role, miles.has_value());
  item->setData(0, sea_role, miles.value_or(0));
  // A missing leg shows as an empty cell, a stored zero as 0.
  item->setText(1, miles ? number(*miles, 6, 0) : QString());
}

void dist_form::put_leg(QTreeWidgetItem* item, std::optional<river_hours> hours) {
  item->setData(0, has_leg_role, hours.has_value());
  item->setData(0, sea_role, hours ? hours->sea : 0);
  item->setData(0, port_role, hours ? hours->port : 0);
  item->setText(1, hours ? number(hours->sea, 7, 3) : QString());
  item->setText(2, hours ? number(hours->port, 7, 3) : QString());
}

// Reads all legs again from the tables; leg i belongs to row i. Sea legs come as plain numbers, so
// the rows they go to are marked as having a leg, while a river leg may be absent and then clears
// its row.
void dist_form::calk_route() {
  run& r = app_.state();
  const std::vector<std::string> codes = route_codes();
  if (kind_ == kind::sea) {
    const std::vector<double> legs = sea_legs(r, codes);
    for (size_t i = 0; i < legs.size(); ++i) {
      put_leg(route_->topLevelItem(static_cast<int>(i)), std::optional<double>(legs[i]));
    }
  } else {
    const auto legs = river_legs(r, codes);
    for (size_t i = 0; i < legs.size(); ++i)
      put_leg(route_->topLevelItem(static_cast<int>(i)), legs[i]);
  }
  show_totals();
}

void dist_form::show_totals() {
  double sea = 0;
  double port = 0;
  for (int i = 0; i < route_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = route_->topLevelItem(i);
    if (!item->data(0, has_leg_role).toBool()) continue;
    sea += item->data(0, sea_role).toDouble();
    // Sea rows carry no value under port_role; it reads as 0 and the sum is not used for them.
    port += item->data(0, port_role).toDouble();
  }
  if (kind_ == kind::sea) {
    totals_[0]->setText(trimmed_number(sea, 9, 0));
  } else {
    totals_[0]->setText(trimmed_number(sea, 13, 3));
    totals_[1]->setText(trimmed_number(port, 13, 3));
  }
}

void dist_form::row_selected() {
  // Once a reorder has been noted, the legs are brought up to date before the row's values are
  // copied into the fields.
  if (reordered_) calk_route();
  show_row(current_row());
}

// Row -1, meaning no current row, empties the fields. Row 0 has a TO port but no FROM, as nothing
// precedes it.
void dist_form::show_row(int row) {
  showing_ = true;
  const QString name = row >= 0 ? name_of(row) : QString();
  from_->setText(row > 0 ? name_of(row - 1) : QString());
  to_->setText(name);
  port_name_->setText(name);
  const QTreeWidgetItem* item = row >= 0 ? route_->topLevelItem(row) : nullptr;
  const bool has_leg = item && item->data(0, has_leg_role).toBool();
  if (kind_ == kind::sea) {
    values_[0]->setText(has_leg ? trimmed_number(item->data(0, sea_role).toDouble(), 6, 0)
                                : QString());
  } else {
    values_[0]->setText(has_leg ? trimmed_number(item->data(0, sea_role).toDouble(), 7, 3)
                                : QString());
    values_[1]->setText(has_leg ? trimmed_number(item->data(0, port_role).toDouble(), 7, 3)
                                : QString());
  }
  typed_ = false;  // what selecting a row puts into the fields is not typing
  showing_ = false;
  // With the box ticked, the distance list follows the selection.
  if (row >= 0 && follow_->isChecked()) disp_group();
}

void dist_form::leave_value() {
  if (!typed_) return;
  // Cleared before the question is asked: if the message box takes the focus, editingFinished
  // comes again, and the cleared flag keeps it from asking twice.
  typed_ = false;
  const int row = current_row();
  if (row <= 0) return;  // the first row has no leg to store
  run& r = app_.state();
  if (!msg::current().yes_no("Save Distance ?", r.prg_name)) return;
  const QLocale c = QLocale::c();
  if (kind_ == kind::sea) {
    // An emptied field reads as 0 and is stored as 0.
    disp12(r, code_of(row), code_of(row - 1), values_[0]->text().toInt());
  } else {
    // Both hours are stored together, the one not edited as it is shown, in the direction of
    // travel from the row above to this one.
    disp_riv12(r, code_of(row - 1), code_of(row), c.toDouble(values_[0]->text()),
               c.toDouble(values_[1]->text()));
  }
  // The same pair may occur elsewhere in the route, so every leg is read again, not just this one.
  calk_route();
}

// Fills the temporary table with the distances from the current port and copies it into the list.
// It does nothing without a current row or before init has made the table.
void dist_form::disp_group() {
  const int row = current_row();
  if (row < 0 || !tmp_) return;
  tmp_->fill(code_of(row));
  distances_->clear();
  distances_->headerItem()->setText(0, QStringLiteral("From ") + name_of(row));
  xb::table* t = tmp_->table();
  if (!t) return;
  for (t->go_top(); !t->eof(); t->skip()) {
    auto* item = new QTreeWidgetItem(distances_);
    item->setText(0, shown(t->text("nameport")));
    if (kind_ == kind::sea) {
      item->setText(1, trimmed_number(t->num("dist"), 5, 0));
    } else {
      item->setText(1, trimmed_number(t->num("sea"), 7, 3));
      item->setText(2, trimmed_number(t->num("port"), 7, 3));
    }
    // Column 0 holds the port's name and keeps its default alignment; only the numbers go right.
    for (int c = 1; c < distances_->columnCount(); ++c) item->setTextAlignment(c, Qt::AlignRight);
  }
}

std::vector<std::string> dist_form::route_codes() const {
  std::vector<std::string> codes;
  for (int i = 0; i < route_->topLevelItemCount(); ++i) codes.push_back(code_of(i));
  return codes;
}

// The target is the row's index after the move: in A B C D, moving 0 to 2 takes A out and puts it
// back at 2, giving B C A D. Indexes out of range and a move to the same place are ignored.
void dist_form::move_row(int from, int to) {
  const int n = route_->topLevelItemCount();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  {
    // Keeps row_selected from running while the row is out of the list; the legs and fields are
    // refreshed once afterwards.
    const QSignalBlocker hold(route_);
    QTreeWidgetItem* item = route_->takeTopLevelItem(from);
    route_->insertTopLevelItem(to, item);
    route_->setCurrentItem(item);
  }
  reordered_ = true;
  calk_route();
  show_row(current_row());
}

void dist_form::remove_row() {
  const int row = current_row();
  if (row < 0) return;
  {
    const QSignalBlocker hold(route_);
    delete route_->takeTopLevelItem(row);
    // The row that followed now has a new predecessor: with B removed from A B C, the leg of C
    // becomes the one from A.
    calk_route();
    if (route_->topLevelItemCount() > 0) {
      // Selects the row above the removed one, or the new first row when the first was removed.
      route_->setCurrentItem(route_->topLevelItem(row > 0 ? row - 1 : 0));
    }
  }
  // Called by hand because the signals were blocked; for an emptied route it gets -1 and clears
  // the fields.
  show_row(current_row());
}

// A double click in a value field acts like leaving it and offers to save what was typed. The
// event is still passed on, so the field handles the click as usual.
bool dist_form::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    for (QLineEdit* v : values_) {
      if (watched == v) leave_value();
    }
  }
  return QDialog::eventFilter(watched, e);
}

int dist_form::current_row() const {
  QTreeWidgetItem* item = route_->currentItem();
  return item ? route_->indexOfTopLevelItem(item) : -1;
}

// An index outside the route gives an empty code rather than a failure.
std::string dist_form::code_of(int row) const {
  const QTreeWidgetItem* item = route_->topLevelItem(row);
  return item ? item->data(0, code_role).toByteArray().toStdString() : std::string();
}

QString dist_form::name_of(int row) const {
  const QTreeWidgetItem* item = route_->topLevelItem(row);
  return item ? item->text(0) : QString();
}

}  // namespace kelt
