#include "data/dir_swap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace fs = std::filesystem;

namespace {

// Every name this module makes begins with the tilde: no year ("2004") and no classifier
// directory ("CLASS") is ever taken for one. A run's id ties its new and old directories to
// its marker, so a start knows which leftovers belong to a run that is still going.
constexpr std::string_view marker_prefix = "~ktswap.";
constexpr std::string_view made_prefix = "~ktnew.";
constexpr std::string_view old_prefix = "~ktold.";
constexpr std::string_view marker_first = "KELT DIRECTORY SWAP";
constexpr std::string_view marker_last = "END";

bool starts_with(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

std::string random_id() {
  static std::random_device seed;
  static std::mt19937_64 gen(seed());
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
  return buf;
}

std::string made_name(std::string_view id, std::string_view target_name) {
  return std::string(made_prefix) + std::string(id) + "." + std::string(target_name);
}
std::string old_name(std::string_view id, std::string_view target_name) {
  return std::string(old_prefix) + std::string(id) + "." + std::string(target_name);
}
// Whether a text is a run id: 16 hexadecimal digits.
bool is_id(std::string_view id) {
  return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

// The run id in a made or old directory's name ("" for any other name: a folder of the
// user's that only looks like one is never taken for a leftover).
std::string id_of(std::string_view name) {
  for (std::string_view p : {made_prefix, old_prefix}) {
    if (starts_with(name, p)) {
      std::string_view rest = name.substr(p.size());
      const std::string_view id = rest.substr(0, rest.find('.'));
      return is_id(id) && id.size() < rest.size() ? std::string(id) : std::string();
    }
  }
  return {};
}

// The stamp a run leaves in each new directory while it swaps: where it lies tells a start
// where the new directory is now, whatever renames or exchanges were done before a kill.
std::string stamp_name(std::string_view id) {
  return std::string(marker_prefix) + std::string(id);
}

bool exists_at(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Makes what was written to a file or directory durable before anything depends on it.
void flush(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw swap_error(swap_fault::copy_failed, path, std::strerror(errno));
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0) throw swap_error(swap_fault::copy_failed, path, std::strerror(err));
}

void remove_tree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// Copies one file into a new file at to through the run's env; it counts only when its size
// is the source's and it is flushed. A partial copy is removed.
void copy_whole(xb::env& e, const std::string& from, const std::string& to) {
  try {
    auto in = e.open(from, xb::open_mode::read_only);
    const uint64_t size = in->size();
    auto out = e.open(to, xb::open_mode::create_new);
    try {
      std::string buf(1 << 16, '\0');
      uint64_t off = 0;
      for (size_t n; (n = in->read_at(off, buf.data(), buf.size())) > 0; off += n) {
        out->write_at(off, buf.data(), n);
      }
      if (off != size || out->size() != size) {
        throw swap_error(swap_fault::copy_failed, from, "copied short");
      }
      out.reset();
      flush(to);
    } catch (...) {
      out.reset();
      e.remove(to);
      throw;
    }
  } catch (const xb::xbase_error& err) {
    throw swap_error(swap_fault::copy_failed, from, err.what());
  }
}

// Writes a small file whole and flushed.
void copy_whole_text(xb::env& e, const std::string& path, const std::string& text) {
  try {
    auto f = e.open(path, xb::open_mode::create_new);
    f->write_at(0, text.data(), text.size());
    f.reset();
    flush(path);
  } catch (const xb::xbase_error& err) {
    throw swap_error(swap_fault::copy_failed, path, err.what());
  }
}

struct entry_lists {
  std::vector<fs::path> files;    // plain files, in name order
  std::vector<fs::path> folders;  // subdirectories, in name order
};

// The plain files and subdirectories directly in dir; links and devices are no part of it.
entry_lists list_dir(const std::string& dir, bool must_exist) {
  entry_lists out;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  if (ec) {
    if (!must_exist && (ec == std::errc::no_such_file_or_directory)) return out;
    throw swap_error(swap_fault::copy_failed, dir, ec.message());
  }
  for (; it != end; it.increment(ec)) {
    if (is_swap_name(it->path().filename().string())) continue;  // a stamp left by a kill
    std::error_code kind;
    const fs::file_status st = it->symlink_status(kind);
    if (fs::is_regular_file(st)) out.files.push_back(it->path());
    if (fs::is_directory(st)) out.folders.push_back(it->path());
  }
  if (ec) throw swap_error(swap_fault::copy_failed, dir, ec.message());
  std::sort(out.files.begin(), out.files.end());
  std::sort(out.folders.begin(), out.folders.end());
  return out;
}

void make_dir(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0777) != 0) {
    throw swap_error(swap_fault::copy_failed, dir, std::strerror(errno));
  }
}

// Copies a subfolder of a target whole into the new directory.
void copy_tree(xb::env& e, const std::string& from, const std::string& to) {
  make_dir(to);
  const entry_lists in = list_dir(from, true);
  for (const auto& f : in.files) copy_whole(e, f.string(), (fs::path(to) / f.filename()).string());
  for (const auto& d : in.folders) copy_tree(e, d.string(), (fs::path(to) / d.filename()).string());
  flush(to);
}

uint64_t system_free_space(const std::string& dir) {
  std::error_code ec;
  const fs::space_info s = fs::space(dir, ec);
  return ec ? UINT64_MAX : s.available;
}

bool exchange_dirs(const std::string& a, const std::string& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

void rename_dir(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  if ((errno == EINVAL || errno == ENOSYS) && !exists_at(to) &&
      ::rename(from.c_str(), to.c_str()) == 0) {
    return;
  }
  throw swap_error(swap_fault::no_swap, to, std::strerror(errno));
}

// A marker holds the names of the targets, one a line.
std::string marker_text(const std::vector<std::string>& targets) {
  std::string text = std::string(marker_first) + "\n";
  for (const auto& t : targets) text += t + "\n";
  return text + std::string(marker_last) + "\n";
}

// The lines of a whole marker; nullopt for one cut short or not this module's. Only plain
// names beside the marker are taken: no marker sends a rename anywhere else.
std::optional<std::vector<std::string>> parse_marker(const std::string& text) {
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size();) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) return std::nullopt;
    rows.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  if (rows.size() < 2 || rows.front() != marker_first || rows.back() != marker_last) {
    return std::nullopt;
  }
  std::vector<std::string> out;
  for (size_t i = 1; i + 1 < rows.size(); ++i) {
    const std::string& t = rows[i];
    if (t.empty() || t == "." || t == ".." || t.find_first_of("/\\") != std::string::npos ||
        is_swap_name(t)) {
      return std::nullopt;
    }
    out.push_back(t);
  }
  return out;
}

