/*
 * Builds and drives the window that shows one fixture's account in six views, with the figures
 * computed by the fixt_acc_sums object held in sums_. The fixture itself comes from the book
 * window: seek_fixture() calls its find_chart, reads the CHART record and hands it to sums_. A
 * view button leads through swi_typlist() to refresh_frt() or refresh_exp(), which copy the
 * computed rows into a list and end in show_sums(). akodes_ and years_ run parallel to the listed
 * rows, so they are cleared and filled together with the list. Editing and booking pick their
 * posting keys from those vectors and refill the list once something was booked.
 */
#include "voyage_accounts/fixt_acc.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "common/run.h"
#include "fixtures/gen_notes.h"
#include "fixtures/list_carg.h"
#include "platform/msg/msg.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/text.h"
#include "ui/double_label.h"
#include "voyage_accounts/ed_exp.h"
#include "voyage_accounts/fixt_acc_sums.h"
#include "voyage_accounts/fixt_rem.h"
#include "voyage_accounts/list_frt_acc.h"
#include "voyage_accounts/receiv_com.h"

namespace kelt {

namespace {

constexpr const char* book_slot = "fixture";
constexpr const char* host_slot = "oFormFixt_acc";
// A letter's position here plus 1 is its button's id in views_, so the order must stay that of
// view_buttons: 'Z' at position 2 has id 3.
constexpr std::string_view letters = "FEZRIS";

struct view_button_def {
  char letter;
  const char* caption;
};
constexpr view_button_def view_buttons[] = {{'F', "FREIGHT"},     {'E', "EXPENSES"},
                                            {'Z', "CREDIT Fixt"}, {'R', "SUMMARY"},
                                            {'I', "Oth INCOME"},  {'S', "DEBT Fixt"}};

// Table fields are blank-padded cp1252 bytes, so trailing blanks go before the text becomes a
// QString; leading blanks stay, which keeps the indent of the item column.
QString shown(std::string_view bytes) {
  return QString::fromStdString(xb::cp1252_to_utf8(xb::trim_right(bytes)));
}

QString amount_text(double v) {
  return QString::number(v, 'f', 2);
}

QLineEdit* read_only(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  e->setText(amount_text(0));
  return e;
}

}  // namespace

// The order matters: build() fixes the width that place() calculates with, and init_expens()
// writes into the widgets that build() created.
fixt_acc::fixt_acc(keltrav& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName(QStringLiteral("FormFixtAcc"));
  build();
  place();
  init_expens();
}

// Defined here because the header only forward-declares fixt_acc_sums, and the unique_ptr needs
// the complete type to delete it.
fixt_acc::~fixt_acc() = default;

void fixt_acc::build() {
  const run& r = app_.state();
  auto* layout = new QVBoxLayout(this);

  auto* grid = new QGridLayout;
  views_ = new QButtonGroup(this);
  // The top totals under the buttons of their views; the summary has none.
  const std::array<char, 5> total_of = {'F', 'I', 'E', 'Z', 'S'};
  // In the order of total_of, which is also the order of the values in fill_tops(); the three are
  // matched by index alone.
  const std::array<const char*, 5> total_names = {"txtfreight", "txtothinc", "txtexpens",
                                                  "txtcredit", "txtdebt"};
  for (int i = 0; i < 6; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(view_buttons[i].caption), this);
    b->setObjectName(QStringLiteral("opt") + QLatin1Char(view_buttons[i].letter));
    views_->addButton(b, i + 1);
    grid->addWidget(b, 0, i);
  }
  for (size_t k = 0; k < total_of.size(); ++k) {
    tops[k] = read_only(this, total_names[k]);
    // The column is the letter's place in letters: 'I' lands in column 4 and 'S' in column 5,
    // while column 3 under the summary button stays empty.
    grid->addWidget(tops[k], 1, static_cast<int>(letters.find(total_of[k])));
  }
  layout->addLayout(grid);
  // idClicked is emitted for user clicks, so the setChecked() in swi_typlist() does not lead back
  // here. A click passes false for dotop and so leaves the top totals as the last full refresh set
  // them.
  connect(views_, &QButtonGroup::idClicked, this, [this](int id) {
    swi_typlist(QString(QLatin1Char(letters[static_cast<size_t>(id - 1)])), false);
  });

