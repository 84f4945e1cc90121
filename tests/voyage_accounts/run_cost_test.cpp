// The reported running cost window on the offscreen platform, over a voyage list standing in
// its slot: the stored state of the current voyage, ReCALCULATE and SAVE only with a current
// voyage, the mark of typed values and the question on closing, print and preview only after
// a recalculation, and the report read back from its PDF.
#include "voyage_accounts/run_cost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <QtTest/QTest>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "app/window_call.h"
#include "data/print_bas.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "test_clock.h"
#include "ui/print_com.h"
#include "ui/txt.h"
#include "voyage_list_standin.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

xb::datetime at(const char* text) {
  return *xb::datetime::parse(text);
}

}  // namespace

// The voyage list in its slot; a voyage gone leaves the table where it stood.
class cost_voyage_list : public voyage_list_standin {
 public:
  explicit cost_voyage_list(keltrav& app) : voyage_list_standin(app) {
    current = "V001";
    stays_when_missing = true;
  }
};

namespace {

// Voyage V001 of ANNA from 01.03.2005 to 31.03.2005 with a cost stored earlier, V002 of
// BERTA not completed, the postings of the worked example;
// today 14.03.2005.
class run_cost_test : public ui_test {
 protected:
  run_cost_test() {
    r.areas.set_environment(clock_);
    r.spr.spr_cur = "USD";
    r.spr.spr_ownds = 30;
    for (const char* t : {"ACC_INF", "DEL", "EXPENS"}) make(t);
    add_rows(make("MTYP"), {{{"typ", "CREW"}, {"acc_name", "CREW WAGES"}},
                            {{"typ", "PORT"}, {"acc_name", "PORT DUES"}}});
    add_rows(make("VOYAGE"), {{{"kod_voy", "V001"},
                               {"vessel", "ANNA"},
                               {"num_voy", "  7"},
                               {"commen_day", at("01.03.2005 08:00")},
                               {"endvoy_day", at("31.03.2005 18:00")},
                               {"ves_cost", 12.5},
                               {"cost_note", "OLD LINE\r\n\r\n01.02.2005  Running Days  30"}},
                              {{"kod_voy", "V002"},
                               {"vessel", "BERTA"},
                               {"num_voy", " 12"},
                               {"commen_day", at("05.04.2005 00:00")}}});
    add_rows(path_of("EXPENS"),
             {posting("V", "G", 16, 2, 30, 900, "CREW"), posting("D", "O", 10, 3, 0, 600, "PORT"),
              posting("D", "G", 10, 3, 0, 600, "PORT")});
    voyages = std::make_unique<cost_voyage_list>(app);
  }
  ~run_cost_test() override {
    w.reset();
    voyages.reset();
    r.areas.close_all();
    r.areas.set_environment(xb::env::posix());
  }

