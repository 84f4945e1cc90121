#include "voyage_accounts/journal.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaMethod>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "app/keltrav.h"
#include "app/passw.h"
#include "app/pictures.h"
#include "app/window_call.h"
#include "common/run.h"
#include "common/text_helpers.h"
#include "data/catalogue.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "ui/picture.h"
#include "ui/print_com.h"
#include "voyage_accounts/frt_voyage.h"
#include "voyage_accounts/list_exp_res.h"
#include "voyages/voyage_window_place.h"

namespace kelt {

namespace {

struct page {
  const char* tab;
  const char* code;
  const char* print_what;
};
const std::array<page, 8> page_list{{{"FREIGHT", "FREIGHT", "FREIGHT"},
                                     {"DEMUR", "EXP_R", "DEMURRAGE"},
                                     {"D/A", "EXP_D", "PORTEXPENSES"},
                                     {"BUNKER", "EXP_B", "BUNKERING"},
                                     {"CANAL", "EXP_C", "CANAL EXPENSES"},
                                     {"DESP", "EXP_L", "DESPATCH"},
                                     {"OTH EXP", "EXP_O", "OTHER EXPENSES"},
                                     {"SUMMARY", "ANALYS", "SUMMARY"}}};

int page_of(const std::string& code) {
  for (size_t i = 0; i < page_list.size(); ++i) {
    if (code == page_list[i].code) return int(i);
  }
  return -1;
}

// The pages of the stack: the freight page, the one page of the expense panel, the summary.
int stack_of(int tab) {
  return tab == 0 ? 0 : tab == int(page_list.size()) - 1 ? 2 : 1;
}

QString shown(const std::string& s) {
  return QString::fromStdString(xb::cp1252_to_utf8(s));
}

QLineEdit* read_only(QWidget* parent, const char* name) {
  auto* f = new QLineEdit(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setReadOnly(true);
  return f;
}

QTreeWidget* list(QWidget* parent, const char* name, const QStringList& headers) {
  auto* l = new QTreeWidget(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setRootIsDecorated(false);
  l->setHeaderLabels(headers);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  return l;
}

QPushButton* picture(const std::string& pict, const char* name, const char* tip, const char* bmp,
                     QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(QString::fromLatin1(tip));
  const QIcon icon = picture_icon(pict, bmp);
  if (icon.isNull()) {
    b->setText(QString::fromLatin1(tip));
  } else {
    b->setIcon(icon);
  }
  b->setAutoDefault(false);
  return b;
}

void fill(QTreeWidget* l, const auto& rows) {
  l->clear();
  for (const auto& row : rows) {
    auto* item = new QTreeWidgetItem(l);
    for (size_t c = 0; c < row.cells.size(); ++c) item->setText(int(c), shown(row.cells[c]));
  }
}

// A window offers a method by that name (a voyage list stand-in may offer less).
bool offers(QWidget* w, const char* method) {
  if (!w) return false;
  const QMetaObject* m = w->metaObject();
  for (int i = m->methodOffset(); i < m->methodCount(); ++i) {
    if (m->method(i).name() == method) return true;
  }
  return false;
}

}  // namespace

journal::journal(keltrav& app, QWidget* parent)
    : QDialog(parent),
      get_roe1(app.state()),
      chart_dbf1(app.state()),
      dir_reports(reports_dir()),
      app_(app),
      br_down1(app.state(), result_host_, &result_list_) {
  setObjectName(QStringLiteral("journal"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  chart_dbf1.new_order = "FIXTN";
  build();
}

journal::~journal() = default;

void journal::build() {
  run& r = app_.state();
  const QString base = shown(jour_trim(r.spr.spr_cur));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("VOY"), this));
  TxVoy = read_only(this, "TxVoy");
  TxVoy->setMaximumWidth(50);
  top->addWidget(TxVoy);
  top->addWidget(new QLabel(QStringLiteral("PRINT WHAT"), this));
  TxPrintWhat = read_only(this, "TxPrintWhat");
  TxPrintWhat->setText(QStringLiteral("FREIGHT"));
  top->addWidget(TxPrintWhat);
  print_com1 = new print_com(r, &app_, this);
  print_com1->dir_reports = dir_reports;
  print_com1->replace_do_rep = [this](const std::string& what) {
    do_rep(QString::fromStdString(what));
  };
  top->addWidget(print_com1);
  ComOperDet = picture(r.spr.spr_pict, "ComOperDet", "Operating Details", "oper_d16.bmp", this);
  ComVoyFile = picture(r.spr.spr_pict, "ComVoyFile", "Voyage File", "voy_re16.bmp", this);
  top->addWidget(ComOperDet);
  top->addWidget(ComVoyFile);
  layout->addLayout(top);

  pageframe1 = new QTabBar(this);
  pageframe1->setObjectName(QStringLiteral("pageframe1"));
  for (const page& p : page_list) pageframe1->addTab(QString::fromLatin1(p.tab));
  layout->addWidget(pageframe1);
  pages = new QStackedWidget(this);
  layout->addWidget(pages, 1);

  // FREIGHT
  auto* frt = new QWidget(pages);
  auto* fl = new QVBoxLayout(frt);
  auto* modes = new QHBoxLayout;
  ComFrtList = new QPushButton(QStringLiteral("Freight Received List"), frt);
  ComFrtList->setObjectName(QStringLiteral("ComFrtList"));
  ComComList = new QPushButton(QStringLiteral("Management Commission List"), frt);
  ComComList->setObjectName(QStringLiteral("ComComList"));
  auto* group = new QButtonGroup(frt);
  for (QPushButton* b : {ComFrtList, ComComList}) {
    b->setCheckable(true);
    b->setAutoDefault(false);
    group->addButton(b);
    modes->addWidget(b);
  }
  ComFrtList->setChecked(true);
  fl->addLayout(modes);
  list_frt = list(frt, "list_frt",
                  {"N", "CARGO", "  DATE", "   %", "FREIGHT Rcvd", "Net", "Net, " + base, ""});
  fl->addWidget(list_frt, 1);
  auto* ft = new QHBoxLayout;
  ft->addWidget(new QLabel(QStringLiteral("Voyages"), frt));
  TxVoyages = read_only(frt, "TxVoyages");
  ft->addWidget(TxVoyages);
  ft->addStretch();
  LbTotal = new QLabel(QStringLiteral("TOTAL Net"), frt);
  ft->addWidget(LbTotal);
  ft->addWidget(new QLabel(base, frt));
  TxTotal = read_only(frt, "TxTotal");
  ft->addWidget(TxTotal);
  fl->addLayout(ft);
  pages->addWidget(frt);

  // The expense pages share one page holding the panel.
  auto* exp = new QWidget(pages);
  auto* el = new QVBoxLayout(exp);
  el->setContentsMargins(0, 0, 0, 0);
  list_exp_res = new QWidget(exp);
  list_exp_res->setObjectName(QStringLiteral("list_exp_res"));
  auto* panel = new kelt::list_exp_res(app_, *this, list_exp_res);
  (new QVBoxLayout(list_exp_res))->addWidget(panel);
  panel_ = panel;
  list_exp_res->hide();
  el->addWidget(list_exp_res, 1);
  pages->addWidget(exp);

  // SUMMARY
  auto* an = new QWidget(pages);
  auto* al = new QVBoxLayout(an);
  LbPrelim = new QLabel(QStringLiteral("PRELIMINARY Analysis"), an);
  LbPrelim->setObjectName(QStringLiteral("LbPrelim"));
  al->addWidget(LbPrelim);
  anal_hire = new QWidget(an);
  anal_hire->setObjectName(QStringLiteral("anal_hire"));
  auto* hl = new QGridLayout(anal_hire);
  hl->setContentsMargins(0, 0, 0, 0);
  TxFixt = read_only(anal_hire, "TxFixt");
  TxRate = read_only(anal_hire, "TxRate");
  LbRateCur = new QLabel(anal_hire);
  LbRateCur->setObjectName(QStringLiteral("LbRateCur"));
  TxDel = read_only(anal_hire, "TxDel");
  TxRedel = read_only(anal_hire, "TxRedel");
  hl->addWidget(new QLabel(QStringLiteral("Fixt"), anal_hire), 1, 0);
  hl->addWidget(TxFixt, 1, 1);
  hl->addWidget(LbRateCur, 0, 3);
  hl->addWidget(new QLabel(QStringLiteral("Rate"), anal_hire), 1, 2);
  hl->addWidget(TxRate, 1, 3);
  hl->addWidget(new QLabel(QStringLiteral("Del"), anal_hire), 1, 4);
  hl->addWidget(TxDel, 1, 5);
  hl->addWidget(new QLabel(QStringLiteral("REDel"), anal_hire), 1, 6);
  hl->addWidget(TxRedel, 1, 7);
  anal_hire->hide();
  al->addWidget(anal_hire);
  list_an = list(an, "list_an",
                 {"N", "VOYAGE", "", "DUR", "T/CH EQUIV", "RunCost", "NET Income", "BALANCE"});
  al->addWidget(list_an, 1);
  auto* at = new QHBoxLayout;
  at->addWidget(new QLabel(QStringLiteral("Total Duration, DS"), an));
  TxTotDur = read_only(an, "TxTotDur");
  at->addWidget(TxTotDur);
  at->addStretch();
  at->addWidget(new QLabel(QStringLiteral("Average T / CH Equiv"), an));
  at->addWidget(new QLabel(base, an));
  TxAverage = read_only(an, "TxAverage");
  at->addWidget(TxAverage);
  al->addLayout(at);
  pages->addWidget(an);

  resize(563, 420);
  setFixedWidth(563);
  setMinimumHeight(190);

  connect(pageframe1, &QTabBar::tabBarClicked, this, [this](int i) {
    if (switching_ || i < 0) return;
    if (i == pageframe1->currentIndex()) {
      page_chosen(i, true);
    } else {
      clicked_ = true;
    }
  });
  connect(pageframe1, &QTabBar::currentChanged, this, [this](int i) {
    const bool clicked = clicked_;
    clicked_ = false;
    pages->setCurrentIndex(stack_of(i));
    if (!switching_) page_chosen(i, clicked);
  });
  connect(ComFrtList, &QPushButton::clicked, this, [this] { freight_mode("F"); });
  connect(ComComList, &QPushButton::clicked, this, [this] { freight_mode("C"); });
  connect(ComOperDet, &QPushButton::clicked, this, [this] {
    swi_vf(QStringLiteral("VOYAGE_SUM"));
    print_com1->preview_click();
  });
  connect(ComVoyFile, &QPushButton::clicked, this, [this] {
    swi_vf(QStringLiteral("VOYAGE_FIL"));
    print_com1->preview_click();
  });
  list_frt->installEventFilter(this);
  list_an->installEventFilter(this);

  if (const QMainWindow* main = app_.main_window()) {
    const QRect inner = main->geometry();
    const QWidget* operat = app_.slot("operat");
    const int border = operat ? (operat->frameGeometry().width() - operat->width()) / 2 : 0;
    const voyage_frame f{.main_width = inner.width(),
                         .list_width = operat ? operat->width() : 0,
                         .border = border,
                         .window_width = width() + 2 * border};
    move(inner.x() + voyage_window_left(f), inner.y());
  }
}

// The freight and summary lists keep no key per row: Delete there asks nothing and removes
// nothing.
bool journal::eventFilter(QObject* watched, QEvent* e) {
  if ((watched == list_frt || watched == list_an) && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void journal::page_chosen(int index, bool clicked) {
  // A page that becomes active otherwise than by its tab keeps a print selection in force.
  if (!clicked && !type_vf_.empty()) return;
  swi_typlist(QString::fromLatin1(page_list[size_t(index)].code), false);
}

void journal::set_page_index(int index) {
  switching_ = true;
  pageframe1->setCurrentIndex(index);
  pages->setCurrentIndex(stack_of(index));
  switching_ = false;
}

QString journal::mvessel() const {
  return shown(mvessel_);
}

QString journal::mtyp() const {
  return key_text(mtyp_);
}

void journal::set_mtyp(const QString& typ) {
  mtyp_ = key_bytes(typ);
}

print_bas* journal::print_bas1() {
  if (!print_list_) {
    // Made without moving the selection of the windows around it.
    const int kept = app_.state().areas.selected_area();
    print_list_ = std::make_unique<print_bas>(app_.state());
    app_.state().areas.select_area(kept);
  }
  return print_list_->made() ? print_list_.get() : nullptr;
}

// ---- following the voyage list

void journal::init_expens() {
  run& r = app_.state();
  xb::table* v = frt_current_voyage(app_);
  TxVoy->setText(v ? shown(jour_trim(v->text("num_voy"))) : QString());
  if (!v) return;
  const std::string vessel = v->text("vessel");
  const std::string stch = jour_trim(v->text("v_stch"));
  const std::string kod_sown = v->text("kod_sown");
  const auto ytch = call_window(app_, "operat", "mf_ytch");
  const auto fntch = call_window(app_, "operat", "mf_fntch");
  const std::string mf_ytch = ytch ? ytch->toString().toStdString() : std::string();
  const std::string mf_fntch = fntch ? key_bytes(fntch->toString()) : std::string();

  const bool vessel_changed = !jour_same(vessel, mvessel_) || !jour_same(r.cur_year, mcur_year_);
  const bool hire_changed = !jour_same(mf_fntch, mf_fntch_) || !jour_same(mf_ytch, mf_ytch_);
  const bool type_changed = !jour_same(stch, mf_typef_);
  if (type_vf_ == "VOYAGE_FIL") swi_vf(QStringLiteral("VOYAGE_FIL"));
  if (!vessel_changed && !hire_changed && !type_changed) return;

  mcur_year_ = r.cur_year;
  mvessel_ = vessel;
  mf_fntch_ = mf_fntch;
  mf_ytch_ = mf_ytch;
  std::string owner;
  if (!xb::is_blank(kod_sown) && table_file_there(r, "FIRM")) {
    own_open firm(r, "FIRM");
    if (firm.is_open()) {
      xb::table& f = firm.table();
      f.set_order("FKEY");
      if (f.seek(xb::value(kod_sown)) && jour_same(f.text("fkey"), kod_sown)) {
        owner = std::string(xb::trim_right(f.text("name")));
      }
    }
  }
  setWindowTitle(shown("m/v " + jour_trim(vessel) + " Owner " + owner));
  mf_typef_ = stch;
  if (mf_typef_ == "S") {
    list_an->headerItem()->setText(5, QStringLiteral("RunCost"));
    anal_hire->hide();
    LbPrelim->show();
  } else if (mf_typef_ == "I") {
    if (hire_changed || type_changed) load_time_charter();
    list_an->headerItem()->setText(5, QStringLiteral("Hire"));
    anal_hire->show();
    LbPrelim->hide();
  }
  if (panel_) panel_->reset_range();
  swi_typlist(QString::fromStdString(type_list_), true);
  if (type_vf_ == "VOYAGE_SUM") swi_vf(QStringLiteral("VOYAGE_SUM"));
}

// The time charter the voyages sail under, its daily hire and the hire panel; after a time
// charter that is not found the panel is empty and the hire 0.
void journal::load_time_charter() {
  run& r = app_.state();
  h_kodchart_.clear();
  mvescost_ = 0;
  mvescostval_.clear();
  delday_ = rdelday_ = {};
  std::string fixtn;
  chart_dbf chart(r);
  chart.c_year = mf_ytch_;
  chart.new_order = "FIXTN";
  bool found = false;
  if (!xb::is_blank(mf_fntch_) && !xb::is_blank(mf_ytch_) && chart.open_db()) {
    xb::table& c = r.areas.get(chart.nam_alias);
    if (c.seek(xb::value(mf_fntch_)) && jour_same(c.text("fixtn"), mf_fntch_)) {
      found = true;
      h_kodchart_ = c.text("kod_chart");
      fixtn = jour_trim(c.text("fixtn"));
    }
    chart.close_db();
  }
  if (found && table_file_there(r, "CH_HIRE", mf_ytch_)) {
    own_open hire(r, "CH_HIRE", {.year = mf_ytch_});
    if (hire.is_open()) {
      xb::table& h = hire.table();
      h.set_order("KOD_CHART");
      if (h.seek(xb::value(h_kodchart_)) && jour_same(h.text("kod_chart"), h_kodchart_)) {
        mvescost_ = tch_daily_hire(tch_hire_terms::of(h));
        mvescostval_ = jour_trim(h.text("frtcur"));
        delday_ = h.dtm("delday");
        rdelday_ = h.dtm("rdelday");
      }
    }
  }
  if (!found) {
    msg::current().stop(" Not Found TimeCharter Fixture !!! ", r.prg_name);
    for (QLineEdit* f : {TxFixt, TxRate, TxDel, TxRedel}) f->clear();
    LbRateCur->clear();
    return;
  }
  const std::string yy = mf_ytch_.size() >= 2 ? mf_ytch_.substr(mf_ytch_.size() - 2) : mf_ytch_;
  TxFixt->setText(shown(fixtn + "/" + yy));
  TxRate->setText(shown(wd_left(mvescost_, 12, 2)));
  LbRateCur->setText(shown(mvescostval_));
  TxDel->setText(delday_.empty() ? QString() : shown(delday_.text()));
  TxRedel->setText(rdelday_.empty() ? QString() : shown(rdelday_.text()));
}

// ---- pages

void journal::swi_typlist(const QString& what_do_q, bool doref) {
  const std::string what_do = what_do_q.toStdString();
  const int index = page_of(what_do);
  if (index < 0) return;
  const bool doswi = !type_vf_.empty() && !doref;
  const bool dozag = what_do != type_list_ || doswi;
  if (what_do == type_list_ && !doref && !doswi) return;
  const bool expense = what_do.starts_with("EXP_");
  list_exp_res->setVisible(expense);
  list_exp_res->setEnabled(expense);
  if (doswi) type_vf_.clear();
  if (dozag) {
    TxPrintWhat->clear();
    print_com1->setEnabled(false);
    doref = what_do != type_list_;
  }
  type_list_ = what_do;
  if (pageframe1->currentIndex() != index) set_page_index(index);
  if (expense) {
    const char section = what_do.back();
    const std::string nkl = std::string("V_NTYP") + section;
    if (nkl != nkl_) {
      nkl_ = nkl;
      mtyp_ = "    ";
      if (panel_) panel_->set_item_classifier(nkl);
    }
    if (panel_) panel_->show_side_filter(section == 'D' || section == 'C');
    if (doref) {
      mr_kod_ = std::string(1, section);
      if (panel_) panel_->clear_rows();
      refresh_bot();
      refresh_exp(false);
    }
  } else if (what_do == "ANALYS") {
    if (doref) refresh_an();
  } else if (doref) {
    refresh_frt();
  }
  if (dozag) {
    TxPrintWhat->setText(QString::fromLatin1(page_list[size_t(index)].print_what));
    print_com1->setEnabled(true);
  }
}

void journal::refresh_bot() {
  if (panel_) panel_->refresh_bot();
}

void journal::refresh_exp(bool new_spvoy) {
  if (panel_) panel_->refresh_exp(new_spvoy);
}

void journal::refresh_frt() {
  run& r = app_.state();
  freight_ =
      jour_frt(r, {.vessel = mvessel_, .mf_typef = mf_typef_, .commission = typ_frt_ == "C"});
  fill(list_frt, freight_.rows);
  TxTotal->setText(shown(format_picture(freight_.total, money_mask)));
  TxVoyages->setText(QString::number(freight_.voyages));
  call_window(app_, "operat", "find_voy");
}

void journal::freight_mode(const std::string& mode) {
  if (mode == typ_frt_) return;
  if (mode == "C" && passw(app_, app_.state().spr.spr_p_outsal)) {
    ComFrtList->setChecked(true);
    return;
  }
  typ_frt_ = mode;
  const QString base = shown(jour_trim(app_.state().spr.spr_cur));
  QTreeWidgetItem* h = list_frt->headerItem();
  if (mode == "C") {
    h->setText(5, QStringLiteral("ManComm"));
    h->setText(6, "Comm " + base);
    LbTotal->setText(QStringLiteral("TOTAL Comm"));
  } else {
    h->setText(5, QStringLiteral("Net"));
    h->setText(6, "Net, " + base);
    LbTotal->setText(QStringLiteral("TOTAL Net"));
  }
  (mode == "C" ? ComComList : ComFrtList)->setChecked(true);
  refresh_frt();
}

void journal::refresh_an() {
  run& r = app_.state();
  summary_ = jour_sum(r,
                      {.vessel = mvessel_,
                       .mf_typef = mf_typef_,
                       .mf_fntch = mf_fntch_,
                       .mf_ytch = mf_ytch_,
                       .mvescost = mvescost_,
                       .mvescostval = mvescostval_,
                       .delday = delday_},
                      [this](const std::string& cur, xb::date on) { return get_roe1(cur, on); });
  fill(list_an, summary_.rows);
  TxTotDur->setText(shown(wd(summary_.total_dur, 8, 2)));
  TxAverage->setText(shown(format_picture(summary_.average, money_mask)));
  call_window(app_, "operat", "find_voy");
}

// ---- printing

void journal::swi_vf(const QString& what_do) {
  type_vf_ = what_do.toStdString();
  TxPrintWhat->clear();
  print_com1->setEnabled(false);
  std::string text;
  if (type_vf_ == "VOYAGE_FIL") {
    br_down1(true);
    text = "VOYAGE FILE";
  } else if (type_vf_ == "VOYAGE_SUM") {
    br_down1.oper_det();
    call_window(app_, "operat", "find_voy");
    text = "OPERATING DETAILS";
  }
  TxPrintWhat->setText(QString::fromStdString(text));
  print_com1->setEnabled(true);
}

void journal::do_rep(const QString& what_do) {
  run& r = app_.state();
  std::string alias;
  std::string layout;
  std::string notes;
  print_bas* p = print_bas1();
  if (type_vf_ == "VOYAGE_FIL" || type_vf_ == "VOYAGE_SUM") {
    if (!p) return;
    alias = p->ali;
    layout = type_vf_ == "VOYAGE_FIL" ? "VOYAGE" : "DETAILS";
    if (type_vf_ == "VOYAGE_FIL") {
      if (xb::table* v = frt_current_voyage(app_)) notes = v->memo("notes");
    }
  } else if (type_list_.starts_with("EXP_")) {
    if (panel_) alias = panel_->print_alias();
    layout = "JOURNAL";
  } else if (type_list_ == "FREIGHT") {
    if (!p) return;
    frt_print_rows(*p, freight_);
    alias = p->ali;
    layout = typ_frt_ == "F" ? "FREIGHT" : "MANCOMM";
  } else {
    if (!p) return;
    sum_print_rows(*p, summary_);
    alias = p->ali;
    layout = "SUMMARY";
  }
  if (alias.empty()) return;
  const int kept = r.areas.selected_area();
  r.areas.select(alias);
  if (xb::table* t = r.areas.find(alias)) t->go_top();
  print_com1->filrep = layout;
  print_com1->dir_reports = dir_reports;
  // The figures under the lists, as shown, and the voyage's note for the voyage file.
  print_com1->variable = [&](std::string_view name) -> std::optional<xb::value> {
    if (name == "NOTES") return xb::value(notes);
    if (name == "NOPRINTNOTES") return xb::value(false);
    if (name == "SPR_CUR") return xb::value(r.spr.spr_cur);
    if (name == "JOUR_WHAT") return xb::value(TxPrintWhat->text().toStdString());
    if (name == "JOUR_VESSEL") return xb::value(std::string(xb::trim(mvessel_)));
    if (name == "JOUR_TOTAL") return xb::value(format_picture(freight_.total, money_mask));
    if (name == "JOUR_TOTDUR") return xb::value(wd(summary_.total_dur, 8, 2));
    if (name == "JOUR_AVERAGE") return xb::value(format_picture(summary_.average, money_mask));
    return std::nullopt;
  };
  print_com1->do_rep(what_do.toStdString());
  print_com1->variable = nullptr;
  r.areas.select_area(kept);
}

// ---- the voyage result's sides

double journal::result_host::get_roe1(std::string_view currency, xb::date date) {
  return j_.get_roe1(currency, date);
}

chart_dbf* journal::result_host::chart_dbf_class(std::string_view name) {
  return xb::lower(name) == "chart_dbf1" ? &j_.chart_dbf1 : nullptr;
}

bool journal::result_list::find_voy() {
  const auto found = call_window(j_.app_, "operat", "find_voy");
  return found && found->toBool();
}

void journal::result_list::show_result(double v_dur, double net_inc) {
  if (offers(j_.app_.slot("operat"), "show_result")) {
    call_window(j_.app_, "operat", "show_result", {v_dur, net_inc});
  }
}

void journal::result_list::show_stop(const std::string& message) {
  msg::current().stop(message, j_.app_.state().prg_name);
}

namespace {
const bool registered = [] {
  register_window("journal", {[](keltrav& app, const std::string&) -> QWidget* {
                    return new journal(app, app.main_window());
                  }});
  return true;
}();
}  // namespace

}  // namespace kelt
