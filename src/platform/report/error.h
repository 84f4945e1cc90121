#pragma once
// The one error type of the report engine: which report and what went wrong with it (a
// missing or malformed layout, an expression that does not compile or evaluate, a printer
// that is not installed or not ready). The print commands turn it into their stop messages.
#include <stdexcept>
#include <string>

namespace report {

class report_error : public std::runtime_error {
 public:
  report_error(std::string report, std::string reason)
      : std::runtime_error("report " + report + ": " + reason),
        report_(std::move(report)),
        reason_(std::move(reason)) {}

  const std::string& report_name() const { return report_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string report_;
  std::string reason_;
};

}  // namespace report
