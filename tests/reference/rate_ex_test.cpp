// The rate-of-exchange entry window, driven on the offscreen platform.
#include "reference/rate_ex.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "../app/frame_fixture.h"
#include "../data/data_dir_fixture.h"
#include "app/keltrav.h"
#include "data/catalogue.h"
#include "data/roe.h"
#include "lock_faults.h"

namespace kelt::testing {
namespace {

// Drives the window with key presses and mouse clicks, then checks the rate in rr(), whether the
// window is still open, and the rows left in CURVAL and CURVFIX. OK only returns the rate, while
// SAVE also stores it, in CURVAL for a date or in CURVFIX for a fixture. The fixture stores one
// EUR rate for 14 March and the requests ask for 15 March, so a newly saved rate shows up as a
// second row. Message boxes are read from m. The Qt environment is registered during static
// initialisation, so it is set up before the first test builds a widget, and googletest owns it.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// Takes the day before the month, the reverse of from_ymd, and fixes the year at 2005.
xb::date day(int d, int m) {
  return xb::date::from_ymd(2005, m, d);
}

class rate_ex_test : public data_dir {
 protected:
  // CURVAL gets one rate and CURVFIX stays empty. The SETUP area is closed again so that the tests
  // start without it open.
  rate_ex_test() {
    r.spr.spr_cur = "USD";
    make("CURVAL");
    make("CURVFIX");
    xb::table& t = r.areas.open(path_of("CURVAL"), {.alias = "SETUP", .area = 5});
    t.append_blank();
    t.put("val_name", xb::value("EUR"));
    t.put("val_date", xb::value(day(14, 3)));
    t.put("val_cur", xb::value(1.3));
    r.areas.close("SETUP");
  }
  // A derived destructor runs before that of data_dir, so flush_deletes is called while the
  // inherited r and m still exist.
  ~rate_ex_test() override { flush_deletes(); }

  // Proposes the stored rate of the day before; the date asked for has no row of its own.
  static rate_request date_request() {
    rate_request q;
    q.currency = "EUR";
    q.date = day(15, 3);
    q.proposed = 1.3;
    q.proposed_date = day(14, 3);
    return q;
  }
  static rate_request fixture_request() {
    rate_request q = date_request();
    q.fixture_mode = true;
    q.fix_year = "2005";
    q.fix_number = "0012";
    return q;
  }

  // The rows of a rate table as "code|date or year+fixture|rate".
  std::vector<std::string> rows(const char* name) {
    std::vector<std::string> out;
    xb::table& t = r.areas.open(path_of(name), {.alias = "CHECK", .area = 6});
    for (t.go_top(); !t.eof(); t.skip()) {
      // The field list tells the two tables apart: find gives a negative index where val_fix does
      // not exist, as in CURVAL.
      const bool fixed = t.fields().find("val_fix") >= 0;
      // QString::number keeps six significant digits by default, so 1.3275 comes out exactly, but
      // a longer rate would be rounded in the text.
      out.push_back(t.text("val_name") + "|" +
                    (fixed ? t.text("val_year") + t.text("val_fix") : t.dat("val_date").text()) +
                    "|" + QString::number(t.num("val_cur")).toStdString());
    }
    r.areas.close("CHECK");
    return out;
  }

  static QString label(const QWidget& w, const char* name) {
    const auto* l = w.findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<none>");
  }

