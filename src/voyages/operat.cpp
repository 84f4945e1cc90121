/*
 * Runs the voyage list window: it opens the voyage table of the working year, lists it in a grid
 * and keeps the key of the current voyage in mkod_voy_. init_pic takes that key from the table's
 * record, fills the fields, reads the charter through init_hire and then calls the dependent
 * windows. Highlighted row and current voyage can differ, so commands that need the current
 * voyage's record go through find_voy first. A year change closes and reopens table and grid, and
 * closing the window stores year and key for the user.
 */
#include "voyages/operat.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>

#include "app/keltrav.h"
#include "app/passw.h"
#include "app/settings.h"
#include "app/window_call.h"
#include "common/run.h"
#include "data/chart_dbf.h"
#include "data/locks.h"
#include "data/voyage_upgrade.h"
#include "data/years.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "ui/double_label.h"
#include "ui/list_grid.h"
#include "voyages/bunk_carry.h"
#include "voyages/bunker_upgrade.h"
#include "voyages/operat_but.h"
#include "voyages/place_voyage_window.h"
#include "voyages/result_store.h"
#include "voyages/voyage_delete.h"
#include "voyages/voyage_link.h"
#include "voyages/voyage_record.h"

namespace kelt {

namespace {

constexpr int list_width = 300;

// Turns a table's bytes into display text: trimmed, then converted from code page 1252, since Qt
// would misread the raw bytes of accented letters.
QString name_text(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(xb::trim(bytes)));
}

QLineEdit* read_only_field(const char* name, QWidget* parent) {
  auto* f = new QLineEdit(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setReadOnly(true);
  f->setFocusPolicy(Qt::NoFocus);
  return f;
}

// One unregistered name is enough for false, so a command that opens two windows stays off until
// both exist.
bool registered(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (!window_registered(n)) return false;
  }
  return true;
}

// The lambda runs while the program starts and enters the window under its name; the constant
// exists for that effect. A true answer from passw gives nullptr, so no window is made.
const bool registration = [] {
  register_window("operat", {[](keltrav& app, const std::string&) -> QWidget* {
                    if (passw(app, app.state().spr.spr_p_oper)) return nullptr;
                    return new operat(app);
                  }});
  return true;
}();

}  // namespace

// The order of steps matters. The controls come first because change_year sets spinner1 and puts
// the grid into the layout, and the table's names and order are set before change_year opens it.
// Passing true makes it open the table although the year is unchanged.
operat::operat(keltrav& app) : form_class(app, app.main_window()), chart_dbf1(app.state()) {
  chart_dbf1.new_order = "FIXTN";
  setObjectName(QStringLiteral("operat"));
  setWindowTitle(QStringLiteral("Operating Files"));
  setModal(false);
  build_controls();
  connect_commands();

  run& r = state();
  fil_mem = r.home_mem;
  nam_bd = "VOYAGE";
  set_nam_alias("VOYAGE");
  set_ord_bd("VESSEL");
  fld_code = "kod_voy";
  fld_name = "vessel";
  change_year(std::atoi(r.cur_year.c_str()), true);

  // A fixed width; the height fills the main window below its title bar.
  if (QMainWindow* main = app.main_window()) {
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    resize(list_width, std::max(200, main->height() - title - 2 * sizing_border(*this)));
    move(main->geometry().topLeft());
  }
  setFixedWidth(list_width);
  enable_commands();
}

operat::~operat() = default;

// ---- controls

