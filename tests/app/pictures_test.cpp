/*
 * Checks the program's pictures from drawing to use. draw_picture makes an image in memory,
 * write_pictures stores the images as files, and load_picture and picture_icon read them back with
 * the background transparent; the tests compare these stages with each other. picture_names
 * supplies the list wherever the whole set is checked. The last test runs the new-company script
 * as a separate process and inspects the directory it fills.
 */
#include "app/pictures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <set>
#include <string>

#include "app/drawing/picture_drawing.h"
#include "frame_fixture.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// Grey means equal red, green and blue in each pixel, leaving out those of the key colour, which
// is itself not grey. An image holding nothing but background therefore counts as grey.
bool is_grey(const QImage& img, QRgb key) {
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (p != key && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))) return false;
    }
  }
  return true;
}

class pictures_test : public frame_test {};

TEST_F(pictures_test, every_named_picture_is_drawn_in_its_size) {
  struct size_case {
    const char* name;
    int width;
    int height;
  };
  const size_case cases[] = {
      {"open16.bmp", 16, 16},  {"exit_s16.bmp", 16, 16}, {"globe.bmp", 24, 24},
      {"exit.bmp", 24, 24},    {"exit_dis.bmp", 24, 24}, {"hire_p.bmp", 24, 24},
      {"REFRESH.BMP", 24, 24}, {"d_l1.bmp", 64, 22},     {"d_l1_1.bmp", 8, 22},
      {"main.ico", 32, 32},    {"SHIP_OUT.CUR", 32, 32}, {"SHIP_IN.CUR", 32, 32},
  };
  for (const size_case& c : cases) {
    const QImage img = draw_picture(c.name);
    ASSERT_FALSE(img.isNull()) << c.name;
    EXPECT_EQ(img.size(), QSize(c.width, c.height)) << c.name;
  }
  EXPECT_FALSE(draw_picture("Globe.BMP").isNull());  // any case
  EXPECT_TRUE(draw_picture("main.bmp").isNull());    // the new-company builder's own
  EXPECT_TRUE(draw_picture("nothing.bmp").isNull());

  // No two pictures of the menu alike, so that the bars can be told apart.
  std::set<std::string> seen;
  for (const std::string& n : picture_names()) {
    // Names may be in upper case, so they are lowered before the ending is compared.
    if (!xb::lower(n).ends_with("16.bmp")) continue;
    const QImage img = draw_picture(n);
    // The whole pixel buffer serves as the set's key, so insert reports false as soon as two
    // pictures match in every byte.
    const std::string bytes(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
    EXPECT_TRUE(seen.insert(bytes).second) << n;
  }
}

TEST_F(pictures_test, a_disabled_picture_is_its_twin_in_grey) {
  // Opaque magenta marks the background in the drawn images; it turns transparent only on loading.
  const QRgb key = qRgb(255, 0, 255);
  for (auto [on, off] :
       {std::pair{"globe.bmp", "globe_ds.bmp"}, std::pair{"exit.bmp", "exit_dis.bmp"},
        std::pair{"acc_list3.bmp", "acc_lds.bmp"}}) {
    const QImage a = draw_picture(on);
    const QImage b = draw_picture(off);
    EXPECT_FALSE(is_grey(a, key)) << on;
    EXPECT_TRUE(is_grey(b, key)) << off;
    // The same shape: the background stays where it was.
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        // Both images are read at the same coordinates, so twins must share one size. The
        // assertion stops at the first differing pixel, where a 24 by 24 picture could otherwise
        // report 576.
        ASSERT_EQ(a.pixel(x, y) == key, b.pixel(x, y) == key) << off << " " << x << "," << y;
      }
    }
  }
}

