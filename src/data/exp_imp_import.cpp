// The import: the archive's entries checked, the tables of every folder it replaces held
// exclusively, the archive unpacked into a work folder and every folder swapped in together.
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>

#include "common/files.h"
#include "data/backup.h"
#include "data/dir_swap.h"
#include "data/exp_imp.h"
#include "data/locks.h"
#include "platform/archive/archive.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace fs = std::filesystem;

namespace kelt {

namespace {

// A year folder ("2004") or the classifier folder, whatever its case.
bool data_folder(const std::string& folder) {
  if (xb::upper(folder) == "CLASS") return true;
  if (folder.size() != 4) return false;
  for (char c : folder) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A folder of dir_tmp made exclusively for one import and removed with what it holds.
class unpack_folder {
 public:
  explicit unpack_folder(run& r) : made_(make_new_dir(r, r.dir_tmp, 'I', dir_)) {}
  unpack_folder(const unpack_folder&) = delete;
  unpack_folder& operator=(const unpack_folder&) = delete;
  ~unpack_folder() {
    std::error_code ec;
    if (made_) fs::remove_all(dir_, ec);
  }
  bool made() const { return made_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  bool made_;
};

}  // namespace

bool kt_import(run& r, const exp_imp_choice& c) {
  msg::service& m = msg::current();
  std::error_code ec;
  if (!fs::is_regular_file(c.archive, ec)) {
    m.stop("File " + c.archive + " Not Found ...", r.prg_name);
    return false;
  }
  if (!m.ok_cancel("WARNING! Keltravenor Data Will Be Replaced ...", r.prg_name)) return false;
  std::vector<arc::entry> entries;
  try {
    entries = arc::entries(c.archive, data_folder);
  } catch (const arc::archive_error& e) {
    m.stop(e.what(), r.prg_name);
    return false;
  }
  if (entries.empty()) {
    m.stop(c.archive + ": holds no data", r.prg_name);
    return false;
  }
  // Each folder of the archive replaces the data directory's folder of its name, whatever
  // the case of either.
  std::map<std::string, std::string> target_of;  // by the folder's upper-case name
  for (const arc::entry& e : entries) {
    const std::string key = xb::upper(e.folder);
    if (!target_of.count(key))
      target_of[key] = found(r, r.spr.spr_soft, key == "CLASS" ? "CLASS" : key);
  }
  std::vector<std::string> targets;
  for (const auto& [key, target] : target_of) targets.push_back(target);
  const held_tables held = hold_tables(r, targets);
  if (!held.busy.empty()) {
    m.stop(held.busy + " Can't Be Used ...", r.prg_name);
    return false;
  }
  unpack_folder work(r);
  if (!work.made() || !dirmake(work.dir())) {
    m.stop("Invalid Directory: " + work.dir(), r.prg_name);
    return false;
  }
  const std::string label = entry_year(r, c.entry);
  try {
    for (const auto& [key, target] : target_of) fs::create_directory(path_join(work.dir(), key));
    arc::unpack(
        c.archive, data_folder,
        [&](const arc::entry& e) {
          return path_join(path_join(work.dir(), xb::upper(e.folder)), e.name);
        },
        [&](std::uint64_t done, std::uint64_t total) {
          if (c.progress) c.progress(total ? static_cast<int>(100 * done / total) : 100, label);
        });
    dir_swap swap(r.env());
    for (const auto& [key, target] : target_of) swap.prepare({path_join(work.dir(), key), target});
    swap.commit();
  } catch (const arc::archive_error& e) {
    m.stop(e.what(), r.prg_name);
    return false;
  } catch (const swap_error& e) {
    m.stop(e.what(), r.prg_name);
    return false;
  } catch (const fs::filesystem_error& e) {
    m.stop(e.what(), r.prg_name);
    return false;
  }
  if (c.progress) c.progress(100, label);
  return true;
}

}  // namespace kelt
