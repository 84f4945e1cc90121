#include "voyages/newv.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app/window_call.h"
#include "data/catalogue.h"
#include "platform/msg/msg.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "reference/ref_call.h"
#include "voyages/key_list.h"
#include "voyages/new_voyage.h"
#include "voyages/voyage_link.h"

namespace kelt {
namespace {

QString q(std::string_view s) {
  return list_text(xb::trim_right(s));
}
std::string s(const QLineEdit* f) {
  return f->text().toStdString();
}

// The vessel lookup stores its code in the window's property "mves"; the window keeps it padded
// as the voyage's key and looks again whether Save may be pressed.
class vessel_lookup : public ref_call {
 public:
  vessel_lookup(keltrav& app, newv& host) : ref_call(app, &host), host_(host) {}
  bool storclas(const std::string& what_do) override {
    const bool stored = ref_call::storclas(what_do);
    host_.set_vessel(xb::utf8_to_cp1252(host_.property("mves").toString().toStdString()));
    host_.check_save();
    return stored;
  }

 private:
  newv& host_;
};

}  // namespace

grid_newvoy::grid_newvoy(run& r, grid_host& host, QWidget* parent)
    : list_grid(r, host,
                {{[](const xb::table& t) { return q(t.text("vessel")); }, {}, {}, true},
                 {[](const xb::table& t) { return q(t.text("fixtn")); }, {}, {}, true}},
                19, parent) {
  horizontalHeader()->hide();
  // The cursor marks the current cell, not its row.
  setSelectionBehavior(QAbstractItemView::SelectItems);
  const int number = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 10;
  setColumnWidth(0, std::max(60, 330 - number));
}

newv::newv(keltrav& app, QWidget* parent)
    : modal_window(app, parent,
                   Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                       Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      chart_dbf1(app.state()),
      spinner1(new QSpinBox(this)),
      optiongroup1(new QGroupBox(this)),
      vessel(new vessel_lookup(app, *this)),
      fixtn(new QLineEdit(this)),
      voynum(new QLineEdit(this)),
      lastvoy(new QLineEdit(this)),
      save_button(new QPushButton(QStringLiteral("Save"), this)),
      cancel_button(new QPushButton(QStringLiteral("Cancel"), this)),
      ref_find_(new QLineEdit(this)),
      list_place_(new QVBoxLayout) {
  setObjectName(QStringLiteral("newv"));
  spinner1->setObjectName(QStringLiteral("spinner1"));
  ref_find_->setObjectName(QStringLiteral("ref_find"));
  ref_find_->setEnabled(false);
  vessel->setObjectName(QStringLiteral("vessel"));
  vessel->typ_code = vessel->typ_name = "M";
  vessel->var_code = "mves";
  vessel->len_code = 20;
  vessel->set_nkl("V_NSHIP");
  fixtn->setObjectName(QStringLiteral("fixtn"));
  fixtn->setReadOnly(true);
  voynum->setObjectName(QStringLiteral("voynum"));
  lastvoy->setObjectName(QStringLiteral("lastvoy"));
  for (QLineEdit* f : {voynum, lastvoy}) {
    // Digits only; the stored number is right-aligned in three.
    f->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ 0-9]{0,3}")), f));
    f->setMaxLength(3);
    f->setAlignment(Qt::AlignRight);
    connect(f, &QLineEdit::textEdited, this, [this] {
      waschanged = true;
      check_save();
    });
    connect(f, &QLineEdit::editingFinished, this,
            [f] { f->setText(QString::fromStdString(voyage_number(f->text().toStdString()))); });
  }
  save_button->setObjectName(QStringLiteral("Save"));
  cancel_button->setObjectName(QStringLiteral("Cancel"));
  // Enter picks a fixture in the list; it never presses Save on its way out.
  for (QPushButton* b : {save_button, cancel_button}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  spinner1->setRange(1992, app.state().today().year());
  // Only fixture-based voyages are made; the free style stays offered but off.
  optiongroup1->setObjectName(QStringLiteral("optiongroup1"));
  auto* fixture_base = new QRadioButton(QStringLiteral("Fixture Base"), optiongroup1);
  auto* free_style = new QRadioButton(QStringLiteral("Free Style"), optiongroup1);
  fixture_base->setChecked(true);
  free_style->setEnabled(false);
  auto* options = new QHBoxLayout(optiongroup1);
  options->addWidget(fixture_base);
  options->addWidget(free_style);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Vessel"), this), 0, 0);
  fields->addWidget(vessel, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("FixtNum"), this), 1, 0);
  fields->addWidget(fixtn, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("VoyNum"), this), 2, 0);
  fields->addWidget(voynum, 2, 1);
  fields->addWidget(new QLabel(QStringLiteral("LastVoy"), this), 3, 0);
  fields->addWidget(lastvoy, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save_button);
  buttons->addWidget(cancel_button);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(spinner1);
  top->addWidget(optiongroup1, 1);
  layout->addLayout(top);
  layout->addWidget(ref_find_);
  layout->addLayout(list_place_, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setFixedSize(360, 420);

  // The spinner takes a year only on Enter or a double click (see eventFilter).
  spinner1->installEventFilter(this);
  if (auto* text = spinner1->findChild<QLineEdit*>()) text->installEventFilter(this);
  connect(save_button, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel_button, &QPushButton::clicked, this, [this] { cancel(); });
}

// A window dropped without closing still gives the fixtures table back.
newv::~newv() {
  if (chart_open_) chart_dbf1.close_db();
}

std::string newv::nam_alias() const {
  return chart_open_ ? chart_dbf1.nam_alias : std::string();
}

bool newv::eventFilter(QObject* watched, QEvent* e) {
  if (watched == spinner1 || watched->parent() == spinner1) {
    const auto take = [this] {
      spinner1->interpretText();
      spinner1->setValue(change_year(spinner1->value(), false));
    };
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) take();
    } else if (e->type() == QEvent::MouseButtonDblClick) {
      take();
    } else if (e->type() == QEvent::FocusOut && watched == spinner1) {
      // Left without Enter: the spinner shows the year in force again.
      spinner1->setValue(fixture_year);
    }
  }
  return modal_window::eventFilter(watched, e);
}

