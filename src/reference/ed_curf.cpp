/*
 * Edits a rate kept for a currency, a year and a fixture number. The three text boxes are bound to
 * the record, so refresh_edit has only the currency lookup to fill, and check_save reads all four
 * values back from the record.
 */
#include "reference/ed_curf.h"

#include <QGridLayout>

#include "reference/ed_controls.h"
#include "reference/form_class.h"
#include "reference/ref_call.h"

namespace kelt {

ed_curf::ed_curf(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  auto* grid = new QGridLayout(this);
  currency = ed_lookup(*this, "V_NVAL", "val_name", true);
  add_row(grid, QStringLiteral("Currency"), currency);
  year = new txt_ed_kls(this);
  year->bind(rec(), "val_year");
  add_row(grid, QStringLiteral("Year"), year);
  fixture = new txt_ed_kls(this);
  fixture->bind(rec(), "val_fix");
  add_row(grid, QStringLiteral("FixtNum"), fixture);
  rate = new txt_ed_kls(this);
  rate->bind(rec(), "val_cur");
  add_row(grid, QStringLiteral("ROE"), rate);
  // The empty row below the fields takes the spare height and keeps them at the top.
  grid->setRowStretch(grid->rowCount(), 1);
  setFocusProxy(currency);
}

void ed_curf::refresh_edit(const std::string&) {
  currency->initname();
}

bool ed_curf::check_save() {
  // No text1 is set here, so the base answers false every time and only its marking is of use.
  ed_kls::check_save();
  const xb::record& m = *rec();
  return has_value(m["val_year"]) && has_value(m["val_fix"]) && has_value(m["val_name"]) &&
         has_value(m["val_cur"]);
}

namespace {
const bool registered = register_classifier_editor(
    "ed_curf", [](form_class& host, QWidget* parent) { return new ed_curf(host, parent); });
}  // namespace

}  // namespace kelt
