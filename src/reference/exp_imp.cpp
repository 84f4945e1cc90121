/*
 * Collects what to export or import and hands it to kt_export or kt_import. Nothing can start
 * until a mode is picked; mode_chosen then sets the labels, enables the controls and has
 * entry_chosen work out the archive name. A pick in a lookup lands in a property of the window and
 * is copied from there into the vessel or account list. START gathers the controls into one
 * exp_imp_choice and runs the work in the same call, while a progress callback keeps the window
 * painted.
 */
#include "reference/exp_imp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "app/keltrav.h"
#include "app/passw.h"
#include "platform/xbase/text.h"
#include "reference/ref_call.h"

namespace kelt {

namespace {

QString text_of(const std::string& bytes) {
  return field_text(bytes);
}

// A lookup whose every pick goes on to the window's list.
class picker : public ref_call {
 public:
  picker(keltrav& app, QWidget* parent, std::function<void()> picked)
      : ref_call(app, parent), picked_(std::move(picked)) {}
  // Goes on only when the base has stored the pick, so the property read by the callback is up to
  // date. The callback is called without a test and must not be empty.
  bool storclas(const std::string& what_do) override {
    const bool stored = ref_call::storclas(what_do);
    if (stored) picked_();
    return stored;
  }

 private:
  std::function<void()> picked_;
};

// Made without a parent; the window becomes the owner when the list is put into its layout.
QTreeWidget* make_list(const char* header, const char* name) {
  auto* l = new QTreeWidget;
  l->setObjectName(QString::fromLatin1(name));
  l->setHeaderLabels({QString::fromLatin1(header)});
  l->setRootIsDecorated(false);
  l->setMinimumHeight(120);
  return l;
}

// Reads from the top down, so the latest pick comes first, and turns the shown text back into the
// bytes of the fields.
std::vector<std::string> entries_of(const QTreeWidget* l) {
  std::vector<std::string> out;
  for (int i = 0; i < l->topLevelItemCount(); ++i) {
    out.push_back(field_bytes(l->topLevelItem(i)->text(0)));
  }
  return out;
}

}  // namespace

exp_imp::exp_imp(keltrav& app, QWidget* parent)
    : modal_window(app, parent, Qt::Dialog | Qt::WindowStaysOnTopHint), run_(app.state()) {
  setWindowTitle(QStringLiteral("Export & Import"));
  setObjectName(QStringLiteral("exp_imp"));
  // These two properties are the variables of the lookups below, and their names must match the
  // var_code given there.
  setProperty("mship", QString());
  setProperty("macct", QString());

  export_ = new QRadioButton(QStringLiteral("EXPORT"));
  export_->setObjectName(QStringLiteral("EXPORT"));
  import_ = new QRadioButton(QStringLiteral("IMPORT"));
  import_->setObjectName(QStringLiteral("IMPORT"));
  modes_ = new QButtonGroup(this);
  modes_->addButton(export_);
  modes_->addButton(import_);

  soft_label_ = new QLabel;
  soft_label_->setObjectName(QStringLiteral("lab_soft"));
  // Room for the longer of the two words, so that the paths do not shift when FROM and TO change
  // places.
  soft_label_->setMinimumWidth(
      soft_label_->fontMetrics().horizontalAdvance(QStringLiteral("FROM ")));
  soft_ = new QLineEdit;
  soft_->setObjectName(QStringLiteral("txt_soft"));
  soft_->setReadOnly(true);
  archive_label_ = new QLabel;
  archive_label_->setObjectName(QStringLiteral("lab_arc"));
  archive_label_->setMinimumWidth(soft_label_->minimumWidth());
  archive_ = new QLineEdit;
  archive_->setObjectName(QStringLiteral("txt_arc"));
  archive_->setReadOnly(true);
  find_ = new QPushButton(QStringLiteral("..."));
  find_->setObjectName(QStringLiteral("find_arc"));
  find_->setToolTip(QStringLiteral("Find File"));
  // In a dialog Qt makes push buttons react to Enter by default; switched off for this one, START
  // and Close, so that Enter in another control does not press them.
  find_->setAutoDefault(false);
  find_->setEnabled(false);

  entries_ = new QListWidget;
  entries_->setObjectName(QStringLiteral("lst_arc"));
  for (const std::string& e : kelt::archive_list(run_)) entries_->addItem(text_of(e));
  entries_->setCurrentRow(0);

  select_ = new QRadioButton(QStringLiteral("Select Data"));
  select_->setObjectName(QStringLiteral("opt_select"));
  all_ = new QRadioButton(QStringLiteral("ALL"));
  all_->setObjectName(QStringLiteral("opt_all"));
  // Radio buttons under one parent exclude each other unless they are grouped. The second group
  // keeps Select Data and ALL independent of EXPORT and IMPORT.
  auto* selections = new QButtonGroup(this);
  selections->addButton(select_);
  selections->addButton(all_);
  select_->setChecked(true);

  vessels_ = make_list("VESSEL", "lst_vessel");
  accounts_ = make_list("ACCOUNT", "lst_acct");
  vessels_->installEventFilter(this);
  accounts_->installEventFilter(this);
  vessel_picker_ =
      new picker(app, this, [this] { add_picked(vessels_, property("mship").toString()); });
  vessel_picker_->setObjectName(QStringLiteral("ref_ship"));
  vessel_picker_->typ_code = vessel_picker_->typ_name = "M";
  vessel_picker_->var_code = "mship";
  vessel_picker_->set_nkl("V_NSHIP");
  account_picker_ =
      new picker(app, this, [this] { add_picked(accounts_, property("macct").toString()); });
  account_picker_->setObjectName(QStringLiteral("ref_acct"));
  account_picker_->typ_code = account_picker_->typ_name = "M";
  account_picker_->var_code = "macct";
  account_picker_->iscode_name = true;
  account_picker_->set_nkl("V_NACCT");

  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("bar"));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_label_ = new QLabel;
  bar_label_->setObjectName(QStringLiteral("lab_bar"));
  start_ = new QPushButton(QStringLiteral("START"));
  start_->setObjectName(QStringLiteral("START"));
  // Off until mode_chosen enables it: with no mode picked, exporting() is false and a start would
  // run an import.
  start_->setEnabled(false);
  start_->setAutoDefault(false);
  close_ = new QPushButton(QStringLiteral("Close"));
  close_->setObjectName(QStringLiteral("Close"));
  close_->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  auto* mode_row = new QHBoxLayout;
  mode_row->addWidget(export_);
  mode_row->addWidget(import_);
  mode_row->addStretch();
  layout->addLayout(mode_row);
  auto* paths = new QGridLayout;
  paths->addWidget(soft_label_, 0, 0);
  paths->addWidget(soft_, 0, 1, 1, 2);
  paths->addWidget(archive_label_, 1, 0);
  paths->addWidget(archive_, 1, 1);
  paths->addWidget(find_, 1, 2);
  layout->addLayout(paths);
  auto* middle = new QHBoxLayout;
  middle->addWidget(entries_);
  auto* chosen = new QVBoxLayout;
  auto* selection_row = new QHBoxLayout;
  selection_row->addWidget(select_);
  selection_row->addWidget(all_);
  chosen->addLayout(selection_row);
  auto* lists = new QGridLayout;
  lists->addWidget(vessel_picker_, 0, 0);
  lists->addWidget(account_picker_, 0, 1);
  lists->addWidget(vessels_, 1, 0);
  lists->addWidget(accounts_, 1, 1);
  chosen->addLayout(lists);
  middle->addLayout(chosen, 1);
  layout->addLayout(middle);
  auto* marks = new QHBoxLayout;
  // The three labels share the width equally, so their alignments put the marks over the left end,
  // the middle and the right end of the bar.
  const std::pair<const char*, Qt::Alignment> mark_texts[] = {
      {"0 %", Qt::AlignLeft}, {"50 %", Qt::AlignHCenter}, {"100 %", Qt::AlignRight}};
  for (const auto& [mark, align] : mark_texts) {
    auto* l = new QLabel(QString::fromLatin1(mark));
    l->setAlignment(align);
    marks->addWidget(l, 1);
  }
  layout->addLayout(marks);
  layout->addWidget(bar_);
  layout->addWidget(bar_label_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(start_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);

  // A change of mode toggles both buttons, one off and one on; only the one going on is followed,
  // so mode_chosen runs once.
  connect(export_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) mode_chosen();
  });
  connect(import_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) mode_chosen();
  });
  connect(entries_, &QListWidget::currentRowChanged, this, [this] { entry_chosen(); });
  // Followed in both directions: ALL switches this button off, so it needs no connection of its
  // own.
  connect(select_, &QRadioButton::toggled, this, [this] { selection_chosen(); });
  connect(find_, &QPushButton::clicked, this, [this] { find_archive(); });
  connect(start_, &QPushButton::clicked, this, [this] { start_pressed(); });
  connect(close_, &QPushButton::clicked, this, [this] { reject(); });
  // Select Data was checked before its signal was connected, so the first state of the lists is
  // set by hand.
  selection_chosen();
}

