#include "voyages/vosgren.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "app/keltrav.h"
#include "common/guarded.h"
#include "common/text_helpers.h"
#include "data/catalogue.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "ui/double_label.h"
#include "ui/txt.h"
#include "voyages/bunker_upgrade.h"
#include "voyages/key_list.h"
#include "voyages/listbunk.h"
#include "voyages/place_voyage_window.h"
#include "voyages/vosgren_calc.h"
#include "voyages/voyage_link.h"

namespace kelt {

namespace {

constexpr const char* delete_title = "Keltravenor ** Delete **";
// num_point holds 2 digits and a reorder parks each lot at 50 + its new place first.
constexpr int max_lots = 49;

QString num(double n, int w, int d) {
  return QString::fromStdString(wd(n, w, d));
}

std::string key_of(uint32_t recno) {
  return std::to_string(recno);
}
uint32_t recno_of(const std::string& key) {
  return key.empty() ? 0 : static_cast<uint32_t>(std::stoul(key));
}

txt* number_field(QWidget* parent, const char* name, const char* mask) {
  auto* f = new txt(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->set_value(xb::value(0.0));
  f->set_mask(mask);
  return f;
}

// The lots of the voyage and type in tag order: record numbers and num_point.
struct lot_ref {
  uint32_t recno;
  int num_point;
};
std::vector<lot_ref> lots_of(xb::table& t, const std::string& kod_voy, const std::string& typb) {
  std::vector<lot_ref> out;
  t.set_order("KOD_VOY");
  const std::string key = tag_key(t, {{"kod_voy", kod_voy}, {"typb", typb}});
  t.seek(xb::value(key));
  for (; !t.eof() && t.current_key().compare(0, key.size(), key) == 0; t.skip()) {
    out.push_back({t.recno(), static_cast<int>(t.num("num_point"))});
  }
  return out;
}

// Appends a lot of the voyage and type at a place, in one write.
bool append_lot(run& r, xb::table& t, const std::string& kod_voy, const std::string& typb,
                int num_point) {
  xb::record rec = t.blank_record();
  rec["kod_voy"] = xb::value(kod_voy);
  rec["typb"] = xb::value(typb);
  rec["num_point"] = xb::value(num_point);
  return add_rec(r, t, rec);
}

}  // namespace

// ---- panel

list_vosgren::list_vosgren(keltrav& app, vosgren& host, int bb_, QWidget* parent)
    : QWidget(parent),
      bb(bb_),
      mtypb(lot_type_code(bb_)),
      ListBunk(
          new key_list(app.state(),
                       {QString(), QStringLiteral("IFO"), QStringLiteral("Qtty"),
                        QStringLiteral("Price, ") + list_text(xb::trim(app.state().spr.spr_cur)),
                        QStringLiteral("BUNKERING Details")},
                       this)),
      TxtNote(new txt(this)),
      TxtQtty(number_field(this, "TxtQtty", "9999.999")),
      TxtPrice(number_field(this, "TxtPrice", "99999.99")),
      TxtB(new txtview(this)),
      TxtR(number_field(this, "TxtR", "9999.999")),
      ListCons(new key_list(
          app.state(),
          {QString(), QStringLiteral("Consumed"), QStringLiteral("Qtty"), QStringLiteral("Price")},
          this)),
      ListEnd(new key_list(
          app.state(),
          {QString(), QStringLiteral("IFO"), QStringLiteral("Qtty"), QStringLiteral("Price")},
          this)),
      Add(new QPushButton(QStringLiteral("+"), this)),
      pick(new QPushButton(QStringLiteral("R"), this)),
      Recalculate(new QPushButton(QStringLiteral("Recalculate"), this)),
      app_(app),
      host_(host) {
  setObjectName(QStringLiteral("list_vosgren%1").arg(bb));
  ListBunk->setObjectName(QStringLiteral("ListBunk"));
  ListCons->setObjectName(QStringLiteral("ListCons"));
  ListEnd->setObjectName(QStringLiteral("ListEnd"));
  TxtNote->setObjectName(QStringLiteral("TxtNote"));
  TxtNote->setMaxLength(30);
  TxtB->setObjectName(QStringLiteral("TxtB"));
  TxtB->set_value(xb::value(0.0));
  TxtB->set_mask("9999.999");
  Add->setObjectName(QStringLiteral("Add"));
  Add->setToolTip(QStringLiteral("ADD Line"));
  pick->setObjectName(QStringLiteral("pick"));
  pick->setToolTip(QStringLiteral("Call Bunkering List"));
  Recalculate->setObjectName(QStringLiteral("Recalculate"));
  Recalculate->setToolTip(QStringLiteral("Recalculate"));
  Recalculate->setEnabled(false);

  // The origin rides along hidden in every list.
  for (key_list* l : {ListBunk, ListCons, ListEnd}) {
    l->setColumnHidden(0, true);
    l->captions()[0]->hide();
  }
  ListBunk->setColumnWidth(1, 160);
  ListBunk->setColumnWidth(2, 70);
  ListBunk->setColumnWidth(3, 70);
  ListBunk->setColumnWidth(4, 0);
  ListBunk->set_reordering(true);
  for (key_list* l : {ListCons, ListEnd}) {
    l->setColumnWidth(1, 160);
    l->setColumnWidth(2, 90);
    l->setColumnWidth(3, 100);
  }

  auto* edit = new QGridLayout;
  edit->addWidget(TxtNote, 0, 0, 1, 3);
  edit->addWidget(TxtQtty, 1, 0);
  edit->addWidget(TxtPrice, 1, 1);
  edit->addWidget(Add, 0, 3);
  edit->addWidget(pick, 1, 3);
  auto* stock = new QHBoxLayout;
  stock->addWidget(new QLabel(QStringLiteral("Begin"), this));
  stock->addWidget(TxtB);
  stock->addWidget(new QLabel(QStringLiteral("mt"), this));
  stock->addWidget(new QLabel(QStringLiteral("Complete"), this));
  stock->addWidget(TxtR);
  stock->addWidget(new QLabel(QStringLiteral("mt"), this));
  stock->addWidget(Recalculate);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ListBunk->caption_strip());
  layout->addWidget(ListBunk, 2);
  layout->addLayout(edit);
  layout->addLayout(stock);
  layout->addWidget(ListCons->caption_strip());
  layout->addWidget(ListCons, 1);
  layout->addWidget(ListEnd->caption_strip());
  layout->addWidget(ListEnd, 1);

