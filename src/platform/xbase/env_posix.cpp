// The real file system on POSIX: pread/pwrite without buffering, open-file-description locks
// (so two opens of one file in one process lock against each other, and closing one
// descriptor never drops the locks of another).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/xbase/env.h"
#include "platform/xbase/error.h"

namespace xb {
namespace {

// Carries out the engine's file and env calls as system calls and turns their failures into
// xbase_error, so callers act on an errc and not on errno. posix_env hands out posix_file objects,
// each owning one descriptor that is closed, along with its locks, when the object goes. Reads and
// writes name their own offset, so no file position is shared between calls. Failures go through
// fail() and code_of(), except that writes and locks report errc::io whatever the errno. Reads,
// writes, opens and lock calls interrupted by a signal are tried again.
errc code_of(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return errc::not_found;
    case EACCES:
    case EPERM:
    case EROFS:
      return errc::access_denied;
    case EEXIST:
      return errc::exists;
    default:
      return errc::io;
  }
}

// The code comes from err, so a caller can tell a missing file from a refused one; the reason
// keeps the system's own words.
[[noreturn]] void fail(int err, const std::string& path, const char* what) {
  throw xbase_error(code_of(err), path, std::string(what) + ": " + std::strerror(err));
}

// An open-file-description lock request over a byte range (l_pid must be 0 for these).
struct flock byte_range(short type, uint64_t off, uint64_t len) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(off);
  fl.l_len = static_cast<off_t>(len);
  return fl;
}

// Takes over an open descriptor; path_ serves only to name the file in errors.
class posix_file final : public file {
 public:
  posix_file(int fd, std::string path) : fd_(fd) { path_ = std::move(path); }
  ~posix_file() override { ::close(fd_); }

  // Loops because pread may return fewer bytes than asked before the end is reached. Asking for
  // 100 bytes at 950 of a 1000-byte file gets 50, then 0, and returns 50.
  size_t read_at(uint64_t off, void* buf, size_t n) override {
    size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < n) {
      ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(off + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        fail(errno, path_, "read failed");
      }
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    return done;
  }

  void write_at(uint64_t off, const void* buf, size_t n) override {
    size_t done = 0;
    const auto* p = static_cast<const char*>(buf);
    while (done < n) {
      ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(off + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        // Not through fail(): the interface promises errc::io for a failed write, whatever the
        // errno.
        throw xbase_error(errc::io, path_, std::string("write failed: ") + std::strerror(errno));
      }
      // A short write moves on by what was taken, and the next turn writes the rest from there.
      done += static_cast<size_t>(r);
    }
  }

  uint64_t size() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail(errno, path_, "stat failed");
    return static_cast<uint64_t>(st.st_size);
  }

  // A size beyond the present end lengthens the file with zero bytes.
  void truncate(uint64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) fail(errno, path_, "truncate failed");
  }

  // F_OFD_SETLK does not wait. A range this open already holds is converted to the new kind
  // instead of conflicting with itself.
  bool try_lock(uint64_t off, uint64_t len, lock_kind kind) override {
    struct flock fl = byte_range(kind == lock_kind::shared ? F_RDLCK : F_WRLCK, off, len);
    for (;;) {
      if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
      if (errno == EINTR) continue;
      // Both codes mean a conflicting lock, depending on the system; this is an answer, not an
      // error.
      if (errno == EAGAIN || errno == EACCES) return false;
      throw xbase_error(errc::io, path_, std::string("lock failed: ") + std::strerror(errno));
    }
  }

  void unlock(uint64_t off, uint64_t len) override {
    struct flock fl = byte_range(F_UNLCK, off, len);
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      if (errno != EINTR) break;  // an unlock that fails leaves nothing to undo
    }
  }

  bool lock_free(uint64_t off, uint64_t len) override {
    // Asks as for a write lock, since that conflicts with shared and exclusive locks alike. The
    // kernel sets l_type to F_UNLCK when nothing stands in the way, and otherwise describes a
    // conflicting lock there.
    struct flock fl = byte_range(F_WRLCK, off, len);
    for (;;) {
      if (::fcntl(fd_, F_OFD_GETLK, &fl) == 0) return fl.l_type == F_UNLCK;
      if (errno == EINTR) continue;
      throw xbase_error(errc::io, path_, std::string("lock test failed: ") + std::strerror(errno));
    }
  }

  std::string identity() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail(errno, path_, "stat failed");
    // The colon keeps pairs apart: device 1 with inode 23 gives "1:23", device 12 with inode 3
    // gives "12:3".
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
  }

 private:
  int fd_;
};