  // The text goes in as key presses rather than through setText, so the box's own input limits
  // apply. An empty text just leaves the box empty.
  static void type_rate(rate_ex& w, const QString& text) {
    w.rate_box()->selectAll();
    QTest::keyClick(w.rate_box(), Qt::Key_Delete);
    QTest::keyClicks(w.rate_box(), text);
  }
};

TEST_F(rate_ex_test, shows_the_proposal_and_ok_returns_it_without_storing) {
  rate_ex w(r, date_request());
  w.show();
  EXPECT_EQ(w.windowTitle(), "Currency Rates");
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(label(w, "currency"), "EUR");
  EXPECT_EQ(label(w, "base"), "USD");
  EXPECT_EQ(label(w, "proposed_date"), "14.03.2005");
  EXPECT_EQ(label(w, "on"), "on");
  EXPECT_EQ(label(w, "asked"), "15.03.2005");
  const auto* proposed = w.findChild<QLineEdit*>(QStringLiteral("proposed_rate"));
  ASSERT_NE(proposed, nullptr);
  EXPECT_EQ(proposed->text(), "1.3");
  EXPECT_TRUE(proposed->isReadOnly());
  EXPECT_EQ(w.rate_box()->text(), "1.3");
  EXPECT_EQ(w.save_button()->text(), "&SAVE");

  QTest::mouseClick(w.ok_button(), Qt::LeftButton);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(w.rr(), 1.3);
  EXPECT_EQ(rows("CURVAL").size(), 1u) << "nothing stored";
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(rate_ex_test, save_through_the_lookup_stores_the_rate_and_the_next_lookup_finds_it) {
  keltrav app(r);
  // The installed dialog outlives the test, so the one in place before is kept and put back at the
  // end.
  const rate_dialog before = install_rate_dialog(nullptr);
  install_rate_ex(app);
  bool guarded = false;
  // The watch has to exist before the lookup, because roe does not return until the window closes;
  // all typing and clicking happens in this callback.
  modal_watch watch([&](QWidget* shown) {
    auto* w = qobject_cast<rate_ex*>(shown);
    ASSERT_NE(w, nullptr);
    guarded = !app.guard_open();
    EXPECT_EQ(w->rate_box()->text(), "1.3") << "the newest earlier rate is proposed";
    type_rate(*w, "1.3275");
    EXPECT_EQ(w->save_button()->shortcut(), QKeySequence(QStringLiteral("Alt+S")));
    QTest::mouseClick(w->save_button(), Qt::LeftButton);
    // A window left open would keep roe waiting for good, so it is closed here and the test fails
    // instead of hanging.
    if (w->isVisible()) {
      ADD_FAILURE() << "SAVE did not close the window";
      w->close();
    }
  });
  get_roe roe(r);
  EXPECT_DOUBLE_EQ(roe("EUR", day(15, 3)), 1.3275);
  EXPECT_EQ(watch.seen(), 1);
  EXPECT_TRUE(guarded) << "the main window is guarded while the window is open";
  EXPECT_TRUE(app.guard_open());
  EXPECT_EQ(rows("CURVAL"),
            (std::vector<std::string>{"EUR|14.03.2005|1.3", "EUR|15.03.2005|1.3275"}));

  // The rate saved by the first lookup is now in CURVAL, so the count of windows seen stays at 1.
  EXPECT_DOUBLE_EQ(roe("EUR", day(15, 3)), 1.3275);
  EXPECT_EQ(watch.seen(), 1) << "found without asking";
  install_rate_dialog(before);
}

TEST_F(rate_ex_test, fixture_mode_shows_the_fixture_and_save_stores_its_fixed_rate) {
  rate_ex w(r, fixture_request());
  w.show();
  EXPECT_EQ(label(w, "on"), "on fixture");
  EXPECT_EQ(label(w, "asked"), "05/0012");
  type_rate(w, "1.21");
  QTest::mouseClick(w.save_button(), Qt::LeftButton);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(w.rr(), 1.21);
  EXPECT_EQ(rows("CURVFIX"), (std::vector<std::string>{"EUR|20050012|1.21"}));
  EXPECT_EQ(rows("CURVAL").size(), 1u);

  r.spr.spr_isroefix = true;
  // Replaces the dialog for the rest of the test, so that any request for a rate counts as a
  // failure.
  scoped_rate_dialog never([](run&, const rate_request&) -> double {
    ADD_FAILURE() << "asked again";
    return 0;
  });
  // The date is 1 June, yet the answer is 1.21 and not CURVAL's 1.3: the rate is found by fixture
  // 2005 0012, not by date.
  EXPECT_DOUBLE_EQ(get_roe(r)("EUR", day(1, 6), roe_fixture{"2005", "0012"}), 1.21);
}

TEST_F(rate_ex_test, a_rate_not_stored_keeps_the_window_and_leaves_no_row) {
  // Files opened through this environment keep a reference to it, so it is declared outside the
  // block that holds the window and must outlive those files.
  lock_faults faults;
  r.areas.set_environment(faults);
  faults.refusing = lock_faults::refused::table_lock;
  {
    rate_ex w(r, date_request());
    w.show();
    type_rate(w, "1.3275");
    QTest::mouseClick(w.save_button(), Qt::LeftButton);
    EXPECT_TRUE(w.isVisible()) << "kept open";
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Rate Was Not Saved In CURVAL ...",
                                  msg::icon::stop, msg::buttons::ok}));
    EXPECT_EQ(m.count(), 1u);
    EXPECT_EQ(rows("CURVAL").size(), 1u) << "no row, blank or filled";

