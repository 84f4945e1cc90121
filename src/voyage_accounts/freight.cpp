#include "voyage_accounts/freight.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "common/run.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/msg/msg.h"
#include "platform/xbase/text.h"
#include "voyage_accounts/ed_frt.h"
#include "voyage_accounts/frt_store.h"
#include "voyage_accounts/frt_voyage.h"

namespace kelt {

namespace {

std::string trimmed(std::string_view s) {
  return std::string(xb::trim(s));
}

QString shown(const std::string& s) {
  return QString::fromStdString(xb::cp1252_to_utf8(s));
}

QTreeWidget* list(QWidget* parent, const QStringList& headers) {
  auto* l = new QTreeWidget(parent);
  l->setRootIsDecorated(false);
  l->setHeaderLabels(headers);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  return l;
}

}  // namespace

freight::freight(keltrav& app, QWidget* parent)
    : QDialog(parent),
      cargo_pages(new QTabBar(this)),
      list_carg(list(this, {"CARGO", "QTTY", " FREIGHT Rate", "GROSS Freight", "COMMISSION"})),
      frt_pages(new QTabBar(this)),
      list_frt(list(this, {"  DATE", " %", " FREIGHT Rcvd", "ACCOUNT", "   NET",
                           "  Net, " + shown(trimmed(app.state().spr.spr_cur))})),
      app_(app) {
  setObjectName(QStringLiteral("freight"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  for (const char* p : {"CARGO LIST", "EDIT"}) cargo_pages->addTab(p);
  for (const char* p : {"FREIGHT RCVD LIST", "EDIT", "ADD"}) frt_pages->addTab(p);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cargo_pages);
  layout->addWidget(list_carg);
  layout->addWidget(frt_pages);
  layout->addWidget(list_frt);
  resize(640, 420);
  setFixedSize(size());

  connect(cargo_pages, &QTabBar::currentChanged, this, [this](int i) { cargo_page(i); });
  connect(frt_pages, &QTabBar::currentChanged, this, [this](int i) { receipt_page(i); });
  connect(list_carg, &QTreeWidget::currentItemChanged, this, [this] {
    if (!switching_) refresh_exp();
  });
  connect(list_carg, &QTreeWidget::itemDoubleClicked, this, [this] { edit_cargo(); });
  connect(list_frt, &QTreeWidget::itemDoubleClicked, this, [this] { edit_receipt(); });
  list_frt->installEventFilter(this);

  place_beside_voyage_list(app, *this, 55);
}

void freight::init_frei() {
  if (xb::table* v = frt_current_voyage(app_)) {
    setWindowTitle(
        shown(trimmed(v->text("vessel")) + " Voy " + trimmed(v->text("num_voy")) + " FREIGHT"));
  }
  refresh_frt();
}

void freight::refresh_frt() {
  run& r = app_.state();
  switching_ = true;
  list_carg->clear();
  akodes.clear();
  av_pct.clear();
  switching_ = false;
  xb::table* v = frt_current_voyage(app_);
  const std::string y_chart = v ? trimmed(v->text("y_chart")) : std::string();
  if (y_chart.empty()) {
    list_frt->clear();
    akodes2.clear();
    return;
  }
  const std::string kod_chart = v->text("kod_chart");
  {
    own_open cargo(r, "CARGO");
    own_open lines(r, "CH_CARG", {.year = y_chart});
    if (lines.is_open()) {
      xb::table& t = lines.table();
      t.set_order("KOD_CHART");
      switching_ = true;
      for (t.seek(xb::value(kod_chart)); !t.eof() && t.text("kod_chart") == kod_chart; t.skip()) {
        std::string name;
        if (cargo.is_open()) {
          xb::table& c = cargo.table();
          c.set_order("KOD_CARGO");
          if (c.seek(xb::value(t.text("cargo"))) && c.text("kod_cargo") == t.text("cargo")) {
            name = trimmed(c.text("name_cargo"));
          }
        }
        const double gross = t.num("grfrt");
        const double comm = gross * (t.num("cmchr") + t.num("cmduno") + t.num("cmoth")) / 100;
        auto* item = new QTreeWidgetItem(list_carg);
        item->setText(0, shown(name));
        item->setText(1, shown(xb::str(t.num("cqtty"), 9, 3) + " " + trimmed(t.text("cunit"))));
        item->setText(2, shown(xb::str(t.num("frtrat"), 12, 2) + " " + trimmed(t.text("frtcur"))));
        item->setText(3, shown(xb::str(gross, 12, 2)));
        item->setText(4, shown(xb::str(comm, 12, 2)));
        akodes.push_back(trimmed(t.text("kod_line")));
        av_pct.push_back(t.num("v_pct"));
      }
      if (list_carg->topLevelItemCount() > 0) list_carg->setCurrentItem(list_carg->topLevelItem(0));
      switching_ = false;
    }
  }
  refresh_exp();
}

void freight::refresh_exp() {
  run& r = app_.state();
  list_frt->clear();
  akodes2.clear();
  const int line = cargo_index();
  xb::table* v = frt_current_voyage(app_);
  if (line < 0 || !v) return;
  const std::string kod_voy = trimmed(v->text("kod_voy"));
  const std::string y_chart = trimmed(v->text("y_chart"));
  double pct = 0;
  for (const frt_receipt_row& row : frt_receipts(r, r.cur_year, kod_voy, akodes[line])) {
    auto* item = new QTreeWidgetItem(list_frt);
    item->setText(0, shown(row.date.text()));
    item->setText(1, shown(xb::str(row.pct, 3, 0) + "%"));
    item->setText(2, shown(xb::str(row.received, 12, 2) + " " + row.cur));
    item->setText(3, shown(row.acct));
    item->setText(4, shown(xb::str(row.net, 12, 2)));
    item->setText(5, shown(xb::str(row.net_dm, 12, 2)));
    pct += row.pct;
    akodes2.push_back(row.p_kod);
  }
  if (pct != av_pct[line]) {
    av_pct[line] = pct;
    write_v_pct(r, y_chart, akodes[line], pct);
  }
}

int freight::cargo_index() const {
  if (akodes.empty()) return -1;
  const int i = list_carg->indexOfTopLevelItem(list_carg->currentItem());
  return i < 0 ? 0 : i;
}

int freight::receipt_index() const {
  if (akodes2.empty()) return -1;
  const int i = list_frt->indexOfTopLevelItem(list_frt->currentItem());
  return i < 0 ? 0 : i;
}

void freight::select_line(const std::string& kod_line) {
  for (size_t i = 0; i < akodes.size(); ++i) {
    if (akodes[i] == kod_line) list_carg->setCurrentItem(list_carg->topLevelItem(int(i)));
  }
}

void freight::select_receipt(const std::string& p_kod) {
  for (size_t i = 0; i < akodes2.size(); ++i) {
    if (akodes2[i] == p_kod) list_frt->setCurrentItem(list_frt->topLevelItem(int(i)));
  }
}

void freight::after_change() {
  call_window(app_, "operat", "refresh_inc");
}

void freight::edit_cargo() {
  const int line = cargo_index();
  if (line < 0) return;
  const std::string kod_line = akodes[line];
  const std::string first = akodes2.empty() ? std::string() : akodes2.front();
  if (!voyage_accounts::ed_frt::call(app_, "EDIT", kod_line, first, "CARGO").empty()) {
    refresh_frt();
    select_line(kod_line);
    after_change();
  }
}

void freight::edit_receipt() {
  const int line = cargo_index();
  const int i = receipt_index();
  if (line < 0 || i < 0) return;
  const std::string key = akodes2[i];
  if (!voyage_accounts::ed_frt::call(app_, "EDIT", akodes[line], key, "PAY").empty()) {
    refresh_exp();
    select_receipt(key);
    after_change();
  }
}

void freight::add_receipt() {
  const int line = cargo_index();
  if (line < 0) return;
  if (!voyage_accounts::ed_frt::call(app_, "EDIT", akodes[line], "", "PAY").empty()) {
    refresh_exp();
    after_change();
  }
}

void freight::delete_receipt() {
  const int i = list_frt->indexOfTopLevelItem(list_frt->currentItem());
  if (i < 0 || i >= int(akodes2.size())) return;
  const std::string date = list_frt->topLevelItem(i)->text(0).toStdString();
  if (!msg::current().yes_no("Delete Freight " + date + " ?", "Keltravenor ** Delete **")) return;
  if (!frt_current_voyage(app_)) return;
  run& r = app_.state();
  delete_frt_receipt(r, r.cur_year, akodes2[i]);
  refresh_exp();
  after_change();
}

void freight::cargo_page(int i) {
  if (switching_ || i == 0) return;
  edit_cargo();
  switching_ = true;
  cargo_pages->setCurrentIndex(0);
  switching_ = false;
}

void freight::receipt_page(int i) {
  if (switching_ || i == 0) return;
  if (i == 1) {
    edit_receipt();
  } else {
    add_receipt();
  }
  switching_ = true;
  frt_pages->setCurrentIndex(0);
  switching_ = false;
}

bool freight::eventFilter(QObject* watched, QEvent* e) {
  if (watched == list_frt && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    delete_receipt();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

namespace {
const bool registered = [] {
  register_window("freight", {[](keltrav& app, const std::string&) -> QWidget* {
                    return new freight(app, app.main_window());
                  }});
  return true;
}();
}  // namespace

}  // namespace kelt