void operat::build_controls() {
  const std::string& pict = state().spr.spr_pict;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  auto* top = new QHBoxLayout;
  spinner1 = new QSpinBox(this);
  spinner1->setObjectName(QStringLiteral("spinner1"));
  // The inner maximum keeps the range valid when the clock stands before 1992.
  spinner1->setRange(1992, std::max(1992, state().today().year()));
  spinner1->installEventFilter(this);
  // Typed keys can reach the spin box or the line edit inside it, so both are filtered;
  // eventFilter recognises the inner one by its parent.
  if (auto* edit = spinner1->findChild<QLineEdit*>()) edit->installEventFilter(this);
  top->addWidget(spinner1);
  commandgroup1 = new QWidget(this);
  ComPrelim = picture_button(pict, "ComPrelim", "Journal", "prelim16.bmp", commandgroup1);
  ComNote = picture_button(pict, "ComNote", "Voyage Note", "note16.bmp", commandgroup1);
  commNewVoy = picture_button(pict, "commNewVoy", "New Voyage", "new16.bmp", commandgroup1);
  CommHire = picture_button(pict, "CommHire", "Hire", "hire_p16.bmp", commandgroup1);
  CommEstCost =
      picture_button(pict, "CommEstCost", "Estimated RunCost", "erun_c16.bmp", commandgroup1);
  ComRunCost =
      picture_button(pict, "ComRunCost", "Reported RunCost", "run_co16.bmp", commandgroup1);
  lay_out_bar(commandgroup1, "commandgroup1",
              {ComPrelim, ComNote, commNewVoy, CommHire, CommEstCost, ComRunCost});
  top->addWidget(commandgroup1);
  top->addStretch();
  layout->addLayout(top);

  auto* second = new QHBoxLayout;
  operat_but1 = new operat_but(pict, this);
  second->addWidget(operat_but1);
  layout->addLayout(second);
  auto* third = new QHBoxLayout;
  Command1 = picture_button(pict, "Command1", "Voyage File", "voy_re16.bmp", this);
  Command4 = picture_button(pict, "Command4", "Voyage File", "voy_re16.bmp", this);
  Command2 = picture_button(pict, "Command2", "Bunker Details", "bunker16.bmp", this);
  ComPayves = picture_button(pict, "ComPayves", "PayVes", "payves16.bmp", this);
  for (QPushButton* b : {Command1, Command4, Command2, ComPayves}) third->addWidget(b);
  third->addStretch();
  layout->addLayout(third);

  // The list goes here (add_grid); the search text is kept, not typed.
  ref_find_box = new QLineEdit(this);
  ref_find_box->setObjectName(QStringLiteral("ref_find"));
  ref_find_box->setEnabled(false);
  ref_find_box->hide();
  set_ref_find(ref_find_box);

  auto* fields = new QHBoxLayout;
  TxVessel = read_only_field("TxVessel", this);
  TxNumVoy = read_only_field("TxNumVoy", this);
  TxCommen = read_only_field("TxCommen", this);
  TxFixtn = read_only_field("TxFixtn", this);
  fields->addWidget(TxVessel, 4);
  fields->addWidget(TxNumVoy, 1);
  fields->addWidget(TxCommen, 3);
  fields->addWidget(TxFixtn, 2);
  layout->addLayout(fields);
  auto* result = new QHBoxLayout;
  result->addWidget(new QLabel(QStringLiteral("Duration, DS"), this));
  TxDur = read_only_field("TxDur", this);
  result->addWidget(TxDur);
  TchEqLabel = new double_label(state(), QStringLiteral("T/CH Equiv"), this);
  TchEqLabel->setObjectName(QStringLiteral("TchEqLabel"));
  TchEqLabel->setMinimumWidth(80);
  result->addWidget(TchEqLabel);
  TxTchEq = read_only_field("TxTchEq", this);
  result->addWidget(TxTchEq);
  layout->addLayout(result);
}

