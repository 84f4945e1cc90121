/*
 * Edits the user's name of a budget section beside its default name, with both fields bound to the
 * same record so that the two can be compared.
 */
#include "reference/ed_budp.h"

#include <QGridLayout>

#include "reference/ed_controls.h"
#include "reference/form_class.h"

namespace kelt {

ed_budp::ed_budp(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  auto* grid = new QGridLayout(this);
  default_name = new txtview(this);
  default_name->bind(rec(), "name");
  add_row(grid, QStringLiteral("Budget Group Default Name"), default_name);
  text1 = new txt_ed_kls(this);
  text1->bind(rec(), "name2");
  add_row(grid, QStringLiteral("Budget Group User's Name"), text1);
  grid->setRowStretch(grid->rowCount(), 1);
  setFocusProxy(text1);
}

bool ed_budp::check_save() {
  ed_kls::check_save();
  // The answer rests on the default name alone, so the user's name may be left empty.
  return has_value((*rec())["name"]);
}

namespace {
const bool registered = register_classifier_editor(
    "ed_budp", [](form_class& host, QWidget* parent) { return new ed_budp(host, parent); });
}  // namespace

}  // namespace kelt
