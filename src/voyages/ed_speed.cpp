#include "voyages/ed_speed.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "common/time_helpers.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "reference/disp12.h"
#include "ui/txt.h"
#include "voyages/key_list.h"
#include "voyages/passage_calc.h"
#include "voyages/voyage_link.h"

namespace kelt {

namespace {

QLabel* label(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}

// The row of a code in a point list: the later entry when it occurs twice; -1 when none.
int row_of(const std::vector<ed_speed::point>& points, std::string_view code) {
  int found = -1;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!xb::is_blank(code) && points[i].code == xb::trim_right(code)) {
      found = static_cast<int>(i);
    }
  }
  return found;
}

}  // namespace

ed_speed::ed_speed(keltrav& app, const std::string& mode, const std::string& key, int position,
                   const std::string& kind, const std::string& parent, const QString& bunktyp1,
                   const QString& bunktyp2)
    : mile_editor(app) {
  if (!open_mile(mode, key, position, kind, parent)) return;
  QWidget* b = body();
  from_list = new QListWidget(b);
  to_list = new QListWidget(b);
  depart = shown_field("m_depart", "");
  arriv = shown_field("m_arriv", "");
  elapsed = shown_value("999.999");
  miles = number_field("m_miles", "99999", "LOG Dist, miles");
  miles_t = number_field("m_miles_t", "99999", "REF Distance, miles");
  make_time_fields();
  const std::string type1 = bunktyp1.toStdString(), type2 = bunktyp2.toStdString();
  bun1 = number_field("m_bun_1", "999.999", "TOTAL " + type1 + ", mt");
  bun2 = number_field("m_bun_2", "999.999", "TOTAL " + type2 + ", mt");
  shelt_bun1 = shown_value("999.999");
  shelt_bun2 = shown_value("999.999");
  sea_bun1 = shown_value("999.999");
  sea_bun2 = shown_value("999.999");
  cons1 = shown_field("m_cons1", "999.999");
  cons2 = shown_field("m_cons2", "999.999");
  check_at_save("m_cons1", "Consumption " + type1 + ", mt/day");
  check_at_save("m_cons2", "Consumption " + type2 + ", mt/day");
  consp1 = shown_field("m_consp1", "999.999");
  consp2 = shown_field("m_consp2", "999.999");
  note_field();

  auto* points = new QGridLayout;
  points->addWidget(label(QStringLiteral("From"), b), 0, 0);
  points->addWidget(label(QStringLiteral("To"), b), 0, 1);
  points->addWidget(from_list, 1, 0);
  points->addWidget(to_list, 1, 1);
  points->addWidget(depart, 2, 0);
  points->addWidget(arriv, 2, 1);
  auto* ds = new QHBoxLayout;
  ds->addWidget(elapsed);
  ds->addWidget(label(QStringLiteral("ds"), b));
  points->addLayout(ds, 2, 2);
  form()->addRow(points);

  auto* dist = new QFormLayout;
  dist->addRow(QStringLiteral("LOG Dist, miles"), miles);
  dist->addRow(QStringLiteral("REF Distance, miles"), miles_t);
  form()->addRow(dist);

  form()->addRow(time_grid(QStringLiteral("Days")));

  auto* bunker = new QGridLayout;
  bunker->addWidget(label(bunktyp1, b), 0, 1);
  bunker->addWidget(label(bunktyp2, b), 0, 2);
  const char* rows[] = {"TOTAL", "SHELTERING", "SEA", "Consumption", "Consumption"};
  const char* units[] = {"mt", "mt", "mt", "mt/day", "mt/day"};
  txt* cells[][2] = {{bun1, bun2},
                     {shelt_bun1, shelt_bun2},
                     {sea_bun1, sea_bun2},
                     {cons1, cons2},
                     {consp1, consp2}};
  for (int i = 0; i < 5; ++i) {
    bunker->addWidget(label(QString::fromLatin1(rows[i]), b), i + 1, 0);
    bunker->addWidget(cells[i][0], i + 1, 1);
    bunker->addWidget(cells[i][1], i + 1, 2);
    bunker->addWidget(label(QString::fromLatin1(units[i]), b), i + 1, 3);
  }
  bunker->addWidget(label(QStringLiteral("at sea"), b), 4, 4);
  bunker->addWidget(label(QStringLiteral("in port"), b), 5, 4);
  form()->addRow(bunker);
  form()->addRow(QStringLiteral("Note"), note);

  build_points();
  take_port_rating();
  connect(from_list, &QListWidget::currentRowChanged, this, [this](int row) { pick_from(row); });
  connect(to_list, &QListWidget::currentRowChanged, this, [this](int row) { pick_to(row, false); });
  connect(to_list, &QListWidget::itemDoubleClicked, this,
          [this] { pick_to(to_list->currentRow(), true); });
  show_values();
  init_form();
  ready_ = true;
}

std::string ed_speed::run(keltrav& app, const std::string& mode, const std::string& key,
                          int position, const std::string& kind, const std::string& parent,
                          const QString& bunktyp1, const QString& bunktyp2) {
  ed_speed e(app, mode, key, position, kind, parent, bunktyp1, bunktyp2);
  if (!e.ready()) return {};
  return e.exec_result();
}

