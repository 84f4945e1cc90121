#pragma once
// What the application-object, start-up and program tests share: a Qt application on the
// offscreen platform with HOME in a directory of its own, a temporary directory per test, a
// run whose immediate stops throw, the scripted message service, and a watch that acts on
// modal windows as they appear.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/run.h"
#include "platform/msg/scripted.h"

namespace kelt::testing {

namespace fs = std::filesystem;

inline fs::path unique_temp(const std::string& stem) {
  static int n = 0;
  return fs::temp_directory_path() /
         (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(++n) + "_" +
          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
}

// One QApplication for the whole test program; no test reaches the real home directory.
class qt_environment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    home_ = unique_temp("kelt_h8_home");
    fs::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
    static int argc = 1;
    static char name[] = "kelt_frame_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    app_->setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    app_.reset();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

 private:
  fs::path home_;
  std::unique_ptr<QApplication> app_;
};

inline void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Deletes what deleteLater scheduled, as the event loop would.
inline void flush_deletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// A temporary directory, the scripted messages and a run whose stops throw.
class frame_test : public ::testing::Test {
 protected:
  frame_test() : dir_(unique_temp("kelt_h8")) {
    fs::create_directories(dir_);
    r_.stop_handler = [](const stop_now& s) { throw s; };
  }
  ~frame_test() override {
    flush_deletes();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dir_;
  msg::scripted_scope m_;
  run r_;
};

// Runs act on every modal window that becomes active while the watch lives (once per
// window), so a test can answer a sequence of dialogs.
class modal_watch {
 public:
  explicit modal_watch(std::function<void(QWidget*)> act) : act_(std::move(act)) {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      // Marked rather than remembered: successive windows may share an address.
      if (!w || !w->isVisible() || w->property("kelt_watch_seen").toBool()) return;
      w->setProperty("kelt_watch_seen", true);
      ++seen_;
      act_(w);
    });
    timer_.start();
  }
  int seen() const { return seen_; }

 private:
  std::function<void(QWidget*)> act_;
  QTimer timer_;
  int seen_ = 0;
};

}  // namespace kelt::testing