std::string read_all(xb::file& f) {
  std::string text(std::min<uint64_t>(f.size(), 1 << 20), '\0');
  text.resize(f.read_at(0, text.data(), text.size()));
  return text;
}

// Puts the new directory of one target in place, the old one at old_path (or, after an
// exchange, at the new directory's name). Returns where the old one lies ("" when there was
// no target).
std::string swap_one(const std::string& made, const std::string& target,
                     const std::string& old_path, const dir_swap_options& o) {
  auto step = [&](std::string_view s) {
    if (o.step) o.step(s, target);
  };
  if (!exists_at(target)) {
    rename_dir(made, target);
    step("swapped");
    return {};
  }
  if (o.exchange && exchange_dirs(made, target)) {
    step("swapped");
    return made;
  }
  rename_dir(target, old_path);
  step("moved_aside");
  try {
    rename_dir(made, target);
  } catch (...) {
    ::rename(old_path.c_str(), target.c_str());
    throw;
  }
  step("swapped");
  return old_path;
}

// Finishes one recorded target at start: the new directory goes in place unless it is there.
bool finish_one(const fs::path& dir, const std::string& id, const std::string& name) {
  const std::string target = (dir / name).string();
  const std::string made = (dir / made_name(id, name)).string();
  const std::string old = (dir / old_name(id, name)).string();
  const std::string stamp = stamp_name(id);
  bool placed = false;
  if (!exists_at((fs::path(target) / stamp).string()) &&
      exists_at((fs::path(made) / stamp).string())) {
    if (exists_at(target)) rename_dir(target, old);
    rename_dir(made, target);
    placed = true;
  }
  std::error_code ec;
  fs::remove(fs::path(target) / stamp, ec);
  remove_tree(made);
  remove_tree(old);
  return placed;
}

}  // namespace

