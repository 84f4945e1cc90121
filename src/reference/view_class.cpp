/*
 * Runs one dialog through four pages over a single table. init resolves the id, opens the table,
 * builds the editor and the list, looks up the start name and ends on LIST. Tab clicks then go
 * through set_page, and the two buttons through on_first and on_second, which act by shown_page_.
 * cur_nrec is the shared edit state: begin_edit fills it, and while it is filled set_page changes
 * nothing. Saving or cancelling empties it, and show_list then sets tabs, buttons and focus
 * afresh.
 */
#include "reference/view_class.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/passw.h"
#include "common/run.h"
#include "data/locks.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "reference/ed_kls.h"
#include "reference/grid_kls.h"
#include "reference/key_check.h"
#include "reference/reflist.h"
#include "ui/record_objects.h"
#include "ui/txt.h"

namespace kelt {

namespace {

constexpr const char* title = "Keltravenor";
constexpr int list_tab = 0, edit_tab = 1, add_tab = 2, delete_tab = 3;

// Drops the lock on every way out of a scope, a return or an exception included. Declare it only
// after rec_lock has succeeded.
struct unlock_at_end {
  xb::table& t;
  ~unlock_at_end() { t.unlock(); }
};

// Whether the directory holds a file of that name in any case.
bool file_in(const std::string& dir, const std::string& name) {
  // With the error code, a directory that cannot be opened yields no entries instead of throwing,
  // so the answer is false.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (xb::lower(e.path().filename().string()) == xb::lower(name)) return true;
  }
  return false;
}

}  // namespace

view_class::view_class(keltrav& app, QWidget* parent)
    : form_class(app, parent),
      tabs_(new QTabBar(this)),
      stack_(new QStackedWidget(this)),
      list_page_(new QWidget(stack_)),
      edit_page_(new QWidget(stack_)),
      edit_layout_(new QVBoxLayout(edit_page_)),
      find_label_(new QLabel(QStringLiteral("Find"), list_page_)),
      first_(new QPushButton(QStringLiteral("OK"), this)),
      second_(new QPushButton(QStringLiteral("CANCEL"), this)) {
  // CustomizeWindowHint with only the title hint leaves out the close button, so the user has to
  // leave through the dialog's own buttons or Escape.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  for (const char* t : {"LIST", "EDIT", "ADD", "DELETE"}) tabs_->addTab(QString::fromLatin1(t));
  auto* find = new QLineEdit(list_page_);
  find->setReadOnly(true);
  // The box shows text but cannot take the focus away from the list.
  find->setFocusPolicy(Qt::NoFocus);
  find->setObjectName(QStringLiteral("ref_find"));
  set_ref_find(find);
  auto* list_layout = new QVBoxLayout(list_page_);
  auto* find_row = new QHBoxLayout;
  find_row->addWidget(find_label_);
  find_row->addWidget(find, 1);
  list_layout->addLayout(find_row);
  stack_->addWidget(list_page_);
  stack_->addWidget(edit_page_);
  first_->setObjectName(QStringLiteral("cmdOK"));
  second_->setObjectName(QStringLiteral("cmdCancel"));
  // Buttons in a QDialog are auto-default, so without this Enter in an editor field could press
  // SAVE or CANCEL.
  first_->setAutoDefault(false);
  second_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(first_);
  buttons->addWidget(second_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(stack_, 1);
  layout->addLayout(buttons);
  connect(first_, &QPushButton::clicked, this, [this] { on_first(); });
  connect(second_, &QPushButton::clicked, this, [this] { on_second(); });
  // tabBarClicked comes from the mouse only, so the setCurrentIndex calls in the page methods do
  // not loop back into set_page. The index is -1 for a click beside the tabs.
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int i) {
    if (i >= 0) set_page(tabs_->tabText(i).toStdString());
  });
}

view_class::~view_class() {
  guard_.release();
}