  connect(ListBunk, &QTreeWidget::currentItemChanged, this, [this] { load_selected(); });
  connect(ListBunk, &key_list::delete_pressed, this, [this] { delete_lot(); });
  connect(ListBunk, &key_list::reordered, this, [this] { reordered(); });
  connect(TxtNote, &QLineEdit::editingFinished, this, [this] { note_left(); });
  connect(TxtQtty, &QLineEdit::editingFinished, this, [this] { qtty_left(); });
  connect(TxtPrice, &QLineEdit::editingFinished, this, [this] { price_left(); });
  connect(TxtR, &QLineEdit::editingFinished, this, [this] { complete_left(); });
  connect(Add, &QPushButton::clicked, this, [this] { add_lot(); });
  connect(pick, &QPushButton::clicked, this, [this] { pick_purchase(); });
  connect(Recalculate, &QPushButton::clicked, this, [this] { recalculate(); });
}

void list_vosgren::set_bunk_name(const QString& name) {
  bunk_name_ = name;
  ListBunk->captions()[1]->set_text(name);
  ListEnd->captions()[1]->set_text(name);
}

void list_vosgren::refresh_list(bool not_clear) {
  run& r = app_.state();
  QTreeWidgetItem* was = ListBunk->currentItem();
  int selected = was ? ListBunk->indexOfTopLevelItem(was) + 1 : 0;
  // Refilled in place, the list stays scrolled where the user left it.
  const int scrolled = not_clear ? ListBunk->verticalScrollBar()->value() : 0;
  {
    const QSignalBlocker quiet(ListBunk);
    ListBunk->empty();
    const std::string kod_voy = current_voyage_key(app_);
    if (!xb::is_blank(kod_voy)) {
      guarded(r, [&] {
        own_open lots(r, "VOYBUNK");
        if (!lots.is_open()) return;
        xb::table& t = lots.table();
        std::vector<lot_ref> refs = lots_of(t, kod_voy, mtypb);
        if (refs.empty() && append_lot(r, t, kod_voy, mtypb, 1)) refs = lots_of(t, kod_voy, mtypb);
        int k = 0;
        for (const lot_ref& l : refs) {
          ++k;
          t.go(l.recno);
          ListBunk->add_row(
              {QString::fromStdString(t.text("bunkexp")), list_text(xb::trim_right(t.text("rem"))),
               num(t.num("qtty"), 8, 3), num(t.num("price"), 8, 2)},
              key_of(l.recno));
          if (l.num_point != k) {
            char text[40];
            std::snprintf(text, sizeof text, "NUM_POINT %3d->%3d", l.num_point, k);
            msg::current().wait(text, msg::wait_mode::timeout, 0.1);
            if (rec_lock(r, lots.alias())) {
              t.put("num_point", xb::value(k));
              t.unlock();
            }
          }
        }
      });
    }
    // The row selected before stays selected; past the end, or none, the first.
    if (selected < 1 || selected > ListBunk->listcount()) selected = 1;
    ListBunk->select_position(selected);
    if (not_clear) ListBunk->verticalScrollBar()->setValue(scrolled);
  }
  calc_sumqty();
  load_selected();
}

void list_vosgren::calc_sumqty() {
  double s = 0;
  for (int i = 0; i < ListBunk->topLevelItemCount(); ++i) {
    s += ListBunk->topLevelItem(i)->text(2).trimmed().toDouble();
  }
  s = xb::round_half_away(s, 3);
  const std::string field = "bq_bunk" + std::to_string(bb);
  if (xb::table* v = find_current_voyage(app_); v && v->num(field) != s) {
    write_current_voyage(app_, field.c_str(), xb::value(s));
  }
  show_begin_complete();
}

void list_vosgren::show_begin_complete() {
  xb::table* v = find_current_voyage(app_);
  const std::string n = std::to_string(bb);
  TxtB->set_value(xb::value(v ? v->num("bq_bunk" + n) : 0.0));
  TxtR->set_value(xb::value(v ? v->num("eq_bunk" + n) : 0.0));
  TxtR->waschanged = false;
}

void list_vosgren::vosgren_cons(const voyage_lots& lots) {
  const QString cur = list_text(xb::trim(app_.state().spr.spr_cur));
  const auto fill = [&](key_list* l, const bunk_lots& rows) {
    l->empty();
    for (const bunk_lot& b : rows) {
      if (b.typ != bb) continue;
      l->add_row({QString::fromStdString(b.kod), list_text(b.text), num(b.qty, 8, 3) + "mt",
                  num(b.price, 8, 2) + cur},
                 b.kod);
    }
  };
  fill(ListCons, lots.vosgren_cons);
  fill(ListEnd, lots.vosgren_end);
  Recalculate->setEnabled(false);
}

void list_vosgren::load_selected() {
  const QTreeWidgetItem* item = ListBunk->currentItem();
  TxtNote->set_value(
      xb::value(item ? xb::utf8_to_cp1252(item->text(1).toStdString()) : std::string()));
  TxtQtty->set_value(xb::value(item ? item->text(2).trimmed().toDouble() : 0.0));
  TxtPrice->set_value(xb::value(item ? item->text(3).trimmed().toDouble() : 0.0));
  for (txt* f : {TxtNote, TxtQtty, TxtPrice}) f->waschanged = false;
}

bool list_vosgren::write_selected(std::initializer_list<std::pair<const char*, xb::value>> fields) {
  run& r = app_.state();
  const uint32_t recno = recno_of(ListBunk->selected_key());
  const std::string kod_voy = current_voyage_key(app_);
  bool written = false, gone = false;
  guarded(r, [&] {
    own_open lots(r, "VOYBUNK");
    if (!lots.is_open() || recno == 0) return;
    xb::table& t = lots.table();
    if (recno > t.reccount()) {
      gone = true;
      return;
    }
    t.go(recno);
    if (t.deleted() || xb::is_blank(kod_voy) ||
        xb::trim_right(t.text("kod_voy")) != xb::trim_right(kod_voy) ||
        xb::trim(t.text("typb")) != mtypb) {
      gone = true;
      return;
    }
    if (!rec_lock(r, lots.alias())) return;
    for (const auto& [field, v] : fields) t.put(field, v);
    t.unlock();
    written = true;
  });
  if (gone) refresh_list(false);
  return written;
}

void list_vosgren::note_left() {
  if (!TxtNote->waschanged) return;
  TxtNote->waschanged = false;
  const xb::value v = TxtNote->value();
  if (write_selected({{"rem", v}})) {
    if (QTreeWidgetItem* item = ListBunk->currentItem()) item->setText(1, list_text(v.as_text()));
  }
}

void list_vosgren::qtty_left() {
  if (!TxtQtty->waschanged) return;
  TxtQtty->waschanged = false;
  const double q = TxtQtty->value().as_number();
  if (write_selected({{"qtty", xb::value(q)}})) {
    if (QTreeWidgetItem* item = ListBunk->currentItem()) item->setText(2, num(q, 8, 3));
    calc_sumqty();
    Recalculate->setEnabled(true);
  }
}

void list_vosgren::price_left() {
  if (!TxtPrice->waschanged) return;
  TxtPrice->waschanged = false;
  const double p = TxtPrice->value().as_number();
  if (write_selected({{"price", xb::value(p)}})) {
    if (QTreeWidgetItem* item = ListBunk->currentItem()) item->setText(3, num(p, 8, 2));
    Recalculate->setEnabled(true);
  }
}

void list_vosgren::complete_left() {
  if (!TxtR->waschanged) return;
  TxtR->waschanged = false;
  const std::string field = "eq_bunk" + std::to_string(bb);
  if (write_current_voyage(app_, field.c_str(), xb::value(TxtR->value().as_number()))) {
    Recalculate->setEnabled(true);
  }
}

void list_vosgren::add_lot() {
  run& r = app_.state();
  const std::string kod_voy = current_voyage_key(app_);
  if (xb::is_blank(kod_voy)) return;
  const int position = ListBunk->listcount() + 1;
  if (position > max_lots) {
    msg::current().stop("No More Than " + std::to_string(max_lots) + " Lots", r.prg_name);
    return;
  }
  std::optional<uint32_t> recno;
  guarded(r, [&] {
    own_open lots(r, "VOYBUNK");
    if (lots.is_open() && append_lot(r, lots.table(), kod_voy, mtypb, position)) {
      recno = lots.table().recno();
    }
  });
  if (!recno) return;
  {
    const QSignalBlocker quiet(ListBunk);
    ListBunk->add_row({QString(), QString(), num(0, 8, 3), num(0, 8, 2)}, key_of(*recno));
    ListBunk->select_position(position);
  }
  load_selected();
  TxtNote->setFocus(Qt::OtherFocusReason);
}

void list_vosgren::delete_lot() {
  run& r = app_.state();
  const QTreeWidgetItem* item = ListBunk->currentItem();
  if (!item) return;
  if (!msg::current().yes_no("Delete " + item->text(1).trimmed().toStdString() + " ?",
                             delete_title)) {
    return;
  }
  bool deleted = false;
  guarded(r, [&] {
    own_open lots(r, "VOYBUNK");
    if (!lots.is_open()) return;
    xb::table& t = lots.table();
    const uint32_t recno = recno_of(ListBunk->selected_key());
    if (recno == 0 || recno > t.reccount()) return;
    t.go(recno);
    // Only the lot the row was filled from, while it still is one of this list.
    if (t.deleted() ||
        xb::trim_right(t.text("kod_voy")) != xb::trim_right(current_voyage_key(app_)) ||
        xb::trim(t.text("typb")) != mtypb || !rec_lock(r, lots.alias())) {
      return;
    }
    t.remove();
    t.unlock();
    deleted = true;
  });
  if (deleted) d_rec(r, "VOYBUNK");
  refresh_list(false);
}

void list_vosgren::reordered() {
  run& r = app_.state();
  const std::string kod_voy = current_voyage_key(app_);
  guarded(r, [&] {
    own_open lots(r, "VOYBUNK");
    if (!lots.is_open()) return;
    xb::table& t = lots.table();
    int k = 0;
    for (int id : ListBunk->shown_ids()) {
      ++k;
      const uint32_t recno = recno_of(ListBunk->akodes(id));
      if (recno == 0 || recno > t.reccount()) continue;
      t.go(recno);
      if (t.deleted() || xb::trim_right(t.text("kod_voy")) != xb::trim_right(kod_voy) ||
          xb::trim(t.text("typb")) != mtypb || !rec_lock(r, lots.alias())) {
        continue;
      }
      t.put("num_point", xb::value(50 + k));
      t.unlock();
    }
  });
  refresh_list(false);
}

void list_vosgren::pick_purchase() {
  if (!ListBunk->currentItem()) return;
  const std::optional<lot_purchase> p = listbunk::call(app_, mtypb, bunk_name_, window());
  if (p) take_purchase(*p);
}

void list_vosgren::take_purchase(const lot_purchase& p) {
  const QTreeWidgetItem* item = ListBunk->currentItem();
  if (!item) return;
  const bool empty = xb::round_half_away(item->text(2).trimmed().toDouble(), 3) == 0;
  const std::string rem = p.text.substr(0, 30);
  bool written = false;
  if (empty) {
    written = write_selected({{"bunkexp", xb::value(p.p_kod)},
                              {"rem", xb::value(rem)},
                              {"price", xb::value(p.price)},
                              {"qtty", xb::value(p.qty)}});
  } else {
    written = write_selected(
        {{"bunkexp", xb::value(p.p_kod)}, {"rem", xb::value(rem)}, {"price", xb::value(p.price)}});
  }
  if (!written) return;
  refresh_list(true);
  Recalculate->setEnabled(true);
}

void list_vosgren::recalculate() {
  host_.calc_vosgren();
  vosgren_cons(host_.lots());
}

// ---- window

vosgren::vosgren(keltrav& app, QWidget* parent)
    : QDialog(parent, Qt::Window),
      list_vosgren1(new list_vosgren(app, *this, 1, this)),
      list_vosgren2(new list_vosgren(app, *this, 2, this)),
      app_(app) {
  setObjectName(QStringLiteral("vosgren"));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_vosgren1);
  layout->addWidget(list_vosgren2);
  setFixedSize(760, 520);
  place_voyage_window(app, *this);
  init();
}

