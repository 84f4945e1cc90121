#include "voyages/velk.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <climits>
#include <filesystem>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "common/word_basic.h"
#include "platform/msg/msg.h"
#include "platform/wordproc/templates.h"
#include "platform/xbase/text.h"
#include "ui/n_label.h"

namespace kelt {
namespace {

QString q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// The current text counts as gone by; the next tick shows the next row.
constexpr int finished = INT_MIN / 2;

}  // namespace

velk::velk(keltrav& app, QWidget* parent) : QToolBar(parent), app_(app) {
  setObjectName(QStringLiteral("oToolVelk"));
  setWindowTitle(QStringLiteral("Info Run"));
  setMovable(false);
  mas_txt_rupor.push_back({});

  title = new QLineEdit(this);
  title->setObjectName(QStringLiteral("title"));
  title->setReadOnly(true);
  title->setFocusPolicy(Qt::NoFocus);
  addWidget(title);
  rupor1 = new rupor(this);
  rupor1->setObjectName(QStringLiteral("rupor1"));
  addWidget(rupor1);
  trak = new QComboBox(this);
  trak->setObjectName(QStringLiteral("trak"));
  trak->setToolTip(QStringLiteral("Trak"));
  addWidget(trak);
  QAction* back = addAction(QStringLiteral("<"));
  back->setObjectName(QStringLiteral("previous"));
  back->setToolTip(QStringLiteral("Previous"));
  QAction* forward = addAction(QStringLiteral(">"));
  forward->setObjectName(QStringLiteral("next"));
  forward->setToolTip(QStringLiteral("Next"));
  connect(back, &QAction::triggered, this, &velk::previous);
  connect(forward, &QAction::triggered, this, &velk::next);
  connect(trak, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { choose(i + 1); });

  // The commands the main toolbar and the menu press.
  auto command = [this](const char* name, void (velk::*f)()) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, f);
  };
  command("refresh_exp", &velk::refresh_exp);
  command("wrd_posit", &velk::wrd_posit);

  timer = new QTimer(this);
  timer->setInterval(10);
  connect(timer, &QTimer::timeout, this, &velk::tick);
}

bool velk::english() const {
  return posit_english(app_.state().spr.spr_dun);
}

void velk::add_line(const QString& t, const QString& text) {
  mas_txt_rupor.push_back({t.toStdString(), text.toStdString()});
}

void velk::refresh_exp() {
  ++rebuilds;
  mas_txt_rupor.clear();
  if (app_.slot("paysout")) {
    call_window(app_, "paysout", "recalc", {QStringLiteral("RUPOR")});
  } else {
    refresh_oper();
  }
  if (mas_txt_rupor.empty()) mas_txt_rupor.push_back({});
  row_shown = 0;
  offset = 0;
  trak->clear();
  for (const rupor_line& l : mas_txt_rupor) trak->addItem(q(l.title));
  if (mas_txt_rupor.front().title.empty()) {
    title->clear();
    rupor1->Text1->clear();
    timer->stop();
  } else if (!timer->isActive()) {
    timer->start();
  }
}

void velk::refresh_oper(const QString& what_do) {
  const bool was_running = timer->isActive();
  timer->stop();
  run& r = app_.state();
  if (what_do == QLatin1String("WORD")) {
    const std::shared_ptr<word_basic> w = word_basic_instance();
    const posit_fleet fleet = posit_walk(r, true, false);
    bool first = true;
    for (const posit_vessel& v : fleet.vessels) {
      for (const std::string& cell : posit_cells(v)) {
        if (!first && w) w->NextCell();
        first = false;
        if (w && !cell.empty()) w->Insert(xb::utf8_to_cp1252(cell));
      }
    }
  } else {
    const bool en = english();
    for (rupor_line& l : posit_rows(posit_walk(r, en, true), en)) {
      mas_txt_rupor.push_back(std::move(l));
    }
    trak->clear();
    for (const rupor_line& l : mas_txt_rupor) trak->addItem(q(l.title));
  }
  if (was_running) timer->start();
}

void velk::wrd_posit() {
  run& r = app_.state();
  const std::string tmpl = wp::template_file(r.dir_word, "POSITION.DOT");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(tmpl, ec)) {
    msg::current().stop("Can't Find " + tmpl, r.prg_name);
    return;
  }
  const std::shared_ptr<word_basic> w = word_basic_or_say(r.prg_name);
  if (!w) return;
  if (!w->FileNew(tmpl)) {
    msg::current().stop("Can't Find " + tmpl, r.prg_name);
    return;
  }
  if (w->EditBookmark("tab_root")) {
    refresh_oper(QStringLiteral("WORD"));
  } else {
    msg::current().stop("Bookmark \"tab_root\" Not Found In Template " + tmpl + " ...", r.prg_name);
  }
  w->AppShow();
}

void velk::tick() {
  --offset;
  if (row_shown == 0 || offset + rupor1->Text1->width() < 0) {
    ++row_shown;
    if (row_shown > static_cast<int>(mas_txt_rupor.size())) {
      refresh_exp();
      if (!timer->isActive()) return;
      row_shown = 1;
    }
    show_row();
  }
  rupor1->Text1->move(offset, 0);
}

void velk::show_row() {
  const rupor_line& l = mas_txt_rupor[static_cast<size_t>(row_shown - 1)];
  const QFontMetrics fm(rupor1->Text1->font());
  rupor1->Text1->setText(q(l.text));
  rupor1->Text1->resize(fm.horizontalAdvance(q(l.text)) + 50, rupor1->height());
  title->setText(q(l.title));
  title->setFixedWidth(QFontMetrics(title->font()).horizontalAdvance(q(l.title)) + 10);
  place();
  offset = 1;
}

void velk::place() {
  // The moving text's viewport takes what the title and the buttons leave.
  int others = 0;
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (w != rupor1 && w->isVisible()) others += w->width();
  }
  rupor1->setFixedWidth(std::max(50, width() - others - 20));
}

void velk::resizeEvent(QResizeEvent* e) {
  QToolBar::resizeEvent(e);
  if (row_shown > 0) place();
}

void velk::choose(int row) {
  const int n = static_cast<int>(mas_txt_rupor.size());
  if (row < 1 || row > n) return;
  row_shown = row == 1 ? n : row - 1;
  offset = finished;
}

void velk::previous() {
  const int n = static_cast<int>(mas_txt_rupor.size());
  choose(row_shown <= 1 ? n : row_shown - 1);
}

void velk::next() {
  // The row after the one shown; past the last, row 1 after a rebuild.
  offset = finished;
}

namespace {

const bool registered = [] {
  register_window(
      "velk",
      window_kind{[](keltrav& a, const std::string&) -> QWidget* { return new velk(a); }, false});
  return true;
}();

}  // namespace

}  // namespace kelt
