/*
 * Edits a classifier with a single field, whose name comes from the browser's fld_name; the box
 * and the Save check both follow that setting.
 */
#include "reference/ed_cargo.h"

#include <QFormLayout>

#include "platform/xbase/text.h"
#include "reference/ed_controls.h"
#include "reference/form_class.h"

namespace kelt {

ed_cargo::ed_cargo(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  text1 = new txt_ed_kls(this);
  text1->bind(rec(), host.fld_name);
  upper_case(text1);
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("NAME"), text1);
}

bool ed_cargo::check_save() {
  // Called only to mark the window changed; the answer is taken from the record, not from the box.
  ed_kls::check_save();
  return !xb::is_blank((*rec())[host().fld_name].as_text());
}

namespace {
const bool registered = register_classifier_editor(
    "ed_cargo", [](form_class& host, QWidget* parent) { return new ed_cargo(host, parent); });
}  // namespace

}  // namespace kelt
