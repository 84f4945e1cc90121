#pragma once
// A shower for the word-processor tests: records every file handed to the desktop's
// application instead of showing it; whether an application is there is the test's to say.
#include <string>
#include <vector>

#include "platform/wordproc/shower.h"

namespace kelt_test {

struct recording_shower : wp::shower {
  bool application = true;
  std::vector<std::string> shown;
  bool can_show() override { return application; }
  bool show(const std::string& file) override {
    shown.push_back(file);
    return true;
  }
};

}  // namespace kelt_test