  pages_ = new QTabBar(this);
  pages_->setObjectName(QStringLiteral("pageframe1"));
  for (const char* p : {"ITEM LIST", "EDIT", "ADD"}) pages_->addTab(QString::fromLatin1(p));
  connect(pages_, &QTabBar::currentChanged, this, [this](int i) { page_chosen(i); });
  layout->addWidget(pages_);

  list_frt_acc1 = new list_frt_acc(app_, *this, this);
  // Lets eventFilter() see the Delete key before the list does.
  list_frt_acc1->ListExpens->installEventFilter(this);
  layout->addWidget(list_frt_acc1, 1);

  listfrtrec = new QTreeWidget(this);
  listfrtrec->setObjectName(QStringLiteral("listfrtrec"));
  listfrtrec->setRootIsDecorated(false);
  listfrtrec->setColumnCount(10);
  listfrtrec->setHeaderLabels({"Date", "%", "ChrCom", "BankCh", "FreightRcvd", "Acc", "ManCom",
                               "Oth", "Net", "Net, " + shown(r.spr.spr_cur)});
  const int widths[] = {66, 34, 58, 42, 100, 26, 60, 50, 78};
  for (int c = 0; c < 9; ++c) listfrtrec->setColumnWidth(c, widths[c]);
  listfrtrec->header()->setStretchLastSection(true);
  listfrtrec->hide();
  layout->addWidget(listfrtrec, 1);

  auto* foot = new QHBoxLayout;
  const std::array<const char*, 3> foot_names = {"txtgross", "txtcomm", "txtnet"};
  for (size_t i = 0; i < 3; ++i) {
    captions[i] = new QLabel(this);
    footer[i] = read_only(this, foot_names[i]);
    foot->addWidget(captions[i]);
    foot->addWidget(footer[i]);
  }
  labcur = new double_label(r, QString(), this);
  labcur->setMinimumWidth(60);
  foot->addWidget(labcur);
  layout->addLayout(foot);

  auto* bottom = new QHBoxLayout;
  list_carg1 = new list_carg(app_, this);
  list_carg1->setObjectName(QStringLiteral("list_carg1"));
  bottom->addWidget(list_carg1, 1);
  auto* side = new QVBoxLayout;
  gen_notes1 = new gen_notes(app_, this);
  // The document generator works on the cargo line list, so list_carg1 has to exist before this
  // point.
  gen_notes1->lines = list_carg1;
  side->addWidget(gen_notes1);
  cmdview = new QPushButton(QStringLiteral("Generate & View"), this);
  cmdview->setObjectName(QStringLiteral("cmdview"));
  cmdcommiss = new QPushButton(QStringLiteral("Generate Commissions"), this);
  cmdcommiss->setObjectName(QStringLiteral("cmdcommiss"));
  cmdfinal = new QPushButton(QStringLiteral("Generate Final Remittance"), this);
  cmdfinal->setObjectName(QStringLiteral("cmdfinal"));
  for (QPushButton* b : {cmdview, cmdcommiss, cmdfinal}) side->addWidget(b);
  connect(cmdview, &QPushButton::clicked, this, [this] { gen_rem(); });
  connect(cmdcommiss, &QPushButton::clicked, this, [this] { gen_commiss(); });
  connect(cmdfinal, &QPushButton::clicked, this, [this] { gen_final(); });
  bottom->addLayout(side);
  layout->addLayout(bottom);

  receiv_com1 = new receiv_com(app_, this);
  receiv_com1->setObjectName(QStringLiteral("receiv_com1"));
  receiv_com1->oform = host_slot;
  layout->addWidget(receiv_com1);

  setFixedWidth(643);
  setMinimumHeight(400);
  resize(643, 560);
}