// Folds only a to z, whatever the locale: "Ab.dbf" equals "AB.DBF", while bytes above 127 must
// match exactly.
bool same_ignoring_case(const char* a, const std::string& b) {
  size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

datetime env::now() {
  return datetime::now();
}

void env::sleep(double seconds) {
  // Zero or a negative pause returns at once.
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

namespace {

class posix_env final : public env {
 public:
  std::unique_ptr<file> open(const std::string& path, open_mode mode) override {
    int flags = O_CLOEXEC;
    switch (mode) {
      case open_mode::read_write:
        flags |= O_RDWR;
        break;
      case open_mode::read_only:
        flags |= O_RDONLY;
        break;
      case open_mode::create_new:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
      case open_mode::create_always:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    }
    // Reads leave the access time alone: a table is read on every refresh, and the time is
    // of no use to anyone. Only the file's owner may ask so; others open without it.
    int fd;
    do {
      // The mode 0666 matters only when a file is created, and the umask narrows it.
      fd = ::open(path.c_str(), flags | O_NOATIME, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EPERM) {
      do {
        fd = ::open(path.c_str(), flags, 0666);
      } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) fail(errno, path, "cannot open");
    struct stat st;
    // The system lets a directory be opened for reading, so it is turned away here. No posix_file
    // owns the descriptor yet, hence the close by hand.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      throw xbase_error(errc::access_denied, path, "is a directory");
    }
    return std::make_unique<posix_file>(fd, path);
  }

  bool exists(const std::string& path) override {
    struct stat st;
    // True for a directory as well; a failed stat counts as not there.
    return ::stat(path.c_str(), &st) == 0;
  }

  void remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail(errno, path, "cannot remove");
  }

  void rename(const std::string& from, const std::string& to) override {
    // A file already at the target is replaced in one step, so others see either the old file or
    // the new one.
    if (::rename(from.c_str(), to.c_str()) != 0) fail(errno, from, "cannot rename");
  }

  void rename_noreplace(const std::string& from, const std::string& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    // Only these two codes lead to the fallback; a taken name gives EEXIST and so errc::exists.
    if (errno != EINVAL && errno != ENOSYS) fail(errno, to, "cannot rename");
    // A file system without the flag: a second link, taken only while the name is free.
    if (::link(from.c_str(), to.c_str()) != 0) fail(errno, to, "cannot rename");
    // Until this removal the file has both names.
    remove(from);
  }

  std::optional<std::string> resolve_case(const std::string& path) override {
    // The exact name wins and saves reading the directory.
    if (exists(path)) return path;
    std::filesystem::path p(path);
    std::string name = p.filename().string();
    if (name.empty()) return std::nullopt;
    std::filesystem::path dir = p.parent_path();
    // Only opendir needs the "."; a found name is joined to the original dir, so a bare name stays
    // bare.
    std::string dir_text = dir.empty() ? std::string(".") : dir.string();
    DIR* d = ::opendir(dir_text.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* ent = ::readdir(d)) {
      if (same_ignoring_case(ent->d_name, name)) {
        // The first match in directory order is taken, an order the system does not define.
        found = (dir / ent->d_name).string();
        break;
      }
    }
    ::closedir(d);
    return found;
  }
};

}  // namespace

env& env::posix() {
  // Made on first use and shared by all callers.
  static posix_env e;
  return e;
}

}  // namespace xb
