/*
 * Builds its page from the browser's description: each string of code letters there becomes a
 * drop-down list, and an empty string a disabled one. The section letter is taken from the
 * browser's id before the lists are made, because the detail captions depend on it. A pick goes
 * straight into the record object, refresh_edit selects the entries from it again, and addreplace
 * completes the saved row with the section letter.
 */
#include "reference/ed_mtyp.h"

#include <QGridLayout>
#include <string_view>

#include "common/run.h"
#include "platform/xbase/text.h"
#include "reference/ed_controls.h"
#include "reference/form_class.h"
#include "reference/ref_call.h"
#include "reference/view_class.h"

namespace kelt {

namespace {

constexpr std::string_view section_letters = "BCDLOVGZSRPH";

// A letter without a caption of its own is shown as itself, and a blank one as an empty caption.
QString kind_caption(char c) {
  switch (c) {
    case 'B':
      return QStringLiteral("BunkerType");
    case 'C':
      return QStringLiteral("CommissionType");
    case 'O':
      return QStringLiteral("OtherType");
    case 'A':
      return QStringLiteral("HireType");
    case 'D':
      return QStringLiteral("OffHire");
    case 'F':
      return QStringLiteral("AddHirePayment");
    case 'R':
      return QStringLiteral("Remittance");
    case 'V':
      return QStringLiteral("Amount and Date");
    case 'E':
      return QStringLiteral("Amount,Date and Port");
    default:
      return QString(QChar(c)).trimmed();
  }
}

// Kept apart from the other caption functions because a letter changes its sense with the list: O
// is OtherType as a kind, Owner's Expenses here and Overtime in the hire list.
QString side_caption(char c) {
  switch (c) {
    case 'G':
      return QStringLiteral("GrossExpenses");
    case 'O':
      return QStringLiteral("Owner's Expenses");
    case 'R':
      return QStringLiteral("Income");
    case 'C':
      return QStringLiteral("Commission");
    default:
      return QString(QChar(c)).trimmed();
  }
}

// The details are named by the section: bunker types, or the commissions of demurrage.
QString detail_caption(char section, char c) {
  // Digits have a caption only within their section: 1 is Bunker Type 1 in section B and Chrs/Adr
  // Comm in section R, while 3 in section B falls through and shows as 3.
  if (section == 'B') {
    if (c == '1') return QStringLiteral("Bunker Type 1");
    if (c == '2') return QStringLiteral("Bunker Type 2");
  }
  if (section == 'R') {
    if (c == '1') return QStringLiteral("Chrs/Adr Comm");
    if (c == '2') return QStringLiteral("Management Comm");
    if (c == '3') return QStringLiteral("Other Comm");
    if (c == '4') return QStringLiteral("Bank/Remit Charges");
  }
  // These two letters read the same in every section.
  if (c == 'C') return QStringLiteral("Commission");
  if (c == 'R') return QStringLiteral("Income");
  return QString(QChar(c)).trimmed();
}

QString hire_caption(char c) {
  switch (c) {
    case 'A':
      return QStringLiteral("Bunker On Deliv Type 1");
    case 'B':
      return QStringLiteral("Bunker On Deliv Type 2");
    case 'C':
      return QStringLiteral("Holds Clearning");
    case 'D':
      return QStringLiteral("Bunker On Redeliv Type 2");
    case 'E':
      return QStringLiteral("Bunker On Redeliv Type 1");
    case 'F':
      return QStringLiteral("Ballast Bonus On Deliv");
    case 'G':
      return QStringLiteral("Ballast Bonus On Redeliv");
    case 'O':
      return QStringLiteral("Overtime");
    default:
      return QString(QChar(c)).trimmed();
  }
}

// Makes one entry for each character, in the order of the string: "GO" with side_caption gives G,
// GrossExpenses, then O, Owner's Expenses.
std::vector<ed_combo::entry> entries(std::string_view codes,
                                     const std::function<QString(char)>& caption) {
  std::vector<ed_combo::entry> out;
  for (char c : codes) out.emplace_back(std::string(1, c), caption(c));
  return out;
}

}  // namespace

ed_mtyp::ed_mtyp(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  // The choices come with the browser's id (an editor outside a browser offers the defaults).
  kls_desc d;
  // These hold only when the host is not a view_class; otherwise the browser's whole description
  // replaces d, these three values included.
  d.valdbo = "O";
  d.valm3 = "GO";
  d.char_bud = "PO";
  if (auto* browser = dynamic_cast<view_class*>(&host)) d = browser->desc;
  const std::string& id = host.nkl;
  // Index 6 is the seventh character, so the size is tested first. An id "abcdefB" gives section
  // B; a shorter id, or a seventh character outside section_letters, leaves the section blank.
  if (id.size() >= 7 && section_letters.find(id[6]) != std::string_view::npos) section_ = id[6];

  auto* grid = new QGridLayout(this);
  text1 = new txt_ed_kls(this);
  text1->bind(rec(), "acc_name");
  upper_case(text1);
  add_row(grid, QStringLiteral("Name"), text1);
  // The same letters go into the id and the filter. With "PO" the id is "V_NBUDG*PO" and the
  // filter b_kuda$'PO', the xBase test for being contained, which lets P and O through.
  budget = ed_lookup(*this, "V_NBUDG*" + d.char_bud, "b_typ", false);
  budget->filter = "b_kuda$'" + d.char_bud + "'";
  add_row(grid, QStringLiteral("BudgetType"), budget);

  const auto combo = [this, grid](const QString& caption, const char* field) {
    // The record is fetched anew at each pick rather than kept from construction. The field
    // pointer may be kept, as the callers pass string literals.
    auto* c = new ed_combo(
        *this, [this, field](const std::string& code) { (*rec())[field] = xb::value(code); });
    add_row(grid, caption, c);
    return c;
  };
  kind = combo(QStringLiteral("TYPE"), "typ_frei");
  kind->set_entries(entries(d.valdbo, kind_caption));
  side = combo(QStringLiteral("Gross / OWN"), "own_exp");
  side->set_entries(entries(d.valm3, side_caption));
  detail = combo(QStringLiteral("Additional Details"), "kuda");
  const char section = section_;
  detail->set_entries(entries(d.valm4, [section](char c) { return detail_caption(section, c); }));
  hire = combo(QStringLiteral("HIRE Init Details"), "ini_hire");
  hire->set_entries(entries(d.valm5, hire_caption));

  hide = new ed_check(*this, QStringLiteral("Hide"), "isclosed");
  // The box can be clicked only while spr_exphide is on; refresh_edit shows the mark in either
  // case.
  hide->setEnabled(host.state().spr.spr_exphide);
  add_row(grid, QString(), hide);
  grid->setRowStretch(grid->rowCount(), 1);
  setFocusProxy(text1);
}

void ed_mtyp::refresh_edit(const std::string&) {
  const xb::record& m = *rec();
  budget->initname();
  const std::pair<ed_combo*, const char*> lists[] = {
      {kind, "typ_frei"}, {side, "own_exp"}, {detail, "kuda"}, {hire, "ini_hire"}};
  for (const auto& [list, field] : lists) {
    // A disabled list has no entries to select. A code that is not among the choices leaves the
    // list without a selection, and the record keeps that code until the user picks another.
    if (list->isEnabled()) list->select_code(m[field].as_text());
  }
  hide->refresh();
}

// The base's answer is enough here, since text1 is the name box; budget line and lists may stay
// empty.
bool ed_mtyp::check_save() {
  return ed_kls::check_save();
}

void ed_mtyp::addreplace() {
  xb::table* t = host().table();
  // Letters already in the row are left alone, and a blank section has nothing to give.
  if (!t || section_ == ' ' || !xb::is_blank(t->text("razdel"))) return;
  const xb::value letter(std::string(1, section_));
  // Row and record object both get the letter, so that they agree after the save.
  t->put("razdel", letter);
  (*rec())["razdel"] = letter;
}

namespace {
const bool registered = register_classifier_editor(
    "ed_mtyp", [](form_class& host, QWidget* parent) { return new ed_mtyp(host, parent); });
}  // namespace

}  // namespace kelt