bool newv::init(std::string_view mode) {
  run& r = app().state();
  what_do = std::string(mode);
  int year = std::atoi(r.cur_year.c_str());
  if (what_do == "EDIT") {
    xb::table* v = find_current_voyage(app());
    if (!v) return false;
    setWindowTitle(QStringLiteral("Edit Voyage"));
    edited_kod_voy_ = v->text("kod_voy");
    year = std::atoi(v->text("y_chart").c_str());
    set_vessel(v->text("vessel"));
    mkod_chart = v->text("kod_chart");
    fixtn->setText(q(v->text("v_fixtn")));
    voynum->setText(q(v->text("num_voy")));
    lastvoy->setText(q(v->text("lnum_voy")));
  } else {
    setWindowTitle(QStringLiteral("New Voyage In ") + QString::fromStdString(r.cur_year));
    save_button->setText(QStringLiteral("INITIATE"));
  }
  take_guard();
  spinner1->setValue(year);
  spinner1->setValue(change_year(year, true));
  const bool adding = what_do != "EDIT";
  vessel->setEnabled(!adding);
  spinner1->setEnabled(adding);
  optiongroup1->setEnabled(adding);
  check_save();
  return true;
}

bool newv::run_modal(keltrav& app, std::string_view mode) {
  newv w(app, app.main_window());
  if (!w.init(mode)) return false;
  if (QWidget* main = app.main_window()) w.move(main->geometry().topLeft());
  w.exec();
  return true;
}

// Later, not at once: the list may be the one handing on the key that closes the window.
void newv::remove_list() {
  if (!grid_kls1) return;
  grid_kls1->hide();
  grid_kls1->deleteLater();
  grid_kls1 = nullptr;
}

void newv::add_list() {
  grid_kls1 = new grid_newvoy(app().state(), *this, this);
  grid_kls1->setObjectName(QStringLiteral("grid_kls1"));
  // An edited voyage keeps its fixture.
  grid_kls1->setEnabled(what_do != "EDIT");
  list_place_->addWidget(grid_kls1);
  grid_kls1->refresh();
  // A new voyage starts from a listed fixture: a table standing on none goes to the first.
  xb::table* t = grid_kls1->table();
  if (what_do != "EDIT" && t && grid_kls1->rows()->row_of(t->recno()) < 0) {
    t->go_top();
    grid_kls1->refresh();
  }
}

