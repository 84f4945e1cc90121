/*
 * Checks the window in which a user picks a report and an invoice printer, and the restoring of
 * those picks without a window. The choices travel from the per-user file to the run's variables
 * in r_.usr, into the window's two lists, and back to the file at SAVE. The tests write that file
 * themselves, drive the real widgets, then compare file and variables. A window opened with init
 * closes the application's guard, and SAVE or CANCEL has to open it again.
 */
#include "app/adm_user.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include "app/keltrav.h"
#include "app/settings.h"
#include "platform/memvars/memvars.h"
#include "settings_fixture.h"

namespace kelt::testing {
namespace {

// The initialiser registers the environment before googletest starts the tests; googletest owns
// the object, so nothing here deletes it.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

QPushButton* button(QWidget* w, const char* text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == QLatin1String(text)) return b;
  ADD_FAILURE() << "no button " << text;
  return nullptr;
}

std::string text_of(const memvars::set& s, const char* name) {
  const xb::value* v = s.find(name);
  return v && v->kind() == xb::vkind::text ? v->as_text() : "<none>";
}

class adm_user_test : public company_test {
 protected:
  void SetUp() override {
    company_test::SetUp();
    // Set before the application is built on r_, so that it finds the test's own per-user file
    // from the start.
    r_.home_mem = (root_ / "home" / "kelt_TES.mem").string();
    app_ = std::make_unique<keltrav>(r_);
  }
  void TearDown() override {
    // The application was built on r_, so it goes before the base fixture is torn down.
    app_.reset();
    company_test::TearDown();
  }

  // A per-user file as other windows leave it.
  void other_writers_file(const xb::value& report_printer) {
    memvars::set u;
    u.put("USR_SCR_WIDTH", 1024);
    u.put("USR_SCR_HEIGHT", 700);
    u.put("USR_FIX_TYPE", "S");
    u.put("USR_FIX_ISBOOK", true);
    u.put("USR_PRN_REP", report_printer);
    u.put("USR_PRN_INV", "Gone Printer");
    memvars::save(r_.home_mem, u);
  }

  std::unique_ptr<keltrav> app_;
};

TEST_F(adm_user_test, stor_restores_the_printers_without_a_window) {
  struct stor_case {
    const char* what;
    bool with_file;
    xb::value report;
    const char* rep;
    const char* inv;
  };
  // In the last case the report printer is a number: the invoice printer is then expected empty
  // too, although the file holds "Gone Printer" for it.
  const stor_case cases[] = {
      {"no per-user file", false, {}, "", ""},
      {"printers chosen", true, xb::value("Office Laser"), "Office Laser", "Gone Printer"},
      {"report printer not a text", true, xb::value(5), "", ""},
  };
  for (const stor_case& c : cases) {
    // The cases share r_ and the application, so variables or a file left by one case could
    // satisfy the next.
    r_.usr.clear();
    std::filesystem::remove(r_.home_mem);
    if (c.with_file) other_writers_file(c.report);
    // Closing a window that does appear lets the call below return, so the test fails on
    // appeared() instead of waiting in the window.
    first_modal_watch watch([](QWidget* w) { w->close(); });
    EXPECT_EQ(app_->dosinglform("adm_user", false, "STOR"), "") << c.what;
    EXPECT_FALSE(watch.appeared()) << c.what;
    EXPECT_EQ(text_of(r_.usr, "USR_PRN_REP"), c.rep) << c.what;
    EXPECT_EQ(text_of(r_.usr, "USR_PRN_INV"), c.inv) << c.what;
    EXPECT_EQ(std::filesystem::exists(r_.home_mem), c.with_file) << "nothing is written";
  }
}

TEST_F(adm_user_test, lists_offer_default_and_the_installed_printers) {
  other_writers_file(xb::value("Office Laser"));
  adm_user w(*app_);
  ASSERT_TRUE(w.init("GET"));
  EXPECT_FALSE(app_->guard_open());
  EXPECT_EQ(w.windowTitle(), "USER Printers Definition");
  bool heading = false;
  for (QLabel* l : w.findChildren<QLabel*>()) heading |= l->text() == "Printers Definition";
  EXPECT_TRUE(heading);

  // The lists are compared whole, so DEFAULT has to come first and the system's printers follow in
  // the order Qt reports them.
  QStringList expected{"DEFAULT"};
  expected += QPrinterInfo::availablePrinterNames();
  for (QComboBox* list : {w.reports(), w.invoices()}) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    EXPECT_EQ(items, expected);
    // Neither stored printer is installed here: the lists show DEFAULT.
    if (!expected.contains("Office Laser")) {
      EXPECT_EQ(list->currentText(), "DEFAULT");
    }
  }
  w.cancel();
  EXPECT_TRUE(app_->guard_open());
}

