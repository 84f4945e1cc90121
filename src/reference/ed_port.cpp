/*
 * Binds the name box to name_port, ties a country lookup to kod_cntry of the same record, and
 * registers the editor under the name ed_port so that a form can create it by that name.
 */
#include "reference/ed_port.h"

#include <QFormLayout>

#include "platform/xbase/text.h"
#include "reference/ed_controls.h"
#include "reference/form_class.h"
#include "reference/ref_call.h"

namespace kelt {

ed_port::ed_port(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  text1 = new txt_ed_kls(this);
  text1->bind(rec(), "name_port");
  upper_case(text1);
  country = new ref_call(host.app(), this);
  country->typ_code = country->typ_name = "M";
  // The lookup finds its field by text: an alias of PORT gives m.port.kod_cntry.
  country->var_code = "m." + xb::lower(host.nam_alias()) + ".kod_cntry";
  country->isinedform = true;
  country->set_nkl("V_NSTRAN");
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Port Name"), text1);
  layout->addRow(QStringLiteral("Country"), country);
}

void ed_port::refresh_edit(const std::string&) {
  country->initname();
}

bool ed_port::check_save() {
  // The stored code is tested, not the country name the lookup shows.
  return ed_kls::check_save() && !xb::is_blank((*rec())["kod_cntry"].as_text());
}

namespace {
const bool registered = register_classifier_editor(
    "ed_port", [](form_class& host, QWidget* parent) { return new ed_port(host, parent); });
}  // namespace

}  // namespace kelt
