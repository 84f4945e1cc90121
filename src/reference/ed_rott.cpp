/*
 * Edits a period and eight coefficients of one record, with the coefficients held in two blocks of
 * four. The fields array is the key to it: the same index picks the record field, the box in
 * coefficients and the place within a block, so its order must not change alone. Adding a record
 * fills the coefficients from the table's declaration, and a save needs both dates.
 */
#include "reference/ed_rott.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "data/tables.h"
#include "reference/form_class.h"

namespace kelt {

namespace {

// The coefficients in their order on the screen; a new period starts with the values of the
// table's declared first row.
constexpr std::array<const char*, 8> fields{"c1729", "c149", "c067", "c048",
                                            "c133",  "c088", "c028", "c045"};

// Searches the first declared row by field name. An undeclared table, a table without first rows
// or a field that the row lacks gives 0.0, so the caller can assign the result without a test.
xb::value first_value(const char* field) {
  const table_decl* t = find_table("ROTTERDM");
  if (t && !t->first_rows.empty()) {
    for (const auto& [name, v] : t->first_rows.front()) {
      if (name == field) return v;
    }
  }
  return xb::value(0.0);
}

QLabel* label(const char* text, QWidget* parent) {
  return new QLabel(QString::fromUtf8(text), parent);
}

}  // namespace

ed_rott::ed_rott(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* period = new QGridLayout;
  dfrom = new txt_ed_kls(this);
  dfrom->bind(rec(), "dfrom");
  dto = new txt_ed_kls(this);
  dto->bind(rec(), "dto");
  period->addWidget(label("PERIOD:   From", this), 0, 0);
  period->addWidget(dfrom, 0, 1);
  period->addWidget(label("Till", this), 0, 2);
  period->addWidget(dto, 0, 3);
  layout->addLayout(period);
  text1 = dfrom;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Every coefficient is one digit and three decimals, and every change is tracked.
    coefficients[i] = new txt_ed_kls(this);
    coefficients[i]->bind(rec(), fields[i]);
    coefficients[i]->set_mask("9.999");
  }
  // Takes four coefficients from index first on: the GT factor, the rate when it is reached, the
  // rate otherwise and the addition per ton. Block 0 therefore shows c1729, c149, c067 and c048,
  // and block 4 shows c133, c088, c028 and c045.
  const auto block = [&](const char* title, size_t first) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    auto* g = new QGridLayout(box);
    g->addWidget(label("IF the quantity of cargo is equal or more than vessel's GT x  ", box), 0,
                 0);
    g->addWidget(coefficients[first], 0, 1);
    g->addWidget(label("USD", box), 1, 0);
    g->addWidget(coefficients[first + 1], 1, 1);
    g->addWidget(label("Per GT of Vessel", box), 1, 2);
    g->addWidget(label("Else USD", box), 2, 0);
    g->addWidget(coefficients[first + 2], 2, 1);
    g->addWidget(label("Per GT of Vessel PLUS USD", box), 2, 2);
    g->addWidget(coefficients[first + 3], 2, 3);
    g->addWidget(label("per MT cargo", box), 2, 4);
    layout->addWidget(box);
  };
  block("Discharging Crude or Crude and Products at Rotterdam", 0);
  block("Discharging Products at Rotterdam", 4);
  layout->addStretch();
}

void ed_rott::refresh_edit(const std::string& what_do) {
  // Any other word leaves the stored coefficients as they are.
  if (what_do != "ADD" || !rec()) return;
  for (size_t i = 0; i < fields.size(); ++i) {
    (*rec())[fields[i]] = first_value(fields[i]);
    coefficients[i]->refresh();
  }
}

bool ed_rott::check_save() {
  ed_kls::check_save();
  return rec() && !(*rec())["dfrom"].is_empty() && !(*rec())["dto"].is_empty();
}

namespace {
const bool registered = register_classifier_editor(
    "ed_rott", [](form_class& host, QWidget* parent) { return new ed_rott(host, parent); });
}  // namespace

}  // namespace kelt
