// The voyage result through the windows that carry it, on the worked voyage: the voyage
// list's "Voyage File" and refresh_inc, and the duration the route and sheltering windows
// store when a call or a time off changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "../app/frame_fixture.h"
#include "../ui/ui_fixture.h"
#include "app/keltrav.h"
#include "app/window_call.h"
#include "common/word_basic.h"
#include "docx_dump.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "platform/xbase/text.h"
#include "recording_shower.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyages/ed_route.h"
#include "voyages/key_list.h"
#include "voyages/list_route.h"
#include "voyages/operat.h"
#include "voyages/operat_but.h"
#include "voyages/route.h"
#include "voyages/shelt.h"
#include "worked_voyage_windows.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class voyage_result_windows_test : public worked_voyage_windows {
 protected:
  voyage_result_windows_test() {
    // What the voyage list derives the parent time charter from.
    auto chart = xb::table::open(path_of("CHART"));
    chart->go(1);
    chart->put("tch_fixtn", xb::value(std::string("0007")));
    chart->put("y_tch", xb::value(std::string("05")));
  }

  // The worked voyage's stored result: v_dur, net_inc and endvoy_day.
  std::vector<std::string> stored() {
    auto t = xb::table::open(path_of("VOYAGE"));
    t->go(1);
    const xb::datetime end = t->dtm("endvoy_day");
    return {xb::str(t->num("v_dur"), 8, 3), xb::str(t->num("net_inc"), 12, 2),
            end.empty() ? "" : end.text()};
  }
  static std::vector<std::string> shown(const operat& w) {
    return {utf8(w.TxDur->text()), utf8(w.TxTchEq->text())};
  }
};

TEST_F(voyage_result_windows_test, voyage_file_previews_the_current_voyage_with_its_note) {
  operat& w = open_list();
  std::vector<std::string> kinds;
  std::string text;
  int previews = 0;
  bool guarded = false;
  w.output.preview = [&](const report::document& d, QWidget*) {
    ++previews;
    guarded = !app.guard_open();
    xb::table& p = *w.print_bas1()->table();
    for (p.go_top(); !p.eof(); p.skip()) {
      const std::string id(xb::trim(p.text("id")));
      if (kinds.empty() || kinds.back() != id) kinds.push_back(id);
    }
    const fs::path pdf = root_ / "voyage_file.pdf";
    report::write_pdf(d, pdf.string());
    for (const std::string& page : kelt_test::pdf_pages(pdf)) text += page;
  };
  w.Command1->click();
  ASSERT_EQ(previews, 1);
  EXPECT_TRUE(guarded) << "the toolbar is off during the preview";
  EXPECT_TRUE(app.guard_open()) << "and on again after it";
  // The rows of the voyage file in their order, a run of one kind noted once.
  EXPECT_THAT(kinds, ElementsAreArray<std::string>(
                         {"ROUTE",    "ROAT",     "VOY_DET",  "OFF_ZAG",  "OFF_DET",  "OFF_ZAG",
                          "OFF_DET",  "OFF_ZAG",  "OFF_DET",  "FRE1_ZAG", "FRE1_DET", "FRE2_ZAG",
                          "FRE2_DET", "EXP_ZAG2", "EXP_DET",  "EXP_ZAG1", "EXP_ZAG2", "EXP_DET",
                          "EXP_ZAG1", "EXP_ZAG",  "EXP_DET",  "EXP_ZAG1", "EXP_ZAG",  "EXP_DET",
                          "EXP_ZAG1", "EXP_ZAG",  "EXP_DET",  "EXP_ZAG1", "EXP_ZAG",  "EXP_DET",
                          "EXP_ZAG1", "EXP_ZAG",  "EXP_DET",  "EXP_ZAG1", "CONS_ZAG", "CONS_DET",
                          "CONS_TOT", "CONS_DET", "CONS_TOT", "RES_ZAG",  "RES_DET",  "RES_DET2",
                          "RES_TOT",  "RES_ZAG",  "RES_DET",  "RES_DET2", "RES_TOT"}));
  for (const char* figure :
       {"ANNA", "Voy 7", "Fixt 0012", "ROTTERDAM", "GIBRALTAR", "GALE", "ENGINE", "OWNERS REPAIRS",
        "GRAIN CHARTERERS", "171400.00", "19050.00", "83235.00", "11250.00", "94565.00", "13.500",
        "7004.81", "79785.00", "Hold survey at Bremen"}) {
    EXPECT_NE(text.find(figure), std::string::npos) << figure << "\n" << text;
  }
  EXPECT_EQ(stored(), (std::vector<std::string>{"  13.500", "    94565.00", "15.03.2005 12:00"}));
}

TEST_F(voyage_result_windows_test, the_document_button_shows_the_voyage_file_with_its_note) {
  r.dir_word = std::string(KELT_BINARY_DIR) + "/resources/word";
  fs::create_directories(dir("scratch"));
  kelt_test::recording_shower shower;
  word_provider provider{shower, dir("scratch")};
  com_provider* before = install_com_provider(&provider);
  operat& w = open_list();
  w.Command4->click();
  install_com_provider(before);
  EXPECT_TRUE(m.boxes.empty());
  ASSERT_EQ(shower.shown.size(), 1u);
  const std::string text = kelt_test::docx_dump(shower.shown[0]);
  for (const char* figure : {"R ANNA  Voy 7  Fixt 0012 |", "| GIBRALTAR |",
                             "R NetFreight |  |    171400.00", "P Hold survey at Bremen"}) {
    EXPECT_NE(text.find(figure), std::string::npos) << figure << "\n" << text;
  }
  EXPECT_EQ(stored(), (std::vector<std::string>{"  13.500", "    94565.00", "15.03.2005 12:00"}));
}

