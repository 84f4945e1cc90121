/*
 * Checks which help page the program finds and when its window opens, with the data and start
 * directories placed inside the test's temporary directory. The help pad and helpcall look under
 * r_.spr.spr_soft and also make what they find the F1 page, while install_f1 looks under the start
 * directory. A page has to be written before the call that looks for it. The last test stands
 * apart from the fixture and compares the shipped page with the captions of a freshly built menu
 * and toolbar.
 */
#include "app/help.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <string>

#include "app/keltrav.h"
#include "app/main_kv.h"
#include "app/toolship.h"
#include "frame_fixture.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class help_test : public frame_test {
 protected:
  help_test() {
    // app_ is already constructed when this body runs, so the tests count on the directory being
    // read from r_ at the time of the call.
    r_.spr.spr_soft = (dir_ / "soft").string();
    fs::create_directories(dir_ / "soft");
  }
  std::string shown_text() {
    // With no help window the text is empty, so a failed opening shows as a failed match and not
    // as a null dereference.
    help_window* w = open_help(app_);
    return w ? w->browser()->toPlainText().toStdString() : std::string();
  }

  keltrav app_{r_};
};

TEST_F(help_test, the_help_pad_shows_the_file_of_the_data_directory_and_makes_it_f1s) {
  // Names are found whatever their case, as data copied from elsewhere carries them.
  write_file(dir_ / "soft" / "HELP" / "Kelt.HTML", "<h1>Voyage list</h1><p>Lists voyages.</p>");
  main_kv* menu = main_kv::build(app_);
  menu->help_pad()->trigger();
  help_window* w = open_help(app_);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(fs::path(w->file()), dir_ / "soft" / "HELP" / "Kelt.HTML");
  EXPECT_THAT(shown_text(), ::testing::HasSubstr("Lists voyages."));
  EXPECT_EQ(f1_file(app_), w->file());

  // Asked again, the same window.
  helpcall(app_);
  EXPECT_EQ(open_help(app_), w);
}

TEST_F(help_test, without_a_help_file_nothing_happens) {
  // The directory exists but is empty, so it is the page itself that is missing.
  fs::create_directories(dir_ / "soft" / "HELP");
  helpcall(app_);
  EXPECT_EQ(open_help(app_), nullptr);
  EXPECT_EQ(f1_file(app_), "");
  EXPECT_TRUE(m_.boxes.empty());
}

TEST_F(help_test, f1_shows_the_start_directorys_help_from_any_window) {
  write_file(dir_ / "start" / "help" / "kelt.html", "<p>Start help.</p>");
  r_.kelt_startdir = (dir_ / "start").string() + "/";
  install_f1(app_);
  EXPECT_EQ(fs::path(f1_file(app_)), dir_ / "start" / "help" / "kelt.html");

  app_.main_window()->show();
  QWidget other;  // a window of the program other than the main window
  other.show();
  other.activateWindow();
  // The key goes to a window that knows nothing of help, so the test passes only if F1 is caught
  // outside the main window too.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  QTest::keyClick(&other, Qt::Key_F1);
  ASSERT_NE(open_help(app_), nullptr);
  EXPECT_THAT(shown_text(), ::testing::HasSubstr("Start help."));
}

TEST_F(help_test, f1_without_a_file_shows_nothing_and_an_empty_start_is_the_current_directory) {
  const fs::path here = fs::current_path();
  fs::current_path(dir_);
  r_.kelt_startdir = "";
  install_f1(app_);
  EXPECT_EQ(f1_file(app_), "");
  app_.main_window()->show();
  app_.main_window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app_.main_window()));
  QTest::keyClick(app_.main_window(), Qt::Key_F1);
  EXPECT_EQ(open_help(app_), nullptr);

  write_file(dir_ / "HELP" / "kelt.html", "<p>Here.</p>");
  install_f1(app_);  // a second call only looks again
  // The lookup is over by now, so the path found must hold after the current directory changes
  // back.
  fs::current_path(here);
  EXPECT_EQ(fs::path(f1_file(app_)), dir_ / "HELP" / "kelt.html");
  EXPECT_EQ(app_.main_window()->findChildren<QObject*>("kelt_f1").size(), 1);
}

// The help file that comes with the program describes the menu and the toolbar as built.
TEST(shipped_help, names_every_pad_bar_and_toolbar_control) {
  const std::string html =
      read_file(fs::path(KELT_SOURCE_DIR) / "resources" / "help" / "kelt.html");
  ASSERT_FALSE(html.empty());
  auto as_html = [](std::string s) {
    // Stepping five characters passes the whole entity just written, so its own ampersand is not
    // replaced again: in "A & B" the match is at 2 and the search resumes at 7.
    for (size_t at = 0; (at = s.find('&', at)) != std::string::npos; at += 5)
      s.replace(at, 1, "&amp;");
    return s;
  };
  {
    run r;
    r.stop_handler = [](const stop_now& s) { throw s; };
    keltrav app(r);
    main_kv* menu = main_kv::build(app);
    for (const char* pad : {"Operating", "FixtureBook", "Tools", "Admin"}) {
      EXPECT_THAT(html, ::testing::HasSubstr(pad));
      for (QAction* a : menu->pad(pad)->actions()) {
        if (a->isSeparator()) continue;
        const std::string caption = shown_caption(a->text()).toStdString();
        EXPECT_THAT(html, ::testing::HasSubstr(as_html(caption))) << pad;
      }
    }
    toolship bar(app);
    for (QAction* a : bar.controls()) {
      EXPECT_THAT(html, ::testing::HasSubstr(as_html(a->toolTip().toStdString())));
    }
  }
}

}  // namespace
}  // namespace kelt::testing