// Only an id that is not text gives false. An unknown id shows its message and still opens the
// window, without table, editor or list.
bool view_class::init(const xb::value& id, int top, int left, const xb::value& start, bool select) {
  if (id.kind() != xb::vkind::text) return false;
  bool show = false;
  nkl = kls_id(id.as_text(), &show);
  only_show = show;
  case_nkl();
  const bool centre = show || desc.centred;
  if (!desc.found) {
    msg::current().wait("<formclas.init> ERROR!! reference id not founded! " + nkl,
                        msg::wait_mode::until_key);
  } else {
    setWindowTitle(QString::fromStdString(xb::cp1252_to_utf8(desc.caption)));
    open_dbf();
  }
  // Follows open_dbf, because the editor needs the record object that comes with the table.
  add_editor();
  bool found = false;
  if (start.kind() == xb::vkind::text && table_open()) found = findstart(start.as_text());
  // A prefix test: ids that merely begin with V_NPEXP get the picker too.
  if (desc.found && nkl.rfind("V_NPEXP", 0) == 0) {
    // The databank's LIST page carries its year picker.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Year:"), list_page_));
    const int shown_year = std::atoi(state().cur_year.c_str());
    // The later of the two years is passed along, so a shown year of 2030 is still covered when
    // today lies in 2029.
    year_ =
        new pexp_year(*this, shown_year, std::max(shown_year, state().today().year()), list_page_);
    row->addWidget(year_);
    row->addStretch();
    static_cast<QVBoxLayout*>(list_page_->layout())->insertLayout(0, row);
  }
  if (desc.found) add_grid();
  // A forced choice holds only while there is no start row to fall back on. Once the name is
  // found, CANCEL stays enabled and returns that row.
  doselect = select && !found;
  if (doedit || doadd) find_pass();
  // A fixed width; only the height follows the user.
  resize(620, 420);
  setFixedWidth(620);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  if (centre) {
    move(screen.center() - rect().center());
  } else {
    // A position that would push the window over the edge is dropped for that axis. On a screen
    // 1366 wide the limit is 1366 - 620 = 746, so left 700 is used and left 800 is not.
    move(left < screen.width() - width() ? left : x(),
         top < screen.height() - height() ? top : y());
  }
  // Comes last, since it reads doselect and the editor pointer and gives the focus to the list.
  show_list();
  if (app().guard_open()) guard_.take(&app());
  return true;
}

// Leaves ref_edit1_ null when there is no record, no editor name or no editor for that name;
// show_list then keeps EDIT and ADD disabled.
void view_class::add_editor() {
  if (!rec() || nam_edit.empty()) return;
  ref_edit1_ = make_classifier_editor(nam_edit, *this, edit_page_);
  if (ref_edit1_) edit_layout_->addWidget(ref_edit1_);
}

// Overwrites grid_, so an earlier list has to be deleted first, as new_year does.
void view_class::add_grid() {
  grid_ = make_classifier_grid(state(), *this, desc, list_page_);
  list_page_->layout()->addWidget(grid_);
  grid_->refresh();
}

// The file is looked for before anything is changed, so a year without data leaves the present
// databank open and listed.
bool view_class::new_year(int year_number) {
  const std::string y = std::to_string(year_number);
  if (!file_in(state().spr.spr_klas, "pexp" + y + ".dbf")) {
    msg::current().wait("No Data For " + y, msg::wait_mode::until_key);
    return false;
  }
  // inst_year takes the year from the picker, not from the argument, so the picker has to agree
  // first.
  if (year_ && year_->value() != year_number) year_->setValue(year_number);
  if (!inst_year()) return false;
  // The table, its record object, the editor bound to it and the grid go and come again.
  delete grid_;
  // Set to null at once because show_list tests these pointers, and add_editor may return without
  // setting its own.
  grid_ = nullptr;
  delete ref_edit1_;
  ref_edit1_ = nullptr;
  // The table is closed only after the list and the editor that work on it are gone.
  close_dbf();
  // inst_year changed nam_bd alone; the new list is built from desc, so both must name the same
  // table.
  desc.nam_bd = nam_bd;
  open_dbf();
  add_editor();
  add_grid();
  show_list();
  return true;
}

