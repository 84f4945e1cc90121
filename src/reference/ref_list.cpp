/*
 * Shows the classifiers in a tree, opens the browser of the selected one and, once the password is
 * given, lets its level be changed. One index serves three parallel sequences: reflist_entries(),
 * the top-level items of the tree and entry_levels_. The PASSWORD toggle reveals the letter column
 * and the level buttons together. A pressed level goes through set_reflist_level first, and only
 * then into entry_levels_ and the letter shown.
 */
#include "reference/ref_list.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/main_kv.h"
#include "app/passw.h"
#include "reference/reflist.h"

namespace kelt {

namespace {

constexpr int letter_column = 0;
constexpr int label_column = 1;

// The level button of a level: anything that is not 1, 2 or 4 is "No".
int level_button(int level) {
  // A stored 0 or 7, say, lights button 3, just as a stored 3 does.
  return level == 1 || level == 2 || level == 4 ? level : 3;
}

// The initialiser runs for its side effect: it registers the window under "REF_LIST" during static
// initialisation. The main window becomes the Qt parent of each dialog made.
const bool registered = [] {
  register_window("REF_LIST", {[](keltrav& app, const std::string&) -> QWidget* {
                    return new ref_list(app, app.main_window());
                  }});
  return true;
}();

}  // namespace

// The levels are read before the items are built, since show_letter indexes them. The list and
// buttons start without a parent and get one when the layouts take them in.
ref_list::ref_list(keltrav& app, QWidget* parent)
    : QDialog(parent),
      app_(app),
      list_(new QTreeWidget),
      view_(new QPushButton(QStringLiteral("VIEW"))),
      close_(new QPushButton(QStringLiteral("CLOSE"))),
      password_(new QPushButton(QStringLiteral("PASSWORD"))),
      level_panel_(new QWidget),
      levels_(new QButtonGroup(this)) {
  setWindowTitle(QStringLiteral("References List"));
  setModal(false);
  open_browser = [this](const std::string& id) {
    app_.dosinglform("view_kls", false, browser_param(id + "<SHOW>", 50, 150));
  };

  entry_levels_ = fill_reflist(app_.state());
  // fill_reflist returns an empty vector when it fails; filling up with 3 keeps every index of the
  // list valid and shows such entries as "No".
  entry_levels_.resize(reflist_entries().size(), 3);

  list_->setObjectName(QStringLiteral("list"));
  list_->setColumnCount(2);
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const reflist_entry& e : reflist_entries()) {
    // The constructor appends the item to the tree, which owns it, so items stand in the order of
    // reflist_entries().
    auto* item = new QTreeWidgetItem(list_);
    item->setText(label_column, QStringLiteral("   ") + QString::fromUtf8(e.label));
  }
  for (int i = 0; i < list_->topLevelItemCount(); ++i) show_letter(i);
  list_->header()->setSectionResizeMode(letter_column, QHeaderView::Fixed);
  list_->header()->resizeSection(letter_column, list_->fontMetrics().horizontalAdvance("WW"));
  list_->setColumnHidden(letter_column, true);
  // Enter and a double click open the entry; activation is left alone, since some styles
  // activate on a double click as well.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { view(); });
  list_->installEventFilter(this);
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { entry_selected(); });

  view_->setObjectName(QStringLiteral("VIEW"));
  close_->setObjectName(QStringLiteral("CLOSE"));
  password_->setObjectName(QStringLiteral("PASSWORD"));
  password_->setCheckable(true);
  // Auto-default buttons in a dialog answer Enter; switched off, they leave that key to the list's
  // event filter.
  view_->setAutoDefault(false);
  close_->setAutoDefault(false);
  password_->setAutoDefault(false);
  connect(view_, &QPushButton::clicked, this, [this] { view(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // toggled also fires on a setChecked from code, which is why password_toggled blocks signals
  // when it takes the switch back.
  connect(password_, &QPushButton::toggled, this, [this](bool on) { password_toggled(on); });

  auto* level_row = new QHBoxLayout(level_panel_);
  level_row->setContentsMargins(0, 0, 0, 0);
  const char* const captions[] = {"F", "A", "No", "E"};
  // The button id is the level itself, and the caption sits at level - 1: id 3 is "No", id 4 is
  // "E".
  for (int level = 1; level <= 4; ++level) {
    auto* b = new QPushButton(QString::fromUtf8(captions[level - 1]));
    b->setObjectName(b->text());
    b->setCheckable(true);
    b->setAutoDefault(false);
    levels_->addButton(b, level);
    level_row->addWidget(b);
  }
  levels_->setExclusive(true);
  // idClicked comes from a click, not from setChecked, so entry_selected can light a button
  // without a level being written.
  connect(levels_, &QButtonGroup::idClicked, this, [this](int level) { level_pressed(level); });
  level_panel_->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(view_);
  buttons->addWidget(password_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addWidget(level_panel_);
  layout->addLayout(buttons);

  // The height follows the user; the width stays.
  resize(list_->fontMetrics().averageCharWidth() * 44, 480);
  // Must follow resize, because it freezes the width just set.
  setFixedWidth(width());
}

bool ref_list::eventFilter(QObject* watched, QEvent* e) {
  if (watched == list_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      view();
      // The key is consumed here, so neither the tree nor the dialog handles it a second time.
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

int ref_list::selected() const {
  QTreeWidgetItem* item = list_->currentItem();
  return item ? list_->indexOfTopLevelItem(item) : -1;
}

void ref_list::view() {
  const int i = selected();
  // An empty open_browser is allowed and makes VIEW do nothing.
  if (i < 0 || !open_browser) return;
  open_browser(reflist_entries()[static_cast<size_t>(i)].id);
}

void ref_list::password_toggled(bool on) {
  // A true result from passw refuses the switch. The button is released with its signals blocked,
  // otherwise toggled would call this method again. Switching off asks for no password.
  if (on && passw(app_, app_.state().spr.spr_p_adm)) {
    const QSignalBlocker hold(password_);
    password_->setChecked(false);
    return;
  }
  show_levels(on);
}

void ref_list::show_levels(bool on) {
  list_->setColumnHidden(letter_column, !on);
  level_panel_->setVisible(on);
  // Comes after setVisible, because entry_selected returns at once while the panel is hidden.
  if (on) entry_selected();
}

void ref_list::entry_selected() {
  const int i = selected();
  // isVisibleTo asks about the panel relative to this dialog, so the test also holds while the
  // dialog itself is not on screen yet.
  if (i < 0 || !level_panel_->isVisibleTo(this)) return;
  if (QAbstractButton* b = levels_->button(level_button(entry_levels_[static_cast<size_t>(i)]))) {
    b->setChecked(true);
  }
}

void ref_list::level_pressed(int level) {
  const int i = selected();
  if (i < 0) return;
  int& held = entry_levels_[static_cast<size_t>(i)];
  // Compared as buttons, not as raw values: with 0 stored, pressing "No" writes nothing, since
  // "No" is what the entry already shows.
  if (level_button(held) == level) return;
  if (!set_reflist_level(app_.state(), reflist_entries()[static_cast<size_t>(i)].id, level)) {
    entry_selected();  // nothing was written: the entry's own level is shown again
    return;
  }
  // Reached only after a successful write, so the held level does not run ahead of the table.
  held = level;
  show_letter(i);
}

void ref_list::show_letter(int entry) {
  if (QTreeWidgetItem* item = list_->topLevelItem(entry)) {
    item->setText(
        letter_column,
        QString(QChar::fromLatin1(reflist_letter(entry_levels_[static_cast<size_t>(entry)]))));
  }
}

}  // namespace kelt
