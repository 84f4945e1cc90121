/*
 * Lets the user pick a row and a mode, then runs one backup, restore or reindex at a time. The
 * constructor builds the controls, and init lets the window open only past the password. Clicking
 * a mode goes to choose, which fills the paths and enables START; on_start then disables the
 * controls, runs the job to its end within the call and paints its progress through the callbacks
 * of a backup_view. Afterwards clear_mode brings back the opening state. running_ ties these
 * together: while it is set, choose leaves START disabled.
 */
#include "reference/b_r.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/passw.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

const bool registered = register_modal<b_r>("b_r");

const QColor source_colour(255, 255, 160);
const QColor red_colour(255, 0, 0);

QString upper_text(const std::string& s) {
  return QString::fromUtf8(s).toUpper();
}

// The two properties record the state, so highlighted and in_red can answer without comparing
// palettes. Switching off puts back the application's own base colour, and kelt_red is set only
// while the mark is on in red.
void mark(QLineEdit* field, const QColor& colour, bool on) {
  field->setProperty("kelt_source", on);
  field->setProperty("kelt_red", on && colour == red_colour);
  QPalette p = field->palette();
  p.setColor(QPalette::Base, on ? colour : QApplication::palette().color(QPalette::Base));
  field->setPalette(p);
}

}  // namespace

