#include "platform/memvars/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/xbase/error.h"

namespace memvars::detail {

namespace {

[[noreturn]] void io_error(const std::string& path, const std::string& what, int err) {
  throw xb::xbase_error(xb::errc::io, path, what + ": " + std::strerror(err));
}

// Closes the descriptor and removes the new file unless the rename has taken it over.
class new_file {
 public:
  explicit new_file(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    // Unique per process and call, created exclusively: two users saving the shared settings
    // file at once each write their own new file, and the last rename wins whole.
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = target + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".new";
      fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      if (errno != EEXIST) io_error(target, "cannot create " + name_, errno);
    }
    io_error(target, "cannot find a free name for the new file", EEXIST);
  }
  new_file(const new_file&) = delete;
  new_file& operator=(const new_file&) = delete;
  ~new_file() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_) ::unlink(name_.c_str());
  }

  const std::string& name() const { return name_; }

  void write_all(std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) io_error(name_, "write failed", errno);
      p += n;
      left -= static_cast<size_t>(n);
    }
  }

  void sync_and_close() {
    if (::fsync(fd_) != 0) io_error(name_, "flush to disk failed", errno);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) io_error(name_, "close failed", errno);
  }

  void rename_over(const std::string& target) {
    if (std::rename(name_.c_str(), target.c_str()) != 0) {
      io_error(target, "cannot replace with " + name_, errno);
    }
    renamed_ = true;
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool renamed_ = false;
};

// Makes the rename itself durable. Some file systems refuse to sync a directory; the file is
// already whole by then, so that refusal is not worth failing the save for.
void sync_directory(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void replace_file(const std::string& path, std::string_view bytes,
                  const std::function<void(const std::string&)>& before_replace) {
  new_file f(path);
  f.write_all(bytes);
  f.sync_and_close();
  if (before_replace) before_replace(f.name());
  f.rename_over(path);
  sync_directory(path);
}

}  // namespace memvars::detail
