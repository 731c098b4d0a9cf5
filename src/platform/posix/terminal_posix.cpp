#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/terminal.h"

namespace ardvix::platform {

namespace {

volatile sig_atomic_t interrupt_noted = 0;

void OnInterrupt(int) { interrupt_noted = 1; }

}  // namespace

void NoteInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in poll ends at once and the loop looks at the note. SA_RESETHAND:
  // the second interrupt finds the default action, which ends the program.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

bool InterruptNoted() { return interrupt_noted != 0; }

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::optional<std::string> ReadHiddenLine(const std::string& prompt) {
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  (void)!write(fd, prompt.data(), prompt.size());
  termios saved{};
  const bool have_settings = tcgetattr(fd, &saved) == 0;
  if (have_settings) {
    termios hidden = saved;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(fd, TCSAFLUSH, &hidden);
  }
  std::string line;
  bool ended = true;
  char c;
  while (read(fd, &c, 1) == 1) {
    if (c == '\n') {
      ended = false;
      break;
    }
    line.push_back(c);
  }
  if (have_settings) tcsetattr(fd, TCSAFLUSH, &saved);
  (void)!write(fd, "\n", 1);
  close(fd);
  if (ended && line.empty()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace ardvix::platform