bool is_swap_name(std::string_view name) {
  return starts_with(name, marker_prefix) || starts_with(name, made_prefix) ||
         starts_with(name, old_prefix);
}

// A run's marker, made empty at its first directory and held locked until the run ends; it
// is written whole, and flushed, only when every new directory is complete.
struct dir_swap::marker_file {
  std::unique_ptr<xb::file> file;
  std::string path;
  std::string id;
  fs::path dir;
};

dir_swap::dir_swap(xb::env& e, dir_swap_options options) : env_(e), options_(std::move(options)) {
  if (!options_.free_space) options_.free_space = system_free_space;
}

dir_swap::~dir_swap() {
  discard();
}

void dir_swap::discard() {
  if (!marker_ || recorded_) return;
  for (const auto& s : staged_) remove_tree(s.made);
  staged_.clear();
  marker_->file.reset();
  std::error_code ec;
  fs::remove(marker_->path, ec);
  marker_.reset();
}

void dir_swap::open_marker(const fs::path& dir) {
  if (marker_) {
    if (marker_->dir != dir) {
      throw std::invalid_argument("the targets of one swap share one directory: " + dir.string());
    }
    return;
  }
  for (int tries = 0; tries < 100; ++tries) {
    auto m = std::make_unique<marker_file>();
    m->id = random_id();
    m->dir = dir;
    m->path = (dir / (std::string(marker_prefix) + m->id)).string();
    try {
      m->file = env_.open(m->path, xb::open_mode::create_new);
    } catch (const xb::xbase_error& err) {
      if (err.code() == xb::errc::exists) continue;
      throw swap_error(swap_fault::copy_failed, m->path, err.what());
    }
    if (!m->file->try_lock(0, 1, xb::lock_kind::exclusive)) continue;
    marker_ = std::move(m);
    return;
  }
  throw swap_error(swap_fault::copy_failed, dir.string(), "no free name for a new directory");
}

void dir_swap::prepare(const dir_pair& pair) {
  if (recorded_) throw std::logic_error("directories prepared after the swap");
  const fs::path target(pair.target);
  const fs::path dir = target.parent_path();
  open_marker(dir);
  const std::string name = target.filename().string();
  staged s{pair, (dir / made_name(marker_->id, name)).string()};
  make_dir(s.made);
  staged_.push_back(s);  // removed with the others when the run does not get through

  const entry_lists from = list_dir(pair.source, true);
  const entry_lists kept = list_dir(pair.target, false);
  for (size_t i = 0; i < from.files.size(); ++i) {
    const fs::path& f = from.files[i];
    const std::string to = (fs::path(s.made) / f.filename()).string();
    if (options_.progress) options_.progress(f.string(), to, i, from.files.size());
    std::error_code ec;
    const uint64_t size = fs::file_size(f, ec);
    if (!ec && options_.free_space(dir.string()) < size) {
      throw swap_error(swap_fault::no_space, f.string(), "disk is full");
    }
    copy_whole(env_, f.string(), to);
  }
  if (options_.progress && !from.files.empty()) {
    options_.progress({}, {}, from.files.size(), from.files.size());
  }
  // What the source does not replace stays as the target holds it.
  auto in_source = [&](const fs::path& p) {
    const std::string n = p.filename().string();
    for (const auto& f : from.files) {
      if (xb::upper(f.filename().string()) == xb::upper(n)) return true;
    }
    return false;
  };
  for (const auto& f : kept.files) {
    if (!in_source(f)) copy_whole(env_, f.string(), (fs::path(s.made) / f.filename()).string());
  }
  for (const auto& d : kept.folders) {
    if (!in_source(d)) copy_tree(env_, d.string(), (fs::path(s.made) / d.filename()).string());
  }
  copy_whole_text(env_, (fs::path(s.made) / stamp_name(marker_->id)).string(), marker_->id);
  flush(s.made);
}

