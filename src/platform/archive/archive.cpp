/*
 * Packs a folder into a zip and unpacks zip and rar files through libarchive, turning library
 * failures into archive_error. Writing lists the tree first, packs it into a companion file beside
 * the target, and renames that over the target last. Reading goes through scan, which runs check
 * on each header before handing the entry on; entries collects them, and unpack writes their data.
 * Unpacking reads the archive twice, so a refused entry is found before the first file is created.
 * Descriptors and library handles are held by guards, so a throw releases them.
 */
#include "platform/archive/archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace arc {

archive_error::archive_error(std::string archive, std::string reason)
    : std::runtime_error(archive + ": " + reason),
      archive_(std::move(archive)),
      reason_(std::move(reason)) {}

namespace {

struct reader_closer {
  void operator()(struct archive* a) const { archive_read_free(a); }
};
// Freeing a writer that is still open also closes it, which may write to its descriptor, so a
// writer must go before the descriptor is closed, unless pack has already closed the archive.
struct writer_closer {
  void operator()(struct archive* a) const { archive_write_free(a); }
};
using reader = std::unique_ptr<struct archive, reader_closer>;
using writer = std::unique_ptr<struct archive, writer_closer>;

std::string why(struct archive* a) {
  const char* s = archive_error_string(a);
  return s && *s ? s : "archive library failure";
}
std::string sys_why(int err) {
  return std::strerror(err);
}

// A file descriptor closed on every way out.
class fd_guard {
 public:
  explicit fd_guard(int fd) : fd_(fd) {}
  fd_guard(const fd_guard&) = delete;
  fd_guard& operator=(const fd_guard&) = delete;
  ~fd_guard() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now; false (errno set) when the close reports a failed write.
  bool close() {
    const int fd = fd_;
    // Forgotten before the close, so the destructor cannot close the same number again, even when
    // this close fails.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// A write may take only part of the data, so it goes on from where the last one stopped. Failures
// are plain runtime_error, which unpack_one wraps with the archive's name.
void write_all(int fd, const void* data, size_t n, const std::string& what) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(what + ": " + sys_why(errno));
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// ---- writing ------------------------------------------------------------------------------

struct packed {
  fs::path file;
  std::string name;
  bool folder;
  // The size at listing time; pack promises it in the header and reads exactly that much.
  std::uint64_t size;
};

std::vector<packed> members_of(const std::string& archive, const fs::path& root) {
  std::vector<packed> out;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, ec), end;
  if (ec) throw archive_error(archive, "cannot read " + root.string() + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) throw archive_error(archive, "cannot read " + root.string() + ": " + ec.message());
    // The link itself is looked at, not its target, so a link is refused below rather than
    // followed.
    const fs::file_status st = it->symlink_status();
    const std::string name = fs::relative(it->path(), root).generic_string();
    if (fs::is_directory(st)) {
      out.push_back({it->path(), name + "/", true, 0});
    } else if (fs::is_regular_file(st)) {
      out.push_back({it->path(), name, false, fs::file_size(it->path())});
    } else {
      throw archive_error(archive, "not a plain file: " + it->path().string());
    }
  }
  // Sorting makes the member order independent of the directory's and puts "a/" before "a/b", so a
  // folder comes ahead of its contents.
  std::sort(out.begin(), out.end(),
            [](const packed& a, const packed& b) { return a.name < b.name; });
  return out;
}

// Creates archive's companion <archive>.<n>.new exclusively (a name that exists is passed over).
std::pair<int, std::string> create_companion(const std::string& archive) {
  for (int n = 1; n < 10000; ++n) {
    // With x.zip.1.new present, x.zip.2.new is tried next, up to 9999; an error other than an
    // existing name ends the search at once.
    std::string name = archive + "." + std::to_string(n) + ".new";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return {fd, name};
    if (errno != EEXIST)
      throw archive_error(archive, "cannot create " + name + ": " + sys_why(errno));
  }
  throw archive_error(archive, "no free name beside it");
}

void pack(struct archive* w, const std::string& archive, const std::vector<packed>& members,
          const progress& p) {
  std::uint64_t total = 0, done = 0;
  for (const packed& m : members) total += m.size;
  std::vector<char> buf(1 << 16);
  for (const packed& m : members) {
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(),
                                                               archive_entry_free);
    archive_entry_set_pathname(e.get(), m.name.c_str());
    archive_entry_set_filetype(e.get(), m.folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(e.get(), m.folder ? 0755 : 0644);
    struct stat st {};
    if (::stat(m.file.c_str(), &st) == 0) archive_entry_set_mtime(e.get(), st.st_mtime, 0);
    if (!m.folder) archive_entry_set_size(e.get(), static_cast<la_int64_t>(m.size));
    if (archive_write_header(w, e.get()) != ARCHIVE_OK) throw archive_error(archive, why(w));
    if (m.folder) continue;
    fd_guard in(::open(m.file.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
      throw archive_error(archive, "cannot read " + m.file.string() + ": " + sys_why(errno));
    // The header has already given the size, so a file that grew is cut at the listed size, and
    // one that shrank is an error.
    std::uint64_t left = m.size;
    while (left > 0) {
      const ssize_t r = ::read(in.get(), buf.data(), std::min<std::uint64_t>(buf.size(), left));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0)
        throw archive_error(archive, "cannot read " + m.file.string() + ": " +
                                         (r < 0 ? sys_why(errno) : "shorter than listed"));
      if (archive_write_data(w, buf.data(), static_cast<size_t>(r)) != r)
        throw archive_error(archive, why(w));
      left -= static_cast<std::uint64_t>(r);
      done += static_cast<std::uint64_t>(r);
      if (p) p(done, total);
    }
  }
  // The zip's closing directory is written here, so this must succeed before the caller flushes
  // and renames.
  if (archive_write_close(w) != ARCHIVE_OK) throw archive_error(archive, why(w));
}

// ---- reading ------------------------------------------------------------------------------

reader open_reader(const std::string& archive) {
  reader a(archive_read_new());
  if (!a) throw archive_error(archive, "archive library failure");
  archive_read_support_format_zip(a.get());
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  std::error_code ec;
  if (!fs::is_regular_file(archive, ec)) throw archive_error(archive, "not found");
  if (archive_read_open_filename(a.get(), archive.c_str(), 1 << 16) != ARCHIVE_OK) {
    throw archive_error(archive, why(a.get()));
  }
  return a;
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The entry's path split at "/" and "\", or the reason it is refused. A folder entry gives
// folder = true; its trailing separator is dropped.
struct checked {
  std::vector<std::string> parts;
  std::string refused;
};

checked split_path(const std::string& stored) {
  checked c;
  std::string path = stored;
  // Done before the tests, so "\x" counts as absolute and "a\..\b" is seen to hold a ".." part.
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return {{}, "has no name"};
  if (path.front() == '/') return {{}, "has an absolute path"};
  if (path.find(':') != std::string::npos) return {{}, "names a drive"};
  while (!path.empty() && path.back() == '/') path.pop_back();
  size_t start = 0;
  while (start <= path.size()) {
    // For "DOCS/a.pdf" the first slash is at 4, giving "DOCS" and start 5; the next search finds
    // none and is held to the size 10, giving "a.pdf" and start 11, which ends the loop.
    const size_t slash = std::min(path.find('/', start), path.size());
    std::string part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return {{}, "leaves its folder"};
    c.parts.push_back(std::move(part));
    start = slash + 1;
  }
  return c;
}

// The entry checked against the rules; throws for a refused one. nullopt for a folder entry.
std::optional<entry> check(const std::string& archive, archive_entry* e, const folder_rule& ok,
                           std::set<std::string>& seen) {
  const char* raw = archive_entry_pathname(e);
  const std::string stored = raw ? raw : "";
  auto refuse = [&](const std::string& reason) {
    throw archive_error(archive, "entry \"" + stored + "\" refused: " + reason);
  };
  if (!raw) refuse("its name cannot be read");
  // The path is checked before the type, so a folder entry with a bad path is refused too.
  const checked c = split_path(stored);
  if (!c.refused.empty()) refuse(c.refused);
  const auto type = archive_entry_filetype(e);
  if (type == AE_IFDIR) return std::nullopt;
  if (type != AE_IFREG || archive_entry_hardlink(e) || archive_entry_symlink(e)) {
    refuse("not a plain file");
  }
  // "DOCS/a.pdf" has two parts and is put to the rule; "a.pdf" with one and "DOCS/x/a.pdf" with
  // three are refused without asking it.
  if (c.parts.size() != 2 || !ok(c.parts[0])) refuse("outside the folders taken");
  if (!seen.insert(upper(c.parts[0] + "/" + c.parts[1])).second) {
    refuse("another entry has the same name");
  }
  entry out{c.parts[0], c.parts[1], 0, archive_entry_size_is_set(e) != 0};
  if (out.sized) out.size = static_cast<std::uint64_t>(archive_entry_size(e));
  return out;
}

// The callback may read the entry's data, but must do so before it returns, as the next header
// moves the archive past it. A header warning is accepted; other results but the end throw.
template <class Each>
void scan(const std::string& archive, const folder_rule& ok, reader& a, Each each) {
  std::set<std::string> seen;
  for (;;) {
    archive_entry* e = nullptr;
    const int rc = archive_read_next_header(a.get(), &e);
    if (rc == ARCHIVE_EOF) break;
    if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) throw archive_error(archive, why(a.get()));
    if (std::optional<entry> x = check(archive, e, ok, seen)) each(*x);
  }
}

void unpack_one(const std::string& archive, struct archive* a, const entry& x,
                const std::string& to, std::uint64_t& done, std::uint64_t total,
                const progress& p) {
  fd_guard out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  // Thrown outside the try, so a file that already existed under this name is not removed.
  if (out.get() < 0) throw archive_error(archive, "cannot create " + to + ": " + sys_why(errno));
  try {
    std::uint64_t written = 0;
    for (;;) {
      const void* block = nullptr;
      size_t n = 0;
      la_int64_t off = 0;
      const int rc = archive_read_data_block(a, &block, &n, &off);
      if (rc == ARCHIVE_EOF) break;
      if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) throw archive_error(archive, why(a));
      // Blocks are written one after another without seeking, so each must start where the last
      // ended: after 65536 bytes the next offset must be 65536.
      if (static_cast<std::uint64_t>(off) != written) {
        throw archive_error(archive, "entry \"" + x.folder + "/" + x.name + "\" has gaps");
      }
      write_all(out.get(), block, n, to);
      written += n;
      done += n;
      if (p) p(done, total);
    }
    if (x.sized && written != x.size) {
      throw archive_error(archive, "entry \"" + x.folder + "/" + x.name + "\" is not whole");
    }
    if (::fsync(out.get()) != 0 || !out.close())
      throw std::runtime_error(to + ": " + sys_why(errno));
  } catch (const archive_error&) {
    ::unlink(to.c_str());
    throw;
  } catch (const std::exception& ex) {
    ::unlink(to.c_str());
    throw archive_error(archive, ex.what());
  }
}

}  // namespace

