#include "voyage_accounts/payves.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "common/run.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "reference/ref_call.h"
#include "ui/double_label.h"
#include "ui/print_com.h"
#include "ui/txt.h"
#include "voyage_accounts/ed_exp.h"
#include "voyages/voyage_window_place.h"

namespace kelt {

namespace {

// The host name the posting editor is given; the slot matches it whatever its case.
constexpr const char* editor_host = "oFormPayVes";
constexpr const char* editor_caption = "Separate Expenses";
constexpr int vessel_width = 20;  // EXPENS.p_vessel

QString shown(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(bytes));
}

std::string bytes(const QString& s) {
  return xb::utf8_to_cp1252(s.toStdString());
}

// The section's item lookup: a pick or a check lists again.
class item_ref : public ref_call {
 public:
  item_ref(keltrav& app, payves& host) : ref_call(app, &host), host_(host) {}
  bool storclas(const std::string& what_do) override {
    const bool stored = ref_call::storclas(what_do);
    host_.refresh_exp();
    return stored;
  }

 private:
  payves& host_;
};

QPushButton* header_button(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

txt* date_field(const char* name, const xb::date& d, QWidget* parent) {
  auto* f = new txt(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->set_value(xb::value(d));
  f->setEnabled(false);
  return f;
}

xb::date date_of(const txt* f) {
  const xb::value v = f->value();
  return v.kind() == xb::vkind::date ? v.as_date() : xb::date();
}

}  // namespace

payves::payves(keltrav& app, QWidget* parent) : QDialog(parent), app_(app), list_(app.state()) {
  run& r = app.state();
  setObjectName(QStringLiteral("payves"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  const std::string base(xb::trim(r.spr.spr_cur));

  own_option = new QRadioButton(QStringLiteral("Original Owners Extra Expenses"), this);
  own_option->setObjectName(QStringLiteral("own_option"));
  gross_option = new QRadioButton(QStringLiteral("Addittional Expenses"), this);
  gross_option->setObjectName(QStringLiteral("gross_option"));
  own_option->setChecked(true);
  auto* sections = new QButtonGroup(this);
  sections->addButton(own_option);
  sections->addButton(gross_option);

  ref_calltyp = new item_ref(app, *this);
  ref_calltyp->setObjectName(QStringLiteral("ref_calltyp"));
  ref_calltyp->typ_code = ref_calltyp->typ_name = "M";
  ref_calltyp->var_code = "mtyp";
  ref_calltyp->len_code = 4;
  ref_calltyp->set_nkl("V_NTYPV");

  // The period starts as the working year's; switching it on proposes the listed year's.
  const payves_period start = year_period(r.cur_year);
  check_period = new QCheckBox(this);
  check_period->setObjectName(QStringLiteral("check_period"));
  check_period->setToolTip(QStringLiteral("Select Period"));
  txtfrom = date_field("txtfrom", start.from, this);
  txttill = date_field("txttill", start.till, this);

  print = new print_com(r, &app, this);
  print->filrep = "PAYVES";
  print->variable = [this](std::string_view name) -> std::optional<xb::value> {
    if (name == "MVESSEL") return xb::value(std::string(xb::trim_right(mvessel_)));
    if (name == "MYEAR") return xb::value(myear_);
    if (name == "MCUR") return xb::value(app_.state().spr.spr_cur);
    if (name == "TYPE_LIST") {
      return xb::value(mr_kod_ == "G" ? "Addittional Expenses" : "Original Owners Extra Expenses");
    }
    if (name == "MPERIOD") {
      return xb::value(check_period->isChecked()
                           ? date_of(txtfrom).text() + " - " + date_of(txttill).text()
                           : std::string());
    }
    return std::nullopt;
  };
  print->replace_do_rep = [this](const std::string& what) {
    run& rr = app_.state();
    xb::table* t = list_.table();
    if (!t) return;
    const int was = rr.areas.selected_area();
    rr.areas.select(payves_list::alias);
    const uint32_t at = t->eof() ? 0 : t->recno();
    t->go_top();
    print->do_rep(what);
    if (at != 0) t->go(at);
    rr.areas.select_area(was);
  };

  pages = new QTabBar(this);
  pages->setObjectName(QStringLiteral("pages"));
  for (const char* p : {"LIST", "EDIT", "ADD"}) pages->addTab(QString::fromLatin1(p));

  cmd_item = header_button(QStringLiteral("Item"), "cmd_item", this);
  cmd_date = header_button(QStringLiteral("Date"), "cmd_date", this);
  cmd_original = header_button(QStringLiteral("Original"), "cmd_original", this);
  cmd_acc = header_button(QStringLiteral("Acc"), "cmd_acc", this);
  cmd_amount = header_button(shown("Amount(" + base + ")"), "cmd_amount", this);

  list_exp = new QTreeWidget(this);
  list_exp->setObjectName(QStringLiteral("list_exp"));
  list_exp->setColumnCount(6);
  list_exp->setHeaderHidden(true);
  list_exp->setRootIsDecorated(false);
  list_exp->setSelectionMode(QAbstractItemView::SingleSelection);
  list_exp->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_exp->installEventFilter(this);

  total_label = new double_label(r, QString(), this, true);
  txttotal = new txtview(this);
  txttotal->setObjectName(QStringLiteral("txttotal"));
  txttotal->set_mask("9 999 999 999.99");
  txttotal->set_value(xb::value(0.0));

  // Layout: section and item, period and print, the pages, the header buttons over the list,
  // the total at the bottom.
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(own_option);
  top->addWidget(gross_option);
  layout->addLayout(top);
  auto* item_row = new QHBoxLayout;
  item_row->addWidget(new QLabel(QStringLiteral("Item"), this));
  item_row->addWidget(ref_calltyp, 1);
  layout->addLayout(item_row);
  auto* period_row = new QHBoxLayout;
  period_row->addWidget(check_period);
  period_row->addWidget(new QLabel(QStringLiteral("From"), this));
  period_row->addWidget(txtfrom);
  period_row->addWidget(new QLabel(QStringLiteral("Till"), this));
  period_row->addWidget(txttill);
  period_row->addStretch(1);
  period_row->addWidget(print);
  layout->addLayout(period_row);
  layout->addWidget(pages);
  auto* header = new QHBoxLayout;
  header->setSpacing(0);
  header->addWidget(cmd_item, 3);
  header->addWidget(cmd_date, 2);
  header->addWidget(cmd_original, 3);
  header->addWidget(cmd_acc, 1);
  header->addWidget(cmd_amount, 2);
  layout->addLayout(header);
  layout->addWidget(list_exp, 1);
  auto* foot = new QGridLayout;
  foot->addWidget(total_label, 0, 1);
  foot->addWidget(new QLabel(QStringLiteral("Total"), this), 1, 0, Qt::AlignRight);
  foot->addWidget(txttotal, 1, 1);
  foot->setColumnStretch(0, 1);
  layout->addLayout(foot);

  resize(620, 420);
  // Taller, never wider.
  setFixedWidth(width());
  setMinimumHeight(300);
  const QFontMetrics fm = list_exp->fontMetrics();
  list_exp->setColumnWidth(0, fm.horizontalAdvance(QString(24, u'W')) * 2 / 3);
  list_exp->setColumnWidth(1, fm.horizontalAdvance(QStringLiteral("00.00.0000")) + 12);
  list_exp->setColumnWidth(2, fm.horizontalAdvance(QStringLiteral("999 999 999.99")) + 12);
  list_exp->setColumnWidth(3, fm.horizontalAdvance(QStringLiteral("WWW")) + 12);
  list_exp->setColumnWidth(4, fm.horizontalAdvance(QStringLiteral("WWW")) + 12);

  connect(own_option, &QRadioButton::clicked, this, [this] { swi_typlist("OWN"); });
  connect(gross_option, &QRadioButton::clicked, this, [this] { swi_typlist("GROSS"); });
  connect(check_period, &QCheckBox::toggled, this, [this](bool on) { period_toggled(on); });
  for (txt* f : {txtfrom, txttill}) {
    connect(f, &QLineEdit::editingFinished, this, [this, f] {
      if (!f->waschanged) return;
      f->waschanged = false;
      if (f->valid()) refresh_exp();
    });
  }
  connect(cmd_item, &QPushButton::clicked, this, [this] { sort_by(payves_order::item); });
  connect(cmd_date, &QPushButton::clicked, this, [this] { sort_by(payves_order::date); });
  connect(cmd_original, &QPushButton::clicked, this, [this] { sort_by(payves_order::original); });
  connect(cmd_acc, &QPushButton::clicked, this, [this] { sort_by(payves_order::account); });
  connect(cmd_amount, &QPushButton::clicked, this, [this] { sort_by(payves_order::base); });
  connect(pages, &QTabBar::currentChanged, this, [this](int i) { page_chosen(i); });
  connect(list_exp, &QTreeWidget::itemDoubleClicked, this, [this] { edit_exp(); });

  myear_ = r.cur_year;
  pages->setTabEnabled(1, false);
  place();
}

payves::~payves() {
  // A field left as the window goes must reach no list that is being destroyed.
  closing_ = true;
  for (QObject* o : findChildren<QObject*>()) o->blockSignals(true);
}

void payves::place() {
  const QMainWindow* main = app_.main_window();
  const QWidget* operat = app_.slot("operat");
  if (!main || !operat) {
    centre_window(this);
    return;
  }
  const QRect inner = main->geometry();
  const int border = (operat->frameGeometry().width() - operat->width()) / 2;
  const voyage_frame f{.main_width = inner.width(),
                       .list_width = operat->width(),
                       .border = border,
                       .window_width = width() + 2 * border};
  move(inner.x() + voyage_window_left(f), inner.y() + 55);
}

void payves::init_expens(const QString& vessel, const QString& year, const QString& owner) {
  mvessel_ = xb::padr(bytes(vessel.trimmed()), vessel_width);
  myear_ = std::string(xb::trim(bytes(year)));
  mkod_sown_ = key_bytes(owner);
  setWindowTitle(shown(std::string(xb::trim_right(mvessel_)) + " Separate Payments"));
  refresh_exp();
}

payves_filter payves::filter() const {
  payves_filter f;
  f.vessel = mvessel_;
  f.section = mr_kod_;
  f.mtyp = mtyp_;
  f.period = check_period->isChecked();
  f.from = date_of(txtfrom);
  f.till = date_of(txttill);
  return f;
}

void payves::refresh_exp() {
  if (closing_) return;
  total_ = list_.fill(myear_, filter());
  show_rows();
}

void payves::show_rows(const std::string& key) {
  rows_ = list_.rows();
  switching_ = true;
  list_exp->clear();
  akodes_.clear();
  QTreeWidgetItem* current = nullptr;
  for (const payves_row& row : rows_) {
    auto* item = new QTreeWidgetItem(list_exp);
    item->setText(0, shown(xb::trim_right(row.item_nam)));
    item->setText(1, shown(row.dat_exp.text()));
    item->setText(2, shown(xb::str(row.amount, 14, 2)));
    item->setText(3, shown(row.cur));
    item->setText(4, shown(row.acct));
    item->setText(5, shown(xb::str(row.amount_dm, 14, 2)));
    for (int c : {2, 5}) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    akodes_.push_back(row.p_kod);
    if (!key.empty() && row.p_kod == key) current = item;
  }
  if (key.empty() && list_exp->topLevelItemCount() > 0) current = list_exp->topLevelItem(0);
  if (current) {
    list_exp->setCurrentItem(current);
  } else {
    list_exp->setCurrentItem(nullptr);
    list_exp->clearSelection();
  }
  switching_ = false;
  pages->setTabEnabled(1, !rows_.empty());
  txttotal->set_value(xb::value(total_));
}

void payves::swi_typlist(const QString& what) {
  const std::string section = what.trimmed().toUpper() == QLatin1String("GROSS") ? "G" : "V";
  if (section == mr_kod_) return;
  mr_kod_ = section;
  type_list_ = section == "G" ? "GROSS" : "OWN";
  (section == "G" ? gross_option : own_option)->setChecked(true);
  // The lookup offers the section's items; the filter starts again from every item.
  ref_calltyp->set_nkl("V_NTYP" + section);
  ref_calltyp->ref_name()->clear();
  mtyp_.clear();
  refresh_exp();
}

QString payves::mtyp_text() const {
  return shown(mtyp_);
}

void payves::set_mtyp_text(const QString& v) {
  mtyp_ = bytes(v);
}

QString payves::myear() const {
  return key_text(myear_);
}

QString payves::mvessel() const {
  return shown(mvessel_);
}

QString payves::mkod_sown() const {
  return key_text(mkod_sown_);
}

void payves::period_toggled(bool on) {
  if (on) {
    const payves_period p = period_switched_on(myear_, {date_of(txtfrom), date_of(txttill)});
    txtfrom->set_value(xb::value(p.from));
    txttill->set_value(xb::value(p.till));
  }
  txtfrom->setEnabled(on);
  txttill->setEnabled(on);
  refresh_exp();
}

void payves::sort_by(std::string_view tag) {
  list_.set_order(tag);
  show_rows();
}

void payves::edit_exp() {
  const int i = list_exp->indexOfTopLevelItem(list_exp->currentItem());
  if (i < 0 || i >= static_cast<int>(akodes_.size())) return;
  const std::string key =
      ed_exp::call(app_, editor_host, "EDIT", mr_kod_, editor_caption, akodes_[i], "");
  if (key.empty()) return;
  total_ = list_.fill(myear_, filter());
  show_rows(key);
}

void payves::add_exp() {
  if (xb::is_blank(mvessel_)) return;
  const std::string key = ed_exp::call(app_, editor_host, "ADD", mr_kod_, editor_caption, "", "");
  if (key.empty()) return;
  total_ = list_.fill(myear_, filter());
  show_rows(key);
}

void payves::page_chosen(int i) {
  if (switching_ || i == 0) return;
  if (i == 1) {
    edit_exp();
  } else {
    add_exp();
  }
  switching_ = true;
  pages->setCurrentIndex(0);
  switching_ = false;
}

void payves::del_exp() {
  const int i = list_exp->indexOfTopLevelItem(list_exp->currentItem());
  if (i < 0 || i >= static_cast<int>(rows_.size())) return;
  const payves_row row = rows_[static_cast<size_t>(i)];
  if (!msg::current().yes_no(payves_delete_question(row), "Keltravenor ** Delete **")) return;
  if (!list_.remove(myear_, row.p_kod)) return;
  total_ = list_.total();
  show_rows();
}

bool payves::eventFilter(QObject* watched, QEvent* e) {
  if (watched == list_exp && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    del_exp();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

namespace {
const bool registered = [] {
  register_window("payves", {[](keltrav& app, const std::string&) -> QWidget* {
                    auto* w = new payves(app, app.main_window());
                    // Without its list table (the user was told) the window does not open.
                    if (!w->list_table().made()) {
                      delete w;
                      return nullptr;
                    }
                    return w;
                  }});
  return true;
}();
}  // namespace

}  // namespace kelt