TEST_F(adm_user_test, save_keeps_what_other_windows_stored) {
  other_writers_file(xb::value("Office Laser"));
  r_.usr.put("USR_OP_CURYEAR", "2024");  // held by this run only
  adm_user w(*app_);
  ASSERT_TRUE(w.init("GET"));
  // The copy starts from the file's present content, so saving it adds one variable and leaves the
  // others as they were.
  w.show();
  // Another window of this run writes its value while the printer window is open.
  memvars::set later = *memvars::read(r_.home_mem);
  later.put("USR_FIX_CURYEAR", "2023");
  memvars::save(r_.home_mem, later);

  button(&w, "SAVE")->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(app_->guard_open());
  const auto saved = memvars::read(r_.home_mem);
  ASSERT_TRUE(saved);
  // The stored names are not offered by the lists, which therefore stand on DEFAULT, and SAVE
  // writes what the lists show.
  EXPECT_EQ(text_of(*saved, "USR_PRN_REP"), "DEFAULT");
  EXPECT_EQ(text_of(*saved, "USR_PRN_INV"), "DEFAULT");
  EXPECT_EQ(saved->get("USR_SCR_WIDTH").as_number(), 1024);
  EXPECT_EQ(saved->get("USR_SCR_HEIGHT").as_number(), 700);
  EXPECT_EQ(text_of(*saved, "USR_FIX_TYPE"), "S");
  EXPECT_TRUE(saved->get("USR_FIX_ISBOOK").as_logic());
  // Written to the file after init had read it: it survives only if SAVE merges into the file as
  // it is now.
  EXPECT_EQ(text_of(*saved, "USR_FIX_CURYEAR"), "2023");
  EXPECT_EQ(text_of(*saved, "USR_OP_CURYEAR"), "2024");
}

TEST_F(adm_user_test, cancel_writes_nothing_and_reads_the_file_back) {
  other_writers_file(xb::value("Office Laser"));
  const std::string before = read_file(r_.home_mem);
  // Differs from the file, so the check for "Office Laser" after Escape proves that the variables
  // were read again.
  r_.usr.put("USR_PRN_REP", "Typed Only");
  adm_user w(*app_);
  ASSERT_TRUE(w.init("GET"));
  w.show();
  w.invoices()->setCurrentIndex(0);
  QTest::keyClick(&w, Qt::Key_Escape);  // the same as CANCEL
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(read_file(r_.home_mem), before);
  EXPECT_EQ(text_of(r_.usr, "USR_PRN_REP"), "Office Laser");
  EXPECT_TRUE(app_->guard_open());
}

TEST_F(adm_user_test, a_per_user_file_in_upper_case_is_read_and_saved_over_under_its_name) {
  const fs::path upper = root_ / "home" / "KELT_TES.MEM";
  memvars::set u;
  u.put("USR_PRN_REP", "Office Laser");
  u.put("USR_SCR_WIDTH", 1024);
  memvars::save(upper.string(), u);
  restore_printers(r_);
  EXPECT_EQ(text_of(r_.usr, "USR_PRN_REP"), "Office Laser");

  adm_user w(*app_);
  ASSERT_TRUE(w.init("GET"));
  w.show();
  button(&w, "SAVE")->click();
  EXPECT_FALSE(w.isVisible());
  // Where file names are case sensitive, a save under the configured lower-case name would show up
  // here as a second file.
  EXPECT_FALSE(fs::exists(r_.home_mem)) << "no second file beside it";
  const auto saved = memvars::read(upper.string());
  EXPECT_EQ(text_of(*saved, "USR_PRN_REP"), "DEFAULT");
  EXPECT_EQ(saved->get("USR_SCR_WIDTH").as_number(), 1024);
}

TEST_F(adm_user_test, opened_by_name_runs_to_its_end) {
  first_modal_watch watch([](QWidget* w) { button(w, "SAVE")->click(); });
  EXPECT_EQ(app_->dosinglform("adm_user"), "OPEN");
  EXPECT_TRUE(watch.appeared());
  EXPECT_TRUE(app_->guard_open());
  const auto saved = memvars::read(r_.home_mem);
  ASSERT_TRUE(saved);
  EXPECT_EQ(text_of(*saved, "USR_PRN_REP"), "DEFAULT");
}

}  // namespace
}  // namespace kelt::testing
