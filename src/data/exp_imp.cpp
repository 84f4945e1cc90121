/*
 * Exports one year's tables to a zip archive and supplies the name and folder helpers that the
 * import shares. kt_export checks the choice, makes a new work folder, fills it either with whole
 * files or with the rows that selection picks, adds the classifiers for a BASE entry and zips the
 * result. A selection reads the parent tables first and gathers their keys, then pulls the child
 * rows that carry those keys. The work folder belongs to a guard object, so the copies go on every
 * return path.
 */
#include "data/exp_imp.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_set>

#include "common/files.h"
#include "data/catalogue.h"
#include "data/locks.h"
#include "data/tables.h"
#include "platform/archive/archive.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace fs = std::filesystem;

namespace kelt {

namespace {

// The last year archive_list offers; with cur_year "1992" the list is just "BASE_1992".
constexpr int first_year = 1992;

void stop_box(run& r, const std::string& text) {
  msg::current().stop(text, r.prg_name);
}

bool begins_with(std::string_view s, std::string_view head) {
  return s.size() >= head.size() && s.substr(0, head.size()) == head;
}

// Whether path is dir or lies below it.
bool lies_in(const std::string& path, const std::string& dir) {
  // An unset HOME arrives here as an empty string; with no components to compare, the loop below
  // would accept every path.
  if (dir.empty()) return false;
  std::error_code ec;
  // Links and dots are resolved on both sides, also where the tail of a path does not exist. The
  // comparison then goes component by component, so "/home/abc" does not count as lying in
  // "/home/ab", as a plain prefix test would have it.
  const fs::path p = fs::weakly_canonical(native_path(path), ec);
  const fs::path d = fs::weakly_canonical(native_path(dir), ec);
  auto pi = p.begin();
  for (auto di = d.begin(); di != d.end(); ++di, ++pi) {
    if (di->empty()) continue;  // the trailing separator of a directory
    if (pi == p.end() || *pi != *di) return false;
  }
  return true;
}

// The base of the work folder: dir_tmp when the home directory is the platform's own (or lies
// below it), else the home directory.
std::string work_base(run& r) {
  const char* platform_home = std::getenv("HOME");
  return lies_in(r.homedir, platform_home ? platform_home : "") ? r.dir_tmp : r.homedir;
}

// The exported copies of one table: the source open shared, the copy made empty with the
// same structure and code-page mark 0, open exclusively.
struct table_copy {
  std::unique_ptr<xb::table> from;
  std::unique_ptr<xb::table> to;

  // Appends the row that from stands on, so the caller must have positioned it.
  void copy_current() { to->append(from->scatter(true)); }
  // Copies every row whose field value is among keys.
  void copy_where(std::string_view field, const std::unordered_set<std::string>& keys) {
    // A null from means the year has no such table. In that case, and when no key was gathered or
    // the field is missing, the copy simply stays empty.
    if (keys.empty() || !from) return;
    const int at = from->fields().find(field);
    if (at < 0) return;
    const xb::field_def& f = from->fields()[static_cast<size_t>(at)];
    for (from->go_top(); !from->eof(); from->skip()) {
      // Keys were taken with text() from the parent table and are compared without trimming or
      // case folding, so both fields must yield the very same string.
      if (keys.count(from->text(f))) copy_current();
    }
  }
};

// Writes the chosen rows of one year into to_dir. It keeps references to the run and the choice,
// so both must outlive it.
class selection {
 public:
  selection(run& r, const exp_imp_choice& c, std::string year, std::string to_dir)
      : r_(r), c_(c), year_(std::move(year)), to_dir_(std::move(to_dir)) {}

  void copy() {
    // Every pair is opened before any row is read: the steps below fetch tables with pairs_[name],
    // which for a name not opened would quietly give a pair with null pointers.
    for (const std::string& name : exported_tables()) open_pair(name);
    fixtures();
    voyages();
    postings();
  }

 private:
  void open_pair(const std::string& name) {
    // The result is dereferenced unchecked, so each name in exported_tables needs a declaration
    // that find_table knows.
    const table_decl& decl = *find_table(name);
    const std::string path = table_path(r_, decl, name, year_);
    table_copy& p = pairs_[name];
    std::string file = decl.file_for(name);
    xb::structure fields = decl.fields;
    // An existing table lends the copy its own fields and file name, so columns that differ from
    // the declaration are kept. Without one the declared structure is used, and the archive still
    // gets an empty table.
    if (auto there = r_.env().resolve_case(path)) {
      p.from = xb::table::open(*there, {.exclusive = false, .read_only = true}, r_.env());
      fields = p.from->fields();
      file = fs::path(*there).filename().string();
    }
    const std::string copy = path_join(to_dir_, file);
    xb::table::create(copy, fields, r_.env(), 0);
    p.to = xb::table::open(copy, {.exclusive = true}, r_.env());
  }