void ed_speed::build_points() {
  kelt::run& r = state();
  from_points_.clear();
  to_points_.clear();
  xb::table* v = find_current_voyage(app());
  const std::string voyage = v ? std::string(v->text("kod_voy")) : std::string();
  try {
    own_open ports(r, "PORTS");
    own_open calls(r, "ACT_VOY");
    if (ports.is_open()) ports.table().set_order("PORTS");
    xb::table* port_table = ports.is_open() ? &ports.table() : nullptr;
    auto call_point = [&](xb::table& c, const char* when) {
      return point{list_text(port_name(port_table, c.text("kod_port"))),
                   std::string(xb::trim_right(c.text("kod_port"))), c.dtm(when)};
    };
    // The last call of the vessel's previous voyage in the year, when there is one.
    std::optional<point> last_call;
    if (v && calls.is_open() && !xb::is_blank(v->text("lnum_voy"))) {
      own_open voyages(r, "VOYAGE");
      if (voyages.is_open()) {
        xb::table& p = voyages.table();
        p.set_order("VESSEL");
        const std::string wanted =
            std::string(v->text("vessel")) + std::string(v->text("lnum_voy"));
        if (p.seek(xb::value(wanted)) && p.current_key() == wanted) {
          const std::string previous(p.text("kod_voy"));
          xb::table& c = calls.table();
          c.set_order("ACT_VOY");
          for (c.seek(xb::value(previous)); !c.eof() && c.text("kod_voy") == previous; c.skip()) {
            last_call = call_point(c, "depart");
          }
        }
      }
    }
    if (last_call) {
      from_points_.push_back(*last_call);
    } else {
      from_points_.push_back({QString::fromLatin1(commenced_name.data(), commenced_name.size()),
                              std::string(commenced_code),
                              v ? v->dtm("commen_day") : xb::datetime()});
    }
    if (v && calls.is_open()) {
      xb::table& c = calls.table();
      c.set_order("ACT_VOY");
      for (c.seek(xb::value(voyage)); !c.eof() && c.text("kod_voy") == voyage; c.skip()) {
        from_points_.push_back(call_point(c, "depart"));
        to_points_.push_back(call_point(c, "arriv"));
      }
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  to_points_.push_back(
      {QString::fromLatin1(next_name.data(), next_name.size()), std::string(next_code), {}});

  filling_ = true;
  from_list->clear();
  to_list->clear();
  for (const point& p : from_points_) from_list->addItem(p.name);
  for (const point& p : to_points_) to_list->addItem(p.name);
  // The stored times stay until the user picks.
  from_list->setCurrentRow(row_of(from_points_, rec()["port_from"].as_text()));
  to_list->setCurrentRow(row_of(to_points_, rec()["port_to"].as_text()));
  filling_ = false;
}

void ed_speed::take_port_rating() {
  xb::table* v = find_current_voyage(app());
  if (!v) return;
  kelt::run& r = state();
  try {
    own_open ships(r, "VESSEL");
    if (!ships.is_open()) return;
    xb::table& s = ships.table();
    s.set_order("SHIPFILE");
    const std::string vessel(xb::trim_right(v->text("vessel")));
    if (xb::is_blank(vessel) || !s.seek(xb::value(vessel)) ||
        xb::trim_right(s.text("shipname")) != vessel) {
      return;
    }
    rec()["m_consp1"] = xb::value(s.num("conprt1"));
    rec()["m_consp2"] = xb::value(s.num("conprt2"));
    consp1->refresh();
    consp2->refresh();
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
}

void ed_speed::pick_from(int row) {
  if (filling_ || row < 0 || row >= static_cast<int>(from_points_.size())) return;
  const point& p = from_points_[static_cast<size_t>(row)];
  rec()["port_from"] = xb::value(p.code);
  rec()["m_depart"] = xb::value(p.at);
  depart->refresh();
  waschanged = true;
  propose_distance();
}

void ed_speed::pick_to(int row, bool by_double_click) {
  if (filling_ || row < 0 || row >= static_cast<int>(to_points_.size())) return;
  const point& p = to_points_[static_cast<size_t>(row)];
  if (!by_double_click) rec()["port_to"] = xb::value(p.code);
  rec()["m_arriv"] = xb::value(p.at);
  arriv->refresh();
  waschanged = true;
  if (!by_double_click) propose_distance();
}

void ed_speed::propose_distance() {
  const std::string from(xb::trim_right(rec()["port_from"].as_text()));
  const std::string to(xb::trim_right(rec()["port_to"].as_text()));
  if (rec()["m_miles_t"].as_number() != 0 || from.empty() || to.empty()) return;
  double d = 0;
  // The pseudo-ports stand for no port of the table.
  if (from != to && from != commenced_code && from != next_code && to != commenced_code &&
      to != next_code) {
    d = disp12(state(), from, to);
  }
  rec()["m_miles_t"] = xb::value(d);
  miles_t->refresh();
}

void ed_speed::show_values() {
  const mile_figures f = figures_of(rec());
  const passage_shown s = passage_values(f);
  show_time_values();
  const xb::value& a = rec()["m_depart"];
  const xb::value& b = rec()["m_arriv"];
  const bool both = a.kind() == xb::vkind::datetime && b.kind() == xb::vkind::datetime &&
                    !a.as_datetime().empty() && !b.as_datetime().empty();
  elapsed->set_value(xb::value(both ? minus_d(a.as_datetime(), b.as_datetime(), 3) : 0.0));
  shelt_bun1->set_value(xb::value(s.b1.shelter));
  shelt_bun2->set_value(xb::value(s.b2.shelter));
  sea_bun1->set_value(xb::value(s.b1.sea));
  sea_bun2->set_value(xb::value(s.b2.sea));
  // Without days at sea the consumption keeps what it was.
  if (s.b1.per_day) rec()["m_cons1"] = xb::value(*s.b1.per_day);
  if (s.b2.per_day) rec()["m_cons2"] = xb::value(*s.b2.per_day);
  cons1->refresh();
  cons2->refresh();
}

}  // namespace kelt