void operat::connect_commands() {
  // The window is the context of the connection, so Qt drops these handlers when the window is
  // destroyed.
  auto on = [this](QPushButton* b, auto f) { connect(b, &QPushButton::clicked, this, f); };
  run& r = state();

  // The menu's commands that have no button of their own.
  auto command = [this](const char* name, void (operat::*f)()) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, f);
  };
  command("recalc_bunk", &operat::recalc_bunk);
  command("pr_bunk", &operat::pr_bunk);
  command("del_voy", &operat::del_voy);

  on(ComPrelim, [this, &r] {
    // Nothing while the journal is open.
    if (app().slot("journal")) return;
    if (passw(app(), r.spr.spr_p_jour)) return;
    if (open_or_show("journal").empty()) return;
    call_window(app(), "journal", "init_expens");
    focus_list();
  });
  on(ComNote, [this] { open_or_show("note"); });
  on(commNewVoy, [this] { open_or_show("newv", "ADD"); });
  on(CommHire, [this] {
    // find_voy puts the table back on the current voyage before its charter kind and vessel are
    // read. The charter's year and fixture number come from the members init_hire filled.
    if (!find_voy() || !kind_in_tch()) return;
    const QString vessel = name_text(table()->text("vessel"));
    if (open_or_show("hire").empty()) return;
    call_window(app(), "hire", "ini_a_p_2",
                {vessel, QString::fromStdString(mf_ytch_), key_text(mf_fntch_)});
  });
  on(CommEstCost, [this] {
    // The highlighted row's vessel, not the current voyage's.
    const xb::table* t = table();
    const std::string vessel = t && !t->eof() ? std::string(xb::trim(t->text("vessel"))) : "";
    open_or_show("vescost", vessel);
  });
  on(ComRunCost, [this] {
    if (open_or_show("run_cost") == "OPEN") call_window(app(), "run_cost", "init_pic");
  });
  on(operat_but1->ComDem, [this] {
    open_route();
    if (open_or_show("expens").empty()) return;
    // The voyage accounts of the expenses window: section option 5, section "R", its fourth
    // page, whose activation the window runs in pagevoy_activate.
    QWidget* e = app().slot("expens");
    if (!e) return;
    // Both properties are set before the page is switched and activated, so code that runs on the
    // activation finds them in place.
    e->setProperty("opr_kod", 5);
    e->setProperty("mr_kod", QStringLiteral("R"));
    if (auto* pages = e->findChild<QTabWidget*>(QStringLiteral("pageframe1"))) {
      pages->setCurrentIndex(3);
    }
    call_window(app(), "expens", "pagevoy_activate");
  });
  on(operat_but1->ComWshee, [this] {
    if (!mkod_voy_.empty()) open_route();
  });
  on(operat_but1->ComFrt, [this] {
    if (open_or_show("freight") == "OPEN") call_window(app(), "freight", "init_frei");
  });
  on(operat_but1->ComExp, [this] {
    open_route();
    open_or_show("expens");
  });
  on(operat_but1->ComShelt, [this] {
    if (open_or_show("shelt") == "OPEN") call_window(app(), "shelt", "init_expens");
  });
  on(operat_but1->ComPayves, [this, &r] {
    // The same prefix test stands in enable_commands. The two must agree, or the button would be
    // enabled for one window and open the other.
    open_or_show(xb::upper(r.spr.spr_dun).starts_with("QOR") ? "vortan" : "perehody");
  });
  on(Command1, [this] { voyage_file(); });
  on(Command4, [this] { voyage_file_document(); });
  on(Command2, [this, &r] {
    if (r.spr.spr_vosgren && !mkod_voy_.empty()) open_or_show("vosgren");
  });
  on(ComPayves, [this, &r] {
    // The highlighted row's vessel and owner.
    const xb::table* t = table();
    if (!t || t->eof()) return;
    const QString vessel = name_text(t->text("vessel"));
    const QString owner = key_text(t->text("kod_sown"));
    if (open_or_show("payves") == "OPEN") {
      call_window(app(), "payves", "init_expens",
                  {vessel, QString::fromStdString(r.cur_year), owner});
    }
  });
}

// A command is offered while the windows it opens are built; the voyage file document comes
// with its own templates.
void operat::enable_commands() {
  const run& r = state();
  ComPrelim->setEnabled(registered({"journal"}));
  ComNote->setEnabled(registered({"note"}));
  commNewVoy->setEnabled(registered({"newv"}));
  CommHire->setEnabled(registered({"hire"}) && !mkod_voy_.empty() && kind_in_tch());
  CommEstCost->setEnabled(registered({"vescost"}));
  ComRunCost->setEnabled(registered({"run_cost"}));
  operat_but1->ComDem->setEnabled(registered({"route", "expens"}));
  operat_but1->ComWshee->setEnabled(registered({"route"}));
  operat_but1->ComFrt->setEnabled(registered({"freight"}));
  operat_but1->ComExp->setEnabled(registered({"route", "expens"}));
  operat_but1->ComShelt->setEnabled(registered({"shelt"}));
  operat_but1->ComPayves->setEnabled(
      window_registered(xb::upper(r.spr.spr_dun).starts_with("QOR") ? "vortan" : "perehody"));
  Command1->setEnabled(true);
  Command4->setEnabled(true);
  Command2->setEnabled(r.spr.spr_vosgren && registered({"vosgren"}));
  ComPayves->setEnabled(registered({"payves"}));
}

// Builds a new grid on the open table, dropping an earlier one first.
void operat::add_grid() {
  remove_grid();
  grid_kls1 = new grid_oper(state(), *this, this);
  grid_kls1->setObjectName(QStringLiteral("grid_kls1"));
  // Number, commencement with its time and fixture number as wide as their texts; the
  // vessel takes what is left of the fixed width.
  const QFontMetrics fm = grid_kls1->fontMetrics();
  const int number = fm.horizontalAdvance(QStringLiteral("000")) + 10;
  const int commencement = fm.horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 10;
  const int fixture = fm.horizontalAdvance(QStringLiteral("0000")) + 10;
  // With text columns of 31, 110 and 38 pixels the vessel gets 300 - 24 - 31 - 110 - 38 = 97. It
  // does not go below 60, however wide the font makes the others.
  grid_kls1->setColumnWidth(0, std::max(60, list_width - 24 - number - commencement - fixture));
  grid_kls1->setColumnWidth(1, number);
  grid_kls1->setColumnWidth(2, commencement);
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  // Index 3 is the place after the three button rows and before the voyage fields. Another row
  // added above in build_controls would shift it. The stretch of 1 gives the grid the spare
  // height.
  layout->insertWidget(3, grid_kls1, 1);
  // Shown at once, so it can take the focus after a year change.
  grid_kls1->show();
  grid_kls1->refresh();
}

