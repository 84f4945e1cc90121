#pragma once
// The window registrations a test makes for itself, undone when it ends, so that the windows
// the program registers from their own files come back for the next test.
#include <map>
#include <string>
#include <utility>

#include "app/keltrav.h"

namespace kelt::testing {

class window_registrations {
 public:
  window_registrations() = default;
  window_registrations(const window_registrations&) = delete;
  window_registrations& operator=(const window_registrations&) = delete;
  ~window_registrations() { restore(); }

  // Registers kind under the name until restore (an empty kind: no window of that name).
  void set(const std::string& name, window_kind kind) {
    if (!saved_.count(name)) {
      const window_kind* k = find_window(name);
      saved_[name] = k ? *k : window_kind{};
    }
    register_window(name, std::move(kind));
  }
  // Puts back what each name had before the first set.
  void restore() {
    for (auto& [name, kind] : saved_) register_window(name, kind);
    saved_.clear();
  }

 private:
  std::map<std::string, window_kind> saved_;
};

}  // namespace kelt::testing