void write_zip(const std::string& archive, const std::string& root, const progress& p) {
  const std::vector<packed> members = members_of(archive, root);
  auto [fd, companion] = create_companion(archive);
  fd_guard out(fd);
  try {
    writer w(archive_write_new());
    if (!w || archive_write_set_format_zip(w.get()) != ARCHIVE_OK ||
        archive_write_open_fd(w.get(), out.get()) != ARCHIVE_OK) {
      throw archive_error(archive, w ? why(w.get()) : "archive library failure");
    }
    pack(w.get(), archive, members, p);
    // pack has closed the archive by now, so its bytes are all with the descriptor. The flush must
    // come before the rename, so that archive does not come to name unflushed data.
    if (::fsync(out.get()) != 0 || !out.close()) {
      throw archive_error(archive, "cannot write " + companion + ": " + sys_why(errno));
    }
    if (::rename(companion.c_str(), archive.c_str()) != 0) {
      throw archive_error(archive, "cannot put in place: " + sys_why(errno));
    }
  } catch (...) {
    ::unlink(companion.c_str());
    throw;
  }
}

std::vector<entry> entries(const std::string& archive, const folder_rule& ok) {
  reader a = open_reader(archive);
  std::vector<entry> out;
  scan(archive, ok, a, [&](const entry& x) { out.push_back(x); });
  return out;
}

void unpack(const std::string& archive, const folder_rule& ok,
            const std::function<std::string(const entry&)>& target, const progress& p) {
  std::uint64_t total = 0, done = 0;
  // This pass runs through all headers before anything is written. An entry without a stored size
  // adds 0, so done can pass total: sizes 100, 50 and none give 150.
  for (const entry& x : entries(archive, ok)) total += x.size;
  // The first reader is at its end, so the data needs a fresh one; scan checks the entries again
  // on the way.
  reader a = open_reader(archive);
  scan(archive, ok, a,
       [&](const entry& x) { unpack_one(archive, a.get(), x, target(x), done, total, p); });
}

}  // namespace arc