// The pointer is cleared after the delete, since grid_refresh and focus_list test it and may be
// called while no grid exists.
void operat::remove_grid() {
  delete grid_kls1;
  grid_kls1 = nullptr;
}

void operat::grid_refresh() {
  if (grid_kls1) grid_kls1->refresh();
}

void operat::focus_list() {
  if (grid_kls1) grid_kls1->setFocus(Qt::OtherFocusReason);
}

// ---- the current voyage

QString operat::mkod_voy() const {
  return key_text(mkod_voy_);
}

void operat::set_mkod_voy(const QString& key) {
  mkod_voy_ = key_bytes(key);
}

QString operat::mf_fntch() const {
  return key_text(mf_fntch_);
}

// Looks at the record the table stands on, not at mkod_voy_, so a caller that means the current
// voyage must have called find_voy or init_pic before. No table or the end of the table gives
// false.
bool operat::kind_in_tch() const {
  const xb::table* t = table();
  if (!t || t->eof()) return false;
  const std::string kind(xb::trim(t->text("v_stch")));
  return kind == "I" || kind == "O";
}

// Puts the table on the current voyage and tells whether it is there. If the table already stands
// on it, the order and the grid are left alone. Otherwise the key is sought in the KOD_VOY order,
// the list's order is set again and the grid is redrawn. Without a table or a key it returns false
// and moves nothing.
bool operat::find_voy() {
  xb::table* t = table();
  if (!t || mkod_voy_.empty()) return false;
  bool found = false;
  try {
    if (!t->eof()) {
      // Read again: another user may have removed the voyage under the pointer.
      t->go(t->recno());
      if (!t->eof() && !t->deleted() && t->text("kod_voy") == mkod_voy_) return true;
    }
    t->set_order("KOD_VOY");
    // The key is compared after the seek as well, so a hit on part of the key does not pass for
    // the voyage.
    found = t->seek(xb::value(mkod_voy_)) && t->text("kod_voy") == mkod_voy_;
    if (!found) {
      // At the end: no voyage to read or write.
      t->go_bottom();
      t->skip();
    }
    t->set_order(ord_bd());
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), state().prg_name);
  }
  // The fields are emptied but mkod_voy_ keeps its key, so a later call looks for the same voyage
  // again.
  if (!found) clear_current();
  grid_refresh();
  return found;
}

// Makes the record under the table's pointer the current voyage; callers move the table first. At
// the end of the table the key and the fields are cleared, yet the dependent windows are still
// called so that they can follow.
void operat::init_pic() {
  xb::table* t = table();
  if (!t) return;
  run& r = state();
  if (t->eof()) {
    mkod_voy_.clear();
    clear_current();
  } else {
    // Set before init_hire is called, because find_voy in there goes by this key and would
    // otherwise move the table back to the previous voyage.
    mkod_voy_ = t->text("kod_voy");
    show_current();
  }
  if (kind_in_tch()) {
    CommHire->setToolTip(xb::trim(t->text("v_stch")) == "I" ? QStringLiteral("Hire Paid")
                                                            : QStringLiteral("Hire Received"));
    init_hire(QStringLiteral("HIRE"));
  } else {
    CommHire->setToolTip(QStringLiteral("Hire"));
    // A voyage outside a time charter needs its chart just for the fixed-rate flag, so the chart
    // is opened when that setting is on; otherwise the flag is simply cleared.
    if (r.spr.spr_isroefix) {
      init_hire(QStringLiteral("FIXT"));
    } else {
      isfixroe_ = false;
    }
  }
  // Comes after init_hire, which fills the fixture number and year that refresh_dependents hands
  // to the hire window.
  enable_commands();
  refresh_dependents();
}

