#pragma once
// Every file and lock access of the engine goes through this small interface, so tests can
// put a failing or slow disk under it. The POSIX implementation uses open-file-description
// locks; a Windows build implements the same with LockFileEx.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace xb {

enum class lock_kind { shared, exclusive };

enum class open_mode {
  read_write,     // existing file
  read_only,      // existing file
  create_new,     // fails with errc::exists when the file is there (exclusive creation)
  create_always,  // creates or truncates
};

// One open file. Not copyable; closing releases its locks.
class file {
 public:
  file() = default;
  file(const file&) = delete;
  file& operator=(const file&) = delete;
  virtual ~file() = default;

  // Reads up to n bytes at off; returns the count read (short at end of file).
  virtual size_t read_at(uint64_t off, void* buf, size_t n) = 0;
  // Writes all n bytes at off or throws xbase_error(io).
  virtual void write_at(uint64_t off, const void* buf, size_t n) = 0;
  virtual uint64_t size() = 0;
  virtual void truncate(uint64_t size) = 0;
  // Answers at once: true when granted, false when someone else holds a conflicting lock.
  virtual bool try_lock(uint64_t off, uint64_t len, lock_kind kind) = 0;
  virtual void unlock(uint64_t off, uint64_t len) = 0;
  // Whether nobody but this open holds a lock on any byte of the range; asks without taking
  // one, so it serves read-only files as well.
  virtual bool lock_free(uint64_t off, uint64_t len) {
    if (!try_lock(off, len, lock_kind::exclusive)) return false;
    unlock(off, len);
    return true;
  }
  // Device and inode (or the Windows file id): equal for two opens of one file.
  virtual std::string identity() = 0;
  const std::string& path() const { return path_; }

 protected:
  std::string path_;
};

// Forwards every call to another open file: a test's env wraps the files it opens in a
// subclass that overrides the calls it wants to fail, tear or watch.
class file_wrapper : public file {
 public:
  explicit file_wrapper(std::unique_ptr<file> inner) : inner_(std::move(inner)) {
    path_ = inner_->path();
  }

  size_t read_at(uint64_t off, void* buf, size_t n) override {
    return inner_->read_at(off, buf, n);
  }
  void write_at(uint64_t off, const void* buf, size_t n) override { inner_->write_at(off, buf, n); }
  uint64_t size() override { return inner_->size(); }
  void truncate(uint64_t size) override { inner_->truncate(size); }
  bool try_lock(uint64_t off, uint64_t len, lock_kind kind) override {
    return inner_->try_lock(off, len, kind);
  }
  void unlock(uint64_t off, uint64_t len) override { inner_->unlock(off, len); }
  bool lock_free(uint64_t off, uint64_t len) override { return inner_->lock_free(off, len); }
  std::string identity() override { return inner_->identity(); }

 protected:
  file& inner() { return *inner_; }

 private:
  std::unique_ptr<file> inner_;
};

class env {
 public:
  virtual ~env() = default;
  // Throws xbase_error: not_found, access_denied, exists (create_new), io.
  virtual std::unique_ptr<file> open(const std::string& path, open_mode mode) = 0;
  virtual bool exists(const std::string& path) = 0;
  virtual void remove(const std::string& path) = 0;  // no error when missing
  virtual void rename(const std::string& from, const std::string& to) = 0;
  // Moves from to the name to only while no file has that name: a file another user put there
  // meanwhile is never replaced (errc::exists).
  virtual void rename_noreplace(const std::string& from, const std::string& to) = 0;
  // The existing path whose last component equals path's ignoring ASCII case (the exact
  // name first); nullopt when there is none.
  virtual std::optional<std::string> resolve_case(const std::string& path) = 0;

  // The local date and time of day, and a pause of the calling thread: every reader of
  // "today" and every wait between tries goes through these, so a test can set the date or
  // make the waits instant. The defaults are the system clock and a real sleep.
  virtual datetime now();
  virtual void sleep(double seconds);
  date today() { return now().day(); }

  // The real file system.
  static env& posix();
};

// Forwards every call to another env; a test derives from it and overrides the one call it
// wants to fail, slow down or answer differently.
class env_wrapper : public env {
 public:
  explicit env_wrapper(env& inner = env::posix()) : inner_(&inner) {}

  std::unique_ptr<file> open(const std::string& path, open_mode mode) override {
    return inner_->open(path, mode);
  }
  bool exists(const std::string& path) override { return inner_->exists(path); }
  void remove(const std::string& path) override { inner_->remove(path); }
  void rename(const std::string& from, const std::string& to) override { inner_->rename(from, to); }
  void rename_noreplace(const std::string& from, const std::string& to) override {
    inner_->rename_noreplace(from, to);
  }
  std::optional<std::string> resolve_case(const std::string& path) override {
    return inner_->resolve_case(path);
  }
  datetime now() override { return inner_->now(); }
  void sleep(double seconds) override { inner_->sleep(seconds); }

  env& inner() { return *inner_; }

 private:
  env* inner_;
};

}  // namespace xb
