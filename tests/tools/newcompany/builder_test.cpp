#include "builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/msg/scripted.h"
#include "platform/xbase/env.h"
#include "platform/xbase/value.h"
#include "qt_app.h"
#include "temp_dir.h"
#include "test_clock.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;

// The pictures are drawn with fonts, which need a GUI application; no screen is used.
using gui_environment = kelt_test::qt_environment_of<QGuiApplication>;

const auto* const env = ::testing::AddGlobalTestEnvironment(new gui_environment);

class builder_test : public ::testing::Test {
 protected:
  kelt_test::temp_dir tmp_{"new_company"};
  fs::path dir_ = tmp_ / "company";  // made by the builder
  msg::scripted_scope messages_;
};

// The company's first working year is the year of the builder's "today", which a test sets.
TEST_F(builder_test, the_first_year_is_this_year_by_the_builders_clock) {
  kelt_test::test_clock clock(xb::datetime::from_parts(2031, 5, 7, 9, 30));
  company_options o;
  o.dir = dir_;
  o.env = &clock;
  build_company(o);
  EXPECT_TRUE(fs::exists(dir_ / "2031" / "voyage.dbf"));
  EXPECT_TRUE(fs::exists(dir_ / "HELP" / "kelt.html"));  // the tool's own files are linked in
  EXPECT_TRUE(messages_.boxes.empty());
}

}  // namespace
}  // namespace kelt::testing
