// The passages window with its two editors, over the stand-in voyage list: the passages and the
// reports of the selected one with their totals, the selection the reports follow, the two
// delete questions, reordering, and the editors' point lists, distance proposal, bunker split,
// report date and the values too wide for their fields.
// (The stand-in's Q_OBJECT is moc'ed through the include at the end.)
#include "voyages/perehody.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "data/print_bas.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "ui/print_com.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyage_fixture.h"
#include "voyages/bunker_upgrade.h"
#include "voyages/ed_spd.h"
#include "voyages/ed_speed.h"
#include "voyages/key_list.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using strings = std::vector<std::string>;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// The tables the window reads, made before it opens.
class passages_data : public voyage_test {
 protected:
  passages_data() {
    make("DISTPORT");
    make("MILE_VOY");
    {
      auto ships = xb::table::open(path_of("VESSEL"));
      ships->go_top();
      ships->put("conprt1", xb::value(2.5));
      ships->put("conprt2", xb::value(0.4));
    }
    add_rows(path_of("ACT_VOY"), {{{"kod_act", "A002"},
                                   {"kod_voy", "V001"},
                                   {"num_point", 2},
                                   {"kod_port", "P002"},
                                   {"arriv", at("05.03.2005 08:00")},
                                   {"depart", at("06.03.2005 10:00")}},
                                  {{"kod_act", "A001"},
                                   {"kod_voy", "V001"},
                                   {"num_point", 1},
                                   {"kod_port", "P001"},
                                   {"arriv", at("02.03.2005 06:00")},
                                   {"depart", at("03.03.2005 12:00")}}});
    add_rows(path_of("MILE_VOY"), {passage("M002", 2, "P001", "P002", 30, 0, 360, 30),
                                   passage("M001", 1, "Comm", "P001", 60, 12, 600, 50),
                                   passage("M003", 3, "P002", "Next", 0, 0, 0, 0),
                                   report("M012", "M001", 2, "02.03.2005", 1.1),
                                   report("M011", "M001", 1, "01.03.2005", 1.1),
                                   report("M021", "M002", 1, "04.03.2005", 24)});
  }

  static field_values passage(const char* key, int n, const char* from, const char* to, double h,
                              double hs, double miles, double bunker) {
    return {{"kod_voy", "V001"},
            {"num_point", n},
            {"m_kod", key},
            {"typ_line", "P"},
            {"mm_kod", "    "},
            {"port_from", from},
            {"port_to", to},
            {"m_hours", h},
            {"m_hours_st", hs},
            {"m_miles", miles},
            {"m_bun_1", bunker},
            {"m_consp1", 2.5},
            {"m_cons1", h > 0 ? (bunker - 2.5 * hs / 24) / (h / 24) : 0.0}};
  }
  static field_values report(const char* key, const char* parent, int n, const char* day,
                             double h) {
    return {{"kod_voy", "V001"}, {"num_point", n},
            {"m_kod", key},      {"typ_line", "D"},
            {"mm_kod", parent},  {"m_arriv", at((std::string(day) + " 00:00").c_str())},
            {"m_hours", h},      {"m_miles", 10 * h},
            {"m_bun_1", 80.0},   {"m_cons1", 20.0}};
  }
};

class perehody_test : public passages_data {
 protected:
  strings column(key_list* l, int c) const {
    strings out;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
      out.push_back(utf8(l->topLevelItem(i)->text(c)));
    }
    return out;
  }
  strings passages(int c = 1) const { return column(w.list_speed1->list, c); }
  strings days(int c = 0) const { return column(w.list_day1->list, c); }
  std::string day_caption() const {
    return utf8(w.list_day1->pageframe->tabText(mile_panel::page_list));
  }
  // An editor opened straight, shown and active, as the window opens it.
  template <class Editor>
  std::unique_ptr<Editor> open_editor(const char* mode, const char* key, int position,
                                      const char* kind, const char* parent) {
    auto e = std::make_unique<Editor>(app, mode, key, position, kind, parent,
                                      QStringLiteral("IFO180"), QStringLiteral("MGO"));
    EXPECT_TRUE(e->ready());
    show_active(*e);
    return e;
  }
  // num_point by key, in record order.
  strings positions() {
    strings out;
    for (const strings& row : rows_of("MILE_VOY", {"m_kod", "num_point"})) {
      out.push_back(row[0] + ":" + std::string(xb::trim(row[1])));
    }
    return out;
  }

  perehody w{app};
};