// Reads the record without checking it: the caller must know that the table is open and not at its
// end.
void operat::show_current() {
  const xb::table* t = table();
  TxVessel->setText(name_text(t->text("vessel")));
  TxNumVoy->setText(name_text(t->text("num_voy")));
  TxCommen->setText(QString::fromStdString(t->dtm("commen_day").day().text()));
  TxFixtn->setText(name_text(t->text("v_fixtn")));
  show_result(t->num("v_dur"), t->num("net_inc"));
}

void operat::show_result(double v_dur, double net_inc) {
  TxDur->setText(QString::number(v_dur, 'f', 3));
  // tch_equiv takes the net income first and the duration second, the reverse of this method's own
  // parameters.
  TxTchEq->setText(QString::number(tch_equiv(net_inc, v_dur), 'f', 2));
}

void operat::clear_current() {
  for (QLineEdit* f : {TxVessel, TxNumVoy, TxCommen, TxFixtn, TxDur, TxTchEq}) f->clear();
}

// The open windows of the current voyage, in the order they depend on each other.
void operat::refresh_dependents() {
  run& r = state();
  const xb::table* t = table();
  const bool on_row = t && !t->eof();
  const QString vessel = on_row ? name_text(t->text("vessel")) : QString();
  const QString owner = on_row ? key_text(t->text("kod_sown")) : QString();
  const bool in_tch = kind_in_tch();
  keltrav& a = app();
  call_window(a, "route", "init_route");
  call_window(a, "freight", "init_frei");
  call_window(a, "payves", "init_expens", {vessel, QString::fromStdString(r.cur_year), owner});
  call_window(a, "run_cost", "init_pic");
  call_window(a, "shelt", "init_expens");
  if (in_tch) {
    call_window(a, "hire", "ini_a_p_2",
                {vessel, QString::fromStdString(mf_ytch_), key_text(mf_fntch_)});
  } else {
    // A voyage that is not in a time charter has no hire to show, so an open hire window is closed
    // instead of keeping the previous voyage's figures.
    a.releasemasfrm({"hire"});
  }
  call_window(a, "note", "init_pic");
  call_window(a, "journal", "init_expens");
  call_window(a, "vescost", "init_pic");
  if (r.spr.spr_vosgren) {
    // The lots are calculated before the window is told to load, so that it shows the new result.
    calc_vosgren();
    call_window(a, "vosgren", "init");
  }
  call_window(a, "perehody", "init_route");
  call_window(a, "vortan", "init_route");
}

// Finds the voyage's chart in the table of the chart's own year, which can differ from the working
// year. It brings the voyage's owner into line with the chart and takes over the fixed-rate flag;
// with HIRE it also takes the time charter's fixture number and year. False means that the voyage
// or its chart was not found.
bool operat::init_hire(const QString& what_do) {
  // The current voyage's fixture, whatever row is highlighted; a voyage that is gone has none
  // and gets nothing written.
  if (!find_voy()) return false;
  xb::table* t = table();
  const std::string y_chart(xb::trim(t->text("y_chart")));
  // A blank or zero year means no chart is linked. That counts as success: nothing is opened and
  // no message appears.
  if (std::atoi(y_chart.c_str()) == 0) return true;
  run& r = state();
  chart_dbf& chart = chart_dbf1;
  chart.c_year = y_chart;
  // Must be set before open_db so that the seek below runs on the chart key. The order given in
  // the constructor is put back after closing.
  chart.new_order = "KOD_CHART";
  bool found = false;
  if (chart.open_db()) {
    try {
      xb::table& c = *r.areas.find(chart.nam_alias);
      const std::string kod_chart = t->text("kod_chart");
      found = c.seek(xb::value(kod_chart)) && c.text("kod_chart") == kod_chart;
      if (found) {
        // The voyage is written just when the owner differs, which spares a lock on most calls. If
        // the lock is not obtained, the stored owner stays and the rest goes on.
        if (t->text("kod_sown") != c.text("own") && rec_lock(r, nam_alias())) {
          t->put("kod_sown", xb::value(c.text("own")));
          t->unlock();
        }
        if (what_do == QStringLiteral("HIRE")) {
          mf_fntch_ = c.text("tch_fixtn");
          mf_ytch_ = tch_year(c.text("y_tch"));
          // A voyage within a time charter keeps no flag of another voyage: its own
          // fixture's, while the rates are fixed per fixture.
          isfixroe_ = r.spr.spr_isroefix && c.logic("isfixroe");
        } else {
          isfixroe_ = c.logic("isfixroe");
        }
      }
    } catch (const xb::xbase_error& e) {
      msg::current().stop(e.what(), r.prg_name);
    }
    // Reached after a hit, a miss and a table error alike, so the chart table does not stay open
    // between calls.
    chart.close_db();
  }
  chart.new_order = "FIXTN";
  if (!found) msg::current().stop(" Not Found Chart !!! ", r.prg_name);
  return found;
}