bool exp_imp::init(std::string_view) {
  // A true answer from passw ends here with false, before the guard is taken.
  if (passw(app(), run_.spr.spr_p_adm)) return false;
  take_guard();
  return true;
}

bool exp_imp::exporting() const {
  // False also while no mode is picked, so a caller that can run that early has to test both
  // buttons, as entry_chosen does.
  return export_->isChecked();
}

void exp_imp::mode_chosen() {
  const bool out = exporting();
  soft_->setText(text_of(run_.spr.spr_soft));
  soft_label_->setText(out ? QStringLiteral("FROM") : QStringLiteral("TO"));
  archive_label_->setText(out ? QStringLiteral("TO") : QStringLiteral("FROM"));
  entries_->setEnabled(out);
  select_->setEnabled(out);
  all_->setEnabled(out);
  // Import works on the whole archive. Checking ALL runs selection_chosen, which empties both
  // lists; going back to EXPORT leaves ALL checked.
  if (!out) all_->setChecked(true);
  find_->setEnabled(true);
  start_->setEnabled(true);
  // The name depends on the mode as well as on the entry, so it is worked out again here,
  // replacing a file picked by hand.
  entry_chosen();
}

void exp_imp::entry_chosen() {
  if (!export_->isChecked() && !import_->isChecked()) return;
  const QListWidgetItem* item = entries_->currentItem();
  if (!item) return;
  const std::string entry = field_bytes(item->text());
  archive_->setText(
      text_of(exporting() ? archive_name(run_, entry) : import_archive_name(run_, entry)));
}