// For 2024 the table becomes PEXP2024. The present name is compared in capitals, so its case does
// not force a needless reopening.
bool view_class::inst_year() {
  if (!year_) return false;
  const std::string y = std::to_string(year_->value());
  if (xb::upper(nam_bd) == "PEXP" + y) return false;
  nam_bd = "PEXP" + y;
  desc.caption = "PortExpenses " + y;
  setWindowTitle(QString::fromStdString(desc.caption));
  return true;
}

// Puts the table on the row whose name equals the start text and stores that row as the result in
// advance. When no row matches, the table goes to its first row.
bool view_class::findstart(const std::string& start_in) {
  xb::table* t = table();
  if (!t || xb::is_blank(start_in)) return false;
  const int at = t->fields().find(fld_name);
  if (at < 0 || t->fields()[static_cast<size_t>(at)].type != xb::ftype::character) return false;
  const size_t width = t->fields()[static_cast<size_t>(at)].width;
  // Cut and padded to the field's width, the text has to match the whole field: "ROT" does not
  // find "ROTTERDAM".
  const std::string start = xb::padr(xb::left(start_in, width), width);
  bool found = false;
  try {
    const std::string order = t->order();
    const std::string tag = desc.find_tag.empty() ? order : desc.find_tag;
    if (!tag.empty()) {
      t->set_order(tag);
      found = t->seek(xb::value(start)) && t->text(fld_name) == start;
      // The record number is kept across the change of order, so the window's own order is back in
      // force with the table on the row found.
      const uint32_t row = found ? t->recno() : 0;
      t->set_order(order);
      if (found) t->go(row);
    } else {
      // Without any index tag the rows are read one by one.
      for (t->go_top(); !t->eof(); t->skip()) {
        if (t->text(fld_name) == start) {
          found = true;
          break;
        }
      }
    }
    if (found) {
      // This is what CANCEL returns when the user picks nothing else.
      ret_ot = kls_result(*t, desc);
    } else {
      t->go_top();
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), title);
  }
  return found;
}

void view_class::find_pass() {
  passw = reflist_level(state(), nkl);
}

std::string view_class::page() const {
  return tabs_->tabText(shown_page_).toStdString();
}

// A name other than EDIT, ADD or DELETE means LIST. With a record being edited no branch acts, so
// input cannot be lost through a tab.
void view_class::set_page(const std::string& name) {
  const int i = name == "EDIT"     ? edit_tab
                : name == "ADD"    ? add_tab
                : name == "DELETE" ? delete_tab
                                   : list_tab;
  if (!tabs_->isTabEnabled(i)) return;
  if (i == list_tab) {
    if (cur_nrec.empty()) show_list();
  } else if (i == delete_tab) {
    if (cur_nrec.empty()) show_delete();
  } else if (cur_nrec.empty()) {
    // The password of the classifier's level first; a refusal stays on LIST.
    if (passw != 3 && kelt::passw(app(), passw)) {
      // A true result from passw is the refusal. Level 3 skips the question.
      tabs_->setCurrentIndex(shown_page_);
      return;
    }
    begin_edit(i == add_tab);
  }
}

void view_class::show_list() {
  shown_page_ = list_tab;
  tabs_->setCurrentIndex(list_tab);
  tabs_->setTabEnabled(list_tab, true);
  // An id whose editor is not registered lists and picks, with nothing to edit.
  tabs_->setTabEnabled(edit_tab, doedit && table_open() && ref_edit1_);
  tabs_->setTabEnabled(add_tab, doadd && table_open() && ref_edit1_);
  tabs_->setTabEnabled(delete_tab, dodel && table_open());
  stack_->setCurrentWidget(list_page_);
  if (ref_find()) ref_find()->clear();
  first_->setText(QStringLiteral("OK"));
  second_->setText(QStringLiteral("CANCEL"));
  // A show-only window cannot pick, and a forced choice cannot cancel; Escape and the list's
  // double click respect these same button states.
  first_->setEnabled(!only_show);
  second_->setEnabled(!doselect);
  if (grid_) {
    grid_->refresh();
    grid_->setFocus();
  }
}