// At the top of the main window, directly left of the fixture book, or at the left edge when
// the two do not fit side by side.
void fixt_acc::place() {
  // Half the difference between outer and inner width is one side border. With the book at x 700,
  // 300 wide and 316 with its frame, the border is 8 and left becomes 700 - 643 - 16 = 41. That
  // stands if the main window is at least 943 wide; otherwise left is 0.
  const QMainWindow* main = app_.main_window();
  const QWidget* book = app_.slot(book_slot);
  if (!main || !book) return;
  const int frame = (book->frameGeometry().width() - book->width()) / 2;
  const int inner = main->geometry().width();
  int left = book->x() - width() - 2 * frame;
  if (width() + book->width() > inner || left < 0) left = 0;
  move(main->geometry().x() + left, main->geometry().y());
}

// Returns false when the book does not answer, finds nothing or leaves CHART at its end; sums_ is
// then untouched, and the caller decides whether to drop it. After true, sums_ is set and holds
// the fixture as just read from the record.
bool fixt_acc::seek_fixture() {
  const auto found = call_window(app_, book_slot, "find_chart");
  const xb::table* chart = app_.state().areas.find("CHART");
  if (!found || !found->toBool() || !chart || chart->eof()) return false;
  fixt_info f = fixt_info::of(chart->scatter());
  // An existing object gets the new fixture but keeps its list type and the sums of the last
  // refresh; init_expens() resets sums_ first in order to get a new one.
  if (sums_) {
    sums_->set_fixture(std::move(f));
  } else {
    // "S" stands when the book gives no answer to typ_list.
    std::string kind = "S";
    if (const auto k = call_window(app_, book_slot, "typ_list")) kind = k->toString().toStdString();
    sums_ = std::make_unique<fixt_acc_sums>(app_.state(), std::move(f), kind);
  }
  return true;
}

// Dropping sums_ first makes seek_fixture() ask the book for its list type again. Without a
// fixture an empty fixt_info is used, so title, currency and commission panel are blanked instead
// of keeping the previous fixture's data.
void fixt_acc::init_expens() {
  sums_.reset();
  if (const auto key = call_window(app_, book_slot, "mkod_fix"))
    kod_fix_ = key_bytes(key->toString());
  const bool found = seek_fixture();
  const fixt_info f = found ? sums_->fixture() : fixt_info{};
  setWindowTitle(shown(f.vessel) + " Fixture No " + shown(f.fixtn));
  list_carg1->refresh_carg();
  // found is tested first because sums_ is null without a fixture. For list types other than "S"
  // the cargo lines and the freight, other income and expenses buttons are disabled.
  const bool single = found && sums_->typ_list() == "S";
  list_carg1->setEnabled(single);
  for (char c : {'F', 'I', 'E'}) view_button(c)->setEnabled(single);
  labcur->set_text(shown(f.frtcur));
  receiv_com1->myear = std::string(xb::trim(app_.state().cur_year_fixt));
  receiv_com1->mkod_chart = f.kod_chart;
  receiv_com1->mvessel = f.vessel;
  receiv_com1->mfixtn = f.fixtn;
  receiv_com1->refresh_com(false);
  // mr_kod_ carries over, so the window stays in the view last shown when the book moves to
  // another fixture; the top totals are computed anew.
  swi_typlist(QString::fromStdString(mr_kod_), true);
}

// Gives nullptr for a letter outside the six; the id is the position plus 1, as build() assigned
// it.
QRadioButton* fixt_acc::view_button(char letter) const {
  const size_t at = letters.find(letter);
  return at == std::string_view::npos
             ? nullptr
             : static_cast<QRadioButton*>(views_->button(static_cast<int>(at) + 1));
}

// Sets mr_kod_ before the refresh, since refresh_exp() and show_sums() read it. The footer's
// captions follow last, through refresh_bot().
void fixt_acc::swi_typlist(const QString& what_do, bool dotop) {
  const std::string view = what_do.toStdString();
  const bool freight = view == "F";
  type_list_ = freight ? "FREIGHT" : "PORT";
  // True just when the wrong list is showing: for "F" while the receipts are hidden, or for
  // another view while they are not. Both lists are then emptied along with the key vectors, so no
  // rows remain that the vectors no longer describe.
  if (freight == listfrtrec->isHidden()) {
    listfrtrec->clear();
    list_frt_acc1->ListExpens->clear();
    akodes_.clear();
    years_.clear();
    listfrtrec->setVisible(freight);
    list_frt_acc1->setVisible(!freight);
  }
  mr_kod_ = view;
  // An empty view checks the summary button, and an unknown letter leaves the buttons as they are.
  if (QRadioButton* b = view_button(view.empty() ? 'R' : view[0])) b->setChecked(true);
  if (freight) {
    refresh_frt(dotop);
  } else {
    refresh_exp(dotop);
  }
  refresh_bot();
  // Credits and debts are the views whose rows can be edited or added to, so the EDIT and ADD tabs
  // are open in these two alone.
  const bool payments = view == "Z" || view == "S";
  pages_->setTabEnabled(1, payments);
  pages_->setTabEnabled(2, payments);
  cmdcommiss->setEnabled(view == "Z");
}