  // Moves the bar within [from, from + span) as row i of n is read.
  void advance(int from, int span, uint32_t i, uint32_t n) {
    // The product is taken in 64 bits so that large row counts cannot overflow it. Row 50 of 200
    // with from 40 and span 40 gives 40 + 40 * 50 / 200 = 50; an empty table gives the end of its
    // span.
    const int percent = from + (n ? static_cast<int>(static_cast<uint64_t>(span) * i / n) : span);
    // Reports only a changed percentage, not every row; shown_ starts at -1 so that 0 is reported
    // too.
    if (percent != shown_ && c_.progress) c_.progress(percent, year_);
    shown_ = percent;
  }

  // Copies the CHART rows of the chosen vessels and sorts their keys by s_t to decide which child
  // tables to search. A row of kind "I" puts kod_chart into any and tch and fixtn into
  // tch_numbers: CH_HIRE is then searched by the first, HIRE, HIRELINE and FINAL by the second,
  // and CH_CARG gets nothing from it.
  void fixtures() {
    table_copy& chart = pairs_["CHART"];
    std::unordered_set<std::string> any, single, tch, tch_numbers, agency;
    if (chart.from) {
      const uint32_t n = chart.from->reccount();
      uint32_t i = 0;
      for (chart.from->go_top(); !chart.from->eof(); chart.from->skip()) {
        advance(0, 40, ++i, n);
        if (!inlistves(c_, chart.from->text("vessel"))) continue;
        chart.copy_current();
        const std::string key = chart.from->text("kod_chart");
        const std::string kind(xb::trim(chart.from->text("s_t")));
        any.insert(key);
        if (kind == "S") single.insert(key);
        if (kind == "I" || kind == "O" || kind == "B") {
          tch.insert(key);
          tch_numbers.insert(chart.from->text("fixtn"));
        }
        if (kind == "A") agency.insert(key);
      }
    }
    pairs_["CH_CARG"].copy_where("kod_chart", single);
    pairs_["CH_HIRE"].copy_where("kod_chart", tch);
    pairs_["HIRE"].copy_where("h_fixcod", tch_numbers);
    pairs_["HIRELINE"].copy_where("lh_fixcod", tch_numbers);
    pairs_["FINAL"].copy_where("lh_fixcod", tch_numbers);
    pairs_["CH_AG"].copy_where("kod_chart", agency);
    pairs_["CH_MEMO"].copy_where("kod_chart", any);
    // kod_fixt is matched against the kod_chart keys, not against fixtn.
    pairs_["USERDOCS"].copy_where("kod_fixt", any);
  }

  void voyages() {
    table_copy& voyage = pairs_["VOYAGE"];
    std::unordered_set<std::string> keys;
    if (voyage.from) {
      const uint32_t n = voyage.from->reccount();
      uint32_t i = 0;
      for (voyage.from->go_top(); !voyage.from->eof(); voyage.from->skip()) {
        // The bar is shared out as 0 to 40 for fixtures, 40 to 80 for voyages and 80 to 100 for
        // postings.
        advance(40, 40, ++i, n);
        if (!inlistves(c_, voyage.from->text("vessel"))) continue;
        voyage.copy_current();
        keys.insert(voyage.from->text("kod_voy"));
      }
    }
    pairs_["ACT_VOY"].copy_where("kod_voy", keys);
    // With the setting off, VOYBUNK is still in the archive, but without rows.
    if (r_.spr.spr_vosgren) pairs_["VOYBUNK"].copy_where("kod_voy", keys);
    pairs_["MILE_VOY"].copy_where("kod_voy", keys);
    pairs_["SHELT"].copy_where("kod_voy", keys);
  }

  void postings() {
    table_copy& expens = pairs_["EXPENS"];
    if (!expens.from) return;
    const xb::structure& s = expens.from->fields();
    const int vessel_at = s.find("p_vessel"), acct_at = s.find("acct");
    // Unlike copy_where, a missing field is an error here; kt_export catches it, shows its text
    // and ends the export.
    if (vessel_at < 0 || acct_at < 0) {
      throw xb::xbase_error(xb::errc::not_found, expens.from->path(), "no field p_vessel or acct");
    }
    const xb::field_def& vessel = s[static_cast<size_t>(vessel_at)];
    const xb::field_def& acct = s[static_cast<size_t>(acct_at)];
    const uint32_t n = expens.from->reccount();
    uint32_t i = 0;
    for (expens.from->go_top(); !expens.from->eof(); expens.from->skip()) {
      advance(80, 20, ++i, n);
      // Either match is enough, and a row matching both vessel and account is still copied once.
      if (inlistves(c_, expens.from->text(vessel)) ||
          inlistves(c_, expens.from->text(acct), "ACCT")) {
        expens.copy_current();
      }
    }
    // Brings the bar to 100 when EXPENS is empty; after a loop that already reported 100, advance
    // drops the repeat.
    advance(80, 20, n, n);
  }