TEST_F(perehody_test, lists_the_passages_and_the_reports_of_the_selected_one) {
  w.init_route();
  EXPECT_EQ(utf8(w.windowTitle()), "m/v ANNA");
  EXPECT_EQ(utf8(w.bunktyp1()), "IFO180");
  EXPECT_EQ(utf8(w.num_voy->text().trimmed()), "7");
  EXPECT_THAT(passages(),
              ElementsAre("Voy Commenced-ROTTERDAM", "ROTTERDAM-ANTWERP", "ANTWERP-Next Voyage"));
  EXPECT_THAT(passages(2), ElementsAre("  2.50", "  1.25", "  0.00"));
  EXPECT_THAT(passages(3), ElementsAre("  0.50", "  0.00", "  0.00"));
  EXPECT_THAT(passages(5), ElementsAre(" 10.00", " 12.00", " 0.00")) << "no hours, speed 0";
  EXPECT_THAT(passages(6), ElementsAre("19.500/", "24.000/", "/"));
  // Totals: rounded days added, 960 miles over 90 h, consumption weighted by hours at sea.
  EXPECT_EQ(utf8(w.list_speed1->days->text().trimmed()), "3.75");
  EXPECT_EQ(utf8(w.list_speed1->speed->text().trimmed()), "10.67");
  EXPECT_EQ(utf8(w.list_speed1->cons->text()), "21.000/");

  // The first passage is selected and its reports shown, totalled on their summed hours.
  EXPECT_EQ(utf8(w.mmm_kod()), "M001");
  EXPECT_EQ(day_caption(), "Voy Commenced-Rotterdam");
  EXPECT_THAT(days(), ElementsAre("01.03.2005", "02.03.2005"));
  EXPECT_THAT(days(1), ElementsAre("  1.10", "  1.10"));
  EXPECT_EQ(utf8(w.list_day1->days->text().trimmed()), "0.09");
  EXPECT_EQ(utf8(w.list_day1->cons->text()), "20.000/");

  // Moving in the passage list takes the reports along.
  w.list_speed1->list->select_position(2);
  EXPECT_EQ(utf8(w.mmm_kod()), "M002");
  EXPECT_EQ(day_caption(), "Rotterdam-Antwerp");
  EXPECT_THAT(days(), ElementsAre("04.03.2005"));
  w.list_speed1->list->select_position(3);
  EXPECT_EQ(day_caption(), "Antwerp-Next Voyage");
  EXPECT_TRUE(days().empty());
  EXPECT_EQ(utf8(w.list_day1->cons->text()), "/");
}

TEST_F(perehody_test, without_passages_the_reports_are_empty_and_take_nothing_new) {
  voyages->make_current("V002");
  w.init_route();
  EXPECT_TRUE(passages().empty());
  EXPECT_EQ(utf8(w.mmm_kod()), "");
  EXPECT_EQ(day_caption(), "List");
  EXPECT_TRUE(days().empty());
  modal_watch watch([](QWidget*) { FAIL() << "no editor opens"; });
  w.list_day1->pageframe->setCurrentIndex(mile_panel::page_add);
  w.list_day1->pageframe->setCurrentIndex(mile_panel::page_edit);
  w.list_speed1->pageframe->setCurrentIndex(mile_panel::page_edit);
  EXPECT_EQ(w.list_day1->pageframe->currentIndex(), mile_panel::page_list);
  EXPECT_EQ(w.list_speed1->pageframe->currentIndex(), mile_panel::page_list);
}

