/*
 * Keeps the estimated running cost of a vessel by periods: a list of periods, and an editor for
 * one period's dates, days and expense items. what_do holds the mode LIST, EDIT or ADD, and
 * swi_typlist moves the window between them. The record under the VESCOST table's cursor is the
 * period in hand, and the filter set by ini_ves limits the table to the chosen vessel. During an
 * edit the fields work on the copy in rec() and the items live in items_; addreplace writes the
 * items and totals to the tables, and ret_back returns to the list. init must succeed before the
 * window is run, as run_modal does it.
 */
#include "voyage_accounts/vescost.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRect>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/modal_window.h"
#include "common/run.h"
#include "platform/msg/msg.h"
#include "platform/xbase/text.h"
#include "reference/ref_call.h"
#include "ui/double_label.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyages/voyage_window_place.h"

namespace kelt {

namespace {

constexpr const char* slot_name = "vescost";
// Each row of the period list carries its record number under this role, so a row leads back to
// its record.
constexpr int recno_role = Qt::UserRole;

// Table texts are padded to their field width, so trailing blanks are cut before they are shown.
QString shown(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(xb::trim_right(bytes)));
}
std::string bytes(const QString& s) {
  return xb::utf8_to_cp1252(s.toStdString());
}

QTreeWidget* list(int columns, QWidget* parent) {
  auto* l = new QTreeWidget(parent);
  l->setColumnCount(columns);
  l->setHeaderHidden(true);
  l->setRootIsDecorated(false);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return l;
}

txt* view_field(QWidget* parent) {
  auto* f = new txtview(parent);
  f->setReadOnly(true);
  return f;
}

// The vessel lookup: a vessel chosen shows its periods.
class vessel_ref : public ref_call {
 public:
  vessel_ref(keltrav& app, vescost& host) : ref_call(app, &host), host_(host) {}
  bool storclas(const std::string& what_do) override {
    // The base call comes first, because ini_ves then builds the list for the vessel the host
    // holds. The list is rebuilt whatever the base returns.
    const bool stored = ref_call::storclas(what_do);
    host_.ini_ves();
    return stored;
  }