// ---- the voyage result

print_bas* operat::print_bas1() {
  if (!print_list_) {
    // Made without moving the selection of the windows around it.
    const int kept = state().areas.selected_area();
    print_list_ = std::make_unique<print_bas>(state());
    state().areas.select_area(kept);
  }
  return print_list_->made() ? print_list_.get() : nullptr;
}

double operat::result_host::get_roe1(std::string_view currency, xb::date date) {
  return o_.get_roe1(currency, date);
}

// The name is compared without regard to case; a name other than chart_dbf1 gives nullptr.
chart_dbf* operat::result_host::chart_dbf_class(std::string_view name) {
  return xb::lower(name) == "chart_dbf1" ? &o_.chart_dbf1 : nullptr;
}

std::string operat::result_host::mvessel() {
  const xb::table* t = o_.table();
  return t && !t->eof() ? t->text("vessel") : std::string();
}

void operat::result_list::show_stop(const std::string& message) {
  msg::current().stop(message, o_.state().prg_name);
}

void operat::result_list::refresh_route() {
  call_if_offered(o_.app(), "route", "refresh_fields");
}

void operat::calc_vosgren() {
  if (mkod_voy_.empty()) return;
  br_down1.calc_vosgren();
}

// Runs the engine without printing and then checks that the record holds its net income.
void operat::refresh_inc() {
  if (mkod_voy_.empty()) return;
  br_down1();
  // The engine wrote what differed; a net income it could not write (its duration too wide
  // for its field) is written on its own.
  if (!find_voy()) return;
  const xb::table& t = *table();
  // Both sides are rounded to cents, so 1234.561 against a stored 1234.56 is no difference and
  // causes no write.
  if (xb::round_half_away(t.num("net_inc"), 2) == xb::round_half_away(br_down1.mnet, 2)) return;
  run& r = state();
  // Duration and end day are handed over as they are stored, so the income is the one new value.
  const store_answer a =
      store_result(r, nam_alias(), mkod_voy_, {t.num("v_dur"), t.dtm("endvoy_day"), br_down1.mnet});
  if (a.outcome == store_outcome::written) show_result(t.num("v_dur"), t.num("net_inc"));
}

void operat::voyage_file() {
  if (mkod_voy_.empty()) return;
  // The toolbar and close box stay off from the run to the end of the preview.
  modal_guard guard;
  if (app().guard_open()) guard.take(&app());
  // The engine fills the print list here, and voyage_report then shows it; in the other order the
  // preview would have the rows of an earlier run.
  br_down1(true);
  voyage_report(false);
}

void operat::voyage_file_document() {
  if (mkod_voy_.empty()) return;
  br_down1(true);
  // The run can leave the table on another record, so the voyage is looked up again, and no
  // document is made if it is gone.
  if (find_voy()) br_down1.wrd_rep();
}

void operat::pr_bunk() {
  if (mkod_voy_.empty()) return;
  // The note stays out of this report only.
  noprintnotes = true;
  // The destructor resets the flag on every way out, an exception included, so the next voyage
  // file prints its notes again.
  struct notes_back {
    bool& flag;
    ~notes_back() { flag = false; }
  } back{noprintnotes};
  modal_guard guard;
  if (app().guard_open()) guard.take(&app());
  br_down1(true, true);
  voyage_report(true);
}

// Previews the print list through the VOYAGE report and, if asked to, offers to print it. The
// engine must have filled the list before.
void operat::voyage_report(bool ask_print) {
  run& r = state();
  print_bas* p = print_bas1();
  if (!p || !find_voy()) return;
  // Copied before the print list's area is selected. The callback below holds a reference to this
  // copy, so it has to outlive pc, which it does by being declared first.
  const std::string notes = table()->memo("notes");
  const int kept = r.areas.selected_area();
  r.areas.select(p->ali);
  print_com pc(r, &app());
  pc.filrep = "VOYAGE";
  pc.dir_reports = dir_reports;
  pc.output = output;
  pc.variable = [this, &notes](std::string_view name) -> std::optional<xb::value> {
    if (name == "NOTES") return xb::value(notes);
    if (name == "NOPRINTNOTES") return xb::value(noprintnotes);
    // An empty answer tells the print commands that the name is not one of the window's two
    // variables.
    return std::nullopt;
  };
  pc.do_rep("VIEW");
  // A printing error is told by the print commands, naming the printer.
  if (ask_print && msg::current().yes_no("Do You Want To Print Voyage Bunker Report ?", r.prg_name,
                                         msg::answer::no)) {
    pc.do_rep("PRINT");
  }
  r.areas.select_area(kept);
}

