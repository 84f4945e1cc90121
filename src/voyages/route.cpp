#include "voyages/route.h"

#include <QCloseEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "voyages/ed_route.h"
#include "voyages/key_list.h"
#include "voyages/list_route.h"
#include "voyages/place_voyage_window.h"
#include "voyages/voyage_link.h"

namespace kelt {

namespace {

constexpr const char* expenses = "expens";
// num_point holds two digits.
constexpr int most_calls = 99;

// The owner's name of the voyage, "" when the company is not found.
std::string owner_name(run& r, std::string_view fkey) {
  if (xb::is_blank(fkey)) return {};
  try {
    own_open firms(r, "FIRM");
    if (!firms.is_open()) return {};
    xb::table& t = firms.table();
    t.set_order("FKEY");
    if (t.seek(xb::value(std::string(fkey))) &&
        xb::trim_right(t.current_key()) == xb::trim_right(fkey)) {
      return std::string(xb::trim_right(t.text("name")));
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  return {};
}

// The highest num_point among the voyage's calls, 0 for none.
int last_call_number(run& r, const std::string& voyage) {
  own_open calls(r, "ACT_VOY");
  if (!calls.is_open()) return 0;
  xb::table& t = calls.table();
  t.set_order("ACT_VOY");
  int last = 0;
  for (t.seek(xb::value(voyage)); !t.eof() && xb::trim_right(t.text("kod_voy")) == voyage;
       t.skip()) {
    last = std::max(last, static_cast<int>(t.num("num_point")));
  }
  return last;
}

}  // namespace

route::route(keltrav& app, QWidget* parent)
    : QDialog(parent, Qt::Window),
      pageframe1(new QTabBar(this)),
      app_(app),
      br_down1(app.state(), result_link_) {
  setObjectName(QStringLiteral("route"));
  list_route1 = new list_route(app, *this);
  for (const char* p : {"SHEDULE", "EDIT", "ADD"}) pageframe1->addTab(p);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pageframe1);
  layout->addWidget(list_route1, 1);
  setFixedSize(sizeHint().expandedTo(QSize(520, 420)));
  connect(pageframe1, &QTabBar::currentChanged, this, [this](int i) { page_activated(i); });
  connect(list_route1->list, &key_list::row_activated, this, [this] { follow_call(); });
  place_voyage_window(app, *this);
}

void route::closeEvent(QCloseEvent* e) {
  // The expenses window lives only beside this one.
  app_.releasemasfrm({expenses});
  QDialog::closeEvent(e);
}

void route::init_route() {
  xb::table* v = find_current_voyage(app_);
  mf_ytch_.clear();
  mf_fntch_.clear();
  if (v) {
    setWindowTitle("m/v " + list_text(xb::trim(v->text("vessel"))) + " Owner " +
                   list_text(owner_name(app_.state(), v->text("kod_sown"))));
    if (xb::trim(v->text("v_stch")) == "I") {
      mf_ytch_ = voyage_list_text(app_, "mf_ytch");
      mf_fntch_ = voyage_list_text(app_, "mf_fntch");
    }
  } else {
    setWindowTitle(QString());
  }
  list_route1->show_fields();
  refresh_route();
}

void route::refresh_route() {
  list_route1->refresh_route();
}

void route::refresh_dur() {
  br_down1.voyage_list = result_link_.open_list();
  br_down1.refresh_dur();
  emit duration_refreshed();
}

void route::refresh_inc() {
  call_if_offered(app_, "operat", "refresh_inc");
}

void route::set_docalcb(bool on) {
  list_route1->docalcb = on;
}

void route::calc_b() {
  list_route1->calc_b();
}

void route::refresh_fields() {
  list_route1->show_fields();
}

QString route::akodes(int id) const {
  return key_text(list_route1->list->akodes(id));
}

int route::listindex() const {
  return list_route1->list->listindex();
}

QString route::list_column(int column) const {
  return list_route1->list->selected_column(column);
}

QString route::list_value() const {
  return list_column(1);
}

void route::add_call() {
  run& r = app_.state();
  xb::table* v = find_current_voyage(app_);
  if (!v) return;
  const std::string voyage(xb::trim_right(v->text("kod_voy")));
  int last = 0;
  try {
    last = last_call_number(r, voyage);
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
    return;
  }
  if (last >= most_calls) {
    msg::current().stop("A Voyage Takes At Most 99 Port Calls ...", r.prg_name);
    return;
  }
  const std::string key = ed_route::run(app_, "ADD", "", last + 1);
  if (!key.empty()) {
    refresh_route();
    list_route1->list->select_key(key);
  }
  refresh_dur();
}

void route::edit_call() {
  key_list* l = list_route1->list;
  if (l->listcount() == 0) return;
  if (l->listindex() == 0) l->select_position(1);
  const std::string key = ed_route::run(app_, "EDIT", l->selected_key(), 0);
  if (key.empty()) return;
  refresh_route();
  l->select_key(key);
  refresh_dur();
}

void route::follow_call() {
  if (!app_.slot(expenses)) return;
  const auto level = call_if_offered(app_, expenses, "type_list");
  if (level && level->toString() != "PORT") {
    call_if_offered(app_, expenses, "swi_typlist", {QStringLiteral("PORT")});
  }
  call_window(app_, expenses, "init_expens");
}

void route::page_activated(int index) {
  if (switching_page_) return;
  if (index == page_edit) edit_call();
  if (index == page_add) add_call();
  switching_page_ = true;
  pageframe1->setCurrentIndex(page_schedule);
  switching_page_ = false;
}

namespace {
const bool registered = [] {
  register_voyage_window(
      "route", [](keltrav& app) -> QWidget* { return new route(app, app.main_window()); });
  return true;
}();
}  // namespace

}  // namespace kelt