TEST_F(perehody_test, deleting_a_passage_asks_twice_and_takes_its_reports) {
  w.init_route();
  const msg::box first{"Keltravenor ** Delete **", "Delete Voy Commenced-Rotterdam ?",
                       msg::icon::question, msg::buttons::yes_no, msg::answer::yes};
  const msg::box second{"Keltravenor ** Delete **",
                        "All Days in Voy Commenced-Rotterdam Will be Deleted... Are You Sure?",
                        msg::icon::question, msg::buttons::yes_no, msg::answer::yes};
  // No at either question deletes nothing.
  m.answers = {msg::answer::no, msg::answer::yes, msg::answer::no};
  QTest::keyClick(w.list_speed1->list, Qt::Key_Delete);
  QTest::keyClick(w.list_speed1->list, Qt::Key_Delete);
  EXPECT_THAT(m.boxes, ElementsAre(first, first, second));
  EXPECT_EQ(positions().size(), 6u);

  m.answers = {msg::answer::yes, msg::answer::yes};
  QTest::keyClick(w.list_speed1->list, Qt::Key_Delete);
  EXPECT_THAT(positions(), ElementsAre("M002:2", "M003:3", "M021:1")) << "M012 and M011 went too";
  EXPECT_THAT(passages(), ElementsAre("ROTTERDAM-ANTWERP", "ANTWERP-Next Voyage"));
  EXPECT_EQ(utf8(w.mmm_kod()), "M002") << "the reports follow the new first passage";

  // The second question is asked for a passage without reports too.
  w.list_speed1->list->select_position(2);
  m.answers = {msg::answer::yes, msg::answer::yes};
  QTest::keyClick(w.list_speed1->list, Qt::Key_Delete);
  EXPECT_EQ(m.last().text, "All Days in Antwerp-Next Voyage Will be Deleted... Are You Sure?");
  EXPECT_THAT(passages(), ElementsAre("ROTTERDAM-ANTWERP"));
}

TEST_F(perehody_test, deleting_a_report_asks_once) {
  w.init_route();
  w.list_day1->list->select_position(2);
  m.answers = {msg::answer::yes};
  QTest::keyClick(w.list_day1->list, Qt::Key_Delete);
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor ** Delete **", "Delete 02.03.2005 ?",
                                msg::icon::question, msg::buttons::yes_no, msg::answer::yes}));
  EXPECT_THAT(days(), ElementsAre("01.03.2005"));
  EXPECT_EQ(positions().size(), 5u);
  EXPECT_EQ(utf8(w.mmm_kod()), "M001");
}

TEST_F(perehody_test, a_drag_renumbers_the_list_and_switches_reordering_off) {
  w.init_route();
  w.list_speed1->N->click();
  ASSERT_TRUE(w.list_speed1->list->reordering());
  w.list_speed1->list->move_row(3, 1);
  EXPECT_THAT(passages(),
              ElementsAre("ANTWERP-Next Voyage", "Voy Commenced-ROTTERDAM", "ROTTERDAM-ANTWERP"));
  EXPECT_FALSE(w.list_speed1->N->isChecked());
  EXPECT_FALSE(w.list_speed1->list->reordering());
  EXPECT_EQ(utf8(w.mmm_kod()), "M003") << "the moved passage stays selected";
  EXPECT_TRUE(days().empty());

  w.list_speed1->list->select_position(2);
  w.list_day1->N->click();
  w.list_day1->list->move_row(2, 1);
  EXPECT_THAT(days(), ElementsAre("02.03.2005", "01.03.2005"));
  EXPECT_THAT(positions(), ElementsAre("M002:3", "M001:2", "M003:1", "M012:1", "M011:2", "M021:1"));
}