  run& r_;
  const exp_imp_choice& c_;
  std::string year_;
  std::string to_dir_;
  std::map<std::string, table_copy> pairs_;
  int shown_ = -1;
};

// The work folder with its copies: erased file by file and removed when the export ends,
// however it ends, so no copy of a year's data stays behind.
class work_folder {
 public:
  explicit work_folder(std::string dir) : dir_(std::move(dir)) {}
  work_folder(const work_folder&) = delete;
  work_folder& operator=(const work_folder&) = delete;
  // Goes one level deep, which is what kt_export builds: the year folder and CLASS under the work
  // folder. Deeper folders would need recursion here. The error_code overloads keep a failed
  // deletion from throwing out of the destructor.
  ~work_folder() {
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_directory(ec)) {
        for (const fs::path& f : files_in(it->path().string())) fs::remove(f, ec);
        dirremove(it->path().string());
      } else {
        fs::remove(it->path(), ec);
      }
    }
    dirremove(dir_);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// Copies each file into to_dir unless skip says otherwise; false (said) at the first failure.
bool copy_files(run& r, const std::string& from_dir, const std::string& to_dir,
                const std::function<bool(const std::string& upper_name)>& skip,
                const std::function<void(size_t done, size_t total)>& step) {
  const std::vector<fs::path> files = files_in(from_dir);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].filename().string();
    const std::string to = path_join(to_dir, name);
    // A skipped file keeps its place in the count, so the reported progress can jump, or stop
    // short of the total when the last files are skipped.
    if (skip && skip(xb::upper(name))) continue;
    try {
      copy_file_new(files[i].string(), to, r.env());
    } catch (const xb::xbase_error&) {
      stop_box(r, "File " + to + " Can't be Created ...");
      return false;
    }
    if (step) step(i + 1, files.size());
  }
  return true;
}

}  // namespace

// The directory is settled first, so that the name is looked up under its spelling on disk. A
// returned path need not exist: callers test for that themselves.
std::string found(run& r, const std::string& dir, std::string_view name) {
  const std::string d = r.env().resolve_case(native_path(dir)).value_or(native_path(dir));
  const std::string p = path_join(d, name);
  return r.env().resolve_case(p).value_or(p);
}

