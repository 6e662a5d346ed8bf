// The headless driver binary as a child process that reads a script file and answers on a
// pipe, for tests that need a real process: one killed in the middle of its writes.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/json.h"

namespace qvtest {

// The driver beside the test binary's build, from CTest's environment; "" outside CTest.
inline std::string driver_binary() {
  const char* bin_dir = std::getenv("QV_BIN_DIR");
  return bin_dir ? std::string(bin_dir) + "/quorvane-headless" : std::string();
}

class DriverProcess {
 public:
  // Runs the driver with `args` (after the program name); standard input and error are
  // /dev/null, standard output is the pipe the replies come on.
  explicit DriverProcess(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return;
    const std::string bin = driver_binary();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(bin.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execv(bin.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    replies_ = ::fdopen(out[0], "r");
  }
  ~DriverProcess() {
    if (replies_) std::fclose(replies_);
    if (pid_ > 0) kill_now();
  }
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  bool started() const { return pid_ > 0 && replies_ != nullptr; }

  // The next reply line, or nothing once the driver has closed its output.
  std::optional<Json> next_reply() {
    std::string line;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, replies_)) {
      line += buf;
      if (line.back() == '\n') return parse_json(line);
    }
    return std::nullopt;
  }

  // The exit status, or -1 when it did not exit by itself.
  int wait_exit() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // SIGKILL, as the system ends an app; true when the driver died of it.
  bool kill_now() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status);
  }

 private:
  pid_t pid_ = -1;
  FILE* replies_ = nullptr;
};

}  // namespace qvtest