TEST_F(perehody_test, adding_selects_the_new_passage_and_its_reports_go_under_it) {
  w.init_route();
  modal_watch watch([&](QWidget* mw) {
    if (auto* e = qobject_cast<ed_speed*>(mw)) {
      EXPECT_EQ(utf8(e->windowTitle()), " << ADD >>");
      e->from_list->setCurrentRow(2);  // Antwerp's departure
      e->Yes_no1->save_button()->click();
    } else if (auto* d = qobject_cast<ed_spd*>(mw)) {
      type(d->date, "07.03.2005");
      d->Yes_no1->save_button()->click();
    }
  });
  w.list_speed1->pageframe->setCurrentIndex(mile_panel::page_add);
  ASSERT_EQ(passages().size(), 4u);
  EXPECT_EQ(passages()[3], "ANTWERP-");
  EXPECT_EQ(w.list_speed1->list->listindex(), 4);
  EXPECT_TRUE(days().empty());
  const std::string added = utf8(w.mmm_kod());
  w.list_day1->pageframe->setCurrentIndex(mile_panel::page_add);
  EXPECT_THAT(days(), ElementsAre("07.03.2005"));
  const auto rows = rows_of("MILE_VOY", {"m_kod", "typ_line", "mm_kod", "num_point", "m_arriv"});
  EXPECT_EQ(rows[6][1], "P");
  EXPECT_EQ(rows[6][0], added);
  EXPECT_EQ(rows[6][3], "  4");
  EXPECT_EQ(rows[7], (strings{rows[7][0], "D", added, "  1", "07.03.2005 00:00"}));
}

TEST_F(perehody_test, editing_keeps_the_passage_selected_and_its_reports_shown) {
  w.init_route();
  w.list_speed1->list->select_position(2);
  std::string caption;
  modal_watch watch([&](QWidget* mw) {
    if (auto* e = qobject_cast<ed_speed*>(mw)) {
      caption = utf8(e->windowTitle());
      type(e->hours, "36");
      e->Yes_no1->save_button()->click();
    } else if (auto* d = qobject_cast<ed_spd*>(mw)) {
      caption = utf8(d->windowTitle());
      type(d->miles, "250");
      d->Yes_no1->save_button()->click();
    }
  });
  w.list_speed1->pageframe->setCurrentIndex(mile_panel::page_edit);
  EXPECT_EQ(caption, " << EDIT >>");
  EXPECT_EQ(w.list_speed1->pageframe->currentIndex(), mile_panel::page_list);
  EXPECT_EQ(w.list_speed1->list->listindex(), 2);
  EXPECT_EQ(utf8(w.mmm_kod()), "M002");
  EXPECT_THAT(passages(2), ElementsAre("  2.50", "  1.50", "  0.00"));
  EXPECT_THAT(days(), ElementsAre("04.03.2005"));
  // A double click on a report edits it.
  caption.clear();
  QTreeWidgetItem* item = w.list_day1->list->topLevelItem(0);
  emit w.list_day1->list->itemDoubleClicked(item, 0);
  EXPECT_EQ(caption, " << EDIT >>");
  EXPECT_THAT(days(3), ElementsAre("   250"));
}

TEST_F(perehody_test, it_loads_as_it_opens_and_widens_the_bunker_on_board_once) {
  EXPECT_EQ(utf8(w.windowTitle()), "m/v ANNA");
  EXPECT_EQ(passages().size(), 3u);
  EXPECT_EQ(utf8(w.mmm_kod()), "M001");
  w.init_route();
  w.list_speed1->list->select_position(2);
  strings waits;
  for (const auto& wait : m.waits) waits.push_back(wait.text);
  EXPECT_THAT(waits, ElementsAre("UPGRADE BUNKER ON BOARD"));
  auto t = xb::table::open(path_of("MILE_VOY"));
  EXPECT_EQ(t->fields()[static_cast<size_t>(t->fields().find("m_bun_2"))].width, 7);
}

