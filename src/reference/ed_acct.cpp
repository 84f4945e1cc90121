/*
 * Lays the fields of an account over the host's record and decides whether it may be saved. The
 * constructor ties each control to its field, refresh_edit brings the lookups and the hide mark
 * into line with the record, and check_save then judges the record, not the controls.
 */
#include "reference/ed_acct.h"

#include <QGridLayout>

#include "reference/ed_controls.h"
#include "reference/form_class.h"
#include "reference/ref_call.h"

namespace kelt {

ed_acct::ed_acct(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  auto* grid = new QGridLayout(this);
  text1 = new txt_ed_kls(this);
  text1->bind(rec(), "acc_id");
  upper_case(text1);
  add_row(grid, QStringLiteral("ACCOUNT"), text1);
  currency = ed_lookup(*this, "V_NVAL", "acc_cur", true);
  add_row(grid, QStringLiteral("Currency"), currency);
  company = ed_lookup(*this, "V_NFIRM", "acc_firm", false);
  // The variable name is built from the host's alias, so an alias X gives "m.X.name_firm".
  company->var_name = "m." + host.nam_alias() + ".name_firm";
  add_row(grid, QStringLiteral("Company"), company);
  note = new txt_ed_kls(this);
  note->bind(rec(), "acc_note");
  add_row(grid, QStringLiteral("Notes"), note);
  hide = new ed_check(*this, QStringLiteral("Hide"), "isclosed");
  add_row(grid, QString(), hide);
  grid->setRowStretch(grid->rowCount(), 1);
  setFocusProxy(text1);
}

void ed_acct::refresh_edit(const std::string&) {
  currency->initname();
  company->initname();
  hide->refresh();
}

bool ed_acct::check_save() {
  ed_kls::check_save();
  // One of the three without a value is enough to refuse; the note may stay empty.
  const xb::record& m = *rec();
  return has_value(m["acc_id"]) && has_value(m["acc_cur"]) && has_value(m["acc_firm"]);
}

namespace {
const bool registered = register_classifier_editor(
    "ed_acct", [](form_class& host, QWidget* parent) { return new ed_acct(host, parent); });
}  // namespace

}  // namespace kelt
