/*
 * Edits the program's settings on four pages. Most fields write into run_.spr as they change,
 * while directories go to typed_ and passwords wait in their fields until SAVE. Building the pages
 * also fills refreshers_ with functions that show the settings again, and refresh runs them after
 * init, SAVE and CANCEL. ex_admin writes or rereads the file and closes the window once ok_path
 * accepts the directories. At start-up, init with "STOR" shows the window only when no settings
 * file was found or its directories are refused.
 */
#include "app/admin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <initializer_list>

#include "app/keltrav.h"
#include "app/passw.h"
#include "app/settings.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// The guarded functions in the order of the ACCESS list.
struct module_row {
  const char* caption;
  // A pointer to the member, so that one row serves both to show the level and to change it.
  double settings::*level;
};

// A row's index is also its item's position in the tree: rebuild_modules adds the items in this
// order, and module_selected and level_pressed find the row by position. Sorting or filtering the
// tree would make them change the wrong level.
constexpr module_row module_rows[] = {
    {"KELTRAVENOR", &settings::spr_p_kelt},
    {"ADMIN", &settings::spr_p_adm},
    {"PAYS IN & OUT", &settings::spr_p_paysin},
    {"OPERATING FILES", &settings::spr_p_oper},
    {"OPERATING JOURNAL", &settings::spr_p_jour},
    {"ANALYSIS", &settings::spr_p_an},
    {"ACCOUNT JOURNAL", &settings::spr_p_outbig},
    {"BASE ACCOUNT JOURNAL", &settings::spr_p_outbase},
    {"VIEW ACCOUNT BALANCE", &settings::spr_p_outsal},
    {"COMMISSION STATISTICS", &settings::spr_p_comstat},
    {"RECEIVED COMMISSION", &settings::spr_p_comrec},
};

// Level 3, which the "No" button stores, gives an empty text like any other unlisted value.
QString level_letter(double level) {
  if (level == 1) return QStringLiteral("F");
  if (level == 2) return QStringLiteral("A");
  if (level == 4) return QStringLiteral("E");
  return QString();
}

// The toggle button of a level: anything that is not 1, 2 or 4 is "No".
int level_button(double level) {
  // The results are the button ids given in make_access_page, so a button is found whatever the
  // setting holds: 4 gives 4, while 0 or 2.5 gives 3.
  return level == 1 || level == 2 || level == 4 ? int(level) : 3;
}

#ifdef _WIN32
// Directory names ignore case here, so they are kept upper case like the classic settings.
constexpr bool upper_directories = true;
constexpr int directory_width = 40;
#else
// Directory names are case-sensitive and home paths are long: kept as typed.
constexpr bool upper_directories = false;
constexpr int directory_width = 255;
#endif

const char* const attention_lines[] = {
    "ATTENTION !!",
    "You select another method of calculation bunker's",
    "consumption cost in the voyages ...",
    "If You Choose <OK> button all voyages",
    "Must be Recalculated ...",
    "You can do it by 'Recalculate Bunker' option",
    "in 'Operating' Menu ...",
};

