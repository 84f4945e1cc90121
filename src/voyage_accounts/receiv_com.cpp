/*
 * Shows a fixture's estimated and received commission with the postings behind the received sum,
 * and lets the user edit, add, delete or generate such postings. The host sets the fixture's keys
 * and the estimate and then calls refresh_com, which reads the postings through rec_comm_rows and
 * keeps their total. Each change ends in refresh_com(true), so list, total and the fixture's mark
 * are renewed together. The tabs serve as buttons: choosing one runs its action and returns to the
 * list. The row number links the tree to akodes_, which holds the posting keys in the same order.
 */
#include "voyage_accounts/receiv_com.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/passw.h"
#include "app/pictures.h"
#include "app/window_call.h"
#include "common/run.h"
#include "platform/msg/msg.h"
#include "platform/xbase/text.h"
#include "ui/double_label.h"
#include "ui/txt.h"
#include "voyage_accounts/ed_exp.h"
#include "voyage_accounts/rec_comm.h"

namespace kelt {

namespace {

constexpr const char* title = "Keltravenor";

// Table texts are in code page 1252 and must be converted before Qt reads them as UTF-8.
QString shown(std::string_view s) {
  return QString::fromStdString(xb::cp1252_to_utf8(s));
}

// The field takes neither typing nor focus, so its value changes only through code.
txt* amount_field(QWidget* parent, const char* name, const char* mask) {
  auto* f = new txt(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->set_mask(mask);
  f->set_value(xb::value(0.0));
  f->setReadOnly(true);
  f->setFocusPolicy(Qt::NoFocus);
  return f;
}

}  // namespace

receiv_com::receiv_com(keltrav& app, QWidget* parent)
    : QWidget(parent),
      TxComEst(amount_field(this, "TxComEst", "99 999 999.99")),
      TxComRec(amount_field(this, "TxComRec", "99999999.99")),
      com_mark(new QLabel(QString(QChar(0x2714)), this)),
      cur_heading(new double_label(app.state(), QString(), this, true)),
      firm_heading(new double_label(app.state(), shown(xb::trim(app.state().spr.spr_dun)), this)),
      pageframe1(new QTabBar(this)),
      ListComRec(new QTreeWidget(this)),
      cmdgen(new QToolButton(this)),
      app_(app) {
  setObjectName(QStringLiteral("receiv_com"));
  com_mark->setObjectName(QStringLiteral("com_mark"));
  com_mark->setVisible(false);

  // The tabs are added before the signal is connected, because adding the first one makes it
  // current and emits currentChanged.
  for (const char* p : {"COMMISSION RECEIVED LIST", "EDIT", "ADD"}) pageframe1->addTab(p);
  pageframe1->setObjectName(QStringLiteral("pageframe1"));
  connect(pageframe1, &QTabBar::currentChanged, this, [this](int i) { page(i); });

  ListComRec->setObjectName(QStringLiteral("ListComRec"));
  ListComRec->setColumnCount(5);
  ListComRec->header()->hide();
  ListComRec->setColumnWidth(0, 200);
  ListComRec->setColumnWidth(1, 80);
  // The amount and the key stay hidden: only the total shows money.
  ListComRec->setColumnHidden(3, true);
  ListComRec->setColumnHidden(4, true);
  ListComRec->setRootIsDecorated(false);
  ListComRec->setUniformRowHeights(true);
  ListComRec->setSelectionMode(QAbstractItemView::SingleSelection);
  ListComRec->setAllColumnsShowFocus(true);
  // The tree has the focus when Delete is pressed, so the panel sees the key only through this
  // filter.
  ListComRec->installEventFilter(this);
  connect(ListComRec, &QTreeWidget::itemDoubleClicked, this, [this] { edit_row(); });

  cmdgen->setObjectName(QStringLiteral("cmdgen"));
  cmdgen->setToolTip(QStringLiteral("Generate Commission Received"));
  cmdgen->setIcon(picture_icon(app.state().spr.spr_pict, "new16.bmp"));
  connect(cmdgen, &QToolButton::clicked, this, [this] { generate(); });

  auto* amounts = new QGridLayout;
  amounts->addWidget(cur_heading, 0, 1);
  amounts->addWidget(new QLabel(QStringLiteral("Commission Estimated"), this), 1, 0);
  amounts->addWidget(TxComEst, 1, 1);
  amounts->addWidget(cmdgen, 1, 2);
  amounts->addWidget(new QLabel(QStringLiteral("Commission Received"), this), 2, 0);
  amounts->addWidget(TxComRec, 2, 1);
  amounts->addWidget(com_mark, 2, 2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(amounts);
  layout->addWidget(pageframe1);
  layout->addWidget(firm_heading);
  layout->addWidget(ListComRec, 1);
}

// Rebuilds the tree and akodes_ in one loop, so that row n of the tree is always the posting
// akodes_[n]; sorting or filtering only one of them would make an edit or deletion hit another
// posting. Clearing the tree also drops the selection. Pass true after a change to have the
// fixture's mark written again.
void receiv_com::refresh_com(bool docheckchart) {
  const rec_comm_list list = rec_comm_rows(app_.state(), myear, mkod_chart);
  ListComRec->clear();
  akodes_.clear();
  for (const rec_comm_row& row : list.rows) {
    auto* item = new QTreeWidgetItem(ListComRec);
    item->setText(0, shown(row.notes));
    item->setText(1, QString::fromStdString(row.dat_exp.text()));
    item->setText(2, shown(row.acct + " " + row.cur_acc));
    item->setText(3, QString::fromStdString(xb::str(row.amount_dm, 12, 2)));
    item->setText(4, key_text(row.p_kod));
    akodes_.push_back(row.p_kod);
  }
  // Kept unformatted for the mark; chartreccom compares this value with zero, so it has to be set
  // before that call.
  received_ = list.total;
  TxComRec->set_value(xb::value(received_));
  com_mark->setVisible(received_ != 0);
  if (docheckchart) chartreccom();
}

// Books the whole estimate on each call, so two calls with an estimate of 500 make two postings
// and a received total of 500 more than after the first. The key returned by rec_comm_book is not
// looked at: the list read afterwards shows whether a posting came in. That refresh also runs
// after a stop message.
void receiv_com::gen_com() {
  run& r = app_.state();
  const double est = estimate();
  if (est == 0) {
    msg::current().stop("Estimated Commission Is Empty ...", title);
  } else if (rec_comm_no_item(r)) {
    msg::current().stop(rec_comm_no_item_text(), title);
  } else {
    rec_comm_book(r, {myear, mkod_chart, mvessel, mfixtn}, est);
  }
  refresh_com(true);
}

bool receiv_com::is_hire_host() const {
  // The hire window may hold the panel on a page of its own or inside the main window: any
  // window it lies in counts.
  for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    // The name is compared in upper case and by its beginning, so formhire and FormHire1 both
    // count.
    if (w->objectName().toUpper().startsWith(QStringLiteral("FORMHIRE"))) return true;
  }
  return false;
}

// Writes the mark for the estimate and received total now held. An estimate of 500 with nothing
// received sets it; once 200 has come in, it is cleared. Under a hire window the fixture is looked
// up by key in the year's table; elsewhere the open CHART table is used, after the fixture window
// has been asked to find its record.
void receiv_com::chartreccom() {
  run& r = app_.state();
  const bool mark = rec_comm_mark(estimate(), received_);
  if (is_hire_host()) {
    write_notreccm(r, myear, mkod_chart, mark);
    return;
  }
  // No result, or a false one, means the current CHART record cannot be relied on, so nothing is
  // written.
  const auto found = call_window(app_, "fixture", "find_chart");
  if (!found || !found->toBool()) return;
  xb::table* chart = r.areas.find("CHART");
  // The book's current fixture is the panel's; a book turned to another meanwhile is left.
  if (!chart || chart->eof() ||
      xb::trim_right(chart->text("kod_chart")) != xb::trim_right(mkod_chart)) {
    return;
  }
  write_notreccm(r, "CHART", mark);
}

// Changes only the field. The fixture's mark follows at the next refresh_com(true).
void receiv_com::set_estimate(double base_amount) {
  TxComEst->set_value(xb::value(base_amount));
}

double receiv_com::estimate() const {
  return TxComEst->value().as_number();
}

double receiv_com::received() const {
  return received_;
}

// True means the user may not change commission postings, and every caller then gives up its
// action.
bool receiv_com::refused() const {
  return passw(app_, app_.state().spr.spr_p_comrec);
}

// Without a selection the first row counts as current, and -1 comes back only for an empty list.
// The range test keeps the result usable as an index into akodes_.
int receiv_com::current_row() const {
  if (akodes_.empty()) return -1;
  const QList<QTreeWidgetItem*> s = ListComRec->selectedItems();
  const int row = s.isEmpty() ? 0 : ListComRec->indexOfTopLevelItem(s.front());
  return row >= 0 && row < static_cast<int>(akodes_.size()) ? row : 0;
}

void receiv_com::edit_row() {
  const int row = current_row();
  // The empty list is tested first, so the permission check runs only when there is something to
  // edit.
  if (row < 0 || refused()) return;
  const std::string key = ed_exp::call(app_, oform, "EDIT", "Z", "Rcvd Comm",
                                       akodes_[static_cast<size_t>(row)], mkod_chart);
  // An empty key means the editor gave back no posting, so the list and its selection stay as they
  // are.
  if (key.empty()) return;
  refresh_com(true);
  // The refresh dropped the selection. It is set again by position, not by key, and only if the
  // list still reaches that far.
  if (row < ListComRec->topLevelItemCount()) {
    ListComRec->setCurrentItem(ListComRec->topLevelItem(row));
  }
}

void receiv_com::add_row() {
  if (refused()) return;
  if (rec_comm_no_item(app_.state())) {
    msg::current().stop(rec_comm_no_item_text(), title);
    return;
  }
  // The argument that carries the posting key for EDIT carries the vessel for ADD.
  const std::string key =
      ed_exp::call(app_, oform, "ADD", "Z", "Rcvd Comm Fixt " + mfixtn, mvessel, mkod_chart);
  if (!key.empty()) refresh_com(true);
}

// Unlike editing, deletion needs a row that is really selected; it does not fall back to the first
// one. The question comes before the permission check, and a no ends it without either check or
// change.
void receiv_com::delete_row() {
  const QList<QTreeWidgetItem*> s = ListComRec->selectedItems();
  if (s.isEmpty()) return;
  const int row = ListComRec->indexOfTopLevelItem(s.front());
  if (row < 0 || row >= static_cast<int>(akodes_.size())) return;
  const std::string notes = s.front()->text(0).toStdString();
  if (!msg::current().yes_no("Delete " + notes + " ?", "Keltravenor ** Delete **")) return;
  if (refused()) return;
  // A posting another user deleted meanwhile deletes nothing; the list is read again anyway.
  rec_comm_delete(app_.state(), myear, akodes_[static_cast<size_t>(row)]);
  refresh_com(true);
}

// The permission check for the button sits here; gen_com does not make it itself.
void receiv_com::generate() {
  if (refused()) return;
  gen_com();
}

// Tab 1 edits and tab 2 adds. The action runs to its end before the bar goes back to tab 0, and
// switching_ keeps that return from being taken for a choice of the user.
void receiv_com::page(int i) {
  if (switching_ || i == 0) return;
  if (i == 1) {
    edit_row();
  } else {
    add_row();
  }
  switching_ = true;
  pageframe1->setCurrentIndex(0);
  switching_ = false;
}

bool receiv_com::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ListComRec && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    // Only the plain key deletes; with Shift or Ctrl held the event goes on to the tree. Returning
    // true keeps the tree from handling the key as well.
    if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
      delete_row();
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace kelt
