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

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;

// The pictures are drawn with fonts, which need a GUI application; no screen is used.
class gui_environment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "builder_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QGuiApplication> app_;
};

const auto* const env = ::testing::AddGlobalTestEnvironment(new gui_environment);

class builder_test : public ::testing::Test {
 protected:
  builder_test()
      : dir_(fs::temp_directory_path() / ("kelt_builder_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
  }
  ~builder_test() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dir_;
  msg::scripted_scope messages_;
};

// The company's first working year is the year of the builder's "today", which a test sets.
TEST_F(builder_test, the_first_year_is_this_year_by_the_builders_clock) {
  struct fixed_clock : xb::env_wrapper {
    xb::datetime now() override { return xb::datetime::from_parts(2031, 5, 7, 9, 30); }
  } clock;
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
