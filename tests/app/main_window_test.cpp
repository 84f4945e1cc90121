/*
 * Checks on a live main window that naming a company with an existing picture file puts up a logo
 * panel, and that a missing file leaves none visible. Both tests build, size and show the window
 * before calling show_company, then find the panel by its object name among the direct children.
 * The QApplication comes from the global environment, since widgets cannot exist without one.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>

#include "qt_app.h"
#include "temp_dir.h"

namespace kelt::testing {
namespace {

const auto* const env =
    ::testing::AddGlobalTestEnvironment(new kelt_test::qt_environment_of<QApplication>);

QWidget* logo_panel(QMainWindow& w) {
  return w.findChild<QWidget*>("m_label", Qt::FindDirectChildrenOnly);
}

TEST(main_window, the_logo_is_placed_once_from_the_size_it_starts_with_and_never_moved) {
  kelt_test::temp_dir dir("logo");
  const QString file = QString::fromStdString((dir.path() / "logo.jpg").string());
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(Qt::darkBlue);
  ASSERT_TRUE(picture.save(file, "JPG"));

  auto w = make_main_window();
  w->resize(1000, 700);
  w->show();
  show_company(*w, "Nordsee Reederei", file);
  QWidget* logo = logo_panel(*w);
  ASSERT_NE(logo, nullptr);
  EXPECT_TRUE(logo->isVisible());
  // The offsets count from the bottom right corner: 1000 - 290 = 710 and 700 - 110 = 590.
  EXPECT_EQ(logo->pos(), QPoint(1000 - 290, 700 - 110));
  EXPECT_EQ(company_shown(*w), "Nordsee Reederei");

  w->resize(1200, 900);
  QApplication::processEvents();
  // Following the new size would give (910, 790).
  EXPECT_EQ(logo->pos(), QPoint(710, 590));

  // The company shown again keeps the one panel where it is.
  show_company(*w, "Ostsee Linien", file);
  EXPECT_EQ(logo_panel(*w), logo);
  EXPECT_EQ(logo->pos(), QPoint(710, 590));
  EXPECT_EQ(company_shown(*w), "Ostsee Linien");
}

TEST(main_window, no_logo_file_shows_no_panel) {
  kelt_test::temp_dir dir("nologo");
  auto w = make_main_window();
  w->resize(800, 600);
  w->show();
  show_company(*w, "Nordsee Reederei", QString::fromStdString((dir.path() / "logo.jpg").string()));
  QWidget* logo = logo_panel(*w);
  EXPECT_TRUE(!logo || !logo->isVisible());
}

}  // namespace
}  // namespace kelt::testing