// A directory that is missing or unreadable gives an empty list, not an exception. Sorting is
// needed because directory iteration has no defined order.
std::vector<fs::path> files_in(const std::string& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool make_new_dir(run& r, const std::string& base, char letter, std::string& dir) {
  // name_tmp must yield a number, since std::stol throws on anything else.
  long n = std::stol(name_tmp(r));
  // The number wraps from 9999999 to 0, which keeps it within seven digits.
  for (int tries = 0; tries < 1000; ++tries, n = (n + 1) % 10000000) {
    std::string digits = std::to_string(n);
    // Pads with zeros: 42 with letter 'B' becomes "B0000042". The min keeps the unsigned
    // subtraction from wrapping around for a longer number.
    digits.insert(0, 7 - std::min<size_t>(7, digits.size()), '0');
    dir = path_join(base, std::string(1, letter) + digits);
    if (r.env().resolve_case(dir)) continue;
    std::error_code ec;
    // create_directory returns false without an error when the folder already exists, so a name
    // taken since the check above just moves the loop on. A real error ends the search at once.
    if (fs::create_directory(native_path(dir), ec)) return true;
    if (ec) return false;
  }
  return false;
}

std::vector<std::string> archive_list(const run& r) {
  // For cur_year "2004" this gives "BASE_2004", "2003", "2002" and so on.
  std::vector<std::string> out{"BASE_" + r.cur_year};
  for (int y = std::atoi(r.cur_year.c_str()) - 1; y >= first_year; --y) {
    out.push_back(std::to_string(y));
  }
  return out;
}

std::string entry_year(const run& r, std::string_view entry) {
  // The digits after "BASE_" are not read; any such entry means the current year.
  return begins_with(entry, "BASE_") ? r.cur_year : std::string(entry);
}

std::string archive_name(const run& r, std::string_view entry, std::string_view ext) {
  return path_join(r.spr.spr_back, "kt_" + std::string(entry) + "." + std::string(ext));
}

std::string import_archive_name(const run& r, std::string_view entry) {
  std::error_code ec;
  const std::string zip = archive_name(r, entry, "zip");
  if (fs::exists(zip, ec)) return zip;
  const std::string rar = archive_name(r, entry, "rar");
  if (fs::exists(rar, ec)) return rar;
  return zip;
}

// The list name in what_do is matched whatever its case, but the values themselves are compared
// case-sensitively. Padding both sides makes trailing blanks irrelevant.
bool inlistves(const exp_imp_choice& c, std::string_view mentry, std::string_view what_do) {
  const bool acct = xb::upper(xb::trim(what_do)) == "ACCT";
  const size_t width = acct ? 3 : 20;
  const std::string wanted = xb::padr(mentry, width);
  if (xb::trim(wanted).empty()) return false;
  for (const std::string& e : acct ? c.accounts : c.vessels) {
    if (xb::padr(e, width) == wanted) return true;
  }
  return false;
}

const std::vector<std::string>& exported_tables() {
  // These names must stay in step with the ones selection looks up in its pairs.
  static const std::vector<std::string> names = {
      "CHART",    "CH_CARG", "CH_HIRE", "HIRE",    "HIRELINE", "FINAL", "CH_AG", "CH_MEMO",
      "USERDOCS", "VOYAGE",  "ACT_VOY", "VOYBUNK", "MILE_VOY", "SHELT", "EXPENS"};
  return names;
}

bool kt_export(run& r, const exp_imp_choice& c) {
  const std::string year = entry_year(r, c.entry);
  const bool base = begins_with(c.entry, "BASE_");
  const std::string year_dir = found(r, r.spr.spr_soft, year);
  // The presence of voyage.dbf decides whether the year counts as having data.
  if (!r.env().resolve_case(path_join(year_dir, "voyage.dbf"))) {
    stop_box(r, "No Data For " + year + " Year...");
    return false;
  }
  // Without this check an empty selection would produce an archive of tables with no rows.
  if (!c.all && c.vessels.empty() && c.accounts.empty()) {
    stop_box(r, "Select Vessel(s) or Account(s), Please ...");
    return false;
  }
  // Made exclusively, so no other export's folder (or anything else) is ever reused.
  std::string made;
  if (!make_new_dir(r, work_base(r), 'B', made)) {
    stop_box(r, "Invalid Directory: " + made);
    return false;
  }
  // Takes charge of the folder as soon as it exists, so every return below erases it.
  work_folder work(made);
  const std::string work_year = path_join(work.dir(), year);
  if (!dirmake(work.dir()) || !dirmake(work_year)) {
    stop_box(r, "Invalid Directory: " + work.dir());
    return false;
  }
  auto bar = [&](int percent, const std::string& label) {
    if (c.progress) c.progress(percent, label);
  };
  bar(0, year);
  bool copied = true;
  if (!c.all) {
    try {
      // The temporary is destroyed at the end of this statement, and its open tables with it,
      // before write_zip reads their files.
      selection(r, c, year, work_year).copy();
    } catch (const xb::xbase_error& e) {
      stop_box(r, e.what());
      return false;
    }
  } else {
    // The callback runs only after a file was copied, so total is at least 1 and the division is
    // sound.
    copied = copy_files(r, year_dir, work_year, {}, [&](size_t done, size_t total) {
      bar(static_cast<int>(100 * done / total), year);
    });
  }
  if (base && copied) {
    bar(0, "CLASS");
    const std::string class_dir = found(r, r.spr.spr_soft, "CLASS");
    const std::vector<fs::path> files = files_in(class_dir);
    if (files.empty()) {
      stop_box(r, "No Data For CLASS");
    } else if (const std::string work_class = path_join(work.dir(), "CLASS");
               !dirmake(work_class)) {
      stop_box(r, "Invalid Directory: " + work.dir());
    } else {
      // The sea distances and the port-expense databanks stay home.
      copy_files(
          r, class_dir, work_class,
          [](const std::string& name) {
            // copy_files passes the name in upper case, so these prefixes match files of any case.
            return begins_with(name, "DISTPORT") || begins_with(name, "PEXP");
          },
          [&](size_t done, size_t total) { bar(static_cast<int>(100 * done / total), "CLASS"); });
    }
  }
  bar(0, year);
  try {
    // The bar runs from 0 again for packing; a total of zero is shown as 100 to avoid dividing by
    // it.
    arc::write_zip(c.archive, work.dir(), [&](std::uint64_t done, std::uint64_t total) {
      bar(total ? static_cast<int>(100 * done / total) : 100, year);
    });
  } catch (const arc::archive_error& e) {
    stop_box(r, c.archive + " Can't be Created ... " + e.reason());
    return false;
  }
  msg::current().info(c.archive + " Has Been Created ...", r.prg_name);
  return true;
}

}  // namespace kelt
