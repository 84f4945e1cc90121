/*
 * Edits a code and its note, both bound to the record, so there is nothing to show by hand and
 * refresh_edit stays the base's.
 */
#include "reference/ed_name.h"

#include <QFormLayout>

#include "platform/xbase/text.h"
#include "reference/ed_controls.h"
#include "reference/form_class.h"

namespace kelt {

ed_name::ed_name(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  text1 = new txt_ed_kls(this);
  text1->bind(rec(), "kod");
  upper_case(text1);
  note = new txt_ed_kls(this);
  note->bind(rec(), "name");
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("NAME"), text1);
  layout->addRow(QStringLiteral("NOTE"), note);
}

bool ed_name::check_save() {
  // Marks the window changed; the answer then comes from kod in the record, and a blank note does
  // not hold up Save.
  ed_kls::check_save();
  return !xb::is_blank((*rec())["kod"].as_text());
}

namespace {
const bool registered = register_classifier_editor(
    "ed_name", [](form_class& host, QWidget* parent) { return new ed_name(host, parent); });
}  // namespace

}  // namespace kelt
