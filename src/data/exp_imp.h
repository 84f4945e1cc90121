#pragma once
// Export of a year's tables (whole, or only the rows of chosen vessels and accounts) with the
// classifier folder for the current year's BASE archive into a zip in spr_back, and import of
// such an archive (or the rar of an earlier installation) into the data directory. No widgets:
// the Export & Import window holds the choice and shows the progress.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"

namespace kelt {

// What the window has chosen.
struct exp_imp_choice {
  std::string entry;                  // of the archive list: "BASE_<yyyy>" or a year
  bool all = false;                   // "ALL"; false: "Select Data"
  std::vector<std::string> vessels;   // the vessel list (20-character names)
  std::vector<std::string> accounts;  // the account list (3-character codes)
  std::string archive;                // the archive field: the full path
  // The bar's share in per cent and the label (the year, then "CLASS").
  std::function<void(int percent, const std::string& label)> progress;
};

// The archive list: "BASE_<cur_year>", then each year from the previous one down to 1992.
std::vector<std::string> archive_list(const run& r);
// The year an entry exports: cur_year for "BASE_<yyyy>", else the entry itself.
std::string entry_year(const run& r, std::string_view entry);
// <spr_back>/kt_<entry>.<ext>.
std::string archive_name(const run& r, std::string_view entry, std::string_view ext = "zip");
// The archive an import of the entry reads: the .zip when one exists, else the .rar when one
// exists, else the .zip name.
std::string import_archive_name(const run& r, std::string_view entry);

// Whether mentry is in the vessel list, or with what_do "ACCT" in the account list, compared
// at the field's full width (20 for a vessel, 3 for an account): "ALPHA II" is not "ALPHA",
// and a blank value is in no list.
bool inlistves(const exp_imp_choice& c, std::string_view mentry, std::string_view what_do = {});

// The fifteen year tables that "Select Data" writes, in the order they are copied.
const std::vector<std::string>& exported_tables();

// dir/name with each of the two found whatever its case; the typed spelling when missing.
std::string found(run& r, const std::string& dir, std::string_view name);
// The plain files directly in dir, sorted by name.
std::vector<std::filesystem::path> files_in(const std::string& dir);

// Makes dir = <base>/<letter><7 digits> exclusively, the digits from name_tmp and the ones
// after it: a name that exists in any case is passed over, so no folder is ever reused. False
// when none could be made (dir: the name tried last).
bool make_new_dir(run& r, const std::string& base, char letter, std::string& dir);

// START in EXPORT mode; every failure is a message box. True when the archive was created.
bool kt_export(run& r, const exp_imp_choice& c);
// START in IMPORT mode: the warning, the entries checked, the tables of every folder replaced
// held exclusively, the archive unpacked beside the data directory's folders and swapped in
// together. True when the data were replaced.
bool kt_import(run& r, const exp_imp_choice& c);

}  // namespace kelt
