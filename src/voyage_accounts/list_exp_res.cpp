#include "voyage_accounts/list_exp_res.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "common/run.h"
#include "common/text_helpers.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "reference/ref_call.h"
#include "ui/double_label.h"
#include "ui/picture.h"
#include "ui/table_model.h"

namespace kelt {

namespace {

QString shown(std::string_view s) {
  return QString::fromStdString(xb::cp1252_to_utf8(s));
}

std::string bytes(const QString& s) {
  return xb::utf8_to_cp1252(s.toStdString());
}

QToolButton* tool(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setObjectName(QString::fromLatin1(name));
  b->setCheckable(true);
  b->setAutoRaise(false);
  return b;
}

QLineEdit* total(const char* name, QWidget* parent) {
  auto* f = new QLineEdit(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setReadOnly(true);
  f->setAlignment(Qt::AlignRight);
  return f;
}

// The item lookup: every pick or check lists again (a blank item lists every item).
class item_ref : public ref_call {
 public:
  item_ref(keltrav& app, journal& host, QWidget* parent) : ref_call(app, parent), host_(host) {}
  bool storclas(const std::string& what_do) override {
    const bool stored = ref_call::storclas(what_do);
    host_.refresh_exp(false);
    return stored;
  }

 private:
  journal& host_;
};

}  // namespace

// ---- the range

per_voy::per_voy(journal& host, QWidget* parent) : QFrame(parent), host_(host) {
  setObjectName(QStringLiteral("per_voy"));
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new QLabel(QStringLiteral("VOYAGES"), this));
  const auto spinner = [this, l](const char* label, const char* name) {
    l->addWidget(new QLabel(QString::fromLatin1(label), this));
    auto* s = new QSpinBox(this);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 999);
    s->setValue(0);
    s->installEventFilter(this);
    if (auto* edit = s->findChild<QLineEdit*>()) edit->installEventFilter(this);
    l->addWidget(s);
    return s;
  };
  SpFrom = spinner("FROM", "SpFrom");
  SpTo = spinner("TILL", "SpTo");
  // Leaving the panel drops a range typed but not applied.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (old && isAncestorOf(old) && !(now && isAncestorOf(now))) restore();
  });
}

bool per_voy::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if ((watched == SpFrom || watched == SpTo) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      refresh_per();
      return true;
    }
  } else if (e->type() == QEvent::MouseButtonDblClick) {
    refresh_per();
    return true;
  }
  return QFrame::eventFilter(watched, e);
}

void per_voy::refresh_per() {
  SpFrom->interpretText();
  SpTo->interpretText();
  min_voy = SpFrom->value();
  max_voy = SpTo->value();
  host_.refresh_exp(false);
}

void per_voy::restore() {
  SpFrom->setValue(min_voy);
  SpTo->setValue(max_voy);
}

void per_voy::set_range(int low, int high) {
  for (QSpinBox* s : {SpFrom, SpTo}) s->setRange(low, std::max(low, high));
  SpFrom->setValue(low);
  SpTo->setValue(high);
  min_voy = SpFrom->value();
  max_voy = SpTo->value();
}

void per_voy::reset() {
  // The limits go first: a spinner held to a range would refuse 0.
  for (QSpinBox* s : {SpFrom, SpTo}) {
    s->setRange(0, 999);
    s->setValue(0);
  }
  min_voy = max_voy = 0;
}

// ---- the panel