// The list stays visible so that the row to delete can be chosen in it; only the tabs and the
// buttons change.
void view_class::show_delete() {
  shown_page_ = delete_tab;
  tabs_->setCurrentIndex(delete_tab);
  tabs_->setTabEnabled(edit_tab, doedit && ref_edit1_);
  tabs_->setTabEnabled(add_tab, doadd && ref_edit1_);
  stack_->setCurrentWidget(list_page_);
  first_->setText(QStringLiteral("DELETE"));
  second_->setText(QStringLiteral("CANCEL"));
  first_->setEnabled(true);
  second_->setEnabled(true);
}

void view_class::begin_edit(bool adding) {
  xb::table* t = table();
  if (!t || !rec()) return;
  if (!adding && t->eof()) return;  // nothing to edit on an empty list
  adding_ = adding;
  shown_page_ = adding ? add_tab : edit_tab;
  tabs_->setCurrentIndex(shown_page_);
  // Only the current tab stays enabled, so an edit ends through SAVE or CANCEL.
  for (int i : {list_tab, edit_tab, add_tab, delete_tab}) tabs_->setTabEnabled(i, i == shown_page_);
  // From here on the window counts as editing. For an existing row the text also tells save which
  // record to write.
  cur_nrec = cnrec(state(), nam_alias());
  *rec() = adding ? t->blank_record() : t->scatter();
  // The fields can be refreshed only now that the record object holds the row or the blank record.
  for (txt* field : edit_page_->findChildren<txt*>()) field->refresh();
  if (ref_edit1_) ref_edit1_->refresh_edit(adding ? "ADD" : "EDIT");
  stack_->setCurrentWidget(edit_page_);
  // Cleared after loading, so that filling the fields does not count as a change by the user.
  waschanged = false;
  first_->setText(QStringLiteral("SAVE"));
  second_->setText(QStringLiteral("CANCEL"));
  // A new row starts with SAVE disabled until check_save finds the editor content.
  first_->setEnabled(!adding);
  second_->setEnabled(true);
  if (ref_edit1_) ref_edit1_->setFocus();
}

// Outside an edit the first button is OK or DELETE and must not follow the editor.
void view_class::check_save() {
  if (!cur_nrec.empty() && ref_edit1_) first_->setEnabled(ref_edit1_->check_save());
}

// The list is also shown on the DELETE page, and there a double click must not press the button
// and remove a row.
void view_class::init_pic() {
  if (shown_page_ == list_tab && first_->isEnabled()) first_->click();
}

void view_class::on_first() {
  switch (shown_page_) {
    case list_tab:
      // The result is taken while the table still stands on the chosen row.
      if (xb::table* t = table()) ret_ot = kls_result(*t, desc);
      accept();
      return;
    case edit_tab:
    case add_tab:
      // A failed save leaves the page and its input in place.
      if (save()) back_to_list();
      return;
    default:
      delete_row();
      show_list();
      return;
  }
}

void view_class::on_second() {
  switch (shown_page_) {
    case list_tab:
      reject();
      return;
    case edit_tab:
    case add_tab:
      // The question comes only for changes that could be saved. With SAVE disabled they are
      // dropped without asking.
      if (waschanged && first_->isEnabled() &&
          msg::current().yes_no("Do You Want To Save Edition?", windowTitle().toStdString())) {
        if (!save()) return;
      }
      back_to_list();
      return;
    default:
      show_list();
      return;
  }
}

// cur_nrec has to be emptied, or set_page would go on ignoring tab clicks.
void view_class::back_to_list() {
  cur_nrec.clear();
  waschanged = false;
  show_list();
}

