/*
 * Shows the running cost stored for the current voyage in a dialog, recalculates it over the dates
 * on screen and writes it back to the voyage record. init_pic, refresh_exp and save_cost each ask
 * frt_current_voyage again for the record, so none of them works on a remembered one. A
 * recalculation passes the dates to run_cost_calc, and its one result feeds the text, the footer,
 * the cost and the print rows. Saving takes the cost from its field and the text from note_, which
 * show_note keeps in step with the widget.
 */
#include "voyage_accounts/run_cost.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "common/run.h"
#include "data/locks.h"
#include "data/print_bas.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "ui/double_label.h"
#include "ui/print_com.h"
#include "ui/txt.h"
#include "voyage_accounts/frt_voyage.h"

namespace kelt {

namespace {

QString shown(std::string_view s) {
  return QString::fromStdString(xb::cp1252_to_utf8(std::string(s)));
}

// The text as the window shows it: lines ended by a bare line feed.
QString shown_note(std::string_view note) {
  std::string s;
  s.reserve(note.size());
  for (size_t i = 0; i < note.size(); ++i) {
    if (note[i] == '\r') {
      // A pair "\r\n" gives one line feed and so does a lone "\r": "a\r\nb\rc" becomes three
      // lines.
      if (i + 1 < note.size() && note[i + 1] == '\n') ++i;
      s += '\n';
    } else {
      s += note[i];
    }
  }
  return shown(s);
}

// The last line of a text (the footer of a stored calculation).
std::string last_line(std::string_view note) {
  // Trailing line ends are dropped first, or a text that ends in one would give an empty last
  // line. "x\r\nsum\r\n" gives "sum"; a text of nothing but line ends gives an empty string.
  const size_t end = note.find_last_not_of("\r\n");
  if (end == std::string_view::npos) return {};
  const std::string_view body = note.substr(0, end + 1);
  const size_t start = body.find_last_of("\r\n");
  return std::string(start == std::string_view::npos ? body : body.substr(start + 1));
}

// A value of another kind gives an empty date, which refresh_exp lets through and the calculation
// treats as a missing end of the voyage.
xb::date day_of(const xb::value& v) {
  switch (v.kind()) {
    case xb::vkind::date:
      return v.as_date();
    case xb::vkind::datetime:
      return v.as_datetime().day();
    default:
      return {};
  }
}

}  // namespace

run_cost::run_cost(keltrav& app, QWidget* parent)
    : QDialog(parent),
      from(new txtview(this)),
      to(new txt(this)),
      text(new QPlainTextEdit(this)),
      footer(new QLineEdit(this)),
      cost(new txt(this)),
      recalc(new QPushButton(QStringLiteral("ReCALCULATE"), this)),
      save(new QPushButton(QStringLiteral("SAVE"), this)),
      print(new print_com(app.state(), &app, this)),
      app_(app),
      print_list_(std::make_unique<print_bas>(app.state())) {
  run& r = app.state();
  setObjectName(QStringLiteral("run_cost"));
  setWindowTitle(QStringLiteral("Vessel Running Cost"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  const QString base = shown(xb::trim(r.spr.spr_cur));
  recalc->setObjectName(QStringLiteral("ComRecalc"));
  save->setObjectName(QStringLiteral("ComSave"));
  // Without this QDialog could take one of them as its default button, and Enter in a field would
  // then recalculate or save.
  for (QPushButton* b : {recalc, save}) b->setAutoDefault(false);
  from->setObjectName(QStringLiteral("dfrom"));
  to->setObjectName(QStringLiteral("dto"));
  to->set_value(xb::value(xb::date()));
  cost->setObjectName(QStringLiteral("ves_cost"));
  cost->set_ismoney(true);
  cost->set_value(xb::value(0.0));
  // Large enough for the headings to fit over their columns.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(std::max(fixed.pointSize(), 11));
  text->setObjectName(QStringLiteral("cost_note"));
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(fixed);
  footer->setObjectName(QStringLiteral("footer"));
  footer->setReadOnly(true);
  footer->setFont(fixed);
  print->filrep = "RUNCOST";
  print->replace_do_rep = [this](const std::string& what) { print_report(what); };
  // Answers only RUN_CAPTION, with the window title turned back into cp1252; for other names it
  // gives nullopt.
  print->variable = [this](std::string_view name) -> std::optional<xb::value> {
    if (xb::upper(name) == "RUN_CAPTION") {
      return xb::value(xb::utf8_to_cp1252(windowTitle().toStdString()));
    }
    return std::nullopt;
  };

  auto* dates = new QGridLayout;
  dates->addWidget(new QLabel(QStringLiteral("VOYAGE Commenced"), this), 0, 0);
  dates->addWidget(from, 0, 1);
  dates->addWidget(new QLabel(QStringLiteral("Completed"), this), 0, 2);
  dates->addWidget(to, 0, 3);
  // The headings stand over the text's fixed-width columns: name 17, date 10, amount 10,
  // days 5 and 4, share 10, each with the blank after it.
  auto* heads = new QHBoxLayout;
  heads->setSpacing(0);
  const int char_width = QFontMetrics(fixed).horizontalAdvance(QLatin1Char('0'));
  // The text starts behind its frame and document margin, so the headings are moved right by the
  // same amount.
  heads->addSpacing(text->frameWidth() + static_cast<int>(text->document()->documentMargin()));
  // Widths are in characters and must follow text_line in run_cost_calc.cpp. The last caption is
  // itself 12 characters long, wider than its field of 10, and has no column to its right.
  const std::pair<QString, int> columns[] = {
      {QStringLiteral("ITEM Name"), 18}, {QStringLiteral("Date"), 11},
      {"Amount(" + base + ")", 11},      {QStringLiteral("DsCost"), 6},
      {QStringLiteral("VoyDs"), 5},      {QStringLiteral("Amount InVoy"), 12}};
  for (const auto& [caption, chars] : columns) {
    auto* head = new double_label(r, caption, this);
    head->setFixedWidth(chars * char_width);
    heads->addWidget(head);
  }
  heads->addStretch(1);
  auto* result = new QHBoxLayout;
  result->addWidget(new QLabel("REPORTED Running Cost, " + base + " / day", this));
  result->addWidget(cost);
  result->addStretch(1);
  result->addWidget(print);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(recalc);
  buttons->addWidget(save);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(dates);
  layout->addLayout(heads);
  layout->addWidget(text, 1);
  layout->addWidget(footer);
  layout->addLayout(result);
  layout->addLayout(buttons);
  resize(620, 420);
  // The text grows with the height; the columns fix the width.
  setFixedWidth(width());

  connect(to, &txt::changed, this, [this] { typed_ = true; });
  connect(cost, &txt::changed, this, [this] { typed_ = true; });
  connect(recalc, &QPushButton::clicked, this, [this] { refresh_exp(); });
  connect(save, &QPushButton::clicked, this, [this] { save_cost(); });
  place_beside_voyage_list(app, *this, 55);
  init_pic();
}

run_cost::~run_cost() = default;

void run_cost::init_pic() {
  // A stored text has no print rows behind it; only refresh_exp builds them, so printing stays off
  // until then.
  print->setEnabled(false);
  // Without a voyage each field is emptied, so nothing of a voyage shown earlier stays on screen.
  xb::table* v = frt_current_voyage(app_);
  if (!v) {
    setWindowTitle(QStringLiteral("Vessel Running Cost"));
    from->set_value(xb::value(xb::date()));
    to->set_value(xb::value(xb::date()));
    show_note({});
    footer->clear();
    cost->set_value(xb::value(0.0));
    return;
  }
  setWindowTitle(
      shown(std::string(xb::trim_right(v->text("vessel"))) + " Voy " + v->text("num_voy")));
  // Only the day part is kept, so the calculation counts whole days whatever the hours of the
  // record.
  from->set_value(xb::value(v->dtm("commen_day").day()));
  to->set_value(xb::value(v->dtm("endvoy_day").day()));
  const std::string note = v->memo("cost_note");
  show_note(note);
  // The footer has no field of its own in the record; it is recovered as the last line of the
  // stored text.
  footer->setText(shown(last_line(note)));
  cost->set_value(xb::value(v->num("ves_cost")));
}

void run_cost::refresh_exp() {
  xb::table* v = frt_current_voyage(app_);
  if (!v) return;
  run& r = app_.state();
  // The dates come from the fields, not from the record, so an end date typed by the user takes
  // effect before it is stored anywhere.
  const xb::date d_from = day_of(from->value()), d_to = day_of(to->value());
  // Equal dates pass this test and give 0 running days and a cost of 0. An empty date passes too,
  // with the same result.
  if (!d_from.empty() && !d_to.empty() && d_to < d_from) {
    msg::current().stop("Completed " + d_to.text() + " Is Before VOYAGE Commenced " + d_from.text(),
                        r.prg_name);
    return;
  }
  // Emptied before the calculation, so the rows of an earlier run cannot mix with the new ones.
  print_list_->zap_print_rp();
  run_cost_result c;
  try {
    c = run_cost_calc(r, v->text("vessel"), d_from, d_to);
  } catch (const xb::xbase_error& e) {
    // The text, the footer and the cost are set only after a successful calculation, so an error
    // leaves the previous ones on screen.
    msg::current().stop(e.what(), r.prg_name);
    return;
  }
  show_note(c.text);
  footer->setText(shown(c.footer));
  cost->set_value(xb::value(c.cost_per_day));
  run_cost_rows(*print_list_, c, r.spr.spr_cur);
  print->setEnabled(print_list_->made());
}

void run_cost::save_cost() {
  xb::table* v = frt_current_voyage(app_);
  if (!v) return;
  run& r = app_.state();
  try {
    // Without the lock nothing is written.
    if (!rec_lock(r, "VOYAGE")) return;
    // The field's value is stored, so a cost typed over the calculated one wins.
    v->put("ves_cost", cost->value());
    // note_ is stored, not the widget's text, whose line ends shown_note has changed.
    v->put("cost_note", xb::value(note_));
    v->unlock();
  } catch (const xb::xbase_error& e) {
    // The lock is given back after a failed write as well, before the message waits for the user.
    v->unlock();
    msg::current().stop(e.what(), r.prg_name);
  }
}

void run_cost::closeEvent(QCloseEvent* e) {
  // The question comes only after typing, and only a yes saves; the event goes on to QDialog
  // whatever the answer.
  if (typed_ && msg::current().yes_no("Save Running Cost Value ?", app_.state().prg_name)) {
    save_cost();
  }
  QDialog::closeEvent(e);
}

void run_cost::keyPressEvent(QKeyEvent* e) {
  // Escape closes as the close box does, so the question about typed values is asked.
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

void run_cost::show_note(const std::string& note) {
  // Both copies are set here together, so what save_cost stores is the text on screen.
  note_ = note;
  text->setPlainText(shown_note(note));
}

void run_cost::print_report(const std::string& what) {
  if (!print_list_->made()) return;
  // The print list's area is selected before do_rep starts the report; without a made list nothing
  // is printed.
  app_.state().areas.select(print_list_->ali);
  print->filrep = "RUNCOST";
  print->do_rep(what);
}

namespace {
// Runs while the program's static objects are set up, which makes the window known by name. The
// main window becomes the parent, and the string argument is not used.
const bool registered = [] {
  register_window("run_cost", {[](keltrav& app, const std::string&) -> QWidget* {
                    return new run_cost(app, app.main_window());
                  }});
  return true;
}();
}  // namespace

}  // namespace kelt
