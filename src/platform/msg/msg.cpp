/*
 * Turns requests for boxes and waits into calls on one replaceable service, and supplies the
 * plain-text service used when no other is installed. The shorthands such as yes_no pack their
 * arguments into a box, pass it to the virtual show and reduce the answer to what the caller
 * needs. On the console, show takes its answer from default_answer, which in turn relies on the
 * button order given by choices. The installed pointer is the shared state: install sets it,
 * current reads it, and scoped_install swaps it for a while.
 */
#include "platform/msg/msg.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

namespace msg {

namespace {

// Not owned, so a service must stay alive for as long as it is installed here.
service* installed = nullptr;

// Texts are built with CR LF line ends; a stream wants LF alone.
std::string line_text(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped: "a\r\nb\r" becomes "a\nb\r". The length test
    // keeps the look-ahead inside the text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    s += text[i];
  }
  return s;
}

void pause(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A text as a quoted literal, so blanks at either end and line ends show.
void quoted(std::ostream& os, const std::string& s) {
  os << '"';
  for (char c : s) {
    if (c == '\r') {
      os << "\\r";
    } else if (c == '\n') {
      os << "\\n";
    } else if (c == '"' || c == '\\') {
      // The backslash is escaped too, so a typed backslash and n prints differently from a real
      // line end.
      os << '\\' << c;
    } else {
      os << c;
    }
  }
  os << '"';
}

}  // namespace

std::ostream& operator<<(std::ostream& os, icon ic) {
  switch (ic) {
    case icon::none:
      return os << "none";
    case icon::information:
      return os << "information";
    case icon::stop:
      return os << "stop";
    case icon::question:
      return os << "question";
    case icon::exclamation:
      return os << "exclamation";
  }
  // Reached only by a value outside the enumerators, so icon(9) prints as "icon(9)".
  return os << "icon(" << static_cast<int>(ic) << ")";
}

std::ostream& operator<<(std::ostream& os, buttons b) {
  switch (b) {
    case buttons::ok:
      return os << "ok";
    case buttons::ok_cancel:
      return os << "ok_cancel";
    case buttons::yes_no:
      return os << "yes_no";
    case buttons::yes_no_cancel:
      return os << "yes_no_cancel";
    case buttons::retry_cancel:
      return os << "retry_cancel";
  }
  return os << "buttons(" << static_cast<int>(b) << ")";
}

std::ostream& operator<<(std::ostream& os, answer a) {
  switch (a) {
    case answer::none:
      return os << "none";
    case answer::ok:
      return os << "OK";
    case answer::cancel:
      return os << "Cancel";
    case answer::yes:
      return os << "Yes";
    case answer::no:
      return os << "No";
    case answer::retry:
      return os << "Retry";
  }
  return os << "answer(" << static_cast<int>(a) << ")";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of box.
void PrintTo(const box& b, std::ostream* os) {
  *os << "{title ";
  quoted(*os, b.title);
  *os << ", text ";
  quoted(*os, b.text);
  *os << ", " << b.ic << ", " << b.btn << ", default " << b.default_button << "}";
}

// The order matters: default_answer falls back to the first entry.
std::vector<answer> choices(buttons b) {
  switch (b) {
    case buttons::ok:
      return {answer::ok};
    case buttons::ok_cancel:
      return {answer::ok, answer::cancel};
    case buttons::yes_no:
      return {answer::yes, answer::no};
    case buttons::yes_no_cancel:
      return {answer::yes, answer::no, answer::cancel};
    case buttons::retry_cancel:
      return {answer::retry, answer::cancel};
  }
  // Never return an empty list, since default_answer calls front() on it.
  return {answer::ok};
}

answer default_answer(const box& b) {
  const std::vector<answer> c = choices(b.btn);
  // A yes_no box with default cancel gives yes; answer::none is in no list, so it also picks the
  // first button.
  return std::find(c.begin(), c.end(), b.default_button) != c.end() ? b.default_button : c.front();
}

void service::info(const std::string& text, const std::string& title) {
  // The braces fill box by position, so they must follow its field order.
  show({title, text, icon::information, buttons::ok, answer::none});
}

void service::stop(const std::string& text, const std::string& title) {
  show({title, text, icon::stop, buttons::ok, answer::none});
}

void service::exclaim(const std::string& text, const std::string& title) {
  show({title, text, icon::exclamation, buttons::ok, answer::none});
}

bool service::yes_no(const std::string& text, const std::string& title, answer default_button) {
  return show({title, text, icon::question, buttons::yes_no, default_button}) == answer::yes;
}

answer service::yes_no_cancel(const std::string& text, const std::string& title,
                              answer default_button) {
  return show({title, text, icon::question, buttons::yes_no_cancel, default_button});
}

bool service::ok_cancel(const std::string& text, const std::string& title, icon ic,
                        answer default_button) {
  return show({title, text, ic, buttons::ok_cancel, default_button}) == answer::ok;
}

bool service::retry_cancel(const std::string& text, const std::string& title, icon ic) {
  // With no default given, the console answers Retry and this returns true, so a loop around it
  // needs its own way to end.
  return show({title, text, ic, buttons::retry_cancel, answer::none}) == answer::retry;
}

console_service::console_service(std::ostream& out) : out_(out) {}

answer console_service::show(const box& b) {
  const answer a = default_answer(b);
  out_ << b.title << ": " << line_text(b.text);
  // A lone OK is no choice, so only other boxes add, for example, " [yes_no] -> Yes".
  if (b.btn != buttons::ok) out_ << " [" << b.btn << "] -> " << a;
  out_ << std::endl;
  return a;
}

int console_service::wait(const std::string& text, wait_mode mode, double seconds) {
  out_ << line_text(text) << std::endl;
  if (mode == wait_mode::timeout) pause(seconds);
  return key_none;
}

int console_service::inkey(double seconds) {
  pause(seconds);
  return key_none;
}

service& current() {
  if (installed) return *installed;
  // Built on first need and kept until the program ends, so the returned reference stays valid.
  static console_service console(std::cerr);
  return console;
}

void install(service* s) {
  installed = s;
}

// The old service must be read before install overwrites it. With none installed, previous_ holds
// the console service, not null.
scoped_install::scoped_install(service& s) : previous_(&current()) {
  install(&s);
}

// Nested scopes must end in reverse order, or an older pointer replaces a newer one.
scoped_install::~scoped_install() {
  install(previous_);
}

}  // namespace msg