  static field_values posting(const char* section, const char* side, int d, int m, double qty,
                              double amount, const char* typ) {
    static int serial = 0;
    return {{"p_kod", "K" + std::to_string(++serial)},
            {"r_kod", section},
            {"own_exp", side},
            {"typ", typ},
            {"p_vessel", "ANNA"},
            {"dat_exp", xb::date::from_ymd(2005, m, d)},
            {"qty", qty},
            {"amount_dm", amount}};
  }
  run_cost& open() {
    w = std::make_unique<run_cost>(app, nullptr);
    return *w;
  }
  // The stored cost and calculation of a voyage.
  std::pair<double, std::string> stored(const char* key) {
    auto t = xb::table::open(path_of("VOYAGE"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (xb::trim(t->text("kod_voy")) == key) return {t->num("ves_cost"), t->memo("cost_note")};
    }
    return {};
  }
  static std::string shown(const QLineEdit* f) { return utf8(f->text().trimmed()); }

  kelt_test::test_clock clock_{at("14.03.2005 10:00")};
  std::unique_ptr<cost_voyage_list> voyages;
  std::unique_ptr<run_cost> w;
};

const char* const worked_text =
    "PORT DUES         10.03.2005     600.00    30   21     420.00\r\n"
    "CREW WAGES        16.02.2005     900.00    30   17     510.00\r\n"
    "\r\n"
    "14.03.2005  Running Days  30 Total Amount       930.00";

TEST_F(run_cost_test, opens_on_the_stored_state_of_the_current_voyage) {
  run_cost& c = open();
  EXPECT_EQ(utf8(c.windowTitle()), "ANNA Voy   7");
  EXPECT_EQ(shown(c.from), "01.03.2005");
  EXPECT_EQ(shown(c.to), "31.03.2005");
  EXPECT_EQ(utf8(c.text->toPlainText()), "OLD LINE\n\n01.02.2005  Running Days  30");
  EXPECT_EQ(shown(c.footer), "01.02.2005  Running Days  30");
  EXPECT_DOUBLE_EQ(c.cost->value().as_number(), 12.5);
  EXPECT_FALSE(c.print->isEnabled());
  // Another voyage becomes current: its state, nothing stored yet.
  voyages->current = "V002";
  c.init_pic();
  EXPECT_EQ(utf8(c.windowTitle()), "BERTA Voy  12");
  EXPECT_EQ(shown(c.from), "05.04.2005");
  EXPECT_TRUE(c.to->value().as_date().empty());
  EXPECT_EQ(utf8(c.text->toPlainText()), "");
  EXPECT_EQ(shown(c.footer), "");
  EXPECT_DOUBLE_EQ(c.cost->value().as_number(), 0);
  // Registered under the name the voyage list opens.
  w.reset();
  EXPECT_EQ(app.dosinglform("Run_Cost"), "OPEN");
  EXPECT_NE(dynamic_cast<run_cost*>(app.slot("oFormRun_cost")), nullptr);
  app.releasemasfrm({"Run_cost"});
}

TEST_F(run_cost_test, recalculate_shows_the_calculation_and_save_stores_it) {
  run_cost& c = open();
  c.recalc->click();
  EXPECT_EQ(c.note(), worked_text);
  EXPECT_EQ(utf8(c.text->toPlainText()),
            QString::fromLatin1(worked_text).remove('\r').toStdString());
  EXPECT_EQ(shown(c.footer), "14.03.2005  Running Days  30 Total Amount       930.00");
  EXPECT_DOUBLE_EQ(c.cost->value().as_number(), 31);
  EXPECT_TRUE(c.print->isEnabled());
  EXPECT_EQ(stored("V001").first, 12.5) << "nothing written before SAVE";
  c.save->click();
  EXPECT_EQ(stored("V001"), std::make_pair(31.0, std::string(worked_text)));
  // Showing the voyage again: the stored state, print off until the next recalculation.
  c.init_pic();
  EXPECT_FALSE(c.print->isEnabled());
  EXPECT_EQ(c.note(), worked_text);
  EXPECT_EQ(shown(c.footer), "14.03.2005  Running Days  30 Total Amount       930.00");
  // Nothing was typed: closing asks nothing.
  c.close();
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(run_cost_test, an_unrounded_cost_per_day_is_kept_until_saved) {
  run_cost& c = open();
  type(c.to, "04.03.2005");  // 3 days: 900 * 3 / 30 = 90, 30.00 a day; with the port posting
  c.recalc->click();
  EXPECT_DOUBLE_EQ(c.cost->value().as_number(), 30);
  type(c.to, "08.03.2005");  // 7 days: 210.00 / 7
  c.recalc->click();
  EXPECT_DOUBLE_EQ(c.cost->value().as_number(), 30);
  type(c.to, "12.03.2005");  // 11 days: 330 + 600 * 2 / 30 = 370, 33.636... a day
  c.recalc->click();
  EXPECT_NEAR(c.cost->value().as_number(), 370.0 / 11, 1e-9);
  c.save->click();
  EXPECT_DOUBLE_EQ(stored("V001").first, 33.64);
}

TEST_F(run_cost_test, typed_values_are_marked_and_offered_for_saving_on_closing) {
  run_cost& c = open();
  type(c.to, "21.03.2005");
  EXPECT_TRUE(c.typed());
  c.recalc->click();
  c.save->click();
  EXPECT_TRUE(c.typed()) << "neither recalculating nor saving clears the mark";
  type(c.cost, "45.50");
  m.answers.push_back(msg::answer::no);
  c.close();
  ASSERT_EQ(m.count(), 1u);
  EXPECT_EQ(m.last().title, "Keltravenor");
  EXPECT_EQ(m.last().text, "Save Running Cost Value ?");
  EXPECT_EQ(m.last().ic, msg::icon::question);
  EXPECT_EQ(m.last().btn, msg::buttons::yes_no);
  EXPECT_NE(stored("V001").first, 45.5) << "No saves nothing";
  // Yes runs SAVE: the typed cost with the text shown, here the one saved above.
  const std::string saved = stored("V001").second;
  EXPECT_NE(saved.find("Running Days  20"), std::string::npos) << saved;
  run_cost& again = open();
  type(again.cost, "45.50");
  m.answers.push_back(msg::answer::yes);
  again.close();
  EXPECT_EQ(stored("V001"), std::make_pair(45.5, saved));
}

TEST_F(run_cost_test, nothing_is_calculated_or_saved_without_a_current_voyage) {
  run_cost& c = open();
  voyages->current = "V009";  // removed meanwhile: find_voy leaves the table on V001
  c.recalc->click();
  EXPECT_EQ(c.note(), "OLD LINE\r\n\r\n01.02.2005  Running Days  30");
  EXPECT_FALSE(c.print->isEnabled());
  type(c.cost, "99.00");
  c.save->click();
  EXPECT_EQ(stored("V001").first, 12.5);
  voyages.reset();  // the voyage list closed
  c.recalc->click();
  c.save->click();
  EXPECT_EQ(stored("V001").first, 12.5);
  EXPECT_FALSE(c.print->isEnabled());
}

TEST_F(run_cost_test, an_end_before_the_start_is_refused) {
  run_cost& c = open();
  type(c.to, "20.02.2005");
  c.recalc->click();
  EXPECT_EQ(m.last(),
            (msg::box{"Keltravenor", "Completed 20.02.2005 Is Before VOYAGE Commenced 01.03.2005",
                      msg::icon::stop, msg::buttons::ok}));
  EXPECT_EQ(c.note(), "OLD LINE\r\n\r\n01.02.2005  Running Days  30");
  EXPECT_FALSE(c.print->isEnabled());
}

TEST_F(run_cost_test, the_report_shows_the_calculation_of_the_voyage) {
  run_cost& c = open();
  std::vector<std::string> pages;
  c.print->output.preview = [&](const report::document& d, QWidget*) {
    const std::string pdf = dir("TMP") + "/runcost.pdf";
    report::write_pdf(d, pdf);
    pages = kelt_test::pdf_pages(pdf);
  };
  c.recalc->click();
  c.print->preview_button()->click();
  ASSERT_EQ(pages.size(), 1u);
  for (const char* t : {"REPORTED RUNNING COST", "ANNA Voy", "10.03.2005", "PORT DUES", "600.00",
                        "20.00", "420.00", "16.02.2005", "CREW WAGES", "510.00", "930.00",
                        "Total, USD", "Running Days", "31.00", "Reported Running Cost, USD/day"}) {
    EXPECT_NE(pages[0].find(t), std::string::npos) << t << " in\n" << pages[0];
  }
  // A second calculation replaces the rows.
  c.recalc->click();
  c.print->preview_button()->click();
  ASSERT_EQ(pages.size(), 1u);
  const size_t first = pages[0].find("PORT DUES");
  EXPECT_EQ(pages[0].find("PORT DUES", first + 1), std::string::npos);
}

}  // namespace
}  // namespace kelt::testing

#include "moc_voyage_list_standin.cpp"
