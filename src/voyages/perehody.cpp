#include "voyages/perehody.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "common/text_helpers.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/print_bas.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/text.h"
#include "ui/double_label.h"
#include "ui/print_com.h"
#include "ui/txt.h"
#include "voyages/bunker_upgrade.h"
#include "voyages/ed_spd.h"
#include "voyages/ed_speed.h"
#include "voyages/key_list.h"
#include "voyages/passage_calc.h"
#include "voyages/place_voyage_window.h"
#include "voyages/voyage_link.h"

namespace kelt {

namespace {

constexpr const char* delete_title = "Keltravenor ** Delete **";

QString bytes_text(const std::string& s) {
  return list_text(s);
}

QString num(double n, int w, int d) {
  return QString::fromStdString(wd(n, w, d));
}

txtview* total_field(QWidget* parent, const char* mask) {
  auto* f = new txtview(parent);
  f->set_value(xb::value(0.0));
  if (*mask) f->set_mask(mask);
  return f;
}

// The figures of the last row added stand right-aligned in their columns.
void align_figures(key_list& l, int first, int last) {
  QTreeWidgetItem* item = l.topLevelItem(l.topLevelItemCount() - 1);
  for (int c = first; c <= last; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

// Shows the totals of a list.
void show_totals(mile_panel& p, const mile_totals& t) {
  p.days->set_value(xb::value(t.sea_days));
  p.shelt_days->set_value(xb::value(t.shelter_days));
  p.miles->set_value(xb::value(t.miles));
  p.speed->set_value(xb::value(t.speed));
  p.cons->set_value(xb::value(bunker_pair(t.cons1, t.cons2, 6, 3)));
}

// Deletes the row of a key of MILE_VOY under its record lock; a row already gone is passed
// over.
void delete_row(run& r, xb::table& t, const std::string& alias, const std::string& key) {
  t.set_order("M_KOD");
  if (!t.seek(xb::value(key)) || t.current_key() != key || t.deleted()) return;
  if (!rec_lock(r, alias)) return;
  t.remove();
  t.unlock();
  d_rec(r, "MILE_VOY");
}

}  // namespace

// ---- panels

mile_panel::mile_panel(keltrav& app, const QStringList& headers, const char* name, QWidget* parent)
    : QWidget(parent),
      pageframe(new QTabBar(this)),
      list(new key_list(app.state(), headers, this)),
      N(new QPushButton(QStringLiteral("N"), this)),
      days(total_field(this, "999.99")),
      shelt_days(total_field(this, "999.99")),
      miles(total_field(this, "99999")),
      speed(total_field(this, "999.99")),
      cons(new txtview(this)) {
  setObjectName(QString::fromLatin1(name));
  for (const char* p : {"LIST", "EDIT", "ADD"}) pageframe->addTab(QString::fromLatin1(p));
  N->setObjectName(QStringLiteral("N"));
  N->setCheckable(true);
  N->setToolTip(QStringLiteral("Reorder"));
  cons->set_value(xb::value(std::string("/")));

  auto* shown = new QVBoxLayout;
  shown->setSpacing(0);
  shown->addWidget(list->caption_strip());
  shown->addWidget(list, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(shown, 1);
  top->addWidget(N, 0, Qt::AlignTop);
  auto* foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(days);
  foot->addWidget(shelt_days);
  foot->addWidget(new QLabel(QStringLiteral("days"), this));
  foot->addWidget(miles);
  foot->addWidget(speed);
  foot->addWidget(cons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pageframe);
  layout->addLayout(top, 1);
  layout->addLayout(foot);

  connect(N, &QPushButton::toggled, this, [this](bool on) { list->set_reordering(on); });
  connect(list, &key_list::row_activated, this, [this] { pageframe->setCurrentIndex(page_edit); });
  connect(pageframe, &QTabBar::currentChanged, this, [this](int i) {
    if (switching_ || i == page_list) return;
    if (i == page_edit) emit edit_chosen();
    if (i == page_add) emit add_chosen();
    show_list_page();
  });
}

void mile_panel::show_list_page() {
  switching_ = true;
  pageframe->setCurrentIndex(page_list);
  switching_ = false;
}

list_speed::list_speed(keltrav& app, QWidget* parent)
    : mile_panel(app,
                 {QString(), QStringLiteral("FROM -> TO"), QStringLiteral("DsSea"),
                  QStringLiteral("DsShelt"), QStringLiteral("Miles"), QStringLiteral("Speed, kn"),
                  QStringLiteral("Bunker Consumpt")},
                 "list_speed1", parent),
      app_(app) {
  // The display route rides along hidden; the daily-report page takes it as its caption.
  list->setColumnHidden(0, true);
  list->captions()[0]->hide();
  const int widths[] = {0, 200, 55, 55, 55, 65, 130};
  for (int i = 1; i < 7; ++i) list->setColumnWidth(i, widths[i]);
}

void list_speed::refresh_sp(bool not_clear) {
  const std::string was = not_clear ? list->selected_key() : std::string();
  const QSignalBlocker quiet(list);
  list->empty();
  N->setChecked(false);
  std::vector<mile_figures> rows;
  if (xb::table* v = find_current_voyage(app_)) {
    for (const mile_line& l : mile_lines(app_.state(), v->text("kod_voy"), mtyp_line, mmm_kod)) {
      const mile_figures& f = l.f;
      rows.push_back(f);
      list->add_row({bytes_text(l.display_route()), bytes_text(l.stored_route()),
                     num(sea_days(f), 6, 2), num(shelter_days(f), 6, 2), " " + num(f.miles, 5, 0),
                     " " + QString::fromStdString(wd_left(speed_of(f.miles, sea_hours(f)), 6, 2)),
                     QString::fromStdString(bunker_pair(f.cons1, f.cons2, 6, 3))},
                    l.key);
      align_figures(*list, 2, 5);
    }
  }
  show_totals(*this, totals_of(rows, day_rule::rows_rounded));
  if (was.empty() || !list->select_key(was)) list->select_position(1);
}

// ---- window

perehody::perehody(keltrav& app, QWidget* parent)
    : QDialog(parent, Qt::Window),
      list_speed1(new list_speed(app, this)),
      list_day1(
          new mile_panel(app,
                         {QStringLiteral("DAY"), QStringLiteral("HrsSEA"), QStringLiteral("Shelt"),
                          QStringLiteral("Miles"), QStringLiteral("Speed, kn"),
                          QStringLiteral("Bunk on Board"), QStringLiteral("Bunker Consumpt")},
                         "list_day1", this)),
      print(new print_com(app.state(), &app, this)),
      v_fixtn(new txtview(this)),
      num_voy(new txtview(this)),
      commen_day(new txtview(this)),
      app_(app),
      print_list_(std::make_unique<print_bas>(app.state())) {
  setObjectName(QStringLiteral("perehody"));
  const int widths[] = {80, 55, 55, 55, 65, 110, 110};
  for (int i = 0; i < 7; ++i) list_day1->list->setColumnWidth(i, widths[i]);
  list_day1->pageframe->setTabText(mile_panel::page_list, QStringLiteral("List"));
  print->filrep = "BUNKER";
  print->replace_do_rep = [this](const std::string& what) { print_report(what); };

  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("Fixt"), this));
  head->addWidget(v_fixtn);
  head->addWidget(new QLabel(QStringLiteral("Voy"), this));
  head->addWidget(num_voy);
  head->addWidget(new QLabel(QStringLiteral("Commencement Voy Date"), this));
  head->addWidget(commen_day);
  head->addStretch(1);
  head->addWidget(print);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(list_speed1, 3);
  layout->addWidget(list_day1, 2);
  resize(640, 560);

  key_list* passages = list_speed1->list;
  key_list* days = list_day1->list;
  connect(passages, &QTreeWidget::currentItemChanged, this, [this] { follow_passage(); });
  connect(passages, &key_list::delete_pressed, this, [this] { delete_passage(); });
  connect(passages, &key_list::reordered, this, [this, passages] { renumber(*passages); });
  connect(list_speed1, &mile_panel::edit_chosen, this, [this] { edit_passage(); });
  connect(list_speed1, &mile_panel::add_chosen, this, [this] { add_passage(); });
  connect(days, &key_list::delete_pressed, this, [this] { delete_report(); });
  connect(days, &key_list::reordered, this, [this, days] { renumber(*days); });
  connect(list_day1, &mile_panel::edit_chosen, this, [this] { edit_report(); });
  connect(list_day1, &mile_panel::add_chosen, this, [this] { add_report(); });
  place_voyage_window(app, *this);
  // Opened empty from the voyage list or the menu, it loads at once.
  init_route();
}

perehody::~perehody() = default;

QString perehody::mmm_kod() const {
  return key_text(mmm_kod_);
}

void perehody::init_route() {
  xb::table* v = find_current_voyage(app_);
  run& r = app_.state();
  if (v) {
    setWindowTitle("m/v " + list_text(xb::trim(v->text("vessel"))));
    try {
      own_open ships(r, "VESSEL");
      if (ships.is_open()) {
        xb::table& s = ships.table();
        s.set_order("SHIPFILE");
        const std::string vessel(xb::trim_right(v->text("vessel")));
        if (!vessel.empty() && s.seek(xb::value(vessel)) &&
            xb::trim_right(s.text("shipname")) == vessel) {
          bunktyp1_ = list_text(xb::trim_right(s.text("bunktyp1")));
          bunktyp2_ = list_text(xb::trim_right(s.text("bunktyp2")));
        }
      }
    } catch (const xb::xbase_error& e) {
      msg::current().stop(e.what(), r.prg_name);
    }
    v_fixtn->set_value(xb::value(v->text("v_fixtn")));
    num_voy->set_value(xb::value(v->text("num_voy")));
    commen_day->set_value(xb::value(v->dtm("commen_day")));
  } else {
    setWindowTitle(QStringLiteral("m/v "));
    for (txtview* f : {v_fixtn, num_voy}) f->set_value(xb::value(std::string()));
    commen_day->set_value(xb::value(xb::datetime()));
  }
  refresh_sp(false);
}

void perehody::refresh_sp(bool not_clear) {
  list_speed1->refresh_sp(not_clear);
  follow_passage();
}

void perehody::follow_passage() {
  key_list* passages = list_speed1->list;
  if (passages->listcount() > 0 && passages->listindex() == 0) {
    const QSignalBlocker quiet(passages);
    passages->select_position(1);
  }
  mmm_kod_ = passages->selected_key();
  list_day1->pageframe->setTabText(mile_panel::page_list, mmm_kod_.empty()
                                                              ? QStringLiteral("List")
                                                              : passages->selected_column(1));
  refresh_day(false);
}

void perehody::refresh_day(bool not_clear) {
  key_list* days = list_day1->list;
  const std::string was = not_clear ? days->selected_key() : std::string();
  days->empty();
  list_day1->N->setChecked(false);
  run& r = app_.state();
  upgrade_bunker_on_board(r);
  std::vector<mile_figures> rows;
  xb::table* v = find_current_voyage(app_);
  if (v && !mmm_kod_.empty()) {
    for (const mile_line& l : mile_lines(r, v->text("kod_voy"), "D", mmm_kod_)) {
      const mile_figures& f = l.f;
      rows.push_back(f);
      days->add_row({QString::fromStdString(l.arriv.empty() ? std::string() : l.arriv.day().text()),
                     num(sea_hours(f), 6, 2), num(shelter_hours(f), 6, 2), " " + num(f.miles, 5, 0),
                     " " + QString::fromStdString(wd_left(speed_of(f.miles, sea_hours(f)), 6, 2)),
                     QString::fromStdString(bunker_pair(f.bun1, f.bun2, 7, 3)),
                     QString::fromStdString(bunker_pair(f.cons1, f.cons2, 6, 3))},
                    l.key);
      align_figures(*days, 1, 4);
    }
  }
  show_totals(*list_day1, totals_of(rows, day_rule::hours_rounded));
  if (was.empty() || !days->select_key(was)) days->select_position(1);
}

void perehody::edit_passage() {
  key_list* l = list_speed1->list;
  if (l->listcount() == 0) return;
  if (l->listindex() == 0) l->select_position(1);
  const std::string key = ed_speed::run(app_, "EDIT", l->selected_key(), 0, "P",
                                        list_speed1->mmm_kod, bunktyp1_, bunktyp2_);
  if (key.empty()) return;
  list_speed1->refresh_sp(true);
  {
    const QSignalBlocker quiet(l);
    l->select_key(key);
  }
  follow_passage();
}

void perehody::add_passage() {
  if (!find_current_voyage(app_)) return;
  key_list* l = list_speed1->list;
  const std::string key = ed_speed::run(app_, "ADD", "", l->listcount() + 1, "P",
                                        list_speed1->mmm_kod, bunktyp1_, bunktyp2_);
  if (key.empty()) return;
  list_speed1->refresh_sp(false);
  {
    const QSignalBlocker quiet(l);
    l->select_position(l->listcount());
  }
  follow_passage();
}

void perehody::edit_report() {
  key_list* l = list_day1->list;
  if (l->listcount() == 0) return;
  if (l->listindex() == 0) l->select_position(1);
  const std::string key =
      ed_spd::run(app_, "EDIT", l->selected_key(), 0, "D", mmm_kod_, bunktyp1_, bunktyp2_);
  if (key.empty()) return;
  refresh_day(true);
  l->select_key(key);
}

void perehody::add_report() {
  if (!find_current_voyage(app_) || mmm_kod_.empty()) return;
  key_list* l = list_day1->list;
  const std::string key =
      ed_spd::run(app_, "ADD", "", l->listcount() + 1, "D", mmm_kod_, bunktyp1_, bunktyp2_);
  if (key.empty()) return;
  refresh_day(false);
  l->select_key(key);
}

void perehody::delete_passage() {
  key_list* l = list_speed1->list;
  if (l->listindex() == 0) return;
  const std::string route = l->selected_column(1).toStdString();
  msg::service& m = msg::current();
  if (!m.yes_no("Delete " + route + " ?", delete_title)) return;
  if (!m.yes_no("All Days in " + route + " Will be Deleted... Are You Sure?", delete_title)) {
    return;
  }
  const std::string passage = l->selected_key();
  run& r = app_.state();
  xb::table* v = find_current_voyage(app_);
  try {
    own_open rows(r, "MILE_VOY");
    if (rows.is_open()) {
      xb::table& t = rows.table();
      if (v) {
        // The reports first, so none is left without its passage.
        std::vector<std::string> reports;
        t.set_order("KOD_VOY");
        const std::string prefix = std::string(v->text("kod_voy")) + "D" + passage;
        for (t.seek(xb::value(prefix)); !t.eof() && t.current_key().starts_with(prefix); t.skip()) {
          reports.push_back(t.text("m_kod"));
        }
        for (const std::string& k : reports) delete_row(r, t, rows.alias(), k);
      }
      delete_row(r, t, rows.alias(), passage);
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  refresh_sp(false);
}

void perehody::delete_report() {
  key_list* l = list_day1->list;
  if (l->listindex() == 0) return;
  const std::string day = l->selected_column(1).toStdString();
  if (!msg::current().yes_no("Delete " + day + " ?", delete_title)) return;
  run& r = app_.state();
  try {
    own_open rows(r, "MILE_VOY");
    if (rows.is_open()) delete_row(r, rows.table(), rows.alias(), l->selected_key());
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  refresh_day(false);
}

void perehody::renumber(key_list& list) {
  run& r = app_.state();
  try {
    own_open rows(r, "MILE_VOY");
    if (rows.is_open()) {
      xb::table& t = rows.table();
      t.set_order("M_KOD");
      int position = 0;
      for (int id : list.shown_ids()) {
        ++position;
        const std::string key = list.akodes(id);
        // A row another user deleted meanwhile is passed over.
        if (!t.seek(xb::value(key)) || t.current_key() != key || t.deleted() ||
            !rec_lock(r, rows.alias())) {
          continue;
        }
        t.put("num_point", xb::value(static_cast<double>(position)));
        t.unlock();
      }
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  if (&list == list_speed1->list) {
    refresh_sp(true);
  } else {
    refresh_day(true);
  }
}

void perehody::calc_speed() {
  xb::table* v = find_current_voyage(app_);
  if (!v) return;
  kelt::calc_speed(*print_list_, voyage_passages(app_.state(), v->text("kod_voy")));
}

void perehody::print_report(const std::string& what) {
  if (!print_list_->made()) return;
  print_list_->zap_print_rp();
  calc_speed();
  app_.state().areas.select(print_list_->ali);
  print->filrep = "BUNKER";
  print->do_rep(what);
}

namespace {
const bool registered = [] {
  register_voyage_window(
      "perehody", [](keltrav& app) -> QWidget* { return new perehody(app, app.main_window()); });
  return true;
}();
}  // namespace

}  // namespace kelt
