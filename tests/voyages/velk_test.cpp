// The position ticker: its rows from the fleet or from Pays In & Out, the moving text, the
// drop-down and the buttons, and the position list as a document.
#include "voyages/velk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>

#include "../ui/ui_fixture.h"
#include "app/keltrav.h"
#include "app/window_call.h"
#include "common/word_basic.h"
#include "docx_dump.h"
#include "recording_shower.h"
#include "test_clock.h"
#include "ui/n_label.h"

namespace kelt::testing {

// Pays In & Out as the ticker reads it: while open, its accounts are the rows.
class stub_paysout : public QWidget {
  Q_OBJECT
 public:
  explicit stub_paysout(keltrav& app) : app_(app) {}
  Q_INVOKABLE void recalc(const QString& what_do) {
    if (what_do != QLatin1String("RUPOR")) return;
    QWidget* t = app_.tool_velk();
    call_window_on(t, "add_line", {QStringLiteral("USD Bank"), QStringLiteral("   12345.00 USD")});
    call_window_on(t, "add_line", {QStringLiteral("EUR Bank"), QStringLiteral("     500.00 EUR")});
  }

 private:
  static void call_window_on(QWidget* w, const char* method, const QStringList& args) {
    if (w) QMetaObject::invokeMethod(w, method, Q_ARG(QString, args[0]), Q_ARG(QString, args[1]));
  }
  keltrav& app_;
};

namespace {

using ::testing::ElementsAre;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

xb::datetime at(const char* text) {
  return *xb::datetime::parse(text);
}

class velk_test : public ui_test {
 protected:
  velk_test() {
    r.areas.set_environment(clock);
    r.spr.spr_dun = "DUNO";
    make("PORTS");
    make("CARGO");
    for (const char* t : {"VOYAGE", "ACT_VOY", "EXPENS", "CH_CARG"}) make(t);
    add_rows(path_of("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                                {{"kod_port", "P002"}, {"name_port", "LAGOS"}}});
    add_rows(path_of("VOYAGE"), {{{"kod_voy", "V001"},
                                  {"vessel", "ANNA"},
                                  {"num_voy", "  5"},
                                  {"kod_chart", "F001"},
                                  {"y_chart", "2005"},
                                  {"commen_day", at("01.03.2005 08:00")}},
                                 {{"kod_voy", "V003"}, {"vessel", "BERTA"}, {"num_voy", "  1"}}});
    add_rows(path_of("ACT_VOY"), {{{"kod_act", "A001"},
                                   {"kod_voy", "V001"},
                                   {"num_point", 1.0},
                                   {"kod_port", "P001"},
                                   {"st_port", "L"}}});
    add_rows(path_of("CH_CARG"), {{{"kod_line", "L001"},
                                   {"kod_chart", "F001"},
                                   {"cqtty", 900.0},
                                   {"cunit", "MT"},
                                   {"klp1", "P001"},
                                   {"kdp1", "P002"},
                                   {"grfrt", 45000.0},
                                   {"frtcur", "USD"}}});
  }
  ~velk_test() override { app.set_tool_velk(nullptr); }

  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const rupor_line& l : ticker.mas_txt_rupor) out.push_back(l.title);
    return out;
  }