TEST_F(perehody_test, rows_another_user_deleted_are_passed_over) {
  {
    auto t = xb::table::open(path_of("MILE_VOY"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (xb::trim_right(t->text("m_kod")) == "M002" ||
          xb::trim_right(t->text("m_kod")) == "M011") {
        t->remove();
      }
    }
  }
  // The lists still show the rows as they were read.
  w.list_speed1->N->click();
  w.list_speed1->list->move_row(3, 1);
  EXPECT_THAT(passages(), ElementsAre("ANTWERP-Next Voyage", "Voy Commenced-ROTTERDAM"));
  m.answers = {msg::answer::yes, msg::answer::yes};
  QTest::keyClick(w.list_speed1->list, Qt::Key_Delete);
  EXPECT_THAT(passages(), ElementsAre("Voy Commenced-ROTTERDAM"));
  EXPECT_THAT(days(), ElementsAre("02.03.2005"));
  EXPECT_EQ(m.count(), 2u) << "no message but the questions";
}

TEST_F(perehody_test, preview_prints_the_bunker_report_of_the_voyage) {
  std::vector<std::string> pages;
  w.print->output.preview = [&](const report::document& d, QWidget*) {
    const std::string pdf = dir("TMP") + "/bunker.pdf";
    report::write_pdf(d, pdf);
    pages = kelt_test::pdf_pages(pdf);
  };
  w.print->preview_button()->click();
  ASSERT_EQ(pages.size(), 1u);
  for (const char* text : {"Voy Commenced", "Rotterdam", "Antwerp", "Next Voyage", "01.03.2005",
                           "04.03.2005", "Total"}) {
    EXPECT_NE(pages[0].find(text), std::string::npos) << text << " in\n" << pages[0];
  }
  // A second run starts from an empty print list.
  w.print->preview_button()->click();
  ASSERT_EQ(pages.size(), 1u);
  const size_t first = pages[0].find("Voy Commenced");
  EXPECT_EQ(pages[0].find("Voy Commenced", first + 1), std::string::npos);
}

TEST_F(perehody_test, the_report_rows_go_to_the_print_list) {
  w.print_list().zap_print_rp();
  w.calc_speed();
  std::vector<std::string> ids;
  xb::table& t = *w.print_list().table();
  for (t.go_top(); !t.eof(); t.skip()) ids.push_back(std::string(xb::trim_right(t.text("id"))));
  EXPECT_THAT(ids, ElementsAre("SP_DET", "SPD_ZAG", "SPD_DET", "SPD_DET", "SPD_TOT", "SP_DET",
                               "SPD_ZAG", "SPD_DET", "SPD_TOT", "SP_DET", "SP_TOT"));
}

// ---- the passage editor

class ed_speed_test : public perehody_test {
 protected:
  std::unique_ptr<ed_speed> open(const char* mode, const char* key = "") {
    return open_editor<ed_speed>(mode, key, 4, "P", "    ");
  }
  static strings names(const std::vector<ed_speed::point>& points) {
    strings out;
    for (const auto& p : points) {
      out.push_back(utf8(p.name) + " " + p.code + " " + (p.at.empty() ? "-" : p.at.text()));
    }
    return out;
  }
  static std::string shown(txt* f) { return utf8(f->text().trimmed()); }
  // The vessel's voyages 6 (two calls, out of order) and 5 (none), and another vessel's 6.
  void previous_voyages() {
    add_rows(path_of("VOYAGE"), {{{"kod_voy", "V000"}, {"vessel", "ANNA"}, {"num_voy", "  6"}},
                                 {{"kod_voy", "V008"}, {"vessel", "ANNA"}, {"num_voy", "  5"}},
                                 {{"kod_voy", "V009"}, {"vessel", "BERTA"}, {"num_voy", "  4"}}});
    add_rows(path_of("ACT_VOY"),
             {{{"kod_act", "A009"},
               {"kod_voy", "V000"},
               {"num_point", 2},
               {"kod_port", "P003"},
               {"depart", at("22.02.2005 18:00")}},
              {{"kod_act", "A008"},
               {"kod_voy", "V000"},
               {"num_point", 1},
               {"kod_port", "P002"},
               {"depart", at("18.02.2005 09:00")}},
              {{"kod_act", "A007"}, {"kod_voy", "V009"}, {"num_point", 1}, {"kod_port", "P001"}}});
  }
  void set_previous(const char* lnum) {
    xb::table& v = r.areas.get("VOYAGE");
    ASSERT_TRUE(v.seek(xb::value("V001")));
    v.put("lnum_voy", xb::value(lnum));
  }
};

TEST_F(ed_speed_test, the_point_lists_start_at_the_previous_voyage_or_the_commencement) {
  struct row {
    const char* what;
    const char* lnum;
    const char* first;
  };
  const row cases[] = {
      {"no previous voyage", "   ", "Voy Commenced Comm 01.03.2005 00:00"},
      {"a previous voyage without calls", "  5", "Voy Commenced Comm 01.03.2005 00:00"},
      {"its last call", "  6", "HAMBURG P003 22.02.2005 18:00"},
      {"a number only another vessel has", "  4", "Voy Commenced Comm 01.03.2005 00:00"},
  };
  previous_voyages();
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    set_previous(c.lnum);
    auto e = open("ADD");
    EXPECT_THAT(names(e->from_points()), ElementsAre(c.first, "ROTTERDAM P001 03.03.2005 12:00",
                                                     "ANTWERP P002 06.03.2005 10:00"));
    EXPECT_THAT(names(e->to_points()),
                ElementsAre("ROTTERDAM P001 02.03.2005 06:00", "ANTWERP P002 05.03.2005 08:00",
                            "Next Voyage Next -"));
    e->reject();
  }
}