list_exp_res::list_exp_res(keltrav& app, journal& host, QWidget* parent)
    : QFrame(parent), app_(app), host_(host), rows_(app.state()) {
  setObjectName(QStringLiteral("list_exp_res_panel"));
  run& r = app.state();
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);

  auto* top = new QHBoxLayout;
  per_voy1 = new per_voy(host, this);
  top->addWidget(per_voy1);
  top->addWidget(new QLabel(QStringLiteral("Item"), this));
  ref_typ = new item_ref(app, host, this);
  ref_typ->setObjectName(QStringLiteral("ref_typ"));
  ref_typ->typ_code = ref_typ->typ_name = "M";
  ref_typ->var_code = "mtyp";
  ref_typ->len_code = 4;
  top->addWidget(ref_typ, 1);
  side_filter = new QWidget(this);
  side_filter->setObjectName(QStringLiteral("side_filter"));
  auto* sl = new QHBoxLayout(side_filter);
  sl->setContentsMargins(0, 0, 0, 0);
  ComGross = tool(QStringLiteral("GROSS"), "ComGross", side_filter);
  ComOwns = tool(QStringLiteral("OWNS"), "ComOwns", side_filter);
  ComAll = tool(QStringLiteral("ALL"), "ComAll", side_filter);
  auto* sides = new QButtonGroup(side_filter);
  for (QToolButton* b : {ComGross, ComOwns, ComAll}) {
    sides->addButton(b);
    sl->addWidget(b);
  }
  ComAll->setChecked(true);
  side_filter->hide();
  top->addWidget(side_filter);
  l->addLayout(top);

  const QString base = shown(xb::trim(r.spr.spr_cur));
  auto* heads_row = new QHBoxLayout;
  heads_row->setSpacing(0);
  const std::array<std::pair<QString, const char*>, 5> captions{
      {{"Voy", "ComVoy"},
       {"PORT Name", "ComPort"},
       {"Item", "ComItem"},
       {"Date", "ComDate"},
       {"Amount(" + base + ")", "ComAmount"}}};
  auto* sorts = new QButtonGroup(this);
  for (size_t i = 0; i < heads.size(); ++i) {
    heads[i] = tool(captions[i].first, captions[i].second, this);
    heads[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sorts->addButton(heads[i]);
    heads_row->addWidget(heads[i], i == 2 ? 3 : i == 1 ? 2 : 1);
    connect(heads[i], &QToolButton::clicked, this, [this, i] { sort_by(i); });
    heads[i]->installEventFilter(this);
  }
  heads[0]->setChecked(true);
  l->addLayout(heads_row);

  const auto text = [](const char* field) {
    return [field](const xb::table& t) { return shown(xb::trim_right(t.text(field))); };
  };
  std::vector<grid_column> columns;
  for (auto t : std::initializer_list<std::function<QString(const xb::table&)>>{
           text("num_voy"), text("port_nam"), text("item_nam"),
           [](const xb::table& t) { return shown(t.dat("dat_exp").text()); },
           [](const xb::table& t) { return shown(wd(t.num("amount_dm"), 12, 2)); }}) {
    grid_column c;
    c.text = std::move(t);
    c.type_ahead = false;
    columns.push_back(std::move(c));
  }
  model_ = new table_model(
      r, [] { return std::string(jour_expenj::alias); }, std::move(columns), this);
  grid = new QTableView(this);
  grid->setObjectName(QStringLiteral("grid"));
  grid->setModel(model_);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  l->addWidget(grid, 1);

  auto* foot = new QHBoxLayout;
  foot->addStretch();
  const auto labelled = [this, foot](QLabel*& label, QLineEdit*& field, const char* caption,
                                     const char* name) {
    label = new QLabel(QString::fromLatin1(caption), this);
    field = total(name, this);
    foot->addWidget(label);
    foot->addWidget(field);
  };
  labelled(LbNet, TxNet, "Net", "TxNet");
  labelled(LbOwn, TxOwn, "OwnExp", "TxOwn");
  labelled(LbGross, TxGross, "Gross", "TxGross");
  LbBase = new double_label(r, QString(), this, true);
  LbBase->setObjectName(QStringLiteral("LbBase"));
  l->addWidget(LbBase);
  l->addLayout(foot);

  connect(ComGross, &QToolButton::clicked, this, [this] { choose_side("G"); });
  connect(ComOwns, &QToolButton::clicked, this, [this] { choose_side("O"); });
  connect(ComAll, &QToolButton::clicked, this, [this] { choose_side(""); });
  set_item_classifier("V_NTYPV");
}

list_exp_res::~list_exp_res() = default;

// The grid has no headings of its own: its columns follow the buttons over them.
bool list_exp_res::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Resize) {
    for (size_t i = 0; i + 1 < heads.size(); ++i) {
      if (watched == heads[i]) grid->setColumnWidth(int(i), heads[i]->width());
    }
  }
  return QFrame::eventFilter(watched, e);
}

void list_exp_res::set_item_classifier(const std::string& nkl) {
  ref_typ->ref_name()->clear();
  ref_typ->set_nkl(nkl);
}

void list_exp_res::show_side_filter(bool on) {
  side_filter->setVisible(on);
  side_filter->setEnabled(on);
}

void list_exp_res::clear_rows() {
  rows_.clear();
  redraw();
}

void list_exp_res::refresh_bot() {
  const jour_exp_captions c = jour_exp_bot(host_.mr_kod().toStdString());
  const auto caption = [](QLabel* label, QLineEdit* field, const std::string& text) {
    label->setText(QString::fromStdString(text));
    label->setVisible(!text.empty());
    field->setVisible(!text.empty());
  };
  caption(LbNet, TxNet, c.net);
  caption(LbOwn, TxOwn, c.own);
  caption(LbGross, TxGross, c.gross);
}

void list_exp_res::refresh_exp(bool new_spvoy) {
  const jour_exp_result res = rows_.fill({.vessel = bytes(host_.mvessel()),
                                          .mf_typef = host_.mf_typef().toStdString(),
                                          .mr_kod = host_.mr_kod().toStdString(),
                                          .mtyp = key_bytes(host_.mtyp()),
                                          .mown = host_.mown().toStdString(),
                                          .new_spvoy = new_spvoy,
                                          .from = per_voy1->min_voy,
                                          .till = per_voy1->max_voy});
  TxNet->setText(shown(format_picture(res.net, money_mask)));
  TxOwn->setText(shown(format_picture(res.own, money_mask)));
  TxGross->setText(shown(format_picture(res.gross, money_mask)));
  redraw();
  call_window(app_, "operat", "find_voy");
  if (res.new_range) per_voy1->set_range(res.low, res.high);
}

void list_exp_res::reset_range() {
  per_voy1->reset();
}

std::string list_exp_res::print_alias() {
  return rows_.table() ? std::string(jour_expenj::alias) : std::string();
}

void list_exp_res::sort_by(size_t column) {
  rows_.set_order(jour_expenj::orders[column]);
  redraw();
}

void list_exp_res::choose_side(const std::string& own) {
  if (host_.mown().toStdString() == own) return;
  host_.set_mown(QString::fromStdString(own));
  refresh_exp(false);
}

void list_exp_res::redraw() {
  model_->reload();
  if (model_->rowCount() > 0) grid->setCurrentIndex(model_->index(0, 0));
}

}  // namespace kelt
