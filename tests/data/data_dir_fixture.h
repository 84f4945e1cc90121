#pragma once
// A company's data directory in a fresh temporary directory, a run pointing at it whose stop
// throws kelt::stop_now, and the scripted message service with hooks, so a test can let
// another user go while this one waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "data/catalogue.h"
#include "data/tables.h"
#include "platform/msg/scripted.h"
#include "platform/xbase/rows.h"
#include "temp_dir.h"

namespace kelt::testing {

// The scripted service; on_inkey and on_show run after each key poll and box (counted from 1).
class hooked_service : public msg::scripted_scope {
 public:
  std::function<void(int call)> on_inkey;
  std::function<void(const msg::box& b)> on_show;
  int inkey_calls = 0;

  int inkey(double seconds) override {
    const int key = scripted::inkey(seconds);
    ++inkey_calls;
    if (on_inkey) on_inkey(inkey_calls);
    return key;
  }
  msg::answer show(const msg::box& b) override {
    const msg::answer a = scripted::show(b);
    if (on_show) on_show(b);
    return a;
  }
};

class data_dir : public ::testing::Test {
 protected:
  data_dir() {
    for (const char* d : {"soft", "soft/CLASS", "soft/NEW_YEAR", "soft/2005", "soft/TMP"}) {
      std::filesystem::create_directories(company_ / d);
    }
    r.spr.spr_soft = dir("");
    r.spr.spr_klas = dir("CLASS");
    r.cur_year = "2005";
    r.cur_year_fixt = "2005";
    r.dir_tmp = dir("TMP");
    r.stop_handler = [](const stop_now& s) { throw s; };
  }
  ~data_dir() override { r.areas.close_all(); }

  // The path of a declared table as the catalogue finds it (year "": 2005).
  std::string path_of(std::string_view name, std::string_view year = {}) const {
    const table_decl* t = catalogue_entry_for(name);
    if (!t) t = find_table(name);
    return table_path(r, *t, name, year);
  }
  // Creates a declared table with its first rows; returns its path.
  std::string make(std::string_view name, std::string_view year = {}) {
    const std::string path = path_of(name, year);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const table_decl* t = catalogue_entry_for(name);
    if (!t) t = find_table(name);
    create_table(*t, path);
    return path;
  }
  // Appends rows to a table of the data directory through the run's own session, leaving it
  // closed.
  void append_to(std::string_view name, const std::vector<xb::row_values>& rows,
                 std::string_view year = {}) {
    xb::table& t = r.areas.open(path_of(name, year), {.alias = "SETUP", .area = 5});
    xb::append_rows(t, rows);
    r.areas.close("SETUP");
  }
  // A table file of an older shape, with its rows, where the catalogue finds the table.
  void old_file(std::string_view name, const xb::structure& s,
                const std::vector<xb::row_values>& rows, std::string_view year = {}) {
    const std::string path = path_of(name, year);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    xb::table::create(path, s);
    auto t = xb::table::open(path, {.exclusive = true});
    xb::append_rows(*t, rows);
  }
  // The open table's field of that name (a failure, and a blank field, when it has none).
  static xb::field_def field_in(const xb::table& t, const char* name) {
    const int i = t.fields().find(name);
    EXPECT_GE(i, 0) << name;
    return i < 0 ? xb::field_def{} : t.fields()[i];
  }
  // The texts of the wait messages shown so far.
  std::vector<std::string> wait_texts() const {
    std::vector<std::string> v;
    for (const auto& w : m.waits) v.push_back(w.text);
    return v;
  }
  // The catalogued table under its own alias, opened through the catalogue when it is not open.
  xb::table& catalogued(const std::string& name) {
    if (!r.areas.find(name)) {
      EXPECT_EQ(opn_basa(r, name, 0, false, 0, true), name);
    }
    return *r.areas.find(name);
  }
  std::string dir(std::string_view sub) const {
    return sub.empty() ? (company_ / "soft").string() : (company_ / "soft" / sub).string();
  }

  kelt_test::temp_dir company_{"company"};
  const std::filesystem::path root_ = company_.path();  // the company's directory is soft/
  hooked_service m;
  run r;
};

}  // namespace kelt::testing