TEST_F(ed_speed_test, editing_selects_the_stored_points_and_keeps_their_times) {
  {
    auto t = xb::table::open(path_of("MILE_VOY"));
    t->go_top();  // M002, ROTTERDAM to ANTWERP
    t->put("m_depart", xb::value(at("03.03.2005 13:30")));
    t->put("m_arriv", xb::value(at("05.03.2005 08:00")));
  }
  auto next = open("EDIT", "M003");
  EXPECT_EQ(next->to_list->currentRow(), 2);
  EXPECT_EQ(shown(next->elapsed), "0.000") << "a passage to the next voyage has no arrival";
  next->reject();
  auto e = open("EDIT", "M002");
  EXPECT_EQ(shown(e->elapsed), "1.771");
  EXPECT_EQ(utf8(e->windowTitle()), " << EDIT >>");
  EXPECT_EQ(e->from_list->currentRow(), 1);
  EXPECT_EQ(e->to_list->currentRow(), 1);
  EXPECT_EQ(shown(e->depart), "03.03.2005 13:30") << "not the call's departure until picked";
  e->from_list->setCurrentRow(0);
  e->from_list->setCurrentRow(1);
  EXPECT_EQ(shown(e->depart), "03.03.2005 12:00");
  e->to_list->setCurrentRow(2);
  EXPECT_TRUE(e->rec()["m_arriv"].as_datetime().empty()) << "the next voyage has no arrival";
  m.answers = {msg::answer::no};
  e->reject();
  EXPECT_EQ(m.last().text, "Do You Want To Save Edition?") << "a pick is a change";
}

TEST_F(ed_speed_test, the_bunker_splits_into_sheltering_and_sea_consumption) {
  auto e = open("ADD");
  EXPECT_EQ(shown(e->consp1), "2.500") << "the vessel's port rating";
  EXPECT_EQ(shown(e->consp2), "0.400");
  type(e->miles, "600");
  type(e->hours, "60");
  type(e->hours_st, "12");
  type(e->bun1, "50");
  EXPECT_EQ(shown(e->days_sea), "2.50");
  EXPECT_EQ(shown(e->days_shelt), "0.50");
  EXPECT_EQ(shown(e->speed), "10.00");
  EXPECT_EQ(shown(e->shelt_bun1), "1.250");
  EXPECT_EQ(shown(e->sea_bun1), "48.750");
  EXPECT_EQ(shown(e->cons1), "19.500");
  EXPECT_EQ(shown(e->shelt_bun2), "0.200");
  EXPECT_EQ(shown(e->sea_bun2), "-0.200");
  // Without sea hours the consumption keeps its last value and the speed is 0.
  type(e->hours, "");
  EXPECT_EQ(shown(e->speed), "0.00");
  EXPECT_EQ(shown(e->cons1), "19.500");
  e->Yes_no1->save_button()->click();
  const auto rows =
      rows_of("MILE_VOY", {"typ_line", "num_point", "m_hours", "m_cons1", "m_consp1", "m_bun_1"});
  EXPECT_EQ(rows.back(), (strings{"P", "  4", "  0", " 20", "  3", " 50"}));
  auto t = xb::table::open(path_of("MILE_VOY"));
  t->go_bottom();
  EXPECT_DOUBLE_EQ(t->num("m_cons1"), 19.5);
  EXPECT_DOUBLE_EQ(t->num("m_consp1"), 2.5);
}

