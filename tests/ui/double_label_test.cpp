/*
 * Checks a caption strip made of two labels, LabOrig and LabShade, and a picture at each end:
 * which text it shows, where its parts lie as the strip changes size, and what happens without
 * pictures. The fixture sets the base currency and the pictures directory in r before any strip is
 * built, since the strip takes r in its constructor. A test that needs bitmaps writes them first.
 */
#include "ui/double_label.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "ui/edt.h"
#include "ui_fixture.h"

namespace kelt::testing {
namespace {

// Registered during static initialisation and owned by gtest from then on, which sets it up before
// the first test runs.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class double_label_test : public ui_test {
 protected:
  double_label_test() {
    r.spr.spr_cur = "EUR";
    r.spr.spr_pict = dir("PICT");
    std::filesystem::create_directories(r.spr.spr_pict);
  }
  // ASSERT_TRUE leaves only this helper: a failed save marks the test as failed, but the caller
  // runs on.
  void picture(const char* name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    ASSERT_TRUE(img.save(QString::fromStdString(r.spr.spr_pict + "/" + name), "BMP"));
  }
};

TEST_F(double_label_test, the_caption_is_the_text_given_or_the_base_currency) {
  struct c {
    const char* text;
    bool isbasecur;
    const char* shown;
  };
  // With isbasecur on, the text given does not count: "USD" and "" both show EUR, the fixture's
  // spr_cur.
  const c cases[] = {
      {"  ARRIVAL", false, "  ARRIVAL"},  // the blanks indent it
      {"T/CH Equiv", false, "T/CH Equiv"},
      {"USD", true, "EUR"},
      {"", true, "EUR"},
  };
  for (const c& x : cases) {
    double_label strip(r, QString::fromUtf8(x.text), nullptr, x.isbasecur);
    EXPECT_EQ(strip.isbasecur(), x.isbasecur);
    EXPECT_EQ(utf8(strip.LabOrig->text()), x.shown) << x.text;
    EXPECT_EQ(utf8(strip.text()), x.shown);
    // isHidden works on a strip that was never shown; isVisible would be false for both labels
    // here.
    EXPECT_TRUE(strip.LabShade->isHidden());
    EXPECT_FALSE(strip.LabOrig->isHidden());
  }
}

TEST_F(double_label_test, a_text_set_later_shows_at_once_in_both_labels) {
  double_label strip(r, QStringLiteral("FuelOil"));
  strip.resize(120, strip.height());
  strip.show();
  strip.set_text(QStringLiteral("IFO380"));
  EXPECT_EQ(utf8(strip.LabOrig->text()), "IFO380");
  EXPECT_EQ(utf8(strip.LabShade->text()), "IFO380");
  EXPECT_TRUE(strip.LabOrig->isVisible());
  EXPECT_FALSE(strip.LabShade->isVisible());
}

TEST_F(double_label_test, the_label_and_the_ends_follow_the_strips_size) {
  picture("d_l1.bmp", 64, 22);
  picture("d_l1_1.bmp", 8, 22);
  picture("d_l1_2.bmp", 8, 22);
  double_label strip(r, QStringLiteral("PORT NAME"));
  EXPECT_EQ(strip.height(), strip.LabOrig->sizeHint().height() + 7);
  EXPECT_FALSE(strip.Image1->pixmap().isNull());
  EXPECT_FALSE(strip.Image2->pixmap().isNull());
  strip.show();
  // The second width is smaller, so shrinking is covered too. At 200 the label is 192 wide and
  // Image2 starts at 195; at 90 they are 82 and 85.
  for (const int width : {200, 90}) {
    strip.resize(width, strip.height());
    EXPECT_EQ(strip.LabOrig->geometry().topLeft(), QPoint(5, 4)) << width;
    EXPECT_EQ(strip.LabOrig->width(), width - 8);
    EXPECT_EQ(strip.Image1->x(), 0);
    EXPECT_EQ(strip.Image2->x(), width - 5);
  }
  QImage drawn(strip.size(), QImage::Format_RGB32);
  // White first, so a strip that painted nothing would fail below. The pixel at (40, 1) lies above
  // the label, which starts at y 4, and left of Image2 at 85.
  drawn.fill(Qt::white);
  strip.render(&drawn);
  EXPECT_EQ(drawn.pixelColor(40, 1), QColor(Qt::darkBlue)) << "the background fills the strip";
}

TEST_F(double_label_test, missing_pictures_leave_a_plain_strip) {
  double_label strip(r, QStringLiteral("STAT"));
  EXPECT_TRUE(strip.Image1->pixmap().isNull());
  EXPECT_EQ(utf8(strip.LabOrig->text()), "STAT");
}

}  // namespace
}  // namespace kelt::testing