void view_class::reject() {
  // The window ends only through CANCEL on LIST; Escape elsewhere is that page's CANCEL.
  if (shown_page_ != list_tab) {
    on_second();
    return;
  }
  // When a choice is forced, this closes the Escape way out as well.
  if (!second_->isEnabled()) return;
  form_class::reject();
}

void view_class::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    if (shown_page_ == list_tab) {
      if (second_->isEnabled()) reject();
    } else {
      on_second();
    }
    return;
  }
  form_class::keyPressEvent(e);
}

namespace {

// What makes a row unique where the code is typed: the code itself; for a rate its currency
// with its date, or with its year and fixture. Currency codes repeat across countries.
}  // namespace

bool view_class::key_taken(const xb::record& m) {
  // A key the counter draws is unique by itself.
  if (!table() || (adding_ && !desc.app_code.empty())) return false;
  const uint32_t self =
      adding_ ? 0 : static_cast<uint32_t>(std::stoul(std::string(xb::trim(cur_nrec))));
  // check_key answers true for a free key. The row's own number goes with it so that an edited row
  // does not clash with itself; a new row passes 0.
  return !check_key(state(), nam_bd, m, self);
}

// Returns true once the row is written. On false the editor page stays open with its input, and
// cur_nrec is kept for another try.
bool view_class::save() {
  run& r = state();
  xb::table* t = table();
  if (!t || !rec()) return false;
  // The field being typed in is left first, so what it shows is what is written.
  if (auto* field = qobject_cast<txt*>(QApplication::focusWidget())) {
    // Only a field inside this window counts; the focus may be elsewhere.
    if (isAncestorOf(field) && !field->valid()) return false;
  }
  if (ref_edit1_ && !ref_edit1_->may_save()) return false;
  xb::record& m = *rec();
  const std::string alias = nam_alias();
  bool ok = false;
  try {
    if (adding_) {
      if (!desc.app_code.empty()) {
        // The key is drawn before anything is appended, and the row goes in whole, so a quit
        // while waiting never leaves a row without its key.
        m[fld_code] = xb::value(new_name(r, desc.app_code));
      } else if (key_taken(m)) {
        return false;
      }
      if (!add_rec(r, *t, m)) return false;
      // The row exists from this point, so the save counts as done even if the lock for the
      // editor's extra writes is not obtained.
      ok = true;
      if (rec_lock(r, alias)) {
        unlock_at_end guard{*t};
        if (ref_edit1_) ref_edit1_->addreplace();
      }
    } else {
      const std::string at = cur_nrec;
      // The order of the tests matters: key_taken turns cur_nrec into a number, and std::stoul
      // would throw on BOTTOM or TOP, which the handler below does not catch.
      if (xb::trim(at) == "BOTTOM" || xb::trim(at) == "TOP" || key_taken(m)) return false;
      // The table may have moved since the edit began, and gather writes to the current row.
      t->go(static_cast<uint32_t>(std::stoul(std::string(xb::trim(at)))));
      if (!rec_lock(r, alias)) return false;
      unlock_at_end guard{*t};
      t->gather(m);
      if (ref_edit1_) ref_edit1_->addreplace();
      // Set after the last write, so an xbase error on the way leaves the result false.
      ok = true;
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), title);
  }
  if (ok) {
    cur_nrec.clear();
    waschanged = false;
  }
  return ok;
}

void view_class::delete_row() {
  run& r = state();
  xb::table* t = table();
  if (!t || t->eof()) return;
  try {
    if (!rec_lock(r, nam_alias())) return;
    {
      // The inner block ends the lock before d_rec runs and the table moves on.
      unlock_at_end guard{*t};
      t->remove();
    }
    d_rec(r, nam_bd);
    // Moves off the removed row to the next one, or to the last when the removed row was at the
    // end.
    t->skip();
    if (t->eof()) t->go_bottom();
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), title);
  }
}

}  // namespace kelt
