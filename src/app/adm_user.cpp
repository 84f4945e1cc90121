/*
 * Lets a user pick one installed printer for reports and one for invoices and keeps both names in
 * the per-user file. init fills the two lists and selects the stored names. save and cancel both
 * reread the file first, so the run's user values match it before it is rewritten or the window
 * closes. Mode "STOR" goes through restore_printers alone and touches no widget.
 */
#include "app/adm_user.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/passw.h"
#include "app/settings.h"
#include "common/run.h"
#include "platform/msg/msg.h"
#include "platform/xbase/value.h"

namespace kelt {

namespace {

// First entry of both lists, so index 0 in show_choice stands for it.
const char* const default_printer = "DEFAULT";

// Reads the per-user file when there is one; a damaged file is reported and left alone.
bool reread(run& r) {
  try {
    read_user_file(r);
    return true;
  } catch (const std::exception& e) {
    msg::current().stop(e.what(), r.prg_name);
    return false;
  }
}

// The list shows the stored printer when it is still installed, else "DEFAULT".
void show_choice(QComboBox* list, const memvars::set& usr, const char* name) {
  const xb::value* v = usr.find(name);
  int at = 0;
  // findText answers -1 for a printer that is gone, and max turns that into 0. A stored "LASER2"
  // no longer installed thus shows as "DEFAULT", and a SAVE then stores "DEFAULT" in its place.
  if (v && v->kind() == xb::vkind::text && !v->as_text().empty())
    at = std::max(0, list->findText(field_text(v->as_text()), Qt::MatchExactly));
  list->setCurrentIndex(at);
}

}  // namespace

void restore_printers(run& r) {
  reread(r);
  const xb::value* rep = r.usr.find("USR_PRN_REP");
  if (!rep || rep->kind() != xb::vkind::text) {
    r.usr.put("USR_PRN_REP", std::string());
    r.usr.put("USR_PRN_INV", std::string());
  }
}

adm_user::adm_user(keltrav& app, QWidget* parent)
    : modal_window(
          app, parent,
          Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      run_(app.state()) {
  setWindowTitle(QStringLiteral("USER Printers Definition"));
  reports_ = new QComboBox;
  invoices_ = new QComboBox;
  auto* heading = new QLabel(QStringLiteral("Printers Definition"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignCenter);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Reports"), reports_);
  form->addRow(QStringLiteral("Invoices"), invoices_);

  auto* save = new QPushButton(QStringLiteral("SAVE"));
  auto* cancel = new QPushButton(QStringLiteral("CANCEL"));
  // A push button in a dialog is an auto-default one, so without this Enter in a list could press
  // SAVE.
  save->setAutoDefault(false);
  cancel->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, &adm_user::save);
  connect(cancel, &QPushButton::clicked, this, &adm_user::cancel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

adm_user::~adm_user() = default;

bool adm_user::init(std::string_view what_do) {
  if (what_do == "STOR") {
    restore_printers(run_);
    return false;
  }
  QStringList names{QString::fromLatin1(default_printer)};
  names += QPrinterInfo::availablePrinterNames();
  for (QComboBox* list : {reports_, invoices_}) {
    // Emptied first, so a repeated init does not list the printers twice.
    list->clear();
    list->addItems(names);
  }
  show_choice(reports_, run_.usr, "USR_PRN_REP");
  show_choice(invoices_, run_.usr, "USR_PRN_INV");
  take_guard();
  return true;
}

void adm_user::save() {
  if (!reread(run_)) return;  // writing now would lose what the damaged file held
  run_.usr.put("USR_PRN_REP", field_bytes(reports_->currentText()));
  run_.usr.put("USR_PRN_INV", field_bytes(invoices_->currentText()));
  try {
    write_user_file(run_);
  } catch (const std::exception& e) {
    // The window stays open for another try; CANCEL would bring back the values of the file.
    msg::current().stop(e.what(), run_.prg_name);
    return;
  }
  accept();
}

void adm_user::cancel() {
  reread(run_);
  // The base version is named outright: a plain reject() would reach the override below, which
  // calls cancel again without end.
  QDialog::reject();
}

void adm_user::reject() {
  cancel();
}

namespace {

// The initialiser does the registering, during the program's static initialisation.
const bool registered = register_modal<adm_user>("adm_user");

}  // namespace

}  // namespace kelt