vosgren::~vosgren() = default;

void vosgren::init() {
  run& r = app_.state();
  xb::table* v = find_current_voyage(app_);
  QString caption = QStringLiteral(" voy  Bunker Details");
  if (v) {
    caption = list_text(xb::trim_right(v->text("vessel"))) + " voy " +
              list_text(xb::trim(v->text("num_voy"))) + " Bunker Details";
    const std::string vessel(xb::trim_right(v->text("vessel")));
    guarded(r, [&] {
      own_open ships(r, "VESSEL");
      if (!ships.is_open() || vessel.empty()) return;
      xb::table& s = ships.table();
      s.set_order("SHIPFILE");
      if (s.seek(xb::value(vessel)) && xb::trim_right(s.text("shipname")) == vessel) {
        list_vosgren1->set_bunk_name(list_text(xb::trim_right(s.text("bunktyp1"))));
        list_vosgren2->set_bunk_name(list_text(xb::trim_right(s.text("bunktyp2"))));
      }
    });
  }
  setWindowTitle(caption);
  calc_vosgren();
  refresh_list(false);
  for (list_vosgren* p : {list_vosgren1, list_vosgren2}) {
    p->vosgren_cons(lots_);
    p->show_begin_complete();
  }
}

void vosgren::refresh_list(bool not_clear) {
  run& r = app_.state();
  guarded(r, [&] {
    // A file marked with a code page by another program would have its remarks translated.
    own_open lots(r, "VOYBUNK");
    if (lots.is_open() && lots.table().codepage() != 0) {
      const std::string file = lots.table().path();
      lots.close();
      cpzero(r, file, 0);
    }
  });
  guarded(r, [&] { upgrade_bunker_price(r); });
  list_vosgren1->refresh_list(not_clear);
  list_vosgren2->refresh_list(not_clear);
}

void vosgren::calc_vosgren() {
  run& r = app_.state();
  call_if_offered(app_, "operat", "calc_vosgren");
  lots_ = {};
  if (!find_current_voyage(app_)) return;
  guarded(r, [&] { lots_ = vosgren_calc(r, "VOYAGE"); });
}

namespace {
const bool registered = [] {
  register_voyage_window(
      "vosgren", [](keltrav& app) -> QWidget* { return new vosgren(app, app.main_window()); });
  return true;
}();
}  // namespace

}  // namespace kelt
