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
#include "files.h"
#include "platform/msg/scripted.h"
#include "qt_app.h"
#include "temp_dir.h"

namespace kelt::testing {

namespace fs = std::filesystem;

// One QApplication for the whole test program; no test reaches the real home directory.
class qt_environment : public kelt_test::qt_environment_of<QApplication> {
 public:
  void SetUp() override {
    home_ = std::make_unique<kelt_test::temp_dir>("home");
    setenv("HOME", home_->path().c_str(), 1);
    qt_environment_of::SetUp();
    app().setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    qt_environment_of::TearDown();
    home_.reset();
  }

 private:
  std::unique_ptr<kelt_test::temp_dir> home_;
};

using kelt_test::read_file;
using kelt_test::write_file;

// Deletes what deleteLater scheduled, as the event loop would.
inline void flush_deletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// A temporary directory, the scripted messages and a run whose stops throw.
class frame_test : public ::testing::Test {
 protected:
  frame_test() {
    r_.stop_handler = [](const stop_now& s) { throw s; };
  }
  ~frame_test() override { flush_deletes(); }

  kelt_test::temp_dir tmp_{"frame"};
  fs::path dir_ = tmp_.path();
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
