#pragma once
// A clock set by the test and pauses that only count, put under the engine or a run through
// its env: what a test of today's date, the time of day or the waits between tries needs.
#include "platform/xbase/env.h"
#include "platform/xbase/value.h"

namespace kelt_test {

class test_clock final : public xb::env_wrapper {
 public:
  test_clock() = default;
  explicit test_clock(xb::datetime t) : at(t) {}

  xb::datetime at = xb::datetime::from_parts(2005, 3, 14, 10, 0);
  double slept = 0;  // seconds of every pause asked for

  xb::datetime now() override { return at; }
  void sleep(double seconds) override { slept += seconds; }
};

}  // namespace kelt_test
