/*
 * Plays the user's part in tests: show takes its replies from the answers queue, while wait and
 * inkey share the keys queue, so keys must be queued in the order in which the two will be called.
 * A call leaves its record in boxes, waits or inkeys for the test to examine afterwards.
 */
#include "platform/msg/scripted.h"

#include <algorithm>
#include <stdexcept>

namespace msg {

namespace {

bool is_button_of(buttons b, answer a) {
  const std::vector<answer> c = choices(b);
  return std::find(c.begin(), c.end(), a) != c.end();
}

}  // namespace

answer scripted::show(const box& b) {
  boxes.push_back(b);
  if (b.btn == buttons::ok) return answer::ok;
  if (answers.empty()) {
    throw std::logic_error("message box without a scripted answer: \"" + b.text + "\"");
  }
  answer a = answers.front();
  if (!is_button_of(b.btn, a)) {
    throw std::logic_error("scripted answer is not a button of the box: \"" + b.text + "\"");
  }
  // Taken off only after the check, so a refused answer stays at the front of the queue, though
  // the box is already recorded.
  answers.pop_front();
  return a;
}

int scripted::wait(const std::string& text, wait_mode mode, double seconds) {
  int key = key_none;
  // A nowait call leaves the queue untouched, so it cannot use up a key meant for a later wait.
  if (mode != wait_mode::nowait && !keys.empty()) {
    key = keys.front();
    keys.pop_front();
  }
  waits.push_back({text, mode, seconds, key});
  // A wait that waited is gone when it returns; a nowait one stays up.
  showing_ = mode == wait_mode::nowait ? text : std::string();
  return key;
}

void scripted::clear_wait() {
  ++clears;
  showing_.clear();
}

int scripted::inkey(double seconds) {
  inkeys.push_back(seconds);
  if (keys.empty()) return key_none;
  int key = keys.front();
  keys.pop_front();
  return key;
}

const box& scripted::last() const {
  if (boxes.empty()) throw std::logic_error("no message box was shown");
  return boxes.back();
}

std::vector<std::string> scripted::texts() const {
  std::vector<std::string> r;
  r.reserve(boxes.size());
  for (const box& b : boxes) r.push_back(b.text);
  return r;
}

void scripted::clear() {
  boxes.clear();
  waits.clear();
  inkeys.clear();
  clears = 0;
}

}  // namespace msg