std::string attention_text() {
  std::string text;
  for (const char* line : attention_lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

void trim_in_place(std::string& s) {
  // The new string is complete before s is assigned, so a trimmed result that points into s is
  // still intact while it is copied.
  s = std::string(xb::trim(s));
}

void trim_directory(std::string& s) {
  trim_in_place(s);
  // One closing separator goes, after the blanks: " /data/ " becomes "/data". The size test keeps
  // a lone "/", which would otherwise end up empty.
  if (s.size() > 1 && (s.back() == '\\' || s.back() == '/')) s.pop_back();
}

}  // namespace

namespace {

// The object name of a setting's field: the setting's name, as tests and style sheets find it.
template <typename T>
QString name_of(T settings::*m) {
  for (const setting_def& d : setting_defs()) {
    // The definitions hold member pointers of several types in one variant. get_if passes over
    // those of another type, and the comparison then finds the very member. A member with no
    // definition gives an empty name.
    if (const auto* held = std::get_if<T settings::*>(&d.member); held && *held == m)
      return QString::fromStdString(d.name).toLower();
  }
  return QString();
}

// Makes the fields of a page, each editing one setting of the run at once, and records how
// each is filled from the settings again.
struct admin_binder {
  // The binder is a local of each page maker and is gone when the handlers run, so they capture
  // this pointer or a member's address, but not the binder itself.
  run* r;
  std::vector<std::function<void()>>* refreshers;

  // A text field; pad > 0 keeps the setting at that width, as the file has always held it.
  QLineEdit* text(std::string settings::*m, int width, bool upper, int pad = 0) {
    // The handlers keep this address for the life of the field. It survives init assigning a whole
    // new settings value, because run_.spr stays the same object.
    return text_into(&(r->spr.*m), name_of(m), width, upper, pad);
  }

  // A text field that edits target, named like the setting it stands for.
  QLineEdit* text_into(std::string* target, const QString& name, int width, bool upper,
                       int pad = 0) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setMaxLength(width);
    // Wide fields stop growing at 60 characters: one that takes 80 or 255 is shown as wide as one
    // of 60, and its text scrolls.
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * std::min(width, 60) + 12);
    if (upper) upper_as_typed(e);
    // textEdited comes from the user's typing and not from setText, so a refresh does not write
    // back into the setting.
    QObject::connect(e, &QLineEdit::textEdited, e, [target, pad](const QString& t) {
      // With pad 4, a typed "JUX" is stored as "JUX " with one blank at the end.
      const std::string bytes = field_bytes(t);
      *target = pad > 0 ? xb::padr(bytes, static_cast<size_t>(pad)) : bytes;
    });
    refreshers->push_back([target, e] {
      // The padding is taken off for display. Left in, it would fill a 45-character field to its
      // maximum length and leave no room to type.
      e->setText(field_text(xb::trim_right(*target)));
      // Shows the beginning of a text longer than the field, where setText would leave the cursor
      // at its end.
      e->setCursorPosition(0);
    });
    return e;
  }

  QCheckBox* check(const char* caption, bool settings::*m) {
    auto* c = new QCheckBox(QString::fromUtf8(caption));
    c->setObjectName(name_of(m));
    run* rp = r;
    // clicked is not sent by setChecked, so the refresher below does not set this off.
    QObject::connect(c, &QCheckBox::clicked, c, [rp, m](bool on) { rp->spr.*m = on; });
    refreshers->push_back([rp, c, m] { c->setChecked(rp->spr.*m); });
    return c;
  }

  // A group of choices numbered from 1.
  QGroupBox* choice(const char* caption, double settings::*m,
                    std::initializer_list<const char*> options) {
    auto* box = new QGroupBox(QString::fromUtf8(caption));
    box->setObjectName(name_of(m));
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    // The button's id is the value stored: picking the second option puts 2 into the setting.
    int id = 1;
    for (const char* o : options) {
      auto* b = new QRadioButton(QString::fromUtf8(o));
      group->addButton(b, id++);
      layout->addWidget(b);
    }
    run* rp = r;
    QObject::connect(group, &QButtonGroup::idClicked, box,
                     [rp, m](int chosen) { rp->spr.*m = chosen; });
    refreshers->push_back([rp, group, m] {
      if (QAbstractButton* b = group->button(static_cast<int>(rp->spr.*m))) {
        b->setChecked(true);
      } else {
        // A value outside the choices shows none of them.
        group->setExclusive(false);
        // An exclusive group refuses to uncheck its checked button, so exclusivity is off during
        // this loop and comes back afterwards for the next click.
        for (QAbstractButton* each : group->buttons()) each->setChecked(false);
        group->setExclusive(true);
      }
    });
    return box;
  }
};

}  // namespace

