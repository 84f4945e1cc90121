/*
 * Edits the member list of a group in memory and writes it to acclist only in addreplace.
 * refresh_edit loads open_ and group_ and must run before an account can be added; adding and
 * deleting then change group_, redraw the member list and report the change. List rows follow the
 * order of open_ and group_, so a row number serves directly as an index into them.
 */
#include "reference/ed_accgroup.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

#include "platform/xbase/text.h"
#include "reference/ed_controls.h"
#include "reference/form_class.h"

namespace kelt {

namespace {

QString shown(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(bytes));
}

}  // namespace

ed_accgroup::ed_accgroup(form_class& host, QWidget* parent)
    : ed_kls(host, parent), accounts(new QListWidget(this)), members(new QListWidget(this)) {
  auto* grid = new QGridLayout(this);
  text1 = new txt_ed_kls(this);
  text1->bind(rec(), "gr_name");
  upper_case(text1);
  grid->addWidget(new QLabel(QStringLiteral("ACCOUNT GROUP NAME"), this), 0, 0);
  grid->addWidget(text1, 0, 1);
  grid->addWidget(accounts, 1, 0);
  grid->addWidget(members, 1, 1);
  grid->setRowStretch(1, 1);
  connect(accounts, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { add_account(accounts->row(item)); });
  // The focused list receives the key presses, so the editor filters its events to catch Delete.
  members->installEventFilter(this);
  setFocusProxy(text1);
}

void ed_accgroup::refresh_edit(const std::string& what_do) {
  open_ = open_accounts(host().state());
  accounts->clear();
  for (const group_account& a : open_) {
    accounts->addItem(shown(a.id + "  " + a.cur + "  " + a.note));
  }
  const std::string list = (*rec())["acclist"].as_text();
  // In any mode but EDIT the group starts empty, even if the record still carries a list.
  group_ = acc_group(what_do == "EDIT" && !xb::is_blank(list) ? group_members(host().state(), list)
                                                              : std::vector<group_account>{});
  show_members();
}

void ed_accgroup::show_members() {
  members->clear();
  for (const group_account& a : group_.members()) members->addItem(shown(a.id + "  " + a.cur));
}

bool ed_accgroup::add_account(int i) {
  if (i < 0 || static_cast<size_t>(i) >= open_.size()) return false;
  // A refused account leaves the group as it was, so nothing is redrawn or reported.
  if (!group_.add(open_[static_cast<size_t>(i)])) return false;
  show_members();
  note_change(*this);
  return true;
}

bool ed_accgroup::eventFilter(QObject* watched, QEvent* e) {
  if (watched == members && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    const int row = members->currentRow();
    if (row >= 0 && group_.remove(static_cast<size_t>(row))) {
      show_members();
      // Redrawing clears the selection, so it is set again: with three members, deleting row 2
      // selects row 1, and deleting the sole member gives -1, no selection.
      members->setCurrentRow(std::min(row, members->count() - 1));
      note_change(*this);
    }
    return true;
  }
  return ed_kls::eventFilter(watched, e);
}

bool ed_accgroup::check_save() {
  return ed_kls::check_save();
}

void ed_accgroup::addreplace() {
  const xb::value list(group_.acclist());
  (*rec())["acclist"] = list;
  // The same value goes into the record and, when the host has a table, into that as well, so the
  // two agree.
  if (xb::table* t = host().table()) t->put("acclist", list);
}

namespace {
const bool registered = register_classifier_editor(
    "ed_accgroup", [](form_class& host, QWidget* parent) { return new ed_accgroup(host, parent); });
}  // namespace

}  // namespace kelt
