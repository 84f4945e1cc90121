#include "voyages/list_route.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "data/route_upgrade.h"
#include "data/tables.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "ui/txt.h"
#include "voyages/key_list.h"
#include "voyages/route.h"
#include "voyages/voyage_link.h"

namespace kelt {

namespace {

// The voyage's fields as the declaration gives them, blank: what the panel shows without a
// current voyage.
std::shared_ptr<xb::record> blank_voyage() {
  const table_decl* d = find_table("VOYAGE");
  return std::make_shared<xb::record>(std::make_shared<const xb::structure>(d->fields));
}

}  // namespace

list_route::list_route(keltrav& app, route& host)
    : QWidget(&host),
      list(new key_list(app.state(),
                        {QStringLiteral("PORT NAME"), QStringLiteral("STAT"),
                         QStringLiteral("  ARRIVAL"), QStringLiteral("  DEPARTURE")},
                        this)),
      N(new QPushButton(QStringLiteral("N"), this)),
      bunk1(new QLabel(QStringLiteral("FuelOil"), this)),
      bunk2(new QLabel(QStringLiteral("Diesel"), this)),
      app_(app),
      host_(host),
      voyage_(blank_voyage()) {
  setObjectName(QStringLiteral("list_route1"));
  N->setObjectName(QStringLiteral("N"));
  N->setCheckable(true);
  N->setToolTip(QStringLiteral("Reorder"));

  bq_bunk1 = bunker_field("bq_bunk1");
  bp_bunk1 = bunker_field("bp_bunk1");
  bq_bunk2 = bunker_field("bq_bunk2");
  bp_bunk2 = bunker_field("bp_bunk2");
  eq_bunk1 = bunker_field("eq_bunk1");
  eq_bunk2 = bunker_field("eq_bunk2");
  ep_bunk1 = new txtview(this);
  ep_bunk1->bind(voyage_, "ep_bunk1");
  ep_bunk2 = new txtview(this);
  ep_bunk2->bind(voyage_, "ep_bunk2");
  v_fixtn = new txtview(this);
  v_fixtn->bind(voyage_, "v_fixtn");
  num_voy = new txtview(this);
  num_voy->bind(voyage_, "num_voy");
  commen_day = new txt(this);
  commen_day->setObjectName(QStringLiteral("commen_day"));
  commen_day->bind(voyage_, "commen_day");
  connect(commen_day, &QLineEdit::editingFinished, this, [this] { commencement_left(); });

  const QString price = QString::fromStdString(app.state().spr.spr_cur + "/MT");
  auto* bunkers = new QGridLayout;
  bunkers->addWidget(bunk1, 0, 1);
  bunkers->addWidget(new QLabel(price, this), 0, 2);
  bunkers->addWidget(bunk2, 0, 3);
  bunkers->addWidget(new QLabel(price, this), 0, 4);
  bunkers->addWidget(new QLabel(QStringLiteral(" MT"), this), 1, 5);
  bunkers->addWidget(new QLabel(QStringLiteral("Begin"), this), 1, 0);
  bunkers->addWidget(bq_bunk1, 1, 1);
  bunkers->addWidget(bp_bunk1, 1, 2);
  bunkers->addWidget(bq_bunk2, 1, 3);
  bunkers->addWidget(bp_bunk2, 1, 4);
  bunkers->addWidget(new QLabel(QStringLiteral("Complete"), this), 2, 0);
  bunkers->addWidget(eq_bunk1, 2, 1);
  bunkers->addWidget(ep_bunk1, 2, 2);
  bunkers->addWidget(eq_bunk2, 2, 3);
  bunkers->addWidget(ep_bunk2, 2, 4);
  bunkers->addWidget(new QLabel(QStringLiteral("MT"), this), 2, 5);

  auto* voyage = new QHBoxLayout;
  voyage->addWidget(new QLabel(QStringLiteral("Fixt"), this));
  voyage->addWidget(v_fixtn);
  voyage->addWidget(new QLabel(QStringLiteral("Voy"), this));
  voyage->addWidget(num_voy);
  voyage->addWidget(new QLabel(QStringLiteral("Commencement Voy Date"), this));
  voyage->addWidget(commen_day);

  const int widths[] = {150, 50, 120, 120};
  for (int i = 0; i < 4; ++i) list->setColumnWidth(i, widths[i]);
  auto* shown_list = new QVBoxLayout;
  shown_list->setSpacing(0);
  shown_list->addWidget(list->caption_strip());
  shown_list->addWidget(list, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(shown_list, 1);
  top->addWidget(N, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top, 1);
  layout->addLayout(bunkers);
  layout->addLayout(voyage);

  connect(N, &QPushButton::toggled, this, [this](bool on) { list->set_reordering(on); });
  connect(list, &key_list::reordered, this, [this] { renumber(); });
  connect(list, &key_list::delete_pressed, this, [this] { delete_call(); });
}

txt* list_route::bunker_field(const char* field) {
  auto* f = new txt(this);
  f->setObjectName(QString::fromLatin1(field));
  f->bind(voyage_, field);
  connect(f, &txt::changed, this, [this] {
    docalcb = true;
    docalcinc = true;
  });
  connect(f, &QLineEdit::editingFinished, this, [this, f] { bunker_left(f); });
  editable_.push_back(f);
  return f;
}

void list_route::show_fields() {
  xb::table* v = find_current_voyage(app_);
  *voyage_ = v ? v->scatter(false) : *blank_voyage();
  for (txt* f : findChildren<txt*>()) {
    f->refresh();
    f->waschanged = false;
  }
  // With lot-by-lot costing the begin stock and the prices come from the bunker lots.
  const bool own = v && !app_.state().spr.spr_vosgren;
  for (txt* f : editable_) f->setEnabled(own);
  commen_day->setEnabled(v != nullptr);
}

void list_route::bunker_left(txt* f) {
  if (f->waschanged) {
    f->waschanged = false;
    write_current_voyage(app_, f->bound_field().c_str(), (*voyage_)[f->bound_field()]);
  }
  calc_b();
}

void list_route::calc_b() {
  const bool voyage = find_current_voyage(app_) != nullptr;
  if (docalcb) {
    docalcb = false;
    if (voyage) {
      call_if_offered(app_, "operat", "calc_b");
      show_fields();
    }
  }
  if (docalcinc) {
    docalcinc = false;
    if (voyage) host_.refresh_inc();
  }
}

void list_route::commencement_left() {
  if (!commen_day->waschanged) return;
  commen_day->waschanged = false;
  if (write_current_voyage(app_, "commen_day", (*voyage_)["commen_day"])) {
    reshow_voyage_grid(app_);
    host_.refresh_dur();
  }
}

void list_route::refresh_route() {
  run& r = app_.state();
  list->empty();
  N->setChecked(false);
  if (xb::table* v = find_current_voyage(app_)) {
    const std::string voyage(xb::trim_right(v->text("kod_voy")));
    const std::string vessel(v->text("vessel"));
    try {
      own_open ships(r, "VESSEL");
      if (ships.is_open()) {
        xb::table& s = ships.table();
        s.set_order("SHIPFILE");
        if (s.seek(xb::value(vessel)) &&
            xb::trim_right(s.text("shipname")) == xb::trim_right(vessel)) {
          bunk1->setText(list_text(xb::trim_right(s.text("bunktyp1"))));
          bunk2->setText(list_text(xb::trim_right(s.text("bunktyp2"))));
        }
      }
      upgrade_route_table(r);
      own_open calls(r, "ACT_VOY");
      own_open ports(r, "PORTS");
      if (calls.is_open()) {
        xb::table& t = calls.table();
        t.set_order("ACT_VOY");
        if (ports.is_open()) ports.table().set_order("PORTS");
        for (t.seek(xb::value(voyage)); !t.eof() && xb::trim_right(t.text("kod_voy")) == voyage;
             t.skip()) {
          list->add_row(
              {list_text(port_name(ports.is_open() ? &ports.table() : nullptr, t.text("kod_port"))),
               " " + list_text(t.text("st_port")), list_time(t.dtm("arriv")),
               list_time(t.dtm("depart"))},
              t.text("kod_act"));
        }
      }
    } catch (const xb::xbase_error& e) {
      msg::current().stop(e.what(), r.prg_name);
    }
  }
  list->select_position(1);
  call_window(app_, "expens", "init_expens");
}

void list_route::delete_call() {
  if (list->listindex() == 0) return;
  run& r = app_.state();
  const std::string name = list->selected_column(1).trimmed().toStdString();
  const std::string key = list->selected_key();
  if (!delete_keyed_row(app_, name, "ACT_VOY", "KOD_ACT", key)) return;
  xb::table* v = find_current_voyage(app_);
  deleted_postings gone;
  try {
    // The call's postings go whether or not the call itself was still there.
    if (v) gone = delete_port_call_postings(r, r.cur_year, std::string(v->text("kod_voy")), key);
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  refresh_route();
  host_.refresh_dur();
  // The stored end prices and net income counted the deleted postings.
  if (gone.count > 0) {
    docalcb = gone.has(posting::section::bunker);
    docalcinc = true;
    calc_b();
  }
}

void list_route::renumber() {
  run& r = app_.state();
  try {
    own_open calls(r, "ACT_VOY");
    if (calls.is_open()) {
      xb::table& t = calls.table();
      t.set_order("KOD_ACT");
      int position = 0;
      for (int id : list->shown_ids()) {
        ++position;
        const std::string key = list->akodes(id);
        if (!t.seek(xb::value(key)) || t.current_key() != key || !rec_lock(r, calls.alias())) {
          continue;
        }
        t.put("num_point", xb::value(static_cast<double>(position)));
        t.unlock();
      }
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  refresh_route();
  host_.refresh_dur();
}

}  // namespace kelt