void exp_imp::selection_chosen() {
  const bool chosen = select_->isChecked();
  for (QWidget* w :
       std::initializer_list<QWidget*>{vessel_picker_, account_picker_, vessels_, accounts_}) {
    w->setEnabled(chosen);
  }
  // Emptied and not just disabled, because choice() reads the lists whatever the mode or selection
  // is.
  if (!chosen) {
    vessels_->clear();
    accounts_->clear();
  }
}

void exp_imp::add_picked(QTreeWidget* list, const QString& entry) {
  // A padded value and its trimmed form count as one: ALFA with trailing blanks is not added
  // beside ALFA. A blank or repeated pick leaves the list as it is.
  const QString name = QString::fromStdString(std::string(xb::trim(entry.toStdString())));
  if (name.isEmpty()) return;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->text(0) == name) return;
  }
  list->insertTopLevelItem(0, new QTreeWidgetItem(QStringList{name}));
  list->setCurrentItem(list->topLevelItem(0));
}

bool exp_imp::eventFilter(QObject* watched, QEvent* e) {
  auto* list = qobject_cast<QTreeWidget*>(watched);
  if (list && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    // Deleting an item takes it out of its tree, and with no current item the delete does nothing.
    // The key is reported as handled either way, so the list does not see it.
    delete list->currentItem();
    return true;
  }
  return modal_window::eventFilter(watched, e);
}

void exp_imp::find_archive() {
  const bool out = exporting();
  QFileDialog d(this);
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setObjectName(QStringLiteral("find_file"));
  if (out) {
    d.setWindowTitle(QStringLiteral("Export Keltravenor Data"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog to a name typed without an extension.
    d.setDefaultSuffix(QStringLiteral("zip"));
    d.setNameFilter(QStringLiteral("*.zip"));
    d.selectFile(archive_->text());
  } else {
    d.setWindowTitle(QStringLiteral("Import Keltravenor From"));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    d.setNameFilter(QStringLiteral("*.zip *.rar"));
    d.setDirectory(text_of(run_.spr.spr_back));
  }
  // A cancelled dialog keeps the path already shown.
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
  archive_->setText(d.selectedFiles().first());
}

// Copies the state of the controls into plain values, as field bytes where they are text. Without
// a current entry the entry keeps its initial value.
exp_imp_choice exp_imp::choice() const {
  exp_imp_choice c;
  if (const QListWidgetItem* item = entries_->currentItem()) c.entry = field_bytes(item->text());
  c.all = all_->isChecked();
  c.vessels = entries_of(vessels_);
  c.accounts = entries_of(accounts_);
  c.archive = field_bytes(archive_->text());
  return c;
}

void exp_imp::start_pressed() {
  exp_imp_choice c = choice();
  c.progress = [this](int percent, const std::string& label) {
    // Repeated reports cost nothing: a second call with 40 and the same label returns before any
    // repaint.
    if (percent == bar_->value() && bar_label_->text() == text_of(label)) return;
    bar_->setValue(percent);
    bar_label_->setText(text_of(label));
    // Lets the window repaint during the work but holds back keys and clicks, so that no handler
    // starts a second run inside the first.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  // Both buttons stay off until the call returns, as the export or import runs right here and not
  // in the background.
  start_->setEnabled(false);
  close_->setEnabled(false);
  if (exporting()) {
    kt_export(run_, c);
  } else {
    kt_import(run_, c);
  }
  bar_->setValue(0);
  bar_label_->clear();
  start_->setEnabled(true);
  close_->setEnabled(true);
  // Sets the archive name anew for the next run, which also replaces a path chosen through the
  // file dialog.
  entry_chosen();
}

namespace {
// Initialising this constant registers the window under its name, with no call from this file's
// other code.
const bool registered = register_modal<exp_imp>("exp_imp");
}  // namespace

}  // namespace kelt