void dir_swap::commit() {
  if (staged_.empty() || recorded_) return;
  std::vector<std::string> names;
  for (const auto& s : staged_) names.push_back(fs::path(s.pair.target).filename().string());
  const std::string text = marker_text(names);
  try {
    marker_->file->write_at(0, text.data(), text.size());
    flush(marker_->path);
    flush(marker_->dir.string());
  } catch (const xb::xbase_error& err) {
    throw swap_error(swap_fault::no_swap, marker_->path, err.what());
  }
  recorded_ = true;
  if (options_.step) options_.step("recorded", staged_.front().pair.target);

  std::vector<std::string> old_dirs;
  for (size_t i = 0; i < staged_.size(); ++i) {
    const staged& s = staged_[i];
    const std::string name = fs::path(s.pair.target).filename().string();
    try {
      old_dirs.push_back(swap_one(s.made, s.pair.target,
                                  (marker_->dir / old_name(marker_->id, name)).string(), options_));
    } catch (const swap_error&) {
      roll_back(old_dirs);
      throw;
    }
  }
  for (const auto& s : staged_) {
    std::error_code ec;
    fs::remove(fs::path(s.pair.target) / stamp_name(marker_->id), ec);
  }
  for (const auto& o : old_dirs) remove_tree(o);
  try {
    flush(marker_->dir.string());
  } catch (const swap_error&) {
    // Every target is in place; a start that finds the marker only clears what is left over.
  }
  marker_->file.reset();
  std::error_code ec;
  fs::remove(marker_->path, ec);
  marker_.reset();
  staged_.clear();
  recorded_ = false;
}

void dir_swap::roll_back(const std::vector<std::string>& old_dirs) {
  // The targets swapped so far get their old directories back, so the run changes nothing;
  // when that fails too the marker stays and the next start puts every new one in place.
  for (size_t i = old_dirs.size(); i-- > 0;) {
    const staged& s = staged_[i];
    const std::string& old = old_dirs[i];
    bool back = false;
    if (old.empty()) {
      back = ::rename(s.pair.target.c_str(), s.made.c_str()) == 0;
    } else if (old == s.made) {
      back = exchange_dirs(s.made, s.pair.target);
    } else {
      back = ::rename(s.pair.target.c_str(), s.made.c_str()) == 0 &&
             ::rename(old.c_str(), s.pair.target.c_str()) == 0;
    }
    if (!back) return;
  }
  try {
    marker_->file->truncate(0);
    flush(marker_->path);
  } catch (...) {
    return;
  }
  recorded_ = false;
}

int complete_swaps(const std::string& dir_text) {
  const fs::path dir(dir_text);
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  xb::env& e = xb::env::posix();
  int placed = 0;
  std::vector<std::string> live;  // ids of runs still going in another process
  for (const auto& n : names) {
    if (!starts_with(n, marker_prefix)) continue;
    const std::string path = (dir / n).string();
    const std::string id = n.substr(marker_prefix.size());
    if (!is_id(id)) continue;
    std::unique_ptr<xb::file> f;
    try {
      f = e.open(path, xb::open_mode::read_write);
    } catch (const xb::xbase_error&) {
      continue;
    }
    if (!f->try_lock(0, 1, xb::lock_kind::exclusive)) {
      live.push_back(id);
      continue;
    }
    if (auto lines = parse_marker(read_all(*f))) {
      for (const auto& l : *lines) {
        try {
          placed += finish_one(dir, id, l) ? 1 : 0;
        } catch (const swap_error&) {
          live.push_back(id);  // left for a later start rather than half done
        }
      }
    }
    bool keep = false;
    for (const auto& l : live) keep = keep || l == id;
    f.reset();
    if (!keep) fs::remove(path, ec);
  }
  // New directories of runs that never recorded their swap, and old ones left over.
  for (const auto& n : names) {
    if (!starts_with(n, made_prefix) && !starts_with(n, old_prefix)) continue;
    const std::string id = id_of(n);
    if (id.empty()) continue;
    bool keep = false;
    for (const auto& l : live) keep = keep || l == id;
    if (!keep) remove_tree((dir / n).string());
  }
  return placed;
}

}  // namespace kelt