// Shows one message per refresh, for the first rate that was not found, however many postings were
// affected.
void fixt_acc::tell_missing_rate() {
  if (sums_ && sums_->missing()) {
    msg::current().stop(sums_->missing()->message(), app_.state().prg_name);
  }
}

// Needs a non-null sums_; show_sums() checks that before calling.
void fixt_acc::fill_tops() {
  const fixt_top& t = sums_->top;
  const std::array<double, 5> v = {t.freight, t.oth_income, t.expenses, t.credit, t.debt};
  for (size_t i = 0; i < v.size(); ++i) tops[i]->setText(amount_text(v[i]));
  set_estimate(sums_->estimate);
}

// The panel's "Commission Estimated"; an estimate marks the fixture while nothing was received.
void fixt_acc::set_estimate(double estimate) {
  receiv_com1->set_estimate(estimate);
  if (estimate != 0) receiv_com1->chartreccom();
}

// The footer, the top totals and the final balance's button after a refill; with the fixture
// gone from the book they show nothing.
void fixt_acc::show_sums(bool modi_top) {
  const std::array<double, 3> f = sums_ ? sums_->footer() : std::array<double, 3>{};
  for (size_t i = 0; i < f.size(); ++i) footer[i]->setText(amount_text(f[i]));
  if (sums_ && modi_top) fill_tops();
  // The final balance can be booked from the summary alone, and only if something is left after
  // rounding: a balance of 0.004 rounds to 0 and keeps the button disabled.
  cmdfinal->setEnabled(sums_ && mr_kod_ == "R" && xb::round_half_away(sums_->balance(), 2) != 0);
  // Comes last so that the amounts are already in their fields when the message appears.
  tell_missing_rate();
}

// Seeks the fixture again on each call, because the book may have moved since the last one. With
// the fixture gone sums_ is dropped, which leaves the list empty and the footer at 0.00.
void fixt_acc::refresh_exp(bool modi_top) {
  QTreeWidget* list = list_frt_acc1->ListExpens;
  list->clear();
  akodes_.clear();
  years_.clear();
  const bool found = seek_fixture();
  if (found) sums_->refresh_exp(mr_kod_, modi_top);
  if (!found) sums_.reset();
  // The conditional yields a temporary vector, a copy of the rows or an empty one, which the
  // range-for keeps alive for the whole loop.
  for (const fixt_row& row : sums_ ? sums_->rows : std::vector<fixt_row>{}) {
    auto* item = new QTreeWidgetItem(list);
    for (size_t c = 0; c < row.columns.size(); ++c) {
      item->setText(static_cast<int>(c), shown(row.columns[c]));
    }
    // The amount columns: posting amount, account amount, and the base-currency amount as expense
    // or as income.
    for (int c : {2, 6, 7, 8}) item->setTextAlignment(c, Qt::AlignRight);
    akodes_.push_back(row.p_kod);
    years_.push_back(row.year);
  }
  show_sums(modi_top);
}

// The counterpart of refresh_exp() for the receipts list. The keys go into the same akodes_ and
// years_, although ListExpens stays empty in this view.
void fixt_acc::refresh_frt(bool modi_top) {
  listfrtrec->clear();
  akodes_.clear();
  years_.clear();
  if (seek_fixture()) {
    sums_->refresh_frt(modi_top);
  } else {
    sums_.reset();
  }
  for (const fixt_receipt_row& row : sums_ ? sums_->receipts : std::vector<fixt_receipt_row>{}) {
    auto* item = new QTreeWidgetItem(listfrtrec);
    for (size_t c = 0; c < row.columns.size(); ++c) {
      item->setText(static_cast<int>(c), shown(row.columns[c]));
    }
    akodes_.push_back(row.p_kod);
    years_.push_back(row.year);
  }
  show_sums(modi_top);
}