// ---- removing a voyage

void operat::del_voy() {
  if (mkod_voy_.empty()) return;
  run& r = state();
  msg::service& ms = msg::current();
  // A voyage another user removed leaves the table elsewhere: nothing may go then.
  if (!find_voy()) {
    ms.stop(voyage_delete_gone_text(), r.prg_name);
    return;
  }
  xb::table* t = table();
  const std::string vessel = t->text("vessel");
  const std::string num_voy = t->text("num_voy");
  if (!ms.ok_cancel(voyage_delete_warning(vessel, num_voy), r.prg_name)) return;
  if (!ms.ok_cancel(voyage_delete_lost_warning(vessel, num_voy), r.prg_name)) return;
  try {
    const voyage_delete_result done = voyage_delete(r, mkod_voy_);
    if (done.outcome == voyage_delete_outcome::gone) {
      ms.stop(voyage_delete_gone_text(), r.prg_name);
    } else if (done.outcome == voyage_delete_outcome::stopped) {
      ms.stop(voyage_delete_stopped_text(done.stopped_at), r.prg_name);
    }
    // The list stood on the voyage: it goes on to the next one in its order, or the last.
    t->go(t->recno());
    if (t->deleted()) {
      t->skip();
      if (t->eof()) t->go_bottom();
    }
  } catch (const xb::xbase_error& e) {
    ms.stop(e.what(), r.prg_name);
  }
  grid_refresh();
  // Replaces the removed voyage's key in mkod_voy_; at the end of the table it clears the key.
  init_pic();
}

// ---- bunker carried between voyages

namespace {

carry_ask carry_question(const std::string& title) {
  // The title is captured by copy because the returned function outlives the parameter. OK is the
  // preset answer.
  return [title](const std::string& text) {
    return msg::current().ok_cancel(text, title, msg::icon::question, msg::answer::ok);
  };
}

}  // namespace

void operat::calc_b() {
  run& r = state();
  const std::string title = r.prg_name;
  // The kelt:: prefix is needed: inside the class the plain name means this method, which takes no
  // arguments.
  kelt::calc_b(r, nam_alias(),
               [&title](const std::string& text) { msg::current().stop(text, title); });
}

void operat::recalc_bunk() {
  run& r = state();
  // With lot costing on, the carried bunker follows the lots, so the other calculation is used
  // instead of this one.
  if (r.spr.spr_vosgren) {
    recalc_vosgren();
    return;
  }
  if (!find_voy()) return;
  const std::string title = r.prg_name;
  kelt::recalc_bunk(r, nam_alias(), carry_question(title),
                    [&title](const std::string& text) { msg::current().stop(text, title); });
  // The recalculation may leave the table on another voyage, so the list is brought back to the
  // current one.
  find_voy();
}

void operat::recalc_vosgren() {
  if (!find_voy()) return;
  run& r = state();
  // The callback recalculates the lots and hands back vosgren_end, so the carry works with the
  // engine's latest result.
  kelt::recalc_vosgren(r, nam_alias(), carry_question(r.prg_name), [this] {
    br_down1.calc_vosgren();
    return br_down1.vosgren_end;
  });
  find_voy();
  call_if_offered(app(), "route", "refresh_fields");
}

// ---- the year

