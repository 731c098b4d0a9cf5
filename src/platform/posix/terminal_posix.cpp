#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/terminal.h"

namespace ardvix::platform {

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
