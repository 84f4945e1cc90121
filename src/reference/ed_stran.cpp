/*
 * Makes four upper-case boxes over one record through a single helper, registers the editor under
 * the name ed_stran, and adds a test for the country name to the base's check.
 */
#include "reference/ed_stran.h"

#include <QFormLayout>

#include "platform/xbase/text.h"
#include "reference/ed_controls.h"
#include "reference/form_class.h"

namespace kelt {

namespace {

// The editor becomes the Qt parent of the box and so deletes it.
txt_ed_kls* upper_field(ed_kls& ed, const char* field) {
  auto* f = new txt_ed_kls(&ed);
  f->bind(ed.rec(), field);
  upper_case(f);
  return f;
}

}  // namespace

ed_stran::ed_stran(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  // The boxes are made in the order of the screen, which Qt takes as the order of Tab.
  text1 = upper_field(*this, "kod_count");
  currency_code = upper_field(*this, "kod_val");
  country_name = upper_field(*this, "name_count");
  currency_name = upper_field(*this, "val_engnam");
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Country Code"), text1);
  layout->addRow(QStringLiteral("Currency Code"), currency_code);
  layout->addRow(QStringLiteral("Country Name"), country_name);
  layout->addRow(QStringLiteral("Currency Name"), currency_name);
}

bool ed_stran::check_save() {
  // Neither currency field is tested here.
  return ed_kls::check_save() && !xb::is_blank((*rec())["name_count"].as_text());
}

namespace {
const bool registered = register_classifier_editor(
    "ed_stran", [](form_class& host, QWidget* parent) { return new ed_stran(host, parent); });
}  // namespace

}  // namespace kelt