int newv::change_year(int nyear, bool doinit) {
  run& r = app().state();
  const table_decl* decl = catalogue_entry_for("CHART");
  const std::string year = std::to_string(nyear);
  if (!decl || !std::filesystem::exists(table_path(r, *decl, "CHART", year))) return fixture_year;
  if (nyear == fixture_year && !doinit) return fixture_year;
  remove_list();
  if (chart_open_) chart_dbf1.close_db();
  const std::string kept = chart_dbf1.c_year;
  chart_dbf1.c_year = year;
  const bool opened = chart_dbf1.open_db();
  if (opened) {
    fixture_year = nyear;
  } else {
    // A table that would not open: the year in force stays, with its list and the choice.
    chart_dbf1.c_year = kept;
  }
  chart_open_ = opened || chart_dbf1.open_db();
  if (xb::table* t = chart_open_ ? r.areas.find(chart_dbf1.nam_alias) : nullptr;
      t && what_do == "EDIT") {
    t->set_order("KOD_CHART");
    t->seek(xb::value(mkod_chart));
    t->set_order(ord_bd_);
  }
  add_list();
  if (what_do != "EDIT") {
    if (opened) init_pic(true);
    grid_kls1->setFocus();
  }
  return fixture_year;
}

void newv::set_vessel(std::string_view name) {
  mves = name.empty() ? std::string() : xb::padr(xb::trim(name), 20);
  setProperty("mves", q(mves));
  vessel->ref_name()->setText(q(mves));
}

void newv::init_pic(bool doclear) {
  if (doclear) {
    set_vessel({});
    mkod_chart.clear();
    fixtn->clear();
    for (QLineEdit* f : {voynum, lastvoy}) f->setText(QStringLiteral("   "));
  } else if (xb::table* t = grid_kls1 ? grid_kls1->table() : nullptr;
             t && !t->eof() && grid_kls1->rows()->row_of(t->recno()) >= 0) {
    mkod_chart = t->text("kod_chart");
    set_vessel(t->text("vessel"));
    fixtn->setText(q(t->text("fixtn")));
    if (what_do != "EDIT") {
      const voyage_numbers n = proposed_numbers(app().state(), mves);
      voynum->setText(QString::fromStdString(n.num_voy));
      lastvoy->setText(QString::fromStdString(n.lnum_voy));
    }
  }
  check_save();
}

void newv::check_save() {
  save_button->setEnabled(!mkod_chart.empty() && !xb::is_blank(s(voynum)));
}

void newv::save() {
  if (!save_button->isEnabled()) return;
  run& r = app().state();
  std::string key;
  if (what_do == "EDIT") {
    const rename_outcome out = rename_voyage(r, edited_kod_voy_, mves, s(voynum), s(lastvoy));
    if (out == rename_outcome::number_taken) return;
    key = edited_kod_voy_;
    const std::string year = std::to_string(fixture_year);
    const std::string kind = kind_of_fixture(r, mkod_chart, year);
    xb::table* v = find_current_voyage(app());
    if (out == rename_outcome::written && v && !kind.empty() && kind != v->text("v_stch")) {
      const std::string to = kind == "S" ? "<Single>" : "<TimeCharter>";
      if (msg::current().yes_no("Do You Want To Convert Voyage Type To " + to + " ?", r.prg_name)) {
        convert_voyage(r, edited_kod_voy_, mkod_chart, year);
      }
    }
  } else {
    const new_voyage_result made =
        new_voyage(r, {mves, mkod_chart, std::to_string(fixture_year), s(voynum), s(lastvoy)});
    if (made.outcome == new_voyage_outcome::number_taken) return;
    key = made.kod_voy;
  }
  if (!key.empty()) call_if_offered(app(), "operat", "set_mkod_voy", {key_text(key)});
  finish();
  accept();
}

void newv::cancel() {
  if (what_do == "EDIT" && waschanged && save_button->isEnabled()) {
    switch (msg::current().yes_no_cancel("Do You Want To Save Edition?", app().state().prg_name)) {
      case msg::answer::yes:
        save();
        return;
      case msg::answer::cancel:
        return;
      default:
        break;
    }
  }
  finish();
  QDialog::reject();
}

// Whatever way the window closes, the voyage list stands on the current voyage again and every
// voyage window shows it.
void newv::finish() {
  remove_list();
  if (chart_open_) chart_dbf1.close_db();
  chart_open_ = false;
  call_if_offered(app(), "operat", "find_voy");
  call_if_offered(app(), "operat", "grid_refresh");
  call_if_offered(app(), "operat", "init_pic");
}

namespace {
const bool registered = register_modal<newv>("newv");
}  // namespace

}  // namespace kelt
