#pragma once
// The one error type of the table engine: which file, what is wrong, and a code the
// callers' wait protocol can act on.
#include <stdexcept>
#include <string>

namespace xb {

enum class errc {
  io,              // the system refused a read or write
  not_found,       // file (or field, tag, alias) missing
  file_in_use,     // another user holds the table open in a way that excludes this open
  access_denied,   // no permission to open the file as asked
  record_in_use,   // the record or table lock is held by someone else
  damaged,         // the file does not hold what its header says
  bad_expression,  // an expression does not compile or does not evaluate
  value_too_wide,  // a value does not fit its field
  wrong_type,      // a value of another type than the field's
  not_exclusive,   // the operation needs the table opened exclusively
  exists,          // the file to be created is already there
  invalid,         // a call that makes no sense in this state (no current record, ...)
};

class xbase_error : public std::runtime_error {
 public:
  xbase_error(errc code, std::string file, std::string reason)
      : std::runtime_error(file.empty() ? reason : file + ": " + reason),
        code_(code),
        file_(std::move(file)),
        reason_(std::move(reason)) {}

  errc code() const { return code_; }
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

  // The classic engine's error numbers the wait protocol is written against:
  // 108 file in use, 1705 access denied, 109 record in use; 0 for anything else.
  int number() const {
    switch (code_) {
      case errc::file_in_use:
        return 108;
      case errc::access_denied:
        return 1705;
      case errc::record_in_use:
        return 109;
      default:
        return 0;
    }
  }

 private:
  errc code_;
  std::string file_;
  std::string reason_;
};

}  // namespace xb