 private:
  vescost& host_;
};

// The keys that the event filter leaves to the period list, so that the user can move through it.
bool is_navigation(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- the editor panel ---

ed_vescost::ed_vescost(vescost& host, QWidget* parent)
    : QWidget(parent),
      dfrom(new txt(this)),
      dto(new txt(this)),
      runds(new txt(this)),
      cost(view_field(this)),
      source(list(2, this)),
      item_name(view_field(this)),
      item_cost(new txt(this)),
      host_(host) {
  run& r = host.state();
  cost->set_ismoney(true);
  item_cost->set_mask("999999999.99");
  item_cost->set_ismoney(true);
  item_cost->set_value(xb::value(0.0));
  setObjectName(QStringLiteral("ed_vescost"));

  types_ = offered_item_types(r);
  // The rows stand in the order of types_, and add_pay uses a row's index to find its type, so
  // this list must not be sorted.
  for (const offered_type& t : types_) {
    auto* row = new QTreeWidgetItem(source);
    row->setText(0, shown(t.acc_name));
    row->setText(1, shown(t.section));
  }
  connect(source, &QTreeWidget::itemDoubleClicked, this, [this] { add_pay(); });

  auto* g = new QGridLayout(this);
  g->addWidget(new double_label(r, QStringLiteral("Definition Period"), this), 0, 0, 1, 4);
  g->addWidget(dfrom, 1, 0);
  g->addWidget(new QLabel(QStringLiteral("/"), this), 1, 1);
  g->addWidget(dto, 1, 2);
  g->addWidget(new double_label(r, QStringLiteral("Running Days"), this), 2, 0, 1, 4);
  g->addWidget(runds, 3, 0);
  g->addWidget(
      new double_label(
          r,
          QString::fromStdString("RunningCost, " + std::string(xb::trim(r.spr.spr_cur)) + "/day"),
          this),
      4, 0, 1, 4);
  g->addWidget(cost, 5, 0, 1, 2);
  g->addWidget(new double_label(r, QStringLiteral("Source Expenses List"), this), 6, 0, 1, 4);
  g->addWidget(source, 7, 0, 1, 4);
  g->addWidget(item_name, 8, 0, 1, 3);
  g->addWidget(item_cost, 8, 3);
}

void ed_vescost::add_pay() {
  QTreeWidgetItem* picked = source->currentItem();
  if (!picked) return;
  // The row index is also the index in types_; the check below keeps a row without a type from
  // reading past the end.
  const size_t i = static_cast<size_t>(source->indexOfTopLevelItem(picked));
  if (i >= types_.size()) return;
  host_.append_item(item_text(types_[i]));
}

// --- the window ---

vescost::vescost(keltrav& app, QWidget* parent)
    : edit_form(app, parent),
      ListPays(list(2, this)),
      pages_(new QTabBar(this)),
      list_page_(new QWidget(this)),
      vessel_(new vessel_ref(app, *this)),
      periods_(list(5, list_page_)),
      view_from_(view_field(list_page_)),
      view_to_(view_field(list_page_)),
      view_cost_(view_field(list_page_)),
      total_(view_field(this)),
      target_label_(nullptr),
      ed_vescost1(nullptr),
      close_(new QPushButton(QStringLiteral("Close"), this)) {
  setWindowTitle(QStringLiteral("Estimated Vessel Running Cost"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setObjectName(QStringLiteral("vescost"));
  ali = "VESCOST";
  ali_bas = "VESCOST";
  Yes_no1->ali = "VESCOST";
  Yes_no1->ali_tag = "V_KOD";
  Yes_no1->ali_add = "VESP";
  Yes_no1->ali_add_fld = "v_kod";
  what_do = "LIST";
  // The captions double as mode names: a change of tab passes its text to swi_typlist, so they
  // must stay equal to the values of what_do.
  for (const char* page : {"LIST", "EDIT", "ADD"}) pages_->addTab(QString::fromLatin1(page));
  total_->set_ismoney(true);
  view_cost_->set_ismoney(true);
  ListPays->setObjectName(QStringLiteral("ListPays"));
  close_->setObjectName(QStringLiteral("Close"));
  close_->setAutoDefault(false);
}

vescost::~vescost() {
  run& r = state();
  // The table may be closed already, so it is looked up before closing.
  if (r.areas.find(ali)) r.areas.close(ali);
}

bool vescost::init(std::string_view param) {
  run& r = state();
  // On failure the editor has not been made yet, and the caller must delete the window instead of
  // showing it.
  if (!init_memvar()) return false;
  periods_table()->set_order("VESSEL");
  init_form();
  // Kept without blanks, so that an empty mves_ means no vessel chosen; ini_ves at the end of init
  // lists the periods for it.
  mves_ = std::string(xb::trim(param));

  vessel_->typ_code = vessel_->typ_name = "M";
  vessel_->var_code = "mves";
  // The same width to which ini_ves pads the name.
  vessel_->len_code = 20;
  vessel_->set_nkl("V_NSHIP");
  vessel_->initname();

  // Made before the signals are connected, because swi_typlist, leave_amount and recalc_cost use
  // the editor without testing for it.
  ed_vescost1 = new ed_vescost(*this, this);
  // The fields are bound to the record copy, which swi_typlist fills anew for each edit or
  // addition.
  ed_vescost1->dfrom->bind(rec_ptr(), "dfrom");
  ed_vescost1->dto->bind(rec_ptr(), "dto");
  ed_vescost1->runds->bind(rec_ptr(), "runds");
  ed_vescost1->cost->bind(rec_ptr(), "cost");
  target_label_ = new double_label(r, QStringLiteral("Target Expenses List"), this);

  // The list page: the vessel, its periods and the one shown.
  auto* lp = new QGridLayout(list_page_);
  lp->setContentsMargins(0, 0, 0, 0);
  lp->addWidget(new double_label(r, QStringLiteral("VESSEL"), list_page_), 0, 0, 1, 3);
  lp->addWidget(vessel_, 1, 0, 1, 3);
  vessel_->setParent(list_page_);
  lp->addWidget(new double_label(r, QStringLiteral("Estimated Running Cost LIST"), list_page_), 2,
                0, 1, 3);
  lp->addWidget(periods_, 3, 0, 1, 3);
  lp->addWidget(view_from_, 4, 0);
  lp->addWidget(view_to_, 4, 1);
  lp->addWidget(view_cost_, 4, 2);

  auto* items_side = new QVBoxLayout;
  items_side->addWidget(target_label_);
  items_side->addWidget(ListPays, 1);
  auto* total_row = new QHBoxLayout;
  total_row->addWidget(new QLabel(QStringLiteral("Total"), this));
  total_row->addWidget(total_);
  items_side->addLayout(total_row);

  auto* centre = new QHBoxLayout;
  centre->addWidget(list_page_, 1);
  centre->addWidget(ed_vescost1, 1);
  centre->addLayout(items_side, 1);

  auto* outer = new QVBoxLayout(body());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pages_);
  outer->addLayout(centre, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(close_);
  outer->addLayout(bottom);
  setFixedSize(860, 480);

  connect(pages_, &QTabBar::currentChanged, this,
          [this](int i) { swi_typlist(pages_->tabText(i)); });
  connect(close_, &QPushButton::clicked, this, [this] { done(Rejected); });
  connect(periods_, &QTreeWidget::currentItemChanged, this, [this] { period_selected(); });
  connect(periods_, &QTreeWidget::itemDoubleClicked, this, [this] { init_pic(); });
  connect(ListPays, &QTreeWidget::currentItemChanged, this, [this] { load_item(); });
  // Marks that the amount was touched, so that leave_amount can tell typing from merely passing
  // through the field.
  connect(ed_vescost1->item_cost, &txt::changed, this, [this] { amount_typed_ = true; });
  connect(ed_vescost1->item_cost, &QLineEdit::editingFinished, this, [this] { leave_amount(); });
  // The daily cost depends on the running days, so it is worked out again when that field is left.
  connect(ed_vescost1->runds, &QLineEdit::editingFinished, this, [this] { recalc_cost(); });
  // The window sees the keys of both lists first, for Enter and Del.
  periods_->installEventFilter(this);
  ListPays->installEventFilter(this);

  ini_ves();
  // swi_typlist returns at once when asked for the mode it is already in, so the LIST set by the
  // constructor has to be removed first.
  what_do.clear();  // the first page starts the LIST mode
  swi_typlist(QStringLiteral("LIST"));
  return true;
}

bool vescost::run_modal(keltrav& app, std::string_view param) {
  auto* w = new vescost(app, app.main_window());
  // A window that could not be initialised is deleted here, before it gets its slot or is shown.
  if (!w->init(param)) {
    delete w;
    return false;
  }
  app.set_slot(slot_name, w);
  // Beside the voyage list when it is open, by the rule of every voyage window, a little below
  // the main window's top; centred otherwise.
  const QMainWindow* main = app.main_window();
  const QWidget* operat = app.slot("operat");
  if (main && operat) {
    const QRect inner = main->geometry();
    // Half of what the frame adds to the width: a frame of 516 around a content of 500 gives 8.
    const int border = (operat->frameGeometry().width() - operat->geometry().width()) / 2;
    const voyage_frame f{.main_width = inner.width(),
                         .list_width = operat->width(),
                         .border = border,
                         .window_width = w->width() + 2 * border};
    w->move(inner.x() + voyage_window_left(f), inner.y() + 30);
  } else {
    centre_window(w);
  }
  run_in_own_loop(w);
  return true;
}

xb::table* vescost::periods_table() const {
  // Looked up by alias at each call, and null when the table is not open.
  return state().areas.find(ali);
}

QString vescost::mves_text() const {
  return shown(mves_);
}

void vescost::set_mves_text(const QString& v) {
  mves_ = std::string(xb::trim(bytes(v)));
}

void vescost::ini_ves() {
  xb::table* t = periods_table();
  if (!t) return;
  // Padded to the field's width, since the filter compares the whole field.
  const std::string vessel = xb::padr(mves_, 20);
  const bool chosen = !mves_.empty();
  // The filter outlives this call, so it holds its own copies of the name and the flag. With no
  // vessel chosen it lets no record through, and the list is empty.
  t->set_filter(
      [vessel, chosen](const xb::table& x) { return chosen && x.text("vessel") == vessel; });
  // The cursor may stand on a record the new filter hides, so it moves before set_pages,
  // refresh_periods and init_pic read the position.
  t->go_top();
  set_pages();
  refresh_periods();
  init_pic();
}

void vescost::refresh_periods() {
  xb::table* t = periods_table();
  // Clearing and selecting would otherwise call period_selected, which moves the table's cursor in
  // the middle of the walk.
  const QSignalBlocker block(periods_);
  periods_->clear();
  if (!t) return;
  // The walk below moves the cursor; this record number puts it back and finds the row to select.
  const uint32_t here = t->recno();
  const std::string cur(xb::trim(state().spr.spr_cur));
  QTreeWidgetItem* current = nullptr;
  for (t->go_top(); !t->eof(); t->skip()) {
    auto* row = new QTreeWidgetItem(periods_);
    row->setText(0, QString::fromStdString(t->dat("dfrom").text()));
    row->setText(1, QString::fromStdString(t->dat("dto").text()));
    row->setText(2, QString::fromStdString(amount_text(t->num("cost"))));
    row->setText(3, QString::fromStdString(cur + "/day"));
    // A totcost of 36500 over 365 runds reads "36500 USD per 365 ds" when the base currency is
    // USD.
    row->setText(4, QString::fromStdString(
                        std::string(xb::trim(xb::str(t->num("totcost"), 15, 0))) + " " + cur +
                        " per " + std::string(xb::trim(xb::str(t->num("runds"), 10, 0))) + " ds"));
    row->setData(0, recno_role, static_cast<qulonglong>(t->recno()));
    if (t->recno() == here) current = row;
  }
  t->go(here);
  if (current) periods_->setCurrentItem(current);
}

void vescost::period_selected() {
  xb::table* t = periods_table();
  QTreeWidgetItem* row = periods_->currentItem();
  if (!t || !row) return;
  // Only the cursor follows the selected row; the dates, the cost and the items change when
  // init_pic runs, on Enter or a double click.
  t->go(static_cast<uint32_t>(row->data(0, recno_role).toULongLong()));
}

void vescost::init_pic() {
  xb::table* t = periods_table();
  const bool on_period = t && !t->eof();
  // Emptied first, so at the end of the table the view shows no items, empty dates and zeros.
  items_.clear();
  if (on_period) {
    for (const cost_item& i : period_items(state(), t->text("v_kod"))) {
      items_.push_back({i.p_name, i.p_cost});
    }
  }
  show_items();
  // The total shown is the stored one; it is summed from the items only after a change to them.
  total_->set_value(xb::value(on_period ? t->num("totcost") : 0.0));
  view_from_->set_value(xb::value(on_period ? t->dat("dfrom") : xb::date()));
  view_to_->set_value(xb::value(on_period ? t->dat("dto") : xb::date()));
  view_cost_->set_value(xb::value(on_period ? t->num("cost") : 0.0));
}

void vescost::show_items() {
  // Clearing the list would otherwise call load_item while the rows are being rebuilt. The
  // selection is lost here, so callers that edit select a row afterwards.
  const QSignalBlocker block(ListPays);
  ListPays->clear();
  for (const listed_item& i : items_) {
    auto* row = new QTreeWidgetItem(ListPays);
    row->setText(0, shown(i.text));
    // An item without an amount shows a blank, unlike an item whose amount is 0.
    row->setText(1, i.amount ? QString::fromStdString(amount_text(*i.amount)) : QString());
    row->setTextAlignment(1, Qt::AlignRight);
  }
}

void vescost::select_item(int row) {
  if (QTreeWidgetItem* item = ListPays->topLevelItem(row)) ListPays->setCurrentItem(item);
  // Called directly as well, because no signal comes when the row is already current or does not
  // exist; the editor is then still brought up to date.
  load_item();
}

void vescost::load_item() {
  if (!ed_vescost1 || what_do == "LIST") return;
  const int i = ListPays->indexOfTopLevelItem(ListPays->currentItem());
  // With no current row the index is -1; the name is then emptied and the amount disabled, so
  // nothing can be typed without an item.
  const bool any = i >= 0 && static_cast<size_t>(i) < items_.size();
  ed_vescost1->item_name->set_value(xb::value(any ? items_[static_cast<size_t>(i)].text : ""));
  ed_vescost1->item_cost->set_value(
      xb::value(any ? items_[static_cast<size_t>(i)].amount.value_or(0) : 0.0));
  ed_vescost1->item_cost->setEnabled(any);
  // Cleared after the value is set, so that an amount put there by the program does not count as
  // typed.
  amount_typed_ = false;
}

void vescost::append_item(const std::string& text) {
  if (what_do == "LIST") return;
  // The amount stays unset until one is typed. It counts as 0 in the total, so no new sum is
  // needed here.
  items_.push_back({text, std::nullopt});
  show_items();
  waschanged = true;
  // The new item becomes the current one, ready for its amount.
  select_item(static_cast<int>(items_.size()) - 1);
}

void vescost::leave_amount() {
  // Leaving the field untouched changes nothing, so an unset amount stays unset instead of
  // becoming 0.
  if (!amount_typed_) return;
  amount_typed_ = false;
  const int i = ListPays->indexOfTopLevelItem(ListPays->currentItem());
  if (i < 0 || static_cast<size_t>(i) >= items_.size()) return;
  const auto typed = ed_vescost1->item_cost->typed_value();
  // When the field yields no value, the amount becomes 0.
  items_[static_cast<size_t>(i)].amount = typed ? typed->as_number() : 0.0;
  // Only this cell is rewritten; rebuilding the list would lose the selection.
  ListPays->topLevelItem(i)->setText(
      1, QString::fromStdString(amount_text(*items_[static_cast<size_t>(i)].amount)));
  recalc_total();
}

void vescost::recalc_total() {
  double total = 0;
  // Unset amounts add nothing: 1000, 500 and an unset one make 1500.
  for (const listed_item& i : items_) total += i.amount.value_or(0);
  rec()["totcost"] = xb::value(total);
  total_->set_value(xb::value(total));
  // Must follow the new totcost in the copy, from which the daily cost is worked out.
  recalc_cost();
}

void vescost::recalc_cost() {
  if (what_do == "LIST") return;
  xb::record& m = rec();
  m["cost"] = xb::value(cost_per_day(m["totcost"].as_number(), m["runds"].as_number()));
  // The copy was changed behind the bound field, so the field has to be told to show it.
  ed_vescost1->cost->refresh();
}

void vescost::remove_item() {
  const int i = ListPays->indexOfTopLevelItem(ListPays->currentItem());
  if (i < 0 || static_cast<size_t>(i) >= items_.size()) return;
  items_.erase(items_.begin() + i);
  waschanged = true;
  show_items();
  // The next item moves up into the place of the removed one. After the last of three (index 2) is
  // removed, index 1 is selected; after the only one, -1, which empties the amount editor.
  select_item(std::min(i, static_cast<int>(items_.size()) - 1));
  recalc_total();
}

void vescost::set_pages() {
  xb::table* t = periods_table();
  const bool listing = what_do == "LIST" || what_do.empty();
  const bool period = t && !t->eof();
  // During an edit or an addition only that mode's own tab stays enabled, so the user cannot leave
  // it by a tab. From the list, EDIT needs a period and ADD a vessel.
  pages_->setTabEnabled(0, listing);
  pages_->setTabEnabled(1, what_do == "EDIT" || (listing && period));
  pages_->setTabEnabled(2, what_do == "ADD" || (listing && !mves_.empty()));
}

void vescost::swi_typlist(const QString& mode) {
  const std::string next = mode.toStdString();
  // Disabling the current tab or setting another one sends currentChanged and so calls this method
  // again; switching_ turns those inner calls away.
  if (switching_ || next == what_do) return;
  xb::table* t = periods_table();
  // Nothing to edit without a period, nothing to add without a vessel.
  if (!t || (next == "EDIT" && t->eof()) || (next == "ADD" && mves_.empty())) return;
  switching_ = true;
  const bool from_add = what_do == "ADD";
  what_do = next;
  if (next == "LIST") {
    if (from_add) refresh_periods();
  } else if (next == "EDIT") {
    // The copy and the items are of the period under the cursor, never of one shown before.
    rec() = t->scatter(false);
    // The key names the period being edited; for an addition it is emptied, as the new record has
    // none yet.
    Yes_no1->ali_code = t->text("v_kod");
    init_pic();
  } else if (next == "ADD") {
    // An addition starts from a blank copy, no items and a total of 0, so nothing of the period
    // last shown gets into it.
    rec() = t->blank_record(false);
    Yes_no1->ali_code.clear();
    items_.clear();
    show_items();
    total_->set_value(xb::value(0.0));
  }
  const bool editing = next != "LIST";
  set_pages();
  // Needed when the change did not come from the tabs, as when ret_back asks for the list.
  pages_->setCurrentIndex(next == "EDIT" ? 1 : next == "ADD" ? 2 : 0);
  list_page_->setVisible(!editing);
  ed_vescost1->setVisible(editing);
  ed_vescost1->setEnabled(editing);
  target_label_->setVisible(editing);
  Yes_no1->save_button()->setEnabled(editing);
  Yes_no1->cancel_button()->setEnabled(editing);
  // Close works only in the list, in line with closeEvent.
  close_->setEnabled(!editing);
  if (editing) {
    // The copy was replaced above, so the bound fields are read anew before the first item is
    // loaded.
    refresh_fields();
    select_item(0);
  }
  // Cleared after the fields are filled, so that the filling itself does not count as a change by
  // the user.
  waschanged = false;
  switching_ = false;
}

void vescost::addreplace() {
  xb::table* t = periods_table();
  if (!t) return;
  // An amount still being typed counts, and the stored total is the items' own.
  leave_amount();
  double total = 0;
  std::vector<cost_item> items;
  for (const listed_item& i : items_) {
    // An amount never typed is stored as 0.
    items.push_back({i.text, i.amount.value_or(0)});
    total += i.amount.value_or(0);
  }
  t->put("vessel", xb::value(mves_));
  t->put("totcost", xb::value(total));
  // runds is read from the table, not from the copy, so the record must already hold the edited
  // days when this runs.
  t->put("cost", xb::value(cost_per_day(total, t->num("runds"))));
  // The items are stored under the period's v_kod, so the record must have its key by now.
  write_period_items(state(), t->text("v_kod"), items);
}

void vescost::ret_back(bool) {
  swi_typlist(QStringLiteral("LIST"));
  // Reads the period again from the tables, which drops item changes left over from a cancelled
  // edit.
  init_pic();
}

void vescost::del_pay(const QString& alias) {
  // An empty alias stands for the window's own table.
  const std::string table = alias.isEmpty() ? ali : bytes(alias);
  xb::table* t = state().areas.find(table);
  if (!t || t->eof()) return;
  const std::string question =
      "Delete " + t->dat("dfrom").text() + "-" + t->dat("dto").text() + " ?";
  if (!msg::current().yes_no(question, "Keltravenor ** Delete **")) return;
  delete_period(state(), table);
  // The cursor leaves the deleted record before the tabs, the list and the view are rebuilt from
  // it.
  t->go_top();
  set_pages();
  refresh_periods();
  init_pic();
}

void vescost::reject() {
  if (what_do == "LIST") {
    done(Rejected);
  } else {
    // In an edit or an addition this acts as Cancel and does not close the window directly.
    Yes_no1->cancel();
  }
}

void vescost::closeEvent(QCloseEvent* e) {
  // Only the list may be closed; an edit ends by Save or Cancel.
  if (what_do != "LIST") {
    e->ignore();
    return;
  }
  edit_form::closeEvent(e);
}

bool vescost::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return edit_form::eventFilter(watched, e);
  const int key = static_cast<QKeyEvent*>(e)->key();
  if (watched == periods_) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      init_pic();
    } else if (key == Qt::Key_Delete) {
      del_pay(QStringLiteral("VESCOST"));
    } else if (is_navigation(key)) {
      // Left to the list itself, which moves the selection, and period_selected then moves the
      // table.
      return false;
    }
    // Other keys stop here and do not reach the list.
    return true;
  }
  // In the list mode the items are only shown, so Del removes one only during an edit or an
  // addition.
  if (watched == ListPays && key == Qt::Key_Delete && what_do != "LIST") {
    remove_item();
    return true;
  }
  return edit_form::eventFilter(watched, e);
}

namespace {
// Makes the window known at program start under the same name that run_modal uses for its slot.
const bool registered = register_modal<vescost>(slot_name);
}  // namespace

}  // namespace kelt
