// The year spinner: Enter and a double click ask the host for the year; a refusal runs the
// spinner's own check, which a host may replace.
#include "reference/pexp_year.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QtTest/QTest>
#include <vector>

#include "../app/frame_fixture.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class years : public year_host {
 public:
  bool new_year(int year) override {
    asked.push_back(year);
    return year != 1999;  // no data for 1999
  }
  std::vector<int> asked;
};

TEST(pexp_year_test, enter_or_a_double_click_asks_the_host_and_a_refusal_goes_back) {
  years host;
  pexp_year spin(host, 2005, 2005);
  EXPECT_EQ(spin.minimum(), 1992);
  EXPECT_EQ(spin.maximum(), 2005);
  spin.show();
  spin.setValue(2003);
  QTest::keyClick(&spin, Qt::Key_Return);
  EXPECT_EQ(host.asked, (std::vector<int>{2003}));
  EXPECT_EQ(spin.taken_year(), 2003);
  // Refused: the spinner goes back to the year the host took.
  spin.setValue(1999);
  QTest::mouseDClick(spin.findChild<QLineEdit*>(), Qt::LeftButton);
  EXPECT_EQ(host.asked, (std::vector<int>{2003, 1999}));
  EXPECT_EQ(spin.value(), 2003);
  // A host's own check replaces it.
  int checks = 0;
  spin.check = [&checks](pexp_year&) { ++checks; };
  spin.setValue(1999);
  QTest::keyClick(&spin, Qt::Key_Enter);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(spin.value(), 1999);
  EXPECT_EQ(spin.taken_year(), 2003);
}

}  // namespace
}  // namespace kelt::testing
