#include "voyages/newv.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <filesystem>

#include "app/window_call.h"
#include "data/catalogue.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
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

}  // namespace

newv::newv(keltrav& app, QWidget* parent)
    : modal_window(app, parent,
                   Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                       Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      spinner1(new QSpinBox(this)),
      grid_kls1(new key_list(app.state(), {QString(), QString()}, this)),
      vessel(new QLineEdit(this)),
      fixtn(new QLineEdit(this)),
      voynum(new QLineEdit(this)),
      lastvoy(new QLineEdit(this)),
      save_button(new QPushButton(QStringLiteral("Save"), this)),
      cancel_button(new QPushButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("newv"));
  spinner1->setObjectName(QStringLiteral("spinner1"));
  grid_kls1->setObjectName(QStringLiteral("grid_kls1"));
  grid_kls1->caption_strip()->hide();
  vessel->setObjectName(QStringLiteral("vessel"));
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
  layout->addWidget(spinner1);
  layout->addWidget(grid_kls1, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setFixedSize(360, 420);

  // Enter and a double click both activate the row.
  connect(grid_kls1, &QTreeWidget::itemActivated, this, [this] { init_pic(false); });
  connect(spinner1, &QSpinBox::editingFinished, this,
          [this] { spinner1->setValue(change_year(spinner1->value(), false)); });
  connect(vessel, &QLineEdit::textEdited, this, [this] { mves = xb::padr(s(vessel), 20); });
  connect(save_button, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel_button, &QPushButton::clicked, this, [this] { cancel(); });
}

newv::~newv() = default;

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
    mves = v->text("vessel");
    vessel->setText(q(mves));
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
  grid_kls1->setEnabled(adding);
  spinner1->setEnabled(adding);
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

void newv::fill_list() {
  grid_kls1->empty();
  own_open fixtures(app().state(), "CHART", {.year = std::to_string(fixture_year)});
  if (!fixtures.is_open()) return;
  xb::table& t = fixtures.table();
  t.set_order("VESSEL_S");
  for (t.go_top(); !t.eof(); t.skip()) {
    grid_kls1->add_row({q(t.text("vessel")), q(t.text("fixtn"))}, t.text("kod_chart"));
  }
}

int newv::change_year(int nyear, bool doinit) {
  run& r = app().state();
  const table_decl* decl = catalogue_entry_for("CHART");
  const std::string year = std::to_string(nyear);
  if (!decl || !std::filesystem::exists(table_path(r, *decl, "CHART", year))) return fixture_year;
  const bool changed = nyear != fixture_year;
  fixture_year = nyear;
  if (changed || doinit) {
    fill_list();
    if (what_do == "EDIT") {
      grid_kls1->select_key(mkod_chart);
    } else {
      init_pic(true);
      grid_kls1->setFocus();
    }
  }
  return fixture_year;
}

void newv::init_pic(bool doclear) {
  if (doclear) {
    mves.clear();
    mkod_chart.clear();
    for (QLineEdit* f : {vessel, fixtn}) f->clear();
    for (QLineEdit* f : {voynum, lastvoy}) f->setText(QStringLiteral("   "));
  } else if (!grid_kls1->selected_key().empty()) {
    mkod_chart = grid_kls1->selected_key();
    mves = xb::padr(grid_kls1->selected_column(1).toStdString(), 20);
    vessel->setText(q(mves));
    fixtn->setText(grid_kls1->selected_column(2));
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
  call_if_offered(app(), "operat", "find_voy");
  call_if_offered(app(), "operat", "grid_refresh");
  call_if_offered(app(), "operat", "init_pic");
}

namespace {
const bool registered = register_modal<newv>("newv");
}  // namespace

}  // namespace kelt
