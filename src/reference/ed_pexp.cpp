/*
 * Edits a port expense entry with four lookups and four text boxes over one record. Vessel and
 * unit keep their codes in the record, so initname can show them; port and cargo keep only names
 * there, so refresh_edit puts those texts into the lookups itself. check_save only judges the
 * record and leaves the change mark to the controls.
 */
#include "reference/ed_pexp.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "app/keltrav.h"
#include "platform/xbase/text.h"
#include "reference/form_class.h"
#include "reference/ref_call.h"
#include "ui/txt.h"

namespace kelt {

namespace {

QLabel* label(const char* text, QWidget* parent) {
  return new QLabel(QString::fromUtf8(text), parent);
}

// Field bytes are trimmed of their padding and turned from code page 1252 into text Qt can show.
QString shown(const std::string& bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(std::string(xb::trim(bytes))));
}

}  // namespace

ed_pexp::ed_pexp(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  const std::string m = "m." + host.nam_alias() + ".";
  // Code and name each take the path of a variable: a path beginning with m and the alias leads
  // into the record object, and an empty name path is passed where the code alone is kept.
  const auto lookup = [&](const char* id, const std::string& code, const std::string& name) {
    auto* r = new ref_call(host.app(), this);
    r->typ_code = r->typ_name = "M";
    r->var_code = code;
    r->var_name = name;
    r->isinedform = true;
    r->set_nkl(id);
    return r;
  };
  // The databank keeps the names of port and cargo, not their codes: the code goes to a
  // property of the window and the picked name to the record.
  port = lookup("V_NPORTS", "pexp_port_code", m + "d_port");
  // Here the record's member takes the code itself, the reverse of port and cargo.
  vessel = lookup("V_NSHIP", m + "d_vessel", "");
  cargo = lookup("V_NCARG", "pexp_cargo_code", m + "d_cargo");
  unit = lookup("V_NEDG", m + "d_unit", "");
  qty = new txt_ed_kls(this);
  qty->bind(rec(), "d_qty");
  // The mask has six places before the point and three after; that of the amount has nine and two.
  qty->set_mask("999999.999");
  amount = new txt_ed_kls(this);
  amount->bind(rec(), "d_am_dm");
  amount->set_mask("999999999.99");
  fixture = new txt_ed_kls(this);
  fixture->bind(rec(), "d_fix");
  // Set after bind, which resets the box's validator. The pattern also matches an empty text, so
  // the number can be cleared.
  fixture->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), fixture));
  arrival = new txt_ed_kls(this);
  arrival->bind(rec(), "d_date");
  auto* g = new QGridLayout(this);
  g->addWidget(label("PORT", this), 0, 0);
  g->addWidget(port, 0, 1, 1, 3);
  g->addWidget(label("Vessel", this), 1, 0);
  g->addWidget(vessel, 1, 1, 1, 3);
  g->addWidget(label("Cargo", this), 2, 0);
  g->addWidget(cargo, 2, 1);
  g->addWidget(qty, 2, 2);
  g->addWidget(unit, 2, 3);
  g->addWidget(label("D/A Net", this), 3, 0);
  g->addWidget(amount, 3, 1);
  g->addWidget(label("FixtureNumber", this), 4, 0);
  g->addWidget(fixture, 4, 1);
  g->addWidget(label("Arrival Date", this), 5, 0);
  g->addWidget(arrival, 5, 1);
  g->setRowStretch(6, 1);
}

void ed_pexp::refresh_edit(const std::string&) {
  // Without a record the controls stay as they are.
  if (!rec()) return;
  // initname would not serve here, as the record holds no code from which to find the name.
  port->ref_name()->setText(shown((*rec())["d_port"].as_text()));
  cargo->ref_name()->setText(shown((*rec())["d_cargo"].as_text()));
  vessel->initname();
  unit->initname();
}

bool ed_pexp::check_save() {
  // Not the base's marking: the lookups ask this after every check, a pick of the same row
  // and a lookup merely left included; the fields and lookups mark the changes they make.
  if (!rec()) return false;
  const xb::record& m = *rec();
  // Port, vessel and amount are required; cargo, quantity, unit, fixture number and arrival date
  // may be left empty.
  return !m["d_port"].is_empty() && !m["d_vessel"].is_empty() && !m["d_am_dm"].is_empty();
}

grid_da::grid_da(run& r, grid_host& host, const kls_desc& d, QWidget* parent)
    : grid_kls(r, host, "d_port", d.columns, {}, parent) {
  // Set once the base constructor has finished, so these header settings replace any it made: the
  // user can drag columns to another place and change their widths.
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

namespace {
// Editor and grid are entered in separate registries under separate names, so a classifier can use
// either without the other.
const bool registered_editor = register_classifier_editor(
    "ed_pexp", [](form_class& host, QWidget* parent) { return new ed_pexp(host, parent); });
const bool registered_grid = register_classifier_grid(
    "grid_da", [](run& r, grid_host& host, const kls_desc& d, QWidget* parent) -> list_grid* {
      return new grid_da(r, host, d, parent);
    });
}  // namespace

}  // namespace kelt
