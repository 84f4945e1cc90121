#pragma once
// Every file and lock access of the engine goes through this small interface, so tests can
// put a failing or slow disk under it. The POSIX implementation uses open-file-description
// locks; a Windows build implements the same with LockFileEx.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
  // Device and inode (or the Windows file id): equal for two opens of one file.
  virtual std::string identity() = 0;
  const std::string& path() const { return path_; }

 protected:
  std::string path_;
};

class env {
 public:
  virtual ~env() = default;
  // Throws xbase_error: not_found, access_denied, exists (create_new), io.
  virtual std::unique_ptr<file> open(const std::string& path, open_mode mode) = 0;
  virtual bool exists(const std::string& path) = 0;
  virtual void remove(const std::string& path) = 0;   // no error when missing
  virtual void rename(const std::string& from, const std::string& to) = 0;
  // The existing path whose last component equals path's ignoring ASCII case (the exact
  // name first); nullopt when there is none.
  virtual std::optional<std::string> resolve_case(const std::string& path) = 0;

  // The real file system.
  static env& posix();
};

}  // namespace xb
