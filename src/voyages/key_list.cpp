#include "voyages/key_list.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>

#include "platform/xbase/text.h"
#include "ui/double_label.h"

namespace kelt {

namespace {
constexpr int id_role = Qt::UserRole + 1;
}

QString list_text(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(bytes));
}

QString list_time(const xb::datetime& t) {
  return t.empty() ? QString() : QString::fromStdString(t.text());
}

std::string port_name(xb::table* ports, std::string_view code) {
  if (!ports || xb::is_blank(code)) return {};
  if (!ports->seek(xb::value(std::string(code))) || ports->current_key() != code) return {};
  return std::string(xb::trim_right(ports->text("name_port")));
}

key_list::key_list(const run& r, const QStringList& headers, QWidget* parent)
    : QTreeWidget(parent), strip_(new QWidget(parent)) {
  setColumnCount(static_cast<int>(headers.size()));
  setHeaderLabels(headers);
  header()->hide();
  auto* strip = new QHBoxLayout(strip_);
  strip->setContentsMargins(frameWidth(), 0, 0, 0);
  strip->setSpacing(0);
  for (const QString& h : headers) {
    captions_.push_back(new double_label(r, h, strip_));
    strip->addWidget(captions_.back());
  }
  strip->addStretch(1);
  connect(header(), &QHeaderView::sectionResized, this, [this] { fit_captions(); });
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAllColumnsShowFocus(true);
  header()->setSectionsMovable(false);
  set_reordering(false);
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit row_activated(); });
}

void key_list::fit_captions() {
  for (size_t i = 0; i < captions_.size(); ++i) {
    captions_[i]->setFixedWidth(columnWidth(static_cast<int>(i)));
  }
}

void key_list::empty() {
  clear();
  akodes_.assign(1, std::string());
}

void key_list::add_row(const QStringList& columns, const std::string& key) {
  auto* item = new QTreeWidgetItem(this, columns);
  item->setData(0, id_role, static_cast<int>(akodes_.size()));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
  akodes_.push_back(key);
}

int key_list::listindex() const {
  const QList<QTreeWidgetItem*> s = selectedItems();
  return s.isEmpty() ? 0 : s.front()->data(0, id_role).toInt();
}

std::string key_list::akodes(int id) const {
  return id > 0 && id < static_cast<int>(akodes_.size()) ? akodes_[static_cast<size_t>(id)]
                                                         : std::string();
}

QString key_list::selected_column(int column) const {
  const QList<QTreeWidgetItem*> s = selectedItems();
  return s.isEmpty() || column < 1 ? QString() : s.front()->text(column - 1);
}

bool key_list::select_position(int position) {
  QTreeWidgetItem* item = topLevelItem(position - 1);
  if (!item) return false;
  setCurrentItem(item);
  return true;
}

bool key_list::select_key(const std::string& key) {
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (akodes(item->data(0, id_role).toInt()) == key) {
      setCurrentItem(item);
      return true;
    }
  }
  return false;
}

std::vector<int> key_list::shown_ids() const {
  std::vector<int> ids;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    ids.push_back(topLevelItem(i)->data(0, id_role).toInt());
  }
  return ids;
}

void key_list::set_reordering(bool on) {
  reordering_ = on;
  setDragEnabled(on);
  setAcceptDrops(on);
  setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

void key_list::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
    emit delete_pressed();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

bool key_list::move_row(int from, int to) {
  if (from < 1 || from > topLevelItemCount() || to < 1 || to > topLevelItemCount()) return false;
  if (from == to) return true;
  QTreeWidgetItem* item = takeTopLevelItem(from - 1);
  insertTopLevelItem(to - 1, item);
  setCurrentItem(item);
  emit reordered();
  return true;
}

void key_list::dropEvent(QDropEvent* e) {
  const std::vector<int> before = shown_ids();
  QTreeWidget::dropEvent(e);
  if (shown_ids() != before) emit reordered();
}

}  // namespace kelt
