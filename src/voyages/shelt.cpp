#include "voyages/shelt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "common/time_helpers.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "ui/txt.h"
#include "voyages/ed_shel.h"
#include "voyages/key_list.h"
#include "voyages/place_voyage_window.h"
#include "voyages/voyage_link.h"

namespace kelt {

shelt::shelt(keltrav& app, QWidget* parent)
    : QDialog(parent, Qt::Window),
      pageframe1(new QTabBar(this)),
      list_shelt1(new key_list(app.state(),
                               {QStringLiteral("   POINT"), QStringLiteral("   FROM"),
                                QStringLiteral("   TILL"), QStringLiteral("   NOTE")},
                               this)),
      total(new txtview(this)),
      app_(app),
      br_down1(app.state(), result_link_) {
  setObjectName(QStringLiteral("shelt"));
  for (const char* p : {"SHELTERING", "EDIT", "ADD", "TIMEOFF"}) pageframe1->addTab(p);
  total->set_mask("99999.99");
  total->set_value(xb::value(0.0));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pageframe1);
  const int widths[] = {130, 120, 120, 130};
  for (int i = 0; i < 4; ++i) list_shelt1->setColumnWidth(i, widths[i]);
  layout->addWidget(list_shelt1->caption_strip());
  layout->setSpacing(0);
  layout->addWidget(list_shelt1, 1);
  auto* foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(new QLabel(QStringLiteral("Total, DS"), this));
  foot->addWidget(total);
  layout->addLayout(foot);
  // The height follows the user; the width stays.
  setFixedWidth(520);
  resize(520, 300);

  connect(pageframe1, &QTabBar::currentChanged, this, [this](int i) { page_activated(i); });
  connect(list_shelt1, &key_list::row_activated, this, [this] { edit_period(); });
  connect(list_shelt1, &key_list::delete_pressed, this, [this] { delete_period(); });
  enable_page(page_edit, false);
  place_voyage_window(app, *this);
}

void shelt::init_expens() {
  xb::table* v = find_current_voyage(app_);
  if (!v) {
    setWindowTitle(QString());
    mf_ytch_.clear();
    mf_fntch_.clear();
    refresh_exp();
    return;
  }
  const xb::datetime commenced = v->dtm("commen_day");
  setWindowTitle(
      list_text(xb::trim(v->text("vessel"))) + " Voy " +
      list_text(xb::trim_left(v->text("num_voy"))) + " " +
      QString::fromStdString(commenced.empty() ? std::string() : commenced.day().text()) +
      " Fixt " + list_text(v->text("v_fixtn")));
  if (xb::trim(v->text("v_stch")) == "S") {
    enable_page(page_timeoff, true);
    mf_ytch_.clear();
    mf_fntch_.clear();
  } else {
    mf_ytch_ = voyage_list_text(app_, "mf_ytch");
    mf_fntch_ = voyage_list_text(app_, "mf_fntch");
    const bool timeoff = app_.state().spr.spr_tchjux;
    enable_page(page_timeoff, timeoff);
    if (!timeoff && mr_kod_ == "H") {
      mr_kod_ = "S";
      type_list_ = "SHELT";
      show_kind_page();
    }
  }
  refresh_exp();
}

void shelt::refresh_exp() {
  list_shelt1->empty();
  double days = 0;
  run& r = app_.state();
  if (xb::table* v = find_current_voyage(app_)) {
    const std::string voyage(v->text("kod_voy"));
    try {
      own_open ports(r, "PORTS");
      own_open periods(r, "SHELT");
      if (ports.is_open()) ports.table().set_order("PORTS");
      if (periods.is_open()) {
        xb::table& t = periods.table();
        t.set_order("KOD_VOY");
        const std::string key = voyage + mr_kod_;
        for (t.seek(xb::value(key)); !t.eof() && t.current_key().starts_with(key); t.skip()) {
          const xb::datetime from = t.dtm("d_from");
          const xb::datetime till = t.dtm("d_till");
          list_shelt1->add_row(
              {list_text(port_name(ports.is_open() ? &ports.table() : nullptr, t.text("kod_port"))),
               " " + list_time(from), " " + list_time(till),
               list_text(xb::trim_right(t.text("s_note")))},
              t.text("kod_set"));
          if (!from.empty() && !till.empty()) days += minus_d(from, till, 2);
        }
      }
    } catch (const xb::xbase_error& e) {
      msg::current().stop(e.what(), r.prg_name);
    }
  }
  total->set_value(xb::value(days));
  const bool rows = list_shelt1->listcount() > 0;
  enable_page(page_edit, rows);
  if (rows) list_shelt1->select_position(1);
}

void shelt::swi_typlist(const QString& kind) {
  const std::string k = kind.toStdString();
  if (k == type_list_) return;
  mr_kod_ = k == "SHELT" ? "S" : "H";
  type_list_ = k;
  show_kind_page();
  init_expens();
}

void shelt::refresh_dur() {
  br_down1.voyage_list = result_link_.open_list();
  br_down1.refresh_dur();
  emit duration_refreshed();
}

void shelt::add_period() {
  // A current voyage that another user removed takes no new period.
  if (!find_current_voyage(app_)) return;
  const std::string key = ed_shel::run(app_, "ADD", mr_kod_, "");
  if (key.empty()) return;
  refresh_exp();
  list_shelt1->select_key(key);
  if (mr_kod_ == "H") refresh_dur();
}

void shelt::edit_period() {
  if (list_shelt1->listcount() == 0) return;
  if (list_shelt1->listindex() == 0) list_shelt1->select_position(1);
  const std::string key = ed_shel::run(app_, "EDIT", mr_kod_, list_shelt1->selected_key());
  if (key.empty()) return;
  refresh_exp();
  list_shelt1->select_key(key);
  if (mr_kod_ == "H") refresh_dur();
}

void shelt::delete_period() {
  if (list_shelt1->listindex() == 0) return;
  const std::string name = list_shelt1->selected_column(1).trimmed().toStdString();
  if (!delete_keyed_row(app_, name, "SHELT", "KOD_SET", list_shelt1->selected_key())) return;
  refresh_exp();
  refresh_dur();
}

void shelt::page_activated(int index) {
  if (switching_page_) return;
  switch (index) {
    case page_shelter:
      swi_typlist(QStringLiteral("SHELT"));
      return;
    case page_timeoff:
      swi_typlist(QStringLiteral("TIMOFF"));
      return;
    case page_edit:
      edit_period();
      break;
    case page_add:
      add_period();
      break;
    default:
      break;
  }
  show_kind_page();
}

void shelt::enable_page(int index, bool on) {
  // Disabling the page shown moves the tab bar to a neighbour; that is no choice of the user.
  switching_page_ = true;
  pageframe1->setTabEnabled(index, on);
  switching_page_ = false;
  if (!on && pageframe1->currentIndex() != (mr_kod_ == "H" ? page_timeoff : page_shelter)) {
    show_kind_page();
  }
}

void shelt::show_kind_page() {
  switching_page_ = true;
  pageframe1->setCurrentIndex(mr_kod_ == "H" ? page_timeoff : page_shelter);
  switching_page_ = false;
}

namespace {
const bool registered = [] {
  register_voyage_window(
      "shelt", [](keltrav& app) -> QWidget* { return new shelt(app, app.main_window()); });
  return true;
}();
}  // namespace

}  // namespace kelt
