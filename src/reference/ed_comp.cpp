/*
 * Edits one company along two paths. Name, town, country and phones go through the record object,
 * while the three memo texts pass directly between the table row and their edit boxes.
 * refresh_edit must therefore fill or empty the boxes before addreplace copies them into the saved
 * row, or the texts of the company shown before would be written there.
 */
#include "reference/ed_comp.h"

#include <QFormLayout>
#include <utility>

#include "platform/xbase/text.h"
#include "reference/ed_controls.h"
#include "reference/form_class.h"
#include "reference/ref_call.h"
#include "ui/edt.h"

namespace kelt {

namespace {

// Memo texts keep CR LF line ends; the edit box shows them as its own line ends.
QString memo_shown(const std::string& bytes) {
  QString s = QString::fromStdString(xb::cp1252_to_utf8(bytes));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

std::string memo_stored(const edt& box) {
  QString s = box.toPlainText();
  // The two lines AB and C, four characters in the box with the line feed, are stored as five.
  s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return xb::utf8_to_cp1252(s.toStdString());
}

}  // namespace

ed_comp::ed_comp(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  text1 = new txt_ed_kls(this);
  text1->bind(rec(), "name");
  upper_case(text1);
  town = new txt_ed_kls(this);
  town->bind(rec(), "town");
  country = new ref_call(host.app(), this);
  country->typ_code = country->typ_name = "M";
  country->var_code = "m." + xb::lower(host.nam_alias()) + ".country";
  country->isinedform = true;
  country->set_nkl("V_NSTRAN");
  phones = new txt_ed_kls(this);
  phones->bind(rec(), "phone1_f");
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Company"), text1);
  layout->addRow(QStringLiteral("Town"), town);
  layout->addRow(QStringLiteral("Country"), country);
  layout->addRow(QStringLiteral("Phones"), phones);
  // The pairs hold the addresses of the members, so the loop itself sets address, executives and
  // note.
  for (auto [box, caption] : {std::pair{&address, "Address"}, std::pair{&executives, "Executives"},
                              std::pair{&note, "Note"}}) {
    *box = new edt(this);
    // A typed memo text is a change of the record like any field's.
    connect(*box, &edt::changed, this, [this] { this->host().check_save(); });
    layout->addRow(QString::fromLatin1(caption), *box);
  }
}

void ed_comp::refresh_edit(const std::string& what_do) {
  country->initname();
  xb::table* t = host().table();
  // Without a table, at end of file or on ADD the boxes are emptied rather than left as they were.
  const bool from_row = what_do == "EDIT" && t && !t->eof();
  for (auto [box, field] : {std::pair{address, "address"}, std::pair{executives, "exec1_f"},
                            std::pair{note, "note_f"}}) {
    box->set_text(from_row ? memo_shown(t->memo(field)) : QString());
    // Cleared after the fill, so that a text just shown does not count as typed.
    box->waschanged = false;
  }
}

bool ed_comp::check_save() {
  // The base goes first, so the window is marked changed even when a blank name already decides
  // the answer.
  return ed_kls::check_save() && !xb::is_blank((*rec())["country"].as_text());
}

void ed_comp::addreplace() {
  xb::table* t = host().table();
  if (!t) return;
  // All three are written whether touched or not; an emptied box stores an empty text.
  t->put("address", xb::value(memo_stored(*address)));
  t->put("exec1_f", xb::value(memo_stored(*executives)));
  t->put("note_f", xb::value(memo_stored(*note)));
}

namespace {
const bool registered = register_classifier_editor(
    "ed_comp", [](form_class& host, QWidget* parent) { return new ed_comp(host, parent); });
}  // namespace

}  // namespace kelt
