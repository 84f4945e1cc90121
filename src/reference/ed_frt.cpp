#include "reference/ed_frt.h"

#include <QGridLayout>
#include <QLabel>

#include "app/keltrav.h"
#include "common/run.h"
#include "platform/xbase/text.h"
#include "reference/form_class.h"
#include "reference/ref_call.h"

namespace kelt {

namespace {

QLabel* label(const std::string& text, QWidget* parent) {
  return new QLabel(QString::fromStdString(text), parent);
}

}  // namespace

ed_frt::ed_frt(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  const std::string m = "m." + host.nam_alias() + ".";
  const auto port = [&](const char* code, const char* name) {
    auto* r = new ref_call(host.app(), this);
    r->typ_code = r->typ_name = "M";
    r->var_code = m + code;
    r->var_name = m + name;  // the port's name is kept beside its code
    r->isinedform = true;
    r->set_nkl("V_NPORTS");
    return r;
  };
  load_port = port("lp", "clp");
  disch_port = port("dp", "cdp");
  frtrate = new txt_ed_kls(this);
  frtrate->bind(rec(), "frtrate");
  frtrate->set_mask("999.99");
  nadb = new txt_ed_kls(this);
  nadb->bind(rec(), "nadb");
  nadb->set_mask("999.99");
  const std::string cur(xb::trim(host.state().spr.spr_cur));
  auto* g = new QGridLayout(this);
  g->addWidget(label("Loading Port", this), 0, 0);
  g->addWidget(load_port, 0, 1, 1, 3);
  g->addWidget(label("Discharging Port", this), 1, 0);
  g->addWidget(disch_port, 1, 1, 1, 3);
  g->addWidget(label("BaseFreightRate", this), 2, 0);
  g->addWidget(frtrate, 2, 1);
  g->addWidget(label(cur, this), 2, 2);
  g->addWidget(label("+", this), 3, 0);
  g->addWidget(nadb, 3, 1);
  g->addWidget(label(cur + " Per MT", this), 3, 2);
  g->setRowStretch(4, 1);
}

void ed_frt::refresh_edit(const std::string&) {
  load_port->initname();
  disch_port->initname();
}

bool ed_frt::check_save() {
  // Not the base's marking: the lookups ask this after every check, a pick of the same row
  // and a lookup merely left included; the fields and lookups mark the changes they make.
  if (!rec()) return false;
  const xb::record& m = *rec();
  return !m["lp"].is_empty() && !m["dp"].is_empty() && !m["frtrate"].is_empty();
}

namespace {
const bool registered = register_classifier_editor(
    "ed_frt", [](form_class& host, QWidget* parent) { return new ed_frt(host, parent); });
}  // namespace

}  // namespace kelt