TEST_F(ed_speed_test, the_port_rating_is_taken_again_at_every_opening) {
  auto e = open("EDIT", "M001");
  EXPECT_EQ(shown(e->consp1), "2.500");
  e->reject();
  {
    auto ships = xb::table::open(path_of("VESSEL"));
    ships->go_top();
    ships->put("conprt1", xb::value(3.0));
  }
  e = open("EDIT", "M001");
  EXPECT_EQ(shown(e->consp1), "3.000");
  EXPECT_EQ(shown(e->shelt_bun1), "1.500") << "the shown split follows the new rating";
  e->reject();
}

TEST_F(ed_speed_test, the_reference_distance_is_proposed_from_either_pair) {
  struct row {
    const char* what;
    std::vector<field_values> distances;
    int from, to;
    double filled;
    const char* proposed;
  };
  const row cases[] = {
      {"the sorted pair",
       {{{"kodp1", "P001"}, {"kodp2", "P002"}, {"distance", 120.0}}},
       2,
       0,
       0,
       "120"},
      {"then the reversed pair",
       {{{"kodp1", "P002"}, {"kodp2", "P001"}, {"distance", 150.0}}},
       1,
       1,
       0,
       "150"},
      {"the sorted pair first",
       {{{"kodp1", "P002"}, {"kodp2", "P001"}, {"distance", 150.0}},
        {{"kodp1", "P001"}, {"kodp2", "P002"}, {"distance", 120.0}}},
       2,
       0,
       0,
       "120"},
      {"equal ports", {{{"kodp1", "P001"}, {"kodp2", "P001"}, {"distance", 9.0}}}, 1, 0, 0, "0"},
      {"the commencement",
       {{{"kodp1", "Comm"}, {"kodp2", "P001"}, {"distance", 9.0}}},
       0,
       0,
       0,
       "0"},
      {"a filled distance stays",
       {{{"kodp1", "P001"}, {"kodp2", "P002"}, {"distance", 120.0}}},
       2,
       0,
       77,
       "77"},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    add_rows(make("DISTPORT"), c.distances);
    auto e = open("ADD");
    if (c.filled) type(e->miles_t, std::to_string(static_cast<int>(c.filled)));
    e->from_list->setCurrentRow(c.from);
    EXPECT_EQ(shown(e->miles_t), c.filled ? shown(e->miles_t) : "0") << "one point only";
    e->to_list->setCurrentRow(c.to);
    EXPECT_EQ(shown(e->miles_t), c.proposed);
    // Another port later leaves the proposed distance alone.
    e->to_list->setCurrentRow(1);
    EXPECT_EQ(shown(e->miles_t), c.proposed);
    m.answers = {msg::answer::no};
    e->Yes_no1->cancel_button()->click();
  }
}