  kelt_test::test_clock clock;
  velk ticker{app};
};

TEST_F(velk_test, the_fleet_rows_then_the_freight_not_received_and_a_receipt_removes_its_row) {
  ticker.refresh_exp();
  EXPECT_THAT(titles(), ElementsAre("m/v ANNA", "m/v BERTA", " freight WAS NOT received "));
  EXPECT_EQ(ticker.trak->count(), 3);
  EXPECT_EQ(ticker.trak->itemText(2).toStdString(), " freight WAS NOT received ");
  EXPECT_TRUE(ticker.timer->isActive());
  EXPECT_EQ(ticker.timer->interval(), 10);
  add_rows(path_of("EXPENS"), {{{"p_kod", "E001"},
                                {"kod_voy", "V001"},
                                {"r_kod", "F"},
                                {"kod_act", "L001"},
                                {"typ_frei", "F"},
                                {"own_exp", "R"}}});
  ticker.refresh_exp();
  EXPECT_THAT(titles(), ElementsAre("m/v ANNA", "m/v BERTA"));
}

TEST_F(velk_test, the_text_moves_a_pixel_a_tick_and_row_one_comes_through_a_rebuild) {
  ticker.resize(1000, 30);
  ticker.refresh_exp();
  ASSERT_EQ(ticker.row_shown, 0);
  ticker.tick();
  EXPECT_EQ(ticker.row_shown, 1);
  EXPECT_EQ(ticker.offset, 1);
  EXPECT_EQ(ticker.title->text().toStdString(), "m/v ANNA");
  EXPECT_TRUE(ticker.rupor1->Text1->text().startsWith(QString(80, ' ') + "Voyage   5"));
  ticker.tick();
  ticker.tick();
  EXPECT_EQ(ticker.offset, -1);
  EXPECT_EQ(ticker.rupor1->Text1->x(), -1);

  // Next: the following row at the next tick, without a rebuild.
  const int rebuilds = ticker.rebuilds;
  ticker.next();
  ticker.tick();
  EXPECT_EQ(ticker.row_shown, 2);
  EXPECT_EQ(ticker.title->text().toStdString(), "m/v BERTA");
  // Previous from row 2 and choosing row 1 both pass the last row: the rows are rebuilt.
  ticker.previous();
  ticker.tick();
  EXPECT_EQ(ticker.row_shown, 1);
  EXPECT_EQ(ticker.rebuilds, rebuilds + 1);
  ticker.choose(3);
  ticker.tick();
  EXPECT_EQ(ticker.row_shown, 3);
  ticker.choose(1);
  ticker.tick();
  EXPECT_EQ(ticker.row_shown, 1);
  EXPECT_EQ(ticker.rebuilds, rebuilds + 2);
  // Previous on row 1 goes to the last row.
  ticker.previous();
  ticker.tick();
  EXPECT_EQ(ticker.row_shown, 3);
  EXPECT_EQ(ticker.rebuilds, rebuilds + 2);
  // Next on the last row rebuilds and starts again.
  ticker.next();
  ticker.tick();
  EXPECT_EQ(ticker.row_shown, 1);
  EXPECT_EQ(ticker.rebuilds, rebuilds + 3);
}

TEST_F(velk_test, pays_in_and_out_gives_the_rows_while_it_is_open) {
  app.set_tool_velk(&ticker);
  auto* pays = new stub_paysout(app);
  app.set_slot("paysout", pays);
  ticker.refresh_exp();
  EXPECT_THAT(titles(), ElementsAre("USD Bank", "EUR Bank"));
  pays->close();
  flush_deletes();
  ticker.refresh_exp();
  EXPECT_THAT(titles(), ElementsAre("m/v ANNA", "m/v BERTA", " freight WAS NOT received "));
}

TEST_F(velk_test, a_rebuild_without_rows_stops_the_timer) {
  ticker.refresh_exp();
  EXPECT_TRUE(ticker.timer->isActive());
  clock.at = at("02.01.2006 09:00");  // a year without a voyage table
  ticker.refresh_exp();
  EXPECT_FALSE(ticker.timer->isActive());
  EXPECT_THAT(titles(), ElementsAre(""));
  EXPECT_TRUE(ticker.title->text().isEmpty());
  // Its tick past the only row rebuilds, finds nothing again and shows nothing.
  ticker.tick();
  EXPECT_EQ(ticker.row_shown, 1);
  ticker.tick();
  EXPECT_FALSE(ticker.timer->isActive());
}

TEST_F(velk_test, the_russian_ticker_and_the_english_position_list) {
  r.spr.spr_dun = "QOR";
  ticker.refresh_exp();
  EXPECT_THAT(titles(), ElementsAre("m/v ANNA", "m/v BERTA", "  НЕ получен Фрахт  "));

  r.dir_word = std::string(KELT_BINARY_DIR) + "/resources/word";
  std::filesystem::create_directories(dir("scratch"));
  kelt_test::recording_shower shower;
  word_provider provider{shower, dir("scratch")};
  com_provider* before = install_com_provider(&provider);
  ticker.wrd_posit();
  install_com_provider(before);
  EXPECT_TRUE(m.boxes.empty());
  ASSERT_EQ(shower.shown.size(), 1u);
  const std::string text = kelt_test::docx_dump(shower.shown[0]);
  EXPECT_NE(text.find("R ANNA | 5 | 01.03.2005 08:00 | ROTTERDAM | LAGOS |  900.000 MT | "
                      "commencement voyage date  1 March 2005 08:00 (Tue) ... is going to load "
                      "port ROTTERDAM |  |  | \n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("R BERTA |  |  |  |  |  |  WAITING FOR NEXT VOYAGE |  |  | \n"),
            std::string::npos)
      << text;
  // The ticker's rows stay as they were.
  EXPECT_EQ(titles().back(), "  НЕ получен Фрахт  ");
  // Without the template.
  r.dir_word = dir("WORD_DOT");
  ticker.wrd_posit();
  EXPECT_EQ(m.last().text, "Can't Find " + dir("WORD_DOT") + "/POSITION.dotx");
}

TEST_F(velk_test, registered_so_that_the_toolbar_and_the_menu_can_make_it) {
  const window_kind* k = find_window("velk");
  ASSERT_NE(k, nullptr);
  std::unique_ptr<QWidget> made(k->make(app, ""));
  auto* t = qobject_cast<velk*>(made.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->windowTitle().toStdString(), "Info Run");
  EXPECT_EQ(t->trak->toolTip().toStdString(), "Trak");
  EXPECT_THAT(titles(), ElementsAre(""));
}

}  // namespace
}  // namespace kelt::testing

#include "velk_test.moc"
