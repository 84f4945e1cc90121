#pragma once
// An engine env whose disk refuses one kind of lock with an I/O fault while armed: the table
// lock that serialises appends, or the record locks. A fault that is no busy lock is tried
// once more and then given up by the wait protocol, so a test sees a lock given up at once.
#include <memory>
#include <string>

#include "platform/xbase/dbf_format.h"
#include "platform/xbase/env.h"
#include "platform/xbase/error.h"

namespace kelt::testing {

class lock_faults : public xb::env_wrapper {
 public:
  enum class refused { none, table_lock, record_locks };
  refused refusing = refused::none;

  std::unique_ptr<xb::file> open(const std::string& path, xb::open_mode mode) override {
    return std::make_unique<faulty_file>(env_wrapper::open(path, mode), *this);
  }

 private:
  class faulty_file : public xb::file_wrapper {
   public:
    faulty_file(std::unique_ptr<xb::file> inner, const lock_faults& env)
        : file_wrapper(std::move(inner)), env_(env) {}
    bool try_lock(uint64_t off, uint64_t len, xb::lock_kind kind) override {
      const bool table = off == xb::dbf::lock_table;
      const bool record = off >= xb::dbf::lock_record_base && off < xb::dbf::lock_header;
      if ((env_.refusing == refused::table_lock && table) ||
          (env_.refusing == refused::record_locks && record)) {
        throw xb::xbase_error(xb::errc::io, path_, "the disk refused the lock");
      }
      return file_wrapper::try_lock(off, len, kind);
    }

   private:
    const lock_faults& env_;
  };
};

}  // namespace kelt::testing