TEST_F(ed_speed_test, values_too_wide_for_their_fields_are_refused) {
  auto e = open("ADD");
  type(e->hours, "48");
  type(e->hours, "9999.9");
  EXPECT_EQ(m.last(),
            (msg::box{"Keltravenor", "SEA Hours: 9999.9 does not fit the field M_HOURS N(5,1)",
                      msg::icon::stop, msg::buttons::ok}));
  EXPECT_EQ(shown(e->hours), "48.0") << "the value before is shown again";
  EXPECT_DOUBLE_EQ(e->rec()["m_hours"].as_number(), 48);
  type(e->hours_st, "1000");
  EXPECT_EQ(m.last().text, "SHELTERING Hours: 1000.0 does not fit the field M_HOURS_ST N(5,1)");

  // 50 t over 0.10 days at sea: 500 t a day is shown, and Save refuses it.
  type(e->hours, "2.4");
  type(e->bun1, "50");
  EXPECT_EQ(shown(e->cons1), "500.000");
  const size_t before = m.count();
  e->Yes_no1->save_button()->click();
  ASSERT_EQ(m.count(), before + 1);
  EXPECT_EQ(m.last().text,
            "Consumption IFO180, mt/day: 500.000 does not fit the field M_CONS1 N(6,3)");
  EXPECT_TRUE(e->isVisible()) << "the editor stays open";
  EXPECT_EQ(positions().size(), 6u) << "nothing written";
  type(e->bun1, "5");
  EXPECT_EQ(shown(e->cons1), "50.000");
  e->Yes_no1->save_button()->click();
  EXPECT_EQ(positions().size(), 7u);
}

// ---- the daily report editor

class ed_spd_test : public perehody_test {
 protected:
  std::unique_ptr<ed_spd> open(const char* mode, const char* key = "") {
    return open_editor<ed_spd>(mode, key, 3, "D", "M001");
  }
};

TEST_F(ed_spd_test, the_date_is_stored_at_midnight_and_the_figures_as_typed) {
  upgrade_bunker_on_board(r);
  auto e = open("ADD");
  type(e->date, "05.03.1908");
  EXPECT_EQ(utf8(e->date->text()), "05.03.2008") << "the century rule";
  type(e->miles, "240");
  type(e->hours, "20");
  type(e->minutes_st, "");  // shown only: nothing happens
  type(e->hours_st, "4");
  EXPECT_EQ(utf8(e->speed->text().trimmed()), "12.00");
  EXPECT_EQ(utf8(e->days_sea->text().trimmed()), "0.83");
  EXPECT_EQ(utf8(e->days_shelt->text().trimmed()), "0.17");
  type(e->bun1, "512.5");
  type(e->cons1, "21.5");
  e->Yes_no1->save_button()->click();
  EXPECT_EQ(rows_of("MILE_VOY", {"typ_line", "mm_kod", "num_point", "m_arriv", "m_bun_1"}).back(),
            (strings{"D", "M001", "  3", "05.03.2008 00:00", "513"}));

  auto again = open("EDIT", rows_of("MILE_VOY", {"m_kod"}).back()[0].c_str());
  EXPECT_EQ(utf8(again->date->text()), "05.03.2008");
  again->reject();
}

TEST_F(ed_spd_test, values_too_wide_for_their_fields_are_refused) {
  upgrade_bunker_on_board(r);
  auto e = open("ADD");
  type(e->bun1, "999.999");
  type(e->bun1, "9999.999");
  EXPECT_EQ(m.last().text,
            "BUNKER On BOARD IFO180, MT: 9999.999 does not fit the field M_BUN_1 N(7,3)");
  EXPECT_EQ(utf8(e->bun1->text().trimmed()), "999.999");
  type(e->cons2, "100");
  EXPECT_EQ(m.last().text,
            "Consumption MGO, MT / Day: 100.000 does not fit the field M_CONS2 N(6,3)");
  EXPECT_EQ(utf8(e->cons2->text().trimmed()), "0.000");
  // Saved by its hot key while still in the field: Save names it and writes nothing.
  e->bun2->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(e->bun2, "1000");
  EXPECT_FALSE(e->Yes_no1->save());
  EXPECT_EQ(m.last().text,
            "BUNKER On BOARD MGO, MT: 1000.000 does not fit the field M_BUN_2 N(7,3)");
  EXPECT_EQ(positions().size(), 6u);
  type(e->bun2, "100");
  e->Yes_no1->save_button()->click();
  EXPECT_EQ(positions().size(), 7u);
}

}  // namespace
}  // namespace kelt::testing

#include "moc_voyage_list_standin.cpp"
