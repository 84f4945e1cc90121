#pragma once
// What the report tests share: one QApplication on the offscreen platform, a temporary
// directory per test, a small table to print, and PDF output read back with pdftotext.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "platform/xbase/table.h"
#include "qt_app.h"
#include "temp_dir.h"

namespace report_test {

namespace fs = std::filesystem;

using qt_environment = kelt_test::qt_environment_of<QApplication>;

inline ::testing::Environment* const qt_env =
    ::testing::AddGlobalTestEnvironment(new qt_environment);

using kelt_test::pdf_pages;
using kelt_test::write_file;

// A table of voyages' amounts: VESSEL C(10), KOD C(4), NAME C(20), AMOUNT N(10,2), DAT D,
// NOTE M, NUM_PG N(3); rows are appended with add().
class report_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    xb::structure s{xb::field_def::c("VESSEL", 10), xb::field_def::c("KOD", 4),
                    xb::field_def::c("NAME", 20),   xb::field_def::n("AMOUNT", 10, 2),
                    xb::field_def::d("DAT"),        xb::field_def::m("NOTE"),
                    xb::field_def::n("NUM_PG", 3)};
    xb::table::create((dir_ / "rows.dbf").string(), s);
    t_ = xb::table::open((dir_ / "rows.dbf").string());
  }
  void TearDown() override { t_.reset(); }

  void add(const std::string& vessel, const std::string& kod, const std::string& name,
           double amount, const std::string& note = "") {
    xb::record r = t_->blank_record(true);
    r["VESSEL"] = xb::value(vessel);
    r["KOD"] = xb::value(kod);
    r["NAME"] = xb::value(name);
    r["AMOUNT"] = xb::value(amount);
    r["DAT"] = xb::value(xb::date::from_ymd(2024, 3, 5));
    r["NOTE"] = xb::value(note);
    t_->append(r);
  }

  // Rows "ROW 01" ... with amounts 1, 2, ...
  void add_numbered(int n) {
    for (int i = 1; i <= n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "ROW %02d", i);
      add("V", "K", name, i);
    }
  }

  void layout(const std::string& name, const std::string& xml) {
    write_file(dir_ / (name + ".xml"), xml);
  }

  report::document run(const std::string& name, const report::run_options& o = {}) {
    return report::run(dir_.string(), name, *t_, o);
  }

  // Renders to PDF and reads the pages back.
  std::vector<std::string> pages(const report::document& d, report::page_range r = {}) {
    fs::path pdf = dir_ / ("out" + std::to_string(++pdfs_) + ".pdf");
    report::write_pdf(d, pdf.string(), r);
    return pdf_pages(pdf);
  }

  std::vector<std::string> pages(const std::string& name, const report::run_options& o = {}) {
    return pages(run(name, o));
  }

  kelt_test::temp_dir tmp_{"reports"};
  const fs::path& dir_ = tmp_.path();
  std::unique_ptr<xb::table> t_;
  int pdfs_ = 0;
};

// Where each text stands in a page, for checks of order; npos when missing.
inline size_t at(const std::string& page, const std::string& text) {
  return page.find(text);
}

inline bool in_order(const std::string& page, const std::vector<std::string>& texts) {
  size_t last = 0;
  for (const auto& t : texts) {
    size_t p = page.find(t, last);
    if (p == std::string::npos) return false;
    last = p + t.size();
  }
  return true;
}

}  // namespace report_test