// Sets captions and visibility, while show_sums() writes the amounts. Expenses, credits and debts
// have a single sum, for which fixt_acc_sums::footer() fills the first place and leaves the other
// two 0, so those are hidden.
void fixt_acc::refresh_bot() {
  const bool one = mr_kod_ == "E" || mr_kod_ == "Z" || mr_kod_ == "S";
  const bool summary = mr_kod_ == "R";
  captions[0]->setText(one ? "Total" : summary ? "Income" : "Gross");
  captions[1]->setText(summary ? "Expenses" : "Commis");
  captions[2]->setText(summary ? "Balance" : "Net");
  captions[0]->setStyleSheet(mr_kod_ == "F" || mr_kod_ == "I" ? "color: blue" : "color: black");
  for (size_t i = 1; i < 3; ++i) {
    captions[i]->setVisible(!one);
    footer[i]->setVisible(!one);
  }
}

// The item count is tested as well as akodes_: in the freight view akodes_ holds receipt keys
// while ListExpens is empty, and the result must be -1 there.
int fixt_acc::current_row() const {
  const QTreeWidget* list = list_frt_acc1->ListExpens;
  if (akodes_.empty() || list->topLevelItemCount() == 0) return -1;
  const QList<QTreeWidgetItem*> s = list->selectedItems();
  const int row = s.isEmpty() ? 0 : list->indexOfTopLevelItem(s.front());
  return row >= 0 && row < static_cast<int>(akodes_.size()) ? row : 0;
}

// Accepts a row of -1 and answers false, so callers can pass current_row() without testing it
// first.
bool fixt_acc::of_book_year(int row) const {
  return row >= 0 && static_cast<size_t>(row) < years_.size() &&
         years_[static_cast<size_t>(row)] == std::string(xb::trim(app_.state().cur_year_fixt));
}

// The year is compared too, because rows of two years can stand in the list and the key sought
// belongs to a posting of the book's year. Without a match the selection stays.
void fixt_acc::select_key(const std::string& key) {
  QTreeWidget* list = list_frt_acc1->ListExpens;
  for (size_t i = 0; i < akodes_.size(); ++i) {
    if (akodes_[i] == key && of_book_year(static_cast<int>(i))) {
      list->setCurrentItem(list->topLevelItem(static_cast<int>(i)));
      return;
    }
  }
}

// EDIT and ADD act as commands, not pages: the tab bar returns to ITEM LIST once the editor has
// closed. Testing for "Z" or "S" here is what lets edit_row() and add_row() use mr_kod_[0] and its
// button unchecked.
void fixt_acc::page_chosen(int index) {
  if (switching_ || index == 0) return;
  if (mr_kod_ == "Z" || mr_kod_ == "S") {
    if (index == 1) {
      edit_row();
    } else {
      add_row();
    }
  }
  // Setting the index emits currentChanged again; the flag makes that nested call return at once.
  switching_ = true;
  pages_->setCurrentIndex(0);
  switching_ = false;
}

void fixt_acc::edit_row() {
  const int row = current_row();
  // Rows of the voyage's other year are shown, not edited: the fixture's payments of the
  // book's year are the ones booked here.
  if (!of_book_year(row)) return;
  const std::string caption = view_button(mr_kod_[0])->text().toStdString();
  const std::string key = ed_exp::call(app_, host_slot, "EDIT", mr_kod_, caption,
                                       akodes_[static_cast<size_t>(row)], kod_fix_);
  // An empty key means that nothing was saved, so the list and the totals need no refresh.
  if (key.empty()) return;
  refresh_exp(true);
  QTreeWidget* list = list_frt_acc1->ListExpens;
  // The refill removed the old items, so the selection is restored by position, if the list still
  // reaches that far.
  if (row < list->topLevelItemCount()) list->setCurrentItem(list->topLevelItem(row));
}