TEST_F(pictures_test, written_pictures_load_back_with_the_background_transparent) {
  write_pictures(dir_);
  for (const std::string& n : picture_names()) EXPECT_TRUE(fs::exists(dir_ / n)) << n;

  const QPixmap menu = load_picture(dir_.string(), "OPEN16.BMP");  // found whatever its case
  ASSERT_FALSE(menu.isNull());
  const QImage img = menu.toImage();
  // The corner is background and must be fully transparent, while (8, 10) lies on the drawing and
  // must be opaque.
  EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(img.pixel(8, 10)), 255);
  // Read directly by QImage, the file still has its background colour and must equal the drawing.
  // The conversion is needed because QImage equality also compares formats.
  EXPECT_EQ(QImage((dir_ / "open16.bmp").c_str()).convertToFormat(QImage::Format_RGB32),
            draw_picture("open16.bmp"));

  EXPECT_FALSE(load_picture(dir_.string(), "main.ico").isNull());
  EXPECT_TRUE(load_picture(dir_.string(), "nothing.bmp").isNull());
  EXPECT_TRUE(load_picture("", "open16.bmp").isNull());

  const QIcon icon = picture_icon(dir_.string(), "globe.bmp", "globe_ds.bmp");
  EXPECT_NE(icon.pixmap(24, QIcon::Normal).toImage(), icon.pixmap(24, QIcon::Disabled).toImage());
  EXPECT_TRUE(picture_icon(dir_.string(), "nothing.bmp").isNull());
}

TEST_F(pictures_test, unwritable_directory_is_reported_with_the_file) {
  // The directory is never created, and write_pictures does not make it, so callers must create it
  // first.
  EXPECT_THROW(write_pictures(dir_ / "missing"), std::runtime_error);
}

// The new-company builder puts the pictures and the help into the company.
TEST_F(pictures_test, a_new_company_has_every_picture_and_the_help) {
  const fs::path company = dir_ / "company";
  QProcess make;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  // Added to a copy of the system environment, so that the script keeps PATH and the other
  // variables.
  e.insert("KELT_BUILD_DIR", KELT_BINARY_DIR);
  make.setProcessEnvironment(e);
  make.start("bash",
             {KELT_SOURCE_DIR "/scripts/new-company", QString::fromStdString(company.string())});
  // Allows two minutes, as waitForFinished gives up after 30 seconds by default. The exit code
  // means something only once the process has ended.
  ASSERT_TRUE(make.waitForFinished(120000));
  ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
  for (const std::string& n : picture_names()) {
    EXPECT_TRUE(fs::exists(company / "PICT" / n)) << n;
  }
  // Checked by itself because draw_picture does not know this name.
  EXPECT_TRUE(fs::exists(company / "PICT" / "main.bmp"));

  // The drag cursors, under the names the drag controls look for, are cursor files that load.
  std::vector<QImage> cursors;
  for (const char* name : {"SHIP_OUT.CUR", "SHIP_IN.CUR"}) {
    const fs::path file = company / "PICT" / name;
    const std::string bytes = read_file(file);
    // A cursor file starts with a 6-byte header and a 16-byte entry for its first image, 22 bytes
    // together, so the reads at offsets 2 and 10 to 13 stay inside.
    ASSERT_GE(bytes.size(), 22u) << name;
    EXPECT_EQ(bytes[2], 2) << name;                                // a cursor, not an icon
    EXPECT_EQ(bytes.substr(10, 4), std::string(4, '\0')) << name;  // hot spot at the tip
    // Loaded by Qt itself, without load_picture, so the transparency checked below comes from the
    // cursor file.
    const QPixmap shown(QString::fromStdString(file.string()));
    ASSERT_FALSE(shown.isNull()) << name;
    EXPECT_EQ(shown.size(), QSize(32, 32)) << name;
    EXPECT_EQ(qAlpha(shown.toImage().pixel(0, 31)), 0) << name;
    // The lowered name must still find the file stored in capitals.
    EXPECT_FALSE(load_picture((company / "PICT").string(), xb::lower(name)).isNull()) << name;
    cursors.push_back(shown.toImage());
  }
  EXPECT_NE(cursors[0], cursors[1]);
  EXPECT_EQ(read_file(company / "HELP" / "kelt.html"),
            read_file(fs::path(KELT_SOURCE_DIR) / "resources" / "help" / "kelt.html"));
}

}  // namespace
}  // namespace kelt::testing