TEST_F(voyage_result_windows_test, refresh_inc_stores_the_result_and_the_list_shows_it) {
  operat& w = open_list();
  EXPECT_EQ(shown(w), (std::vector<std::string>{"0.000", "0.00"}));
  call_window(app, "operat", "refresh_inc");
  EXPECT_EQ(stored(), (std::vector<std::string>{"  13.500", "    94565.00", "15.03.2005 12:00"}));
  EXPECT_EQ(shown(w), (std::vector<std::string>{"13.500", "7004.81"}));
  EXPECT_EQ(m.count(), 0u);
}

// A commencement typed three years early: the duration does not fit v_dur, so it stays as
// stored and the user is told once, while the net income is stored all the same.
// With lot costing on, the list's own lot split fills its result's lot arrays from the voyage's
// begin stock, with the route window open beside it; without a current voyage it does nothing.
TEST_F(voyage_result_windows_test, the_lists_lot_split_fills_its_results_lot_arrays) {
  r.spr.spr_vosgren = true;
  operat& w = open_list();
  ASSERT_EQ(app.dosinglform("route"), "OPEN");
  w.br_down1.vosgren_begin.clear();
  w.calc_vosgren();
  ASSERT_FALSE(w.br_down1.vosgren_begin.empty());
  EXPECT_EQ(w.br_down1.vosgren_begin.front().typ, 1);
  EXPECT_DOUBLE_EQ(w.br_down1.vosgren_begin.front().qty, 300.0);
  EXPECT_DOUBLE_EQ(w.br_down1.vosgren_begin.front().price, 300.0);

  w.set_mkod_voy(QString());
  w.br_down1.vosgren_begin.clear();
  w.calc_vosgren();
  EXPECT_TRUE(w.br_down1.vosgren_begin.empty());
  if (QWidget* route_window = app.slot("route")) route_window->close();
}

TEST_F(voyage_result_windows_test, a_duration_too_wide_for_its_field_is_told_once_and_not_stored) {
  {
    auto t = xb::table::open(path_of("VOYAGE"));
    t->go(1);
    t->put("commen_day", xb::value(worked::at("01.03.2002 00:00")));
    t->put("v_dur", xb::value(12.0));
  }
  // The hire's rate on that day, so that no rate dialog is asked.
  add_rows(path_of("CURVAL"), {{{"val_name", "EUR"},
                                {"val_date", xb::date::from_ymd(2002, 3, 1)},
                                {"val_cur", worked::hire_rate}}});
  operat& w = open_list();
  w.refresh_inc();
  ASSERT_EQ(m.count(), 1u) << ::testing::PrintToString(m.texts());
  EXPECT_THAT(m.last().text, ::testing::HasSubstr("Voyage 7"));
  EXPECT_THAT(m.last().text, ::testing::HasSubstr("v_dur"));
  const std::vector<std::string> now = stored();
  EXPECT_EQ(now[0], "  12.000");
  EXPECT_NE(now[1], "        0.00") << "the net income is stored";
}

TEST_F(voyage_result_windows_test, a_later_departure_in_the_route_window_lengthens_the_duration) {
  operat& w = open_list();
  w.refresh_inc();
  w.operat_but1->ComWshee->click();
  auto* calls = qobject_cast<route*>(app.slot("route"));
  ASSERT_NE(calls, nullptr);
  calls->list_route1->list->select_position(5);
  {
    modal_watch watch([&](QWidget* m) {
      auto* e = qobject_cast<ed_route*>(m);
      if (!e) return;
      e->till_field()->setFocus(Qt::TabFocusReason);
      e->till_field()->selectAll();
      QTest::keyClick(e->till_field(), Qt::Key_Delete);
      e->till_field()->setCursorPosition(0);
      QTest::keyClicks(e->till_field(), QStringLiteral("160320051200"));
      QTest::keyClick(e->till_field(), Qt::Key_Tab);
      e->Yes_no1->save_button()->click();
    });
    calls->pageframe1->setCurrentIndex(route::page_edit);
  }
  EXPECT_EQ(stored()[0], "  14.500");
  EXPECT_EQ(stored()[2], "16.03.2005 12:00");
  EXPECT_EQ(utf8(w.TxDur->text()), "14.500");
}

TEST_F(voyage_result_windows_test, a_time_off_deleted_in_the_sheltering_window_gives_its_day_back) {
  operat& w = open_list();
  w.refresh_inc();
  w.operat_but1->ComShelt->click();
  auto* periods = qobject_cast<shelt*>(app.slot("shelt"));
  ASSERT_NE(periods, nullptr);
  periods->swi_typlist(QStringLiteral("TIMOFF"));
  ASSERT_EQ(periods->list_shelt1->listcount(), 1);
  periods->list_shelt1->select_position(1);
  m.answers.push_back(msg::answer::yes);
  periods->delete_period();
  // The off-hire half day stays off; the half day of time off counts again.
  EXPECT_EQ(stored()[0], "  14.000");
  EXPECT_EQ(utf8(w.TxDur->text()), "14.000");
}

}  // namespace
}  // namespace kelt::testing
