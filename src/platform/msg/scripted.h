#pragma once
// The message service for tests: records every box and wait, answers from queues, never shows
// a window and never sleeps; a box that needs an answer the test did not give is a failure.
#include <deque>
#include <string>
#include <vector>

#include "platform/msg/msg.h"

namespace msg {

// Records what was shown and answers from the queues below.
class scripted : public service {
 public:
  struct wait_call {
    std::string text;
    wait_mode mode = wait_mode::nowait;
    double seconds = 0;
    int key = key_none;  // what the call returned
  };

  // Answers for boxes with a choice, taken front first. A box with only OK takes none and
  // returns ok. A box with a choice and an empty queue, or an answer that is not one of the
  // box's buttons, throws std::logic_error naming the box's text.
  std::deque<answer> answers;
  // Keys for until_key and timeout waits and for inkey, front first; empty gives key_none.
  std::deque<int> keys;

  // Everything shown, in order.
  std::vector<box> boxes;
  std::vector<wait_call> waits;
  std::vector<double> inkeys;  // the time each inkey call was given
  int clears = 0;              // clear_wait calls

  answer show(const box& b) override;
  int wait(const std::string& text, wait_mode mode, double seconds = 0) override;
  void clear_wait() override;
  int inkey(double seconds) override;

  // The last box shown; throws std::logic_error when none was.
  const box& last() const;
  size_t count() const { return boxes.size(); }
  std::vector<std::string> texts() const;
  // The text of the wait window still up (a nowait one not yet cleared or replaced), or "".
  const std::string& showing() const { return showing_; }
  // Forgets what was shown; the queues stay.
  void clear();

 private:
  std::string showing_;
};

// A scripted service installed for a test's scope: `msg::scripted_scope m;
// m.answers.push_back(msg::answer::no);` ... then check m.last().
class scripted_scope : public scripted {
 private:
  scoped_install installed_{*this};
};

}  // namespace msg
