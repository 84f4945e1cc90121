#pragma once
// What the settings, options, password and printer window tests share beyond the frame's
// fixture: a company directory whose program directories pass the check, and a watch that
// acts on the first modal window only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/keltrav.h"
#include "app/settings.h"
#include "common/run.h"
#include "data/tables.h"
#include "frame_fixture.h"
#include "platform/msg/scripted.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace kelt::testing {

namespace fs = std::filesystem;

// Acts on the next modal window that appears; the watch ends with its scope. appeared()
// tells whether a window came at all.
class first_modal_watch {
 public:
  explicit first_modal_watch(std::function<void(QWidget*)> act) : act_(std::move(act)) {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || !w->isVisible()) return;
      timer_.stop();
      appeared_ = true;
      act_(w);
    });
    timer_.start();
  }
  bool appeared() const { return appeared_; }

 private:
  std::function<void(QWidget*)> act_;
  QTimer timer_;
  bool appeared_ = false;
};

// A temporary company directory: data directory KELT with the program file, CLASS with the
// item-type table, PICT with main.bmp, BACK beside KELT, this year's directory, and a home
// directory named in homedir.txt. The run's settings point into it.
class company_test : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_.emplace("company");
    root_ = tmp_->path();
    soft_ = root_ / "KELT";
    klas_ = soft_ / "CLASS";
    pict_ = soft_ / "PICT";
    back_ = root_ / "BACK";
    for (const fs::path& d : {soft_, klas_, pict_, back_, root_ / "home"})
      fs::create_directories(d);
    write_file(soft_ / program_file_name(), "");
    write_file(pict_ / "main.bmp", "BM");
    const std::string year = std::to_string(xb::date::today().year());
    write_file(soft_ / year / "voyage.dbf", "");
    write_file(soft_ / "homedir.txt", (root_ / "home").string());
    create_table(*find_table("MTYP"), (klas_ / "mtyp.dbf").string());

    r_.kelt_startdir = root_.string() + "/";
    r_.comp_name = "TESTCO";
    r_.user_name = "ANNA";
    r_.stop_handler = [](const stop_now& s) { throw s; };
    point_settings(r_.spr);
  }
  void TearDown() override {
    r_.areas.close_all();
    tmp_.reset();
  }

  void point_settings(settings& s) const {
    s.spr_soft = soft_.string();
    s.spr_klas = klas_.string();
    s.spr_pict = pict_.string();
    s.spr_back = back_.string();
  }

  fs::path settings_path() const { return root_ / "TESTCO7.mem"; }

  std::optional<kelt_test::temp_dir> tmp_;
  fs::path root_, soft_, klas_, pict_, back_;
  run r_;
  msg::scripted_scope m_;
};

}  // namespace kelt::testing
