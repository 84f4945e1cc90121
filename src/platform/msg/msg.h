#pragma once
// The message service: information, stop and question boxes, wait windows and key polling.
// Code never opens a message box itself; it asks the installed service, so tests can install
// the scripted one and answer from a queue. Texts and titles are UTF-8. Standard C++ only: the
// Qt service lives in a library of its own (qt_service.h) that the program installs at start.
#include <iosfwd>
#include <string>
#include <vector>

namespace msg {

enum class icon { none, information, stop, question, exclamation };
enum class buttons { ok, ok_cancel, yes_no, yes_no_cancel, retry_cancel };
enum class answer { none, ok, cancel, yes, no, retry };

// How a wait window behaves: nowait shows it and returns at once (it stays until cleared or
// replaced); until_key waits for a key; timeout waits for a key or the time, whichever first.
enum class wait_mode { nowait, until_key, timeout };

// Key codes as the wait loops test them.
constexpr int key_none = 0;
constexpr int key_escape = 27;
constexpr int key_enter = 13;
// A mouse click that ended a wait window's wait.
constexpr int key_click = -1;

struct box {
  std::string title;
  std::string text;
  icon ic = icon::information;
  buttons btn = buttons::ok;
  answer default_button = answer::none;  // none: the first button

  friend bool operator==(const box&, const box&) = default;
};

// Names for failure messages and logs: "stop", "yes_no", "Cancel" ...
std::ostream& operator<<(std::ostream& os, icon ic);
std::ostream& operator<<(std::ostream& os, buttons b);
std::ostream& operator<<(std::ostream& os, answer a);

// How a test's failed expectation shows a box: EXPECT_EQ(m.last(), (msg::box{...})) prints
// both boxes field by field, texts quoted.
void PrintTo(const box& b, std::ostream* os);

// The buttons of a set in the order they are shown.
std::vector<answer> choices(buttons b);
// The button Enter presses: the box's default when it is one of its buttons, else the first.
answer default_answer(const box& b);

class service {
 public:
  virtual ~service() = default;

  virtual answer show(const box& b) = 0;
  // Returns the key that ended the wait (key_none when it timed out or for nowait).
  virtual int wait(const std::string& text, wait_mode mode, double seconds = 0) = 0;
  virtual void clear_wait() = 0;
  // Looks for a key press for up to the given time; returns it (consumed) or key_none.
  virtual int inkey(double seconds) = 0;

  // Shorthands for the usual boxes.
  void info(const std::string& text, const std::string& title);
  void stop(const std::string& text, const std::string& title);
  void exclaim(const std::string& text, const std::string& title);
  // Yes/No with a question mark.
  bool yes_no(const std::string& text, const std::string& title,
              answer default_button = answer::yes);
  // Yes/No/Cancel with a question mark.
  answer yes_no_cancel(const std::string& text, const std::string& title,
                       answer default_button = answer::yes);
  // OK/Cancel; destructive steps use an exclamation mark with Cancel as default.
  bool ok_cancel(const std::string& text, const std::string& title, icon ic = icon::exclamation,
                 answer default_button = answer::cancel);
  bool retry_cancel(const std::string& text, const std::string& title, icon ic = icon::stop);
};

// The installed service. Before any install (and after install(nullptr)) it is the console
// service below on standard error: a run without windows, such as a tool, still says what went
// wrong and goes on as if Enter had been pressed. The program installs the Qt service at start.
service& current();
// Installs a service (not owned); nullptr puts the console service back.
void install(service* s);

// Writes every box and wait text to a stream, one line each, and answers each box with its
// default button (default_answer). No keyboard reaches it: waits for a key end at once with
// key_none, while a timed wait and inkey pause for their time, so a loop that retries between
// pauses keeps its pace.
class console_service : public service {
 public:
  explicit console_service(std::ostream& out);
  console_service(const console_service&) = delete;
  console_service& operator=(const console_service&) = delete;

  answer show(const box& b) override;
  int wait(const std::string& text, wait_mode mode, double seconds = 0) override;
  void clear_wait() override {}
  int inkey(double seconds) override;

 private:
  std::ostream& out_;
};

// Installs a service for its own lifetime, then puts back the one installed before.
class scoped_install {
 public:
  explicit scoped_install(service& s);
  scoped_install(const scoped_install&) = delete;
  scoped_install& operator=(const scoped_install&) = delete;
  ~scoped_install();

 private:
  service* previous_;
};

}  // namespace msg
