/*
 * Edits a rate that starts at a date: the two text boxes work on the bound record, refresh_edit
 * shows the currency, and check_save judges the record's three values together.
 */
#include "reference/ed_curv.h"

#include <QGridLayout>

#include "reference/ed_controls.h"
#include "reference/form_class.h"
#include "reference/ref_call.h"

namespace kelt {

ed_curv::ed_curv(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  auto* grid = new QGridLayout(this);
  currency = ed_lookup(*this, "V_NVAL", "val_name", true);
  add_row(grid, QStringLiteral("Currency"), currency);
  date = new txt_ed_kls(this);
  date->bind(rec(), "val_date");
  add_row(grid, QStringLiteral("Date"), date);
  rate = new txt_ed_kls(this);
  rate->bind(rec(), "val_cur");
  add_row(grid, QStringLiteral("ROE"), rate);
  grid->setRowStretch(grid->rowCount(), 1);
  setFocusProxy(currency);
}

void ed_curv::refresh_edit(const std::string&) {
  currency->initname();
}

bool ed_curv::check_save() {
  // The result is dropped because, without a text1, the base can only answer false.
  ed_kls::check_save();
  const xb::record& m = *rec();
  // With date and currency given, a numeric rate of 0 keeps Save off and 0.5 allows it.
  return has_value(m["val_date"]) && has_value(m["val_cur"]) && has_value(m["val_name"]);
}

namespace {
const bool registered = register_classifier_editor(
    "ed_curv", [](form_class& host, QWidget* parent) { return new ed_curv(host, parent); });
}  // namespace

}  // namespace kelt
