/*
 * Edits a budget line and supplies the grid that lists such lines. The section combo is built from
 * the run state, one entry per element of nmrbud in the same order and a blank one last. Choosing
 * an entry writes letter and name into the record together, while refresh_edit goes the other way
 * and finds the entry by its letter.
 */
#include "reference/ed_budg.h"

#include <QGridLayout>

#include "common/run.h"
#include "platform/xbase/text.h"
#include "reference/ed_controls.h"
#include "reference/form_class.h"
#include "reference/grid_kls.h"

namespace kelt {

namespace {

QString shown(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(bytes));
}

}  // namespace

ed_budg::ed_budg(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  auto* grid = new QGridLayout(this);
  text1 = new txt_ed_kls(this);
  text1->bind(rec(), "name");
  upper_case(text1);
  add_row(grid, QStringLiteral("NAME"), text1);

  // The 14 sections as read at the start, then a blank entry for a line of no section.
  const run& r = host.state();
  std::vector<ed_combo::entry> sections;
  for (size_t i = 0; i < r.nmrbud.size(); ++i) {
    // Letters and names are paired by position; a name beyond the end of str_bud gets a space as
    // its code.
    const char letter = i < r.str_bud.size() ? r.str_bud[i] : ' ';
    sections.emplace_back(std::string(1, letter), shown(xb::trim(r.nmrbud[i])));
  }
  sections.emplace_back(" ", QString());
  section = new ed_combo(*this, [this](const std::string&) {
    const int i = section->currentIndex();
    // Plain host would name the constructor's parameter, which this lambda does not capture.
    const run& state = this->host().state();
    // The blank entry sits just past the names: with 14 sections, indexes 0 to 13 have a name and
    // 14 stores an empty one.
    const bool blank = i >= static_cast<int>(state.nmrbud.size());
    xb::record& m = *rec();
    m["b_kuda"] = xb::value(section->code());
    m["nmbud"] = xb::value(blank ? std::string()
                                 : std::string(xb::trim(state.nmrbud[static_cast<size_t>(i)])));
  });
  section->set_entries(sections);
  add_row(grid, QStringLiteral("BUDGET Type"), section);

  many = new ed_combo(*this, [this](const std::string& code) { (*rec())["b_many"] = code; });
  many->set_entries({{"O", QStringLiteral("One")}, {"M", QStringLiteral("Many")}});
  add_row(grid, QStringLiteral("Line In Report(One/Many)"), many);
  grid->setRowStretch(grid->rowCount(), 1);
  setFocusProxy(text1);
}

void ed_budg::refresh_edit(const std::string&) {
  const xb::record& m = *rec();
  const std::string letter = m["b_kuda"].as_text();
  if (xb::is_blank(letter)) {
    // Chosen by position because a section without a letter also has a space as its code, and a
    // search by code could stop there.
    section->setCurrentIndex(section->count() - 1);  // the entry of no section
  } else {
    section->select_code(letter);
  }
  many->select_code(m["b_many"].as_text());
}

bool ed_budg::check_save() {
  return ed_kls::check_save();
}

namespace {

const bool registered = register_classifier_editor(
    "ed_budg", [](form_class& host, QWidget* parent) { return new ed_budg(host, parent); });

const bool grid_registered = register_classifier_grid(
    "grid_budg", [](run& r, grid_host& host, const kls_desc& d, QWidget* parent) -> list_grid* {
      // The group column reads the name kept in the row itself, so listing needs no lookup by
      // letter.
      std::vector<kls_column> columns{
          {"Budget Name", 40, [](const xb::table& t) { return t.text("name"); }},
          {"Budget Group", 30, [](const xb::table& t) { return xb::lower(t.text("nmbud")); }}};
      return new grid_kls(r, host, d.fld_name, std::move(columns), d.greyed, parent);
    });

}  // namespace

}  // namespace kelt