    // Once the lock can be had, SAVE again stores the rate and closes.
    faults.refusing = lock_faults::refused::none;
    // The same window is used again, so two rows afterwards prove that the refused attempt left
    // nothing behind.
    QTest::mouseClick(w.save_button(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(w.rr(), 1.3275);
    EXPECT_EQ(rows("CURVAL"),
              (std::vector<std::string>{"EUR|14.03.2005|1.3", "EUR|15.03.2005|1.3275"}));
    EXPECT_EQ(m.count(), 1u);
  }
  // The tables are closed first, since their files still refer to faults, which is destroyed when
  // the test ends.
  r.areas.close_all();
  r.areas.set_environment(xb::env::posix());
}

TEST_F(rate_ex_test, a_rate_of_zero_or_below_is_refused_and_the_window_stays) {
  struct row {
    double proposed;
    const char* typed;  // nullptr: the proposal stays in the box
    bool save;
  };
  // A negative rate can only come from the proposal, as the box takes no minus sign from the
  // keyboard. An empty box is refused like a zero.
  const row rows_[] = {
      {1.3, "0", false},      {1.3, "0", true},      {1.3, "", true},
      {-1.5, nullptr, false}, {-1.5, nullptr, true}, {0, nullptr, false},
  };
  for (const row& c : rows_) {
    SCOPED_TRACE(std::string(c.typed ? c.typed : "proposal") + (c.save ? " SAVE" : " OK"));
    // Each pass expects exactly one box, so those of the pass before must go.
    m.clear();
    rate_request q = date_request();
    q.proposed = c.proposed;
    rate_ex w(r, q);
    w.show();
    if (c.typed) type_rate(w, QString::fromLatin1(c.typed));
    QTest::mouseClick(c.save ? w.save_button() : w.ok_button(), Qt::LeftButton);
    EXPECT_TRUE(w.isVisible()) << "kept open";
    ASSERT_EQ(m.count(), 1u);
    EXPECT_EQ(m.last().ic, msg::icon::stop);
    EXPECT_EQ(m.last().title, "Keltravenor");
    EXPECT_EQ(rows("CURVAL").size(), 1u) << "nothing stored";

    // A good rate afterwards is taken.
    type_rate(w, "1.4");
    // OK rather than SAVE, so CURVAL still has its single row when the next case counts it.
    QTest::mouseClick(w.ok_button(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_DOUBLE_EQ(w.rr(), 1.4);
  }
}

TEST_F(rate_ex_test, closing_returns_the_box_or_no_rate) {
  {
    rate_ex w(r, date_request());
    w.show();
    type_rate(w, "1.35");
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_DOUBLE_EQ(w.rr(), 1.35) << "the box's rate however the window is closed";
  }
  {
    rate_request q = date_request();
    // The proposal is below zero and is left untouched; closing then gives 0 instead of -2.
    q.proposed = -2;
    rate_ex w(r, q);
    w.show();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.rr(), 0) << "never a rate below zero";
  }
  EXPECT_EQ(rows("CURVAL").size(), 1u);
  // Closing raises no box even for the negative proposal, which OK and SAVE would refuse.
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(rate_ex_test, the_box_takes_only_what_the_rate_field_holds) {
  rate_ex w(r, date_request());
  w.show();
  // The minus and the x are refused, and so are the eighth digit before the point and the twelfth
  // after it. What stays is 7 digits, the point and 11 decimals, 19 characters in all.
  type_rate(w, "-12345678.123456789012x");
  EXPECT_EQ(w.rate_box()->text(), "1234567.12345678901");
}

}  // namespace
}  // namespace kelt::testing
