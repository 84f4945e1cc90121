#pragma once
// One Qt application for a whole test program, on the offscreen platform: App is
// QGuiApplication for drawing and fonts, QApplication for windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kelt_test {

template <class App>
class qt_environment_of : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "kelt_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<App>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 protected:
  App& app() { return *app_; }

 private:
  std::unique_ptr<App> app_;
};

}  // namespace kelt_test