admin::admin(keltrav& app, QWidget* parent)
    : modal_window(
          app, parent,
          Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      run_(app.state()) {
  setWindowTitle(QStringLiteral("Programm & Data Options"));
  pages_ = new QTabWidget;
  pages_->addTab(make_program_page(), QStringLiteral("PROGRAM"));
  pages_->addTab(make_company_page(), QStringLiteral("COMPANY"));
  pages_->addTab(make_general_page(), QStringLiteral("GENERAL"));
  const int access = pages_->addTab(make_access_page(), QStringLiteral("ACCESS"));
  // Connected after the pages are added, so modules_ exists by the time the handler can run.
  connect(pages_, &QTabWidget::currentChanged, this, [this, access](int index) {
    if (index == access) rebuild_modules();
  });

  auto* save = new QPushButton(QStringLiteral("SAVE"));
  auto* cancel = new QPushButton(QStringLiteral("CANCEL"));
  // Keeps Enter in one of the text fields from pressing SAVE or CANCEL.
  save->setAutoDefault(false);
  cancel->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, [this] { ex_admin(true); });
  connect(cancel, &QPushButton::clicked, this, [this] { ex_admin(false); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(buttons);
}

admin::~admin() = default;

QWidget* admin::make_program_page() {
  admin_binder b{&run_, &refreshers_};
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  // Ties a field to its copy in typed_ while naming it after the setting, so neither typing nor a
  // refresh touches the directories in run_.spr.
  auto directory = [&](std::string directories::*typed, std::string settings::*setting) {
    return b.text_into(&(typed_.*typed), name_of(setting), directory_width, upper_directories);
  };
  form->addRow(QStringLiteral("Program Files"),
               directory(&directories::spr_soft, &settings::spr_soft));
  form->addRow(QStringLiteral("Referencies"),
               directory(&directories::spr_klas, &settings::spr_klas));
  form->addRow(QStringLiteral("Pictures"), directory(&directories::spr_pict, &settings::spr_pict));
  form->addRow(QStringLiteral("Backup"), directory(&directories::spr_back, &settings::spr_back));
  return page;
}

QWidget* admin::make_company_page() {
  admin_binder b{&run_, &refreshers_};
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* name = new QHBoxLayout;
  name->addWidget(b.text(&settings::spr_comp, 45, false, 45));
  // init looks at this value to decide whether the T/CH box is visible, so a change here has its
  // effect the next time the window is prepared.
  QLineEdit* dun = b.text(&settings::spr_dun, 4, true, 4);
  name->addWidget(dun);
  form->addRow(QStringLiteral("Name"), name);
  form->addRow(QStringLiteral("City"), b.text(&settings::spr_city, 20, false, 20));
  // The four account lines have no pad: they are held as typed until trim_settings strips their
  // surrounding blanks.
  form->addRow(QStringLiteral("Accounts"), b.text(&settings::spr_acc, 80, false));
  form->addRow(QString(), b.text(&settings::spr_acc2, 80, false));
  form->addRow(QStringLiteral("Brief"), b.text(&settings::spr_acc3, 80, false));
  form->addRow(QStringLiteral("Full"), b.text(&settings::spr_acc4, 80, false));
  form->addRow(QStringLiteral("VAT"), b.text(&settings::spr_vat, 16, false, 16));
  return page;
}

QWidget* admin::make_general_page() {
  admin_binder b{&run_, &refreshers_};
  auto* page = new QWidget;
  auto* columns = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);

  auto* form = new QFormLayout;
  // Padded to 3 while being typed, then trimmed by trim_settings on SAVE or CANCEL.
  form->addRow(QStringLiteral("Base CURRENCY"), b.text(&settings::spr_cur, 3, false, 3));
  form->addRow(QStringLiteral("Base ACCOUNT NUMBER"), b.text(&settings::spr_acct, 3, false, 3));
  auto* days = new QSpinBox;
  days->setObjectName(name_of(&settings::spr_ownds));
  days->setRange(0, 9999);
  // Unlike textEdited and clicked, valueChanged also fires for setValue. Without the refreshing_
  // test, merely showing a setting could change it: a stored 12.5 is shown as 12, and 12000 is
  // held to 9999, and either would be written back.
  connect(days, &QSpinBox::valueChanged, this, [this](int v) {
    if (!refreshing_) run_.spr.spr_ownds = v;
  });
  refreshers_.push_back([this, days] { days->setValue(static_cast<int>(run_.spr.spr_ownds)); });
  auto* own = new QHBoxLayout;
  own->addWidget(days);
  own->addWidget(new QLabel(QStringLiteral("Ds")));
  form->addRow(QStringLiteral("Own Exp for RUNNING Cost"), own);
  left->addLayout(form);

  left->addWidget(b.check("Constant RATE of EXCHANGE in Fixture", &settings::spr_isroefix));
  left->addWidget(b.check("Analysis( Bunker Commenc/Completed)", &settings::spr_bunkcorr));
  left->addWidget(b.check("Exclude Manager Comm From Voy File", &settings::spr_nomancomm));
  vosgren_ = b.check("Exclude Average Bunker Price in Voy", &settings::spr_vosgren);
  // Must come after check(), which connects its own handler first. Qt calls handlers in the order
  // of connection, so the new value is already stored when vosgren_toggled runs and may take it
  // back.
  connect(vosgren_, &QCheckBox::clicked, this, &admin::vosgren_toggled);
  left->addWidget(vosgren_);
  left->addWidget(b.check("Exclude Commission From Analysis", &settings::spr_noanalyscomm));
  tchjux_ = b.check("Enable TimeOff in Voyages during T/CH ", &settings::spr_tchjux);
  left->addWidget(tchjux_);
  left->addWidget(b.check("Exclude Bunker TimeOff in Voy Cons", &settings::spr_offbunjux));
  left->addWidget(b.check("Types of Expenses: Enable Hiding", &settings::spr_exphide));
  left->addStretch();

  right->addWidget(b.choice("Calculate Manager Comm From", &settings::spr_calcmancomm,
                            {"Gross Freight", "Gross Freight - Chr/Addr Commission"}));
  right->addWidget(
      b.choice("Documents Window Style", &settings::spr_typdoc, {"Windows XP", "Windows 98"}));
  right->addWidget(
      b.choice("FREIGHT InvoiceTYPE", &settings::spr_typfrtinv, {"Standard", "Type 2", "Type 3"}));
  right->addStretch();
  return page;
}

QWidget* admin::make_access_page() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  auto* form = new QFormLayout;
  const std::pair<const char*, std::string settings::*> fields[] = {
      {"Access ADMIN Password  ( A )", &settings::spr_passw},
      {"Access FUNCTION Password  ( F )", &settings::spr_analis},
      {"Access EXTENSION Password ( E )", &settings::spr_passwe},
  };
  // Fields and passwords_ are matched by index, so both need the same number of entries in the
  // same order.
  for (size_t i = 0; i < passwords_.size(); ++i) {
    password_field& f = passwords_[i];
    f.member = fields[i].second;
    // No refresher is recorded for these: the setting holds a hash, which is of no use in the
    // field, so the field starts empty and the edited flag tells whether something was typed.
    f.edit = new QLineEdit;
    f.edit->setObjectName(name_of(f.member));
    f.edit->setMaxLength(10);
    f.edit->setEchoMode(QLineEdit::Password);
    upper_as_typed(f.edit);
    // f refers to an element of the window's own fixed array, so the reference stays good as long
    // as the field lives.
    connect(f.edit, &QLineEdit::textEdited, this, [&f] { f.edited = true; });
    form->addRow(QString::fromUtf8(fields[i].first), f.edit);
  }
  layout->addLayout(form);

  layout->addWidget(new QLabel(QStringLiteral("Programm Modules List")));
  modules_ = new QTreeWidget;
  modules_->setColumnCount(2);
  modules_->setHeaderHidden(true);
  modules_->setRootIsDecorated(false);
  modules_->setSelectionMode(QAbstractItemView::SingleSelection);
  modules_->header()->setStretchLastSection(false);
  modules_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  modules_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  connect(modules_, &QTreeWidget::currentItemChanged, this, [this] { module_selected(); });

  module_name_ = new QLineEdit;
  module_name_->setObjectName(QStringLiteral("module_name"));
  module_name_->setReadOnly(true);
  levels_ = new QButtonGroup(this);
  auto* toggles = new QHBoxLayout;
  const std::pair<const char*, int> buttons[] = {{"F", 1}, {"A", 2}, {"No", 3}, {"E", 4}};
  for (const auto& [text, level] : buttons) {
    auto* t = new QPushButton(QString::fromUtf8(text));
    t->setCheckable(true);
    t->setAutoDefault(false);
    // The id is the level itself, so idClicked hands level_pressed the very number to store.
    levels_->addButton(t, level);
    toggles->addWidget(t);
  }
  connect(levels_, &QButtonGroup::idClicked, this, &admin::level_pressed);

  auto* row = new QHBoxLayout;
  row->addWidget(modules_, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(module_name_);
  side->addLayout(toggles);
  side->addStretch();
  row->addLayout(side);
  layout->addLayout(row);
  return page;
}

void admin::refresh() {
  // Set only while the refreshers run, to keep the days spin box from writing back.
  refreshing_ = true;
  for (const auto& f : refreshers_) f();
  refreshing_ = false;
  // The levels have no refresher of their own, so the list is built again here.
  rebuild_modules();
}

void admin::rebuild_modules() {
  // Taken before clear() deletes the items, so the user's row stays selected through the rebuild;
  // with no current row the first one is chosen.
  const int current =
      modules_->currentItem() ? modules_->indexOfTopLevelItem(modules_->currentItem()) : 0;
  modules_->clear();
  for (const module_row& m : module_rows) {
    auto* item = new QTreeWidgetItem(modules_);
    item->setText(0, QString::fromUtf8(m.caption));
    item->setText(1, level_letter(run_.spr.*m.level));
  }
  modules_->setCurrentItem(modules_->topLevelItem(current));
  module_selected();
}

void admin::module_selected() {
  QTreeWidgetItem* item = modules_->currentItem();
  // Clearing the tree in rebuild_modules also reports a change, to no current item.
  if (!item) return;
  const module_row& m = module_rows[modules_->indexOfTopLevelItem(item)];
  module_name_->setText(QString::fromUtf8(m.caption));
  // setChecked does not send idClicked, so showing a level does not store it. A level of 0 appears
  // as "No" and stays 0 until a button is pressed.
  levels_->button(level_button(run_.spr.*m.level))->setChecked(true);
}

void admin::level_pressed(int level) {
  QTreeWidgetItem* item = modules_->currentItem();
  if (!item) return;
  const module_row& m = module_rows[modules_->indexOfTopLevelItem(item)];
  // Takes effect in the run at once, before any SAVE.
  run_.spr.*m.level = level;
  item->setText(1, level_letter(level));
}

void admin::vosgren_toggled(bool on) {
  // Going back to the value the window opened with needs no warning, since the calculation method
  // is then unchanged.
  if (on == vosgren_at_open_) return;
  if (!msg::current().ok_cancel(attention_text(), run_.prg_name, msg::icon::stop,
                                msg::answer::cancel)) {
    // The box's own handler has already stored the refused value, so both the setting and the box
    // are put back. setChecked does not send clicked, so the question is not asked again.
    run_.spr.spr_vosgren = vosgren_at_open_;
    vosgren_->setChecked(vosgren_at_open_);
  }
}

void admin::take_passwords() {
  for (password_field& f : passwords_) {
    // An untouched field is empty too, so without the flag each SAVE would wipe the passwords
    // nobody typed.
    if (!f.edited) continue;
    const std::string typed = field_bytes(f.edit->text());
    // A field that was edited and left blank removes the password: typing a letter and deleting it
    // is enough.
    run_.spr.*f.member = xb::is_blank(typed) ? std::string() : password_hash(typed);
  }
}

void admin::clear_passwords() {
  for (password_field& f : passwords_) {
    f.edit->clear();
    // Makes the next SAVE leave this password as it is unless it is typed again.
    f.edited = false;
  }
}

void admin::trim_settings() {
  // The typed directories are trimmed and not those in run_.spr.
  directories& d = typed_;
  for (std::string* dir : {&d.spr_soft, &d.spr_klas, &d.spr_pict, &d.spr_back})
    trim_directory(*dir);
  settings& s = run_.spr;
  for (std::string* t : {&s.spr_acc, &s.spr_acc2, &s.spr_acc3, &s.spr_acc4, &s.spr_cur})
    trim_in_place(*t);
}

void admin::ex_admin(bool dosave) {
  // Comes before the write, so the file gets the trimmed values.
  trim_settings();
  try {
    if (dosave) {
      // Hashes have to be in run_.spr before it is written.
      take_passwords();
      write_settings(run_, typed_);
    } else {
      read_settings(run_, typed_);
    }
  } catch (const std::exception& e) {
    // The file could not be written or read back: the window stays for another try.
    msg::current().stop(e.what(), run_.prg_name);
    // clear_passwords is passed over on this path, so typed passwords remain in their fields and
    // another SAVE takes them again.
    refresh();
    return;
  }
  clear_passwords();
  refresh();
  // The first SAVE or CANCEL of a run fixes the directories then in the window, before they
  // are checked; later ones change only the file, for the next start.
  if (!run_.public_built) set_directories(run_.spr, typed_);
  // Follows set_directories, so that the run is built on the directories just fixed.
  init_public(run_);
  // Refused directories keep the window open, although a SAVE has already written them to the
  // file.
  if (ok_path(run_, typed_)) accept();
}

bool admin::init(std::string_view what_do) {
  if (what_do == "STOR") {
    // Has to come before the read; afterwards it could overwrite what the file supplied.
    set_old_file_defaults(run_.spr);
    bool found = false;
    try {
      found = read_settings(run_);
    } catch (const std::exception& e) {
      // The file is there: a new company's defaults saved over it would lose it for good, so
      // the start ends here and the file stays as it is.
      msg::current().stop(e.what(), run_.prg_name);
      run_.stop(std::string("settings file not readable: ") + e.what());
    }
    if (found) {
      // When the directories are refused, control goes on to show the window with the settings
      // just read, and init_public waits for ex_admin.
      if (ok_path(run_)) {
        init_public(run_);
        return false;
      }
    } else {
      run_.spr = new_company_settings();
    }
  } else if (passw(app(), run_.spr.spr_p_adm)) {
    // passw answers true when access is refused.
    return false;
  }
  // Before the run is built these are the ones it will be built on; after, the ones saved for
  // the next start.
  typed_ = run_.public_built ? saved_directories(run_) : directories_of(run_.spr);
  // Taken once for each showing, after the settings are final, so vosgren_toggled compares with
  // the value at opening and not with the last click.
  vosgren_at_open_ = run_.spr.spr_vosgren;
  tchjux_->setVisible(xb::xeq(run_.spr.spr_dun, "JUX"));
  // Discards what was typed into the password fields in an earlier showing.
  clear_passwords();
  refresh();
  pages_->setCurrentIndex(0);
  take_guard();
  return true;
}

// The base call is left out on purpose of control: closing here would bypass ex_admin, and edits
// already made in run_.spr would stay without being saved or read back.
void admin::reject() {}

namespace {

// Registers the window during static initialisation, under the name it is asked for by.
const bool registered = register_modal<admin>("admin");

}  // namespace

}  // namespace kelt