b_r::b_r(keltrav& app, QWidget* parent)
    : modal_window<b_r>(
          app, parent,
          Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      rows_(new QComboBox),
      modes_(new QButtonGroup(this)),
      left_label_(new QLabel(QStringLiteral("FROM :"))),
      right_label_(new QLabel(QStringLiteral("TO :"))),
      left_(new QLineEdit),
      right_(new QLineEdit),
      directory_(new QLabel),
      bar_(new QProgressBar),
      start_(new QPushButton(QStringLiteral("START"))),
      close_(new QPushButton(QStringLiteral("Close"))) {
  setWindowTitle(QStringLiteral("Backup & Restore & Reindex"));

  rows_->setObjectName(QStringLiteral("rows"));
  rows_->setEditable(false);
  for (const std::string& row : backup_rows(app.state())) rows_->addItem(upper_text(row));
  rows_->setCurrentIndex(0);

  auto* mode_row = new QHBoxLayout;
  const std::pair<const char*, backup_mode> mode_buttons[] = {{"BACKUP", backup_mode::backup},
                                                              {"RESTORE", backup_mode::restore},
                                                              {"Reindex", backup_mode::reindex}};
  for (const auto& [caption, mode] : mode_buttons) {
    auto* b = new QRadioButton(QString::fromUtf8(caption));
    b->setObjectName(b->text());
    // The button's id is the enum value itself, so idClicked and checkedId can be cast straight
    // back to a backup_mode.
    modes_->addButton(b, static_cast<int>(mode));
    mode_row->addWidget(b);
  }
  modes_->setExclusive(true);
  connect(modes_, &QButtonGroup::idClicked, this,
          [this](int id) { choose(static_cast<backup_mode>(id)); });

  for (QLineEdit* f : {left_, right_}) {
    f->setReadOnly(true);
    f->setFocusPolicy(Qt::NoFocus);
  }
  left_->setObjectName(QStringLiteral("from"));
  right_->setObjectName(QStringLiteral("to"));
  directory_->setObjectName(QStringLiteral("directory"));

  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  auto* scale = new QHBoxLayout;
  scale->addWidget(new QLabel(QStringLiteral("0 %")));
  scale->addStretch();
  scale->addWidget(new QLabel(QStringLiteral("50 %")));
  scale->addStretch();
  scale->addWidget(new QLabel(QStringLiteral("100 %")));

  start_->setObjectName(QStringLiteral("START"));
  start_->setEnabled(false);
  start_->setAutoDefault(false);
  close_->setObjectName(QStringLiteral("Close"));
  close_->setToolTip(QStringLiteral("Close"));
  close_->setAutoDefault(false);
  connect(start_, &QPushButton::clicked, this, [this] { on_start(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  auto* fields = new QGridLayout;
  fields->addWidget(left_label_, 0, 0);
  fields->addWidget(right_label_, 0, 1);
  fields->addWidget(left_, 1, 0);
  fields->addWidget(right_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(start_);
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rows_);
  layout->addLayout(mode_row);
  layout->addLayout(fields);
  layout->addWidget(directory_);
  layout->addWidget(bar_);
  layout->addLayout(scale);
  layout->addLayout(buttons);

  const int w = fontMetrics().averageCharWidth() * 80;
  // The height comes from the layout's size hint, so this has to follow the filling of the layout.
  setFixedSize(w, sizeHint().height());
}

b_r::~b_r() = default;

bool b_r::init(std::string_view) {
  // A true result from passw means refusal. The guard is taken only after that test, so a refused
  // password leaves the main toolbar as it was.
  if (passw(app(), app().state().spr.spr_p_adm)) return false;
  take_guard();
  return true;
}

bool b_r::highlighted(const QLineEdit* field) {
  return field->property("kelt_source").toBool();
}

bool b_r::in_red(const QLineEdit* field) {
  return field->property("kelt_red").toBool();
}

// The left field holds spr_soft in every mode and the right one spr_back, empty for a reindex;
// what changes is the direction. For RESTORE the labels become TO and FROM and the right field
// turns red as the source; otherwise the left field is the highlighted source.
void b_r::choose(backup_mode mode) {
  const run& r = app().state();
  const bool restoring = mode == backup_mode::restore;
  left_->setText(upper_text(std::string(xb::trim(r.spr.spr_soft))));
  right_->setText(mode == backup_mode::reindex ? QString()
                                               : upper_text(std::string(xb::trim(r.spr.spr_back))));
  left_label_->setText(restoring ? QStringLiteral("TO") : QStringLiteral("FROM"));
  right_label_->setText(restoring ? QStringLiteral("FROM") : QStringLiteral("TO"));
  mark(left_, source_colour, !restoring);
  mark(right_, red_colour, restoring);
  // The running job also comes here, through view.mode, and START must stay disabled then.
  start_->setEnabled(!running_);
}

void b_r::clear_mode() {
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted for
  // the loop and restored after it.
  modes_->setExclusive(false);
  for (QAbstractButton* b : modes_->buttons()) b->setChecked(false);
  modes_->setExclusive(true);
  left_->clear();
  right_->clear();
  directory_->clear();
  bar_->setValue(0);
  left_label_->setText(QStringLiteral("FROM :"));
  right_label_->setText(QStringLiteral("TO :"));
  mark(left_, source_colour, false);
  mark(right_, red_colour, false);
  start_->setEnabled(false);
}

void b_r::on_start() {
  const int id = modes_->checkedId();
  // checkedId gives -1 when no mode is chosen.
  if (id < 1 || running_) return;
  running_ = true;
  // The run cannot be interrupted: nothing but the display changes until it ends.
  for (QWidget* w : std::initializer_list<QWidget*>{rows_, start_, close_}) w->setEnabled(false);
  for (QAbstractButton* b : modes_->buttons()) b->setEnabled(false);
  // Paints the new state at once, while the job holds the event loop. Clicks and keys are left in
  // the queue, so nothing the user does can re-enter the window from inside a callback.
  auto repaint_now = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  backup_view view;
  view.paths = [this, repaint_now](const std::string& left, const std::string& right) {
    left_->setText(upper_text(left));
    right_->setText(upper_text(right));
    repaint_now();
  };
  view.directory = [this, repaint_now](const std::string& d) {
    directory_->setText(QString::fromUtf8(d));
    repaint_now();
  };
  view.progress = [this, repaint_now](double share) {
    // Adding 0.5 rounds to the nearest percent: a share of 0.376 gives 38.1, shown as 38.
    bar_->setValue(static_cast<int>(share * 100 + 0.5));
    repaint_now();
  };
  view.mode = [this](backup_mode mode) {
    // setChecked does not emit idClicked, so choose has to be called by hand to bring the fields
    // into line.
    modes_->button(static_cast<int>(mode))->setChecked(true);
    choose(mode);
  };
  // The row is passed as the list shows it, in upper case. start returns only when the job is
  // over, so the callbacks can safely refer to this window and to the local view.
  backup(app().state(), rows_->currentText().toStdString(), view, swap)
      .start(static_cast<backup_mode>(id));
  running_ = false;
  for (QWidget* w : std::initializer_list<QWidget*>{rows_, close_}) w->setEnabled(true);
  for (QAbstractButton* b : modes_->buttons()) b->setEnabled(true);
  // START is left out of the controls enabled above because clear_mode disables it until a mode is
  // chosen again.
  clear_mode();
}

}  // namespace kelt