void fixt_acc::add_row() {
  const std::string caption = view_button(mr_kod_[0])->text().toStdString();
  const std::string key = ed_exp::call(app_, host_slot, "ADD", mr_kod_, caption, "", kod_fix_);
  if (key.empty()) return;
  refresh_exp(true);
  // Where the new posting lands depends on the key order, so it is looked up by its key instead of
  // by position.
  select_key(key);
}

bool fixt_acc::eventFilter(QObject* watched, QEvent* e) {
  // The panel deletes the selected row; a row of the voyage's other year is not the panel's
  // to delete, whatever the view.
  if (watched == list_frt_acc1->ListExpens && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    // Asks for a real selection instead of using current_row(), which would fall back to the first
    // row. Returning true swallows the key, so the list does not get it.
    const QList<QTreeWidgetItem*> s = list_frt_acc1->ListExpens->selectedItems();
    const int row = s.isEmpty() ? -1 : list_frt_acc1->ListExpens->indexOfTopLevelItem(s.front());
    if (row >= 0 && !of_book_year(row)) return true;
  }
  return QWidget::eventFilter(watched, e);
}

QStringList fixt_acc::list_carg_row() const {
  QStringList cols;
  if (list_carg1->listcount() == 0) return cols;
  // listindex() counts from 1 and anything below that means no selection, hence the fallback to 1
  // and the i - 1 for the tree item.
  const int i = list_carg1->listindex() > 0 ? list_carg1->listindex() : 1;
  const QTreeWidgetItem* item = list_carg1->topLevelItem(i - 1);
  for (int c = 0; c < 7; ++c) cols << item->text(c);
  return cols;
}

QString fixt_acc::myear() const {
  return QString::fromStdString(app_.state().cur_year_fixt);
}

void fixt_acc::gen_rem() {
  if (!seek_fixture()) return;
  // A copy: the remittance's conversions leave the window's own notes of missing rates alone.
  fixt_acc_sums work = *sums_;
  // The kelt:: prefix is needed because the member function of the same name hides the free one.
  const fixt_rem_text rem = kelt::gen_rem(app_.state(), work);
  if (!rem.refusal.empty()) {
    msg::current().stop(rem.refusal, app_.state().prg_name);
    return;
  }
  gen_notes1->gen_show(rem.name, rem.text, rem.typfont);
}

void fixt_acc::gen_commiss() {
  std::string line;
  if (list_carg1->listcount() > 0) {
    line = list_carg1->kod_line(list_carg1->listindex() > 0 ? list_carg1->listindex() : 1);
  }
  const int row = current_row();
  // Without a usable row of the book's year the credit key passed on is empty; the ternary also
  // keeps -1 from being used as an index.
  const std::string credit = of_book_year(row) ? akodes_[static_cast<size_t>(row)] : "";
  const fixt_booking b = kelt::gen_commiss(app_.state(), line, credit);
  if (!b.refusal.empty()) msg::current().stop(b.refusal, app_.state().prg_name);
  // Runs after a refusal too, so the debts are shown whether or not a commission was booked.
  swi_typlist(QStringLiteral("S"), true);
}

void fixt_acc::gen_final() {
  if (!seek_fixture()) return;
  std::string first;
  // Takes the first listed posting of the book's year, skipping the rows of the voyage's other
  // year; first stays empty if there is none.
  for (size_t i = 0; i < akodes_.size() && first.empty(); ++i) {
    if (of_book_year(static_cast<int>(i))) first = akodes_[i];
  }
  // Unlike gen_commiss(), a refusal ends here without a refresh. The balance is taken from sums_
  // without a new refresh_exp() beforehand.
  const fixt_booking b = kelt::gen_final(app_.state(), *sums_, first, sums_->balance());
  if (!b.refusal.empty()) {
    msg::current().stop(b.refusal, app_.state().prg_name);
    return;
  }
  refresh_exp(true);
}

namespace {
// The constant exists for its initialiser, which registers the window's factory under "fixt_acc"
// during static initialisation. The main window becomes the parent and so owns the new window.
const bool registered = [] {
  register_window("fixt_acc", {[](keltrav& app, const std::string&) -> QWidget* {
                    return new fixt_acc(app, app.main_window());
                  }});
  return true;
}();
}  // namespace

}  // namespace kelt
