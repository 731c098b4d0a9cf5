// Network namespaces for the lab tests, in one place: whether this machine can make them,
// the record of the namespaces a lab makes (removed by the next lab to start if the test is
// killed first), and the one way of entering a named namespace (/run/netns/<name>), from the
// calling thread, from a thread of its own, or from a forked child. Sockets keep the
// namespace they were created in, whatever the thread does afterwards.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

namespace ardvix::lab {

// Runs a shell command bounded by timeout(1); gives its exit status (-1 when it did not
// exit), and its standard output when asked for (standard error is dropped).
inline int RunShell(const std::string& command, std::string* output = nullptr, int seconds = 60) {
  const std::string line = "timeout " + std::to_string(seconds) + " " + command +
                           (output == nullptr ? " >/dev/null" : "") + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return -1;
  char chunk[4096];
  size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
    if (output != nullptr) output->append(chunk, got);
  }
  const int status = pclose(pipe);
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Why the lab tests cannot run here; empty when they can.
inline std::string UnavailableReason() {
  if (geteuid() != 0) return "needs root for network namespaces";
  if (RunShell("ip netns list") != 0) return "ip netns is not available";
  return {};
}

#ifndef LAB_REAPER
#error "LAB_REAPER must name tests/lab/lab_reaper.py (tests/lab/CMakeLists.txt defines it)"
#endif

// What a lab of this process creates, recorded for tests/lab/lab_reaper.py. Opening the
// record first removes what labs whose creator is gone left behind; if this process is
// killed before its own clean-up runs, the next lab to start removes what the record names.
// The record stays after a normal end: the next reaper then finds nothing left but the file.
// A record that could not be opened records nothing (the lab runs as before).
class LabRecord {
 public:
  // kind: a word naming the kind of lab in the record's name.
  explicit LabRecord(const std::string& kind) {
    static int opened = 0;
    const std::string pid = std::to_string(getpid());
    const std::string key = kind + "-" + pid + "-" + std::to_string(++opened);
    std::string path;
    const std::string command =
        "/usr/bin/python3 -I -S " LAB_REAPER " open " + key + " --creator " + pid;
    if (RunShell(command, &path) != 0) return;
    while (!path.empty() && path.back() == '\n') path.pop_back();
    path_ = path;
  }

  // A namespace this lab created; called right after `ip netns add`.
  void AddNamespace(const std::string& name) const {
    if (!path_.empty()) std::ofstream(path_, std::ios::app) << "netns " << name << '\n';
  }

 private:
  std::string path_;
};

// A short tag for namespace names: this process's id and a random part, so that tests run
// side by side never pick the same names.
inline std::string UniqueTag() {
  std::random_device random;
  return std::to_string(getpid() % 100000) + std::to_string(random() % 1000);
}

// The calling thread in namespace /run/netns/<name> while the object lives; back in the
// namespace it came from when it goes.
class NamespaceScope {
 public:
  explicit NamespaceScope(const std::string& name) {
    original_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int fd = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    entered_ = original_ >= 0 && fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0) close(fd);
  }
  ~NamespaceScope() {
    // Carrying on in the wrong namespace would let later tests talk on the wrong network.
    if (entered_ && setns(original_, CLONE_NEWNET) != 0) std::abort();
    if (original_ >= 0) close(original_);
  }
  NamespaceScope(const NamespaceScope&) = delete;
  NamespaceScope& operator=(const NamespaceScope&) = delete;
  bool entered() const { return entered_; }

 private:
  int original_ = -1;
  bool entered_ = false;
};

// Runs f on a thread of its own inside namespace ns; the calling thread's namespace is left
// alone. False when the namespace could not be entered (f did not run).
inline bool RunOnThreadIn(const std::string& ns, const std::function<void()>& f) {
  bool entered = false;
  std::thread thread([&] {
    const NamespaceScope inside(ns);
    entered = inside.entered();
    if (entered) f();
  });
  thread.join();
  return entered;
}

// Forks a child that enters namespace ns, changes to folder work_dir (files the body leaves
// behind stay out of the folders other tests run in) and runs body there; gives what body
// returned, or "error: ..." when the child failed or ran past max_seconds (it is then
// killed by its PID).
inline std::string RunInChild(const std::string& ns, const std::string& work_dir, int max_seconds,
                              const std::function<std::string()>& body) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "error: pipe";
  const pid_t child = fork();
  if (child < 0) return "error: fork";
  if (child == 0) {
    close(pipe_fds[0]);
    std::string report = "error: setns";
    const NamespaceScope inside(ns);
    if (inside.entered()) report = chdir(work_dir.c_str()) == 0 ? body() : "error: chdir";
    const char* data = report.data();
    size_t left = report.size();
    while (left > 0) {
      const ssize_t written = write(pipe_fds[1], data, left);
      if (written <= 0) break;
      data += written;
      left -= static_cast<size_t>(written);
    }
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string report;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(max_seconds);
  bool finished = false;
  while (std::chrono::steady_clock::now() < end) {
    pollfd readable{pipe_fds[0], POLLIN, 0};
    if (poll(&readable, 1, 200) <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(pipe_fds[0], chunk, sizeof chunk);
    if (got <= 0) {
      finished = true;
      break;
    }
    report.append(chunk, static_cast<size_t>(got));
  }
  close(pipe_fds[0]);
  if (!finished) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!finished) return "error: the child ran past " + std::to_string(max_seconds) + " s";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "error: the child failed";
  return report;
}

}  // namespace ardvix::lab
