#include "voyage_accounts/list_exp.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <numeric>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "common/run.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/msg/msg.h"
#include "platform/xbase/text.h"
#include "ui/double_label.h"

namespace kelt {

exp_list::exp_list(keltrav& app, exp_list_host& host, const std::vector<int>& widths,
                   const std::vector<heading>& heads, QWidget* parent)
    : QFrame(parent),
      ListExpens(new QTreeWidget(this)),
      app_(app),
      host_(host),
      strip_(new QWidget(this)) {
  setFrameShape(QFrame::NoFrame);
  const QString base =
      QString::fromStdString(xb::cp1252_to_utf8(xb::trim(app.state().spr.spr_cur)));
  for (const heading& h : heads) {
    headings.push_back(
        new double_label(app.state(), h.base_cur ? h.text + " " + base : h.text, strip_));
    spans_.push_back(h.columns);
  }
  strip_->setFixedHeight(headings.empty() ? 0 : headings.front()->height());

  ListExpens->setObjectName(QStringLiteral("ListExpens"));
  ListExpens->setColumnCount(std::accumulate(spans_.begin(), spans_.end(), 0));
  ListExpens->header()->hide();
  ListExpens->header()->setStretchLastSection(true);
  ListExpens->header()->setSectionsMovable(false);
  ListExpens->header()->setMinimumSectionSize(1);  // the narrow currency columns
  for (size_t i = 0; i < widths.size(); ++i) {
    ListExpens->setColumnWidth(static_cast<int>(i), widths[i]);
  }
  ListExpens->setRootIsDecorated(false);
  ListExpens->setUniformRowHeights(true);
  ListExpens->setSelectionMode(QAbstractItemView::SingleSelection);
  ListExpens->setAllColumnsShowFocus(true);
  ListExpens->installEventFilter(this);
  connect(ListExpens, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (QTabBar* pages = host_.pageframe1(); pages && pages->count() > 1) {
      pages->setCurrentIndex(1);
    }
  });
  connect(ListExpens->header(), &QHeaderView::sectionResized, this, [this] { place_headings(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(strip_);
  layout->addWidget(ListExpens);
  place_headings();
}

void exp_list::place_headings() {
  int column = 0;
  int x = ListExpens->frameWidth();
  for (size_t i = 0; i < headings.size(); ++i) {
    int w = 0;
    for (int c = 0; c < spans_[i]; ++c) w += ListExpens->columnWidth(column++);
    // The last heading reaches the end of the strip, as its column reaches the list's end.
    if (i + 1 == headings.size()) w = std::max(w, strip_->width() - x);
    headings[i]->setGeometry(x, 0, w, strip_->height());
    x += w;
  }
}

void exp_list::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  place_headings();
}

int exp_list::selected_row() const {
  const QList<QTreeWidgetItem*> s = ListExpens->selectedItems();
  if (s.isEmpty()) return -1;
  const int row = ListExpens->indexOfTopLevelItem(s.front());
  return row >= 0 && row < static_cast<int>(host_.akodes().size()) ? row : -1;
}

std::string exp_list::selected_key() const {
  const int row = selected_row();
  return row < 0 ? std::string() : host_.akodes()[static_cast<size_t>(row)];
}

QString exp_list::selected_column1() const {
  const int row = selected_row();
  return row < 0 ? QString() : ListExpens->topLevelItem(row)->text(0);
}

bool exp_list::shows(std::string_view letter) const {
  return host_.mr_kod() ==
         QString::fromLatin1(letter.data(), static_cast<qsizetype>(letter.size()));
}

bool exp_list::ask_and_delete(const QString& item, const std::string& year) {
  const std::string key = selected_key();
  if (!msg::current().yes_no("Delete " + item.toStdString() + " ?", "Keltravenor ** Delete **")) {
    return false;
  }
  {
    run& r = app_.state();
    own_open postings(r, "EXPENS", {.year = year});
    // A key another user deleted meanwhile deletes nothing; the list is refreshed all the same.
    if (postings.is_open()) delete_posting(r, postings.alias(), key);
  }
  host_.refresh_exp(true);
  return true;
}

void exp_list::recompute_voyage(bool bunker) {
  if (bunker) {
    call_window(app_, "route", "set_docalcb", {true});
    call_window(app_, "route", "calc_b");
  }
  call_window(app_, "route", "refresh_inc");
}

bool exp_list::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ListExpens && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
      if (selected_row() >= 0) delete_row();
      return true;
    }
  }
  return QFrame::eventFilter(watched, e);
}

}  // namespace kelt
