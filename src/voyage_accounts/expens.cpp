#include "voyage_accounts/expens.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "common/run.h"
#include "data/expens_upgrade.h"
#include "data/postings.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "ui/double_label.h"
#include "ui/txt.h"
#include "voyage_accounts/ed_exp.h"
#include "voyage_accounts/frt_voyage.h"
#include "voyage_accounts/list_exp_prt.h"
#include "voyage_accounts/list_exp_voy.h"

namespace kelt {

namespace {

constexpr const char* route_slot = "route";
const QString port_level = QStringLiteral("PORT");
const QString voyage_level = QStringLiteral("VOYAGE");

QString shown(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(bytes));
}

QString latin(std::string_view s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// A read-only money field of the totals and the footer.
txt* amount_field(QWidget* parent) {
  auto* f = new txt(parent);
  f->set_ismoney(true);
  f->setReadOnly(true);
  f->setFocusPolicy(Qt::NoFocus);
  f->set_value(xb::value(0.0));
  return f;
}

// An engine failure is shown as a stop message and leaves the window as it stands.
template <class F>
void guarded(run& r, F&& work) {
  try {
    work();
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
}

void show_amount(txt* f, double n) {
  f->set_value(xb::value(n));
  f->valid();  // laid out in the money mask
}

}  // namespace

expens::expens(keltrav& app, QWidget* parent)
    : QDialog(parent, Qt::Window),
      pages(new QTabWidget(this)),
      opr_kod_group(new QButtonGroup(this)),
      app_(app) {
  setObjectName(QStringLiteral("expens"));
  run& r = app.state();

  pages->setObjectName(QStringLiteral("pageframe1"));
  for (const char* p : {"&PORT ACCOUNTS", "&EDIT", "&ADD", "&VOYAGE ACCOUNTS"}) {
    pages->addTab(new QWidget, QString::fromLatin1(p));
  }
  pages->setDocumentMode(true);
  pages->setFixedHeight(pages->tabBar()->sizeHint().height());

  // The section buttons, each beside its section's top total.
  auto* top = new QGridLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setHorizontalSpacing(4);
  top->setVerticalSpacing(2);
  for (size_t i = 0; i < exp_sections.size(); ++i) {
    auto* b = new QRadioButton(latin(exp_sections[i].button), this);
    b->setObjectName(QStringLiteral("opr_kod") + latin(exp_sections[i].letter));
    opr_kod_group->addButton(b, static_cast<int>(i) + 1);
    sections[i] = b;
    top_totals[i] = amount_field(this);
    top_totals[i]->setObjectName(QStringLiteral("top_") + latin(exp_sections[i].letter));
    const int row = static_cast<int>(i) / 3;
    const int column = static_cast<int>(i) % 3 * 2;
    top->addWidget(b, row, column);
    top->addWidget(top_totals[i], row, column + 1);
  }
  sections[0]->setChecked(true);

  list_exp_prt1 = new list_exp_prt(app, *this, this);
  list_exp_voy1 = new list_exp_voy(app, *this, this);
  list_exp_voy1->hide();

  // The footer: every amount in the base currency.
  txtgross = amount_field(this);
  txtmiddle = amount_field(this);
  txtnet = amount_field(this);
  labgross = new QLabel(this);
  labmiddle = new QLabel(this);
  labnet = new QLabel(this);
  labcur = new double_label(r, QString(), this, true);
  ComGen = new QPushButton(this);
  ComGen->setObjectName(QStringLiteral("ComGen"));
  ComGen->setToolTip(QStringLiteral("Generate Commissions"));
  ComGen->setAutoDefault(false);
  ComGen->setText(QStringLiteral("Generate Commissions"));
  // The commissions' button beside the section buttons, under the top totals.
  top->addWidget(ComGen, 2, 0, 1, 6, Qt::AlignLeft);
  auto* foot = new QHBoxLayout;
  foot->setContentsMargins(0, 0, 0, 0);
  foot->setSpacing(3);
  foot->addStretch();
  for (auto [label, amount] : {std::pair{labgross, txtgross}, std::pair{labmiddle, txtmiddle},
                               std::pair{labnet, txtnet}}) {
    amount->setFixedWidth(90);
    foot->addWidget(label);
    foot->addWidget(amount);
  }
  labcur->setFixedWidth(40);
  foot->addWidget(labcur);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);
  layout->addWidget(pages);
  layout->addLayout(top);
  layout->addWidget(list_exp_prt1, 1);
  layout->addWidget(list_exp_voy1, 1);
  layout->addLayout(foot);
  setFixedWidth(464);
  setMinimumHeight(242);
  resize(464, 320);

  connect(opr_kod_group, &QButtonGroup::idClicked, this, [this](int id) { section_clicked(id); });
  connect(pages, &QTabWidget::currentChanged, this, [this](int i) { page_activated(i); });
  connect(ComGen, &QPushButton::clicked, this, [this] { gen_commiss(); });

  // At the top of the main window, beside the voyage list when both fit.
  place_beside_voyage_list(app, *this, 0);

  refresh_bot();
  init_expens();
}

QString expens::mpp_kod() const {
  return key_text(mpp_kod_);
}

QString expens::mkod_act() const {
  return key_text(mkod_act_);
}

QString expens::mr_kod() const {
  return latin(mr_kod_);
}

QTabBar* expens::pageframe1() const {
  return pages->tabBar();
}

int expens::opr_kod() const {
  const auto i = exp_section_index(mr_kod_);
  return i ? static_cast<int>(*i) + 1 : 0;
}

void expens::set_opr_kod(int n) {
  if (n < 1 || n > static_cast<int>(exp_sections.size())) return;
  set_mr_kod(latin(exp_sections[static_cast<size_t>(n - 1)].letter));
}

void expens::set_mr_kod(const QString& letter) {
  const std::string l = letter.trimmed().toStdString();
  const auto i = exp_section_index(l);
  if (!i) return;
  mr_kod_ = l;
  sections[*i]->setChecked(true);
  refresh_bot();
}

exp_list* expens::visible_list() const {
  if (type_list_ == voyage_level) return list_exp_voy1;
  return list_exp_prt1;
}

void expens::init_expens() {
  run& r = app_.state();
  QString caption;
  mkod_act_.clear();
  xb::table* v = frt_current_voyage(app_);
  const QString voyage =
      v ? shown(xb::trim(v->text("vessel"))) + " Voy " + shown(xb::trim_left(v->text("num_voy")))
        : QString();
  if (type_list_ == port_level) {
    const auto index = call_window(app_, route_slot, "listindex");
    if (v && index && index->toInt() > 0) {
      const int id = index->toInt();
      mkod_act_ = key_bytes(call_window(app_, route_slot, "akodes", {id})->toString());
      const QString port = call_window(app_, route_slot, "list_column", {1})->toString().trimmed();
      const QString status =
          call_window(app_, route_slot, "list_column", {2})->toString().trimmed();
      caption = voyage + " " + port;
      std::string agent;
      guarded(r, [&] {
        agent = exp_agent(r, v->text("y_chart"), v->text("kod_chart"),
                          xb::utf8_to_cp1252(status.toStdString()));
      });
      if (!agent.empty()) caption += " " + shown(agent);
    }
  } else {
    caption = voyage;
  }
  setWindowTitle(caption);
  refresh_exp(true);
}

void expens::refresh_exp(bool modi_top) {
  run& r = app_.state();
  exp_list* list = visible_list();
  list->ListExpens->clear();
  akodes_.clear();
  mpp_kod_.clear();
  sums_ = {};
  const bool port = type_list_ == port_level;
  ComGen->setEnabled(port && mr_kod_ == posting::section::demurrage);
  xb::table* v = frt_current_voyage(app_);
  if (v) {
    // Old years gain the counterparty column before any posting is read or edited.
    upgrade_postings_to_firm(r, r.cur_year);
    if (modi_top) refresh_top();
    exp_listing l;
    guarded(r, [&] {
      l = list_expenses(r, {.year = r.cur_year,
                            .kod_voy = v->text("kod_voy"),
                            .section = mr_kod_,
                            .kod_act = port ? mkod_act_ : std::string(),
                            .voyage_level = !port});
    });
    for (const exp_row& row : l.rows) {
      auto* item = new QTreeWidgetItem(list->ListExpens);
      const QStringList columns =
          port ? QStringList{shown(row.item), shown(row.date), shown(row.amount),
                             shown(row.cur),  shown(row.acct), shown(row.amount_dm)}
               : QStringList{shown(row.port), shown(row.item), shown(row.date), shown(row.acct),
                             shown(row.amount_dm)};
      for (int c = 0; c < columns.size(); ++c) item->setText(c, columns[c]);
      akodes_.push_back(row.p_kod);
    }
    mpp_kod_ = l.mpp_kod;
    sums_ = l.sums;
  } else if (modi_top) {
    for (txt* t : top_totals) show_amount(t, 0);
  }
  select_row(0);
  const exp_footer f = footer_of(mr_kod_, sums_);
  show_amount(txtgross, f.gross);
  show_amount(txtmiddle, f.middle);
  show_amount(txtnet, f.net);
}

void expens::refresh_top() {
  run& r = app_.state();
  xb::table* v = frt_current_voyage(app_);
  std::array<double, 6> totals{};
  if (v) {
    guarded(r, [&] {
      totals = exp_top_totals(r, r.cur_year, v->text("kod_voy"),
                              type_list_ == port_level ? mkod_act_ : std::string());
    });
  }
  for (size_t i = 0; i < totals.size(); ++i) show_amount(top_totals[i], totals[i]);
}

void expens::refresh_bot() {
  const exp_footer f = footer_of(mr_kod_, sums_);
  labgross->setText(latin(f.gross_caption));
  labmiddle->setText(latin(f.middle_caption));
  labnet->setText(latin(f.net_caption));
  for (QWidget* w : std::initializer_list<QWidget*>{labmiddle, txtmiddle, labnet, txtnet}) {
    w->setVisible(f.all_shown);
  }
  QPalette p = txtgross->palette();
  p.setColor(QPalette::Text, f.blue ? Qt::blue : Qt::black);
  txtgross->setPalette(p);
}

void expens::section_clicked(int id) {
  if (id < 1 || id > static_cast<int>(exp_sections.size())) return;
  mr_kod_ = std::string(exp_sections[static_cast<size_t>(id - 1)].letter);
  refresh_exp(false);
  refresh_bot();
}

void expens::swi_typlist(const QString& what_do) {
  const QString level = what_do.trimmed().toUpper();
  if (level == type_list_ || (level != port_level && level != voyage_level)) return;
  for (exp_list* l :
       {static_cast<exp_list*>(list_exp_prt1), static_cast<exp_list*>(list_exp_voy1)}) {
    l->ListExpens->clear();
  }
  akodes_.clear();
  type_list_ = level;
  const bool port = level == port_level;
  pages->setTabEnabled(page_edit, port);
  pages->setTabEnabled(page_add, port);
  list_exp_prt1->setVisible(port);
  list_exp_prt1->setEnabled(port);
  list_exp_voy1->setVisible(!port);
  list_exp_voy1->setEnabled(!port);
  switching_ = true;
  pages->setCurrentIndex(port ? page_port : page_voyage);
  switching_ = false;
  init_expens();
}

void expens::pagevoy_activate() {
  if (type_list_ == voyage_level) {
    // Already at voyage level: the list follows a section set from outside.
    refresh_exp(false);
  } else {
    swi_typlist(voyage_level);
  }
  refresh_bot();
}

void expens::page_activated(int index) {
  if (switching_) return;
  switch (index) {
    case page_port:
      swi_typlist(port_level);
      break;
    case page_voyage:
      swi_typlist(voyage_level);
      break;
    case page_edit:
      edit_row();
      back_to_level_page();
      break;
    case page_add:
      add_row();
      back_to_level_page();
      break;
    default:
      break;
  }
}

void expens::back_to_level_page() {
  switching_ = true;
  pages->setCurrentIndex(type_list_ == port_level ? page_port : page_voyage);
  switching_ = false;
}

void expens::select_row(int row) {
  QTreeWidget* l = visible_list()->ListExpens;
  if (row >= 0 && row < l->topLevelItemCount()) l->setCurrentItem(l->topLevelItem(row));
}

void expens::edit_row() {
  QTreeWidget* l = visible_list()->ListExpens;
  if (akodes_.empty() || l->topLevelItemCount() == 0) return;
  int row = l->indexOfTopLevelItem(l->currentItem());
  if (row < 0 || row >= static_cast<int>(akodes_.size())) row = 0;
  const auto i = exp_section_index(mr_kod_);
  const std::string caption(i ? exp_sections[*i].button : std::string_view());
  const std::string saved = ed_exp::call(app_, "oFormExpens", "EDIT", mr_kod_, caption,
                                         akodes_[static_cast<size_t>(row)], mkod_act_);
  if (saved.empty()) return;
  refresh_exp(true);
  select_row(row);
  after_save();
}

void expens::add_row() {
  if (mkod_act_.empty()) return;
  const auto i = exp_section_index(mr_kod_);
  const std::string caption(i ? exp_sections[*i].button : std::string_view());
  const std::string saved =
      ed_exp::call(app_, "oFormExpens", "ADD", mr_kod_, caption, "", mkod_act_);
  if (saved.empty()) return;
  refresh_exp(true);
  for (size_t k = 0; k < akodes_.size(); ++k) {
    if (xb::trim_right(akodes_[k]) == xb::trim_right(saved)) select_row(static_cast<int>(k));
  }
  after_save();
}

void expens::after_save() {
  to_databank();
  if (mr_kod_ == posting::section::bunker) {
    call_window(app_, route_slot, "set_docalcb", {true});
    call_window(app_, route_slot, "calc_b");
  }
  call_window(app_, route_slot, "refresh_inc");
}

demur_call expens::call_of() const {
  demur_call c;
  run& r = app_.state();
  c.year = r.cur_year;
  if (xb::table* v = frt_current_voyage(app_)) {
    c.kod_voy = v->text("kod_voy");
    c.kod_chart = v->text("kod_chart");
    c.y_chart = std::string(xb::trim(v->text("y_chart")));
    c.v_fixtn = v->text("v_fixtn");
    c.vessel = std::string(xb::trim_right(v->text("vessel")));
  }
  if (type_list_ == port_level) c.kod_act = mkod_act_;
  return c;
}

void expens::gen_commiss() {
  if (type_list_ != port_level || mr_kod_ != posting::section::demurrage) return;
  const demur_call c = call_of();
  if (c.kod_voy.empty()) return;
  run& r = app_.state();
  guarded(r, [&] { kelt::gen_commiss(r, c); });
  refresh_exp(false);
  call_window(app_, route_slot, "refresh_inc");
}

void expens::to_databank() {
  const demur_call c = call_of();
  if (c.kod_voy.empty()) return;
  const exp_footer f = footer_of(mr_kod_, sums_);
  run& r = app_.state();
  guarded(r, [&] { kelt::to_databank(r, c, mr_kod_, f.net); });
}

namespace {
const bool registered = [] {
  register_window("expens", {[](keltrav& app, const std::string&) -> QWidget* {
                    return new expens(app, app.main_window());
                  }});
  return true;
}();
}  // namespace

}  // namespace kelt
