#pragma once
// The message service: information, stop and question boxes, wait windows and key polling.
// Code never opens a message box itself; it asks the installed service, so tests can install
// the scripted one and answer from a queue. Texts and titles are UTF-8.
#include <string>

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
};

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

// The installed service; before any install, a service that shows real Qt boxes.
service& current();
// Installs a service (not owned); nullptr puts the Qt service back.
void install(service* s);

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
