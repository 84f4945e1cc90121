/*
 * Asks the user for an exchange rate in a modal window and hands it back as a number. The
 * constructor lays out the request and puts the proposed rate in the box; take_rate checks the box
 * and fills rr_, which ask_rate_ex reads after exec returns. Static initialisers register the
 * dialog as the program's rate prompt, first without an application object, then again for each
 * one created.
 */
#include "reference/rate_ex.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <string>

#include "app/keltrav.h"
#include "app/passw.h"
#include "common/run.h"
#include "platform/msg/msg.h"
#include "platform/xbase/structure.h"
#include "reference/rate_store.h"

namespace kelt {

namespace {

// The rate as the box shows it: up to 11 decimals, without trailing zeros.
QString rate_text(double rate) {
  // Eleven fixed decimals guarantee a point, so stripping zeros cannot eat into the whole part: 10
  // becomes "10.00000000000", then "10.", then "10".
  QString s = QString::number(rate, 'f', 11);
  while (s.endsWith('0')) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  return s;
}

QString date_text(xb::date d) {
  return d.empty() ? QString() : QString::fromStdString(d.text());
}

QLabel* shown(const QString& text, const char* name, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

std::string last_chars(std::string_view s, size_t n) {
  return std::string(s.size() > n ? s.substr(s.size() - n) : s);
}

// Only what the stored field N(19,11) holds can be typed: 7 places before the point, 11 after.
constexpr const char* rate_pattern = R"(\d{0,7}(\.\d{0,11})?)";

// The window with no application object: guarded by nothing, parented to the active window.
const bool default_installed = [] {
  // Runs during static initialisation, so a prompt is registered even when no application object
  // is ever created.
  install_rate_dialog([](run& r, const rate_request& q) { return ask_rate_ex(r, q); });
  return true;
}();

}  // namespace

rate_ex::rate_ex(run& r, const rate_request& q, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      run_(r),
      q_(q),
      rr_(q.proposed),
      box_(new QLineEdit(this)),
      save_(new QPushButton(QStringLiteral("&SAVE"), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)) {
  setWindowTitle(QStringLiteral("Currency Rates"));
  setModal(true);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("RATE of Exchange"), this), 0, 0);
  grid->addWidget(shown(field_text(q.currency), "currency", this), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("to"), this), 0, 2);
  grid->addWidget(shown(field_text(run_.spr.spr_cur), "base", this), 0, 3);

  grid->addWidget(new QLabel(QStringLiteral("on"), this), 1, 0);
  grid->addWidget(shown(date_text(q.proposed_date), "proposed_date", this), 1, 1);
  auto* proposed = new QLineEdit(rate_text(q.proposed), this);
  proposed->setObjectName(QStringLiteral("proposed_rate"));
  // The proposal stays visible for comparison while the user edits the other box; it takes no
  // focus, so Tab skips it.
  proposed->setReadOnly(true);
  proposed->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(proposed, 1, 2, 1, 2);

  grid->addWidget(
      shown(q.fixture_mode ? QStringLiteral("on fixture") : QStringLiteral("on"), "on", this), 2,
      0);
  grid->addWidget(shown(asked_text(), "asked", this), 2, 1);
  box_->setObjectName(QStringLiteral("rate_box"));
  // The pattern also lets an empty box and a plain 0 through; take_rate turns those away.
  box_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QLatin1String(rate_pattern)), box_));
  box_->setText(rate_text(q.proposed));
  grid->addWidget(box_, 2, 2, 1, 2);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save_);
  buttons->addWidget(ok_);
  ok_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  connect(save_, &QPushButton::clicked, this, &rate_ex::on_save);
  connect(ok_, &QPushButton::clicked, this, &rate_ex::on_ok);
  box_->setFocus();
  box_->selectAll();
}

// A fixture year "2005" with number "0012" reads "05/0012".
QString rate_ex::asked_text() const {
  if (!q_.fixture_mode) return date_text(q_.date);
  return field_text(last_chars(q_.fix_year, 2)) + "/" + field_text(q_.fix_number);
}

bool rate_ex::take_rate() {
  bool ok = false;
  const double rate = box_->text().trimmed().toDouble(&ok);
  if (!ok || rate <= 0) {
    msg::current().stop("The Rate Must Be Greater Than 0 !", run_.prg_name);
    box_->setFocus();
    box_->selectAll();
    return false;
  }
  // Reached only by a valid rate, so a refused entry leaves rr_ as it was.
  rr_ = rate;
  return true;
}

void rate_ex::on_save() {
  // Validation comes first, so a rate of 0 never reaches store_rate from this window, although the
  // store itself would accept it.
  if (!take_rate()) return;
  // A rate that was not stored keeps the window, so the user can save again or take OK.
  if (!store_rate(run_, q_, rr_)) {
    box_->setFocus();
    return;
  }
  accept();
}

void rate_ex::on_ok() {
  if (take_rate()) accept();
}

void rate_ex::reject() {
  // Escape and the close button arrive here. A usable rate in the box still counts as the answer,
  // without being stored; anything else yields 0, replacing the proposal rr_ started with.
  bool ok = false;
  const double rate = box_->text().trimmed().toDouble(&ok);
  rr_ = ok && rate > 0 ? rate : 0;
  QDialog::reject();
}

double ask_rate_ex(run& r, const rate_request& q, keltrav* app) {
  QWidget* parent = app ? static_cast<QWidget*>(app->main_window()) : QApplication::activeWindow();
  rate_ex w(r, q, parent);
  centre_window(&w);
  // The guard is declared after the dialog, so it is destroyed first, once exec has returned.
  modal_guard guard;
  guard.take(app);
  w.exec();
  return w.rr();
}

void install_rate_ex(keltrav& app) {
  // The dialog outlives no application object: once it is gone, the unguarded form serves.
  QPointer<keltrav> guarded(&app);
  install_rate_dialog(
      [guarded](run& r, const rate_request& q) { return ask_rate_ex(r, q, guarded.data()); });
}

namespace {

// Every application object of the program guards its toolbar while the dialog is open.
const bool hooked = [] {
  // Registered before main runs, so the callback is in place when an application object is
  // created.
  on_app_created([](keltrav& app) { install_rate_ex(app); });
  return true;
}();

}  // namespace

}  // namespace kelt