int operat::change_year(int nyear, bool doinit) {
  run& r = state();
  const std::string old = r.cur_year;
  r.cur_year = std::to_string(nyear);
  // Pads the year to four digits, as in 850 becoming 0850, so that it compares as text with the
  // other years.
  r.cur_year.insert(0, r.cur_year.size() < 4 ? 4 - r.cur_year.size() : 0, '0');
  if (r.cur_year != old || doinit) {
    if (!new_year(r, "cur_year")) {
      r.cur_year = old;
      spinner1->setValue(std::atoi(r.cur_year.c_str()));
      return std::atoi(r.cur_year.c_str());
    }
    // The grid goes before the table is closed because it draws its rows from that table.
    remove_grid();
    close_dbf();
    if (doinit) {
      const std::string asked = r.cur_year;
      param("FIND");
      // param may have replaced the year with the one remembered for the user. Opening in 2024
      // with 2023 remembered makes this second new_year call for 2023, and a refusal falls back to
      // 2024.
      if (r.cur_year != asked && !new_year(r, "cur_year")) r.cur_year = asked;
    }
    spinner1->setValue(std::atoi(r.cur_year.c_str()));
    // The upgrades run before open_dbf, while this window does not hold the voyage table open.
    upgrade_voyage_year(r, r.cur_year);
    upgrade_lot_quantity(r);
    if (open_dbf()) {
      add_grid();
      if (doinit) {
        // During construction the table is just placed on the remembered voyage, or on the first
        // one if that leaves it at the end. The first showEvent then calls init_pic, so the
        // dependent windows are not called from the constructor.
        find_voy();
        if (xb::table* t = table(); t && t->eof()) {
          t->go_top();
          grid_refresh();
        }
      } else {
        init_pic();
        focus_list();
      }
    } else {
      clear_current();
    }
  }
  spinner1->setValue(std::atoi(r.cur_year.c_str()));
  return std::atoi(r.cur_year.c_str());
}

void operat::year_chosen() {
  // Takes over digits still being typed; without it value() could return the number from before
  // the typing.
  spinner1->interpretText();
  change_year(spinner1->value(), false);
  focus_list();
}

// The year changes on Return, Enter or a double click, not while the arrows step through the
// years, so the tables are not reopened for the years in between. Returning true ends the event
// here, and Return does not go on to press a button of the window.
bool operat::eventFilter(QObject* watched, QEvent* e) {
  const bool spinner = watched == spinner1 || watched->parent() == spinner1;
  if (spinner) {
    if (e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        year_chosen();
        return true;
      }
    } else if (e->type() == QEvent::MouseButtonDblClick) {
      year_chosen();
      return true;
    } else if (e->type() == QEvent::FocusOut && watched == spinner1) {
      // Leaving without choosing shows the working year again.
      spinner1->setValue(std::atoi(state().cur_year.c_str()));
    }
  }
  return form_class::eventFilter(watched, e);
}

// ---- the per-user memory

void operat::param(const std::string& what_do) {
  run& r = state();
  if (r.home_mem.empty()) return;
  try {
    if (what_do == "FIND") {
      if (!read_user_file(r)) return;
      const xb::value* year = r.usr.find("USR_OP_CURYEAR");
      // Without a remembered year the voyage key is not read either, since a key belongs to the
      // table of its year.
      if (!year || year->kind() != xb::vkind::text) return;
      r.cur_year = year->as_text();
      const xb::value* voy = r.usr.find("USR_OP_KODVOY");
      mkod_voy_ = voy && voy->kind() == xb::vkind::text ? voy->as_text() : "";
    } else {
      // The user file is read again before writing, so the two entries are put into its present
      // contents.
      read_user_file(r);
      r.usr.put("USR_OP_CURYEAR", xb::value(r.cur_year));
      r.usr.put("USR_OP_KODVOY", xb::value(mkod_voy_));
      write_user_file(r);
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
}

// ---- opening and closing

std::string operat::open_or_show(const char* name, const std::string& param) {
  return app().dosinglform(name, false, param);
}

void operat::open_route() {
  // init_route is called just for the answer OPEN; for other answers the route window is left as
  // it is.
  if (open_or_show("route") == "OPEN") call_window(app(), "route", "init_route");
}

void operat::showEvent(QShowEvent* e) {
  form_class::showEvent(e);
  // Showing the window again after hiding it must not run this again, as it would make the
  // highlighted row current.
  if (activated_) return;
  // The first showing makes the voyage the table stands on current.
  activated_ = true;
  init_pic();
  focus_list();
}

void operat::reject() {
  // Escape in a dialog would merely hide it. Going through close() makes closeEvent run, so the
  // tables are closed and the year is stored.
  close();
}

void operat::closeEvent(QCloseEvent* e) {
  // The flag makes a repeated close harmless to the steps below. The dependent windows go first,
  // while the voyage table is still open, then the grid and then the table. The note window is not
  // named here, as it can go on saving without the list.
  if (!closed_) {
    closed_ = true;
    app().releasemasfrm({"Route", "Expens", "Freight", "PayVes", "Run_cost", "Shelt", "Journal",
                         "Final", "Hlist", "HireOwn", "Hire", "Vosgren", "Perehody", "Vortan"});
    remove_grid();
    close_dbf();
    param("WRITE");
  }
  e->accept();
}

}  // namespace kelt
