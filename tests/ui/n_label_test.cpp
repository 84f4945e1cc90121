/*
 * Checks that n_label strips trailing blanks from the text it is given and puts the result on
 * labels 0 to 2, both at construction and after set_company replaces the text.
 */
#include "ui/n_label.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "ui_fixture.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

TEST(n_label, all_three_layers_show_the_company_name_without_its_padding) {
  n_label title(QStringLiteral("NORDSEE REEDEREI GMBH                        "));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(utf8(title.label(i)->text()), "NORDSEE REEDEREI GMBH");
  title.set_company(QStringLiteral("OTHER"));
  EXPECT_EQ(utf8(title.company()), "OTHER");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(utf8(title.label(i)->text()), "OTHER");
}

}  // namespace
}  // namespace kelt::testing
