#pragma once
// What the export and import tests add to a company's data directory: the backup directory
// soft/BACK for the archives and a home directory of the test's own for the work folders.
#include <filesystem>
#include <string>

#include "common/run.h"

namespace kelt::testing {

inline void exp_imp_dirs(run& r, const std::filesystem::path& company) {
  std::filesystem::create_directories(company / "soft/BACK");
  std::filesystem::create_directories(company / "home");
  r.spr.spr_back = (company / "soft/BACK").string();
  r.homedir = (company / "home").string() + "/";
}

}  // namespace kelt::testing
