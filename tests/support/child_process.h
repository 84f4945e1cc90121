#pragma once
// Other users as processes of their own: a forked child running a function, a gate that
// holds children until the parent lets them all go at one moment, one-byte messages, and
// commands whose output a test reads.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace kelt_test {

// Runs a shell command (a reader of our files in another language, say) and returns what it
// wrote to its standard output.
inline std::string run_command(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

// Runs fn in a forked child; the child's exit code is fn's result (99 when it threw). A child
// not waited for is killed and reaped when the object goes.
class child {
 public:
  explicit child(const std::function<int()>& fn) {
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      int rc = 98;
      try {
        rc = fn();
      } catch (...) {
        rc = 99;
      }
      std::fflush(nullptr);
      ::_exit(rc);
    }
  }
  child(const child&) = delete;
  child& operator=(const child&) = delete;
  child(child&& o) noexcept : pid_(o.pid_) { o.pid_ = -1; }
  ~child() {
    if (pid_ > 0) {
      kill();
      wait();
    }
  }

  pid_t pid() const { return pid_; }
  void kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }
  // The exit code; -1 when the child was killed or did not exit normally.
  int wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

// Children call wait() and block until the parent calls open(): they then start together.
class start_gate {
 public:
  start_gate() {
    if (::pipe(fd_) != 0) throw std::runtime_error("pipe");
  }
  start_gate(const start_gate&) = delete;
  start_gate& operator=(const start_gate&) = delete;
  ~start_gate() {
    for (int f : fd_) {
      if (f >= 0) ::close(f);
    }
  }
  void wait() {
    close_end(1);
    char c;
    while (::read(fd_[0], &c, 1) > 0) {
    }
  }
  void open() { close_end(1); }

 private:
  void close_end(int i) {
    if (fd_[i] >= 0) ::close(fd_[i]);
    fd_[i] = -1;
  }
  int fd_[2] = {-1, -1};
};

// One-byte messages between processes (made before the fork, used on both sides).
class channel {
 public:
  channel() {
    if (::pipe(fd_) != 0) throw std::runtime_error("pipe");
  }
  channel(const channel&) = delete;
  channel& operator=(const channel&) = delete;
  ~channel() {
    ::close(fd_[0]);
    ::close(fd_[1]);
  }
  void send(char c) { (void)!::write(fd_[1], &c, 1); }
  // The next byte; '\0' when the other side closed without sending, or when nothing came
  // within the time (a child that died before it sent cannot hang the test).
  char receive(double seconds = 60) {
    pollfd p{fd_[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(seconds * 1000)) != 1) return '\0';
    char c = 0;
    return ::read(fd_[0], &c, 1) == 1 ? c : '\0';
  }

 private:
  int fd_[2];
};

}  // namespace kelt_test
