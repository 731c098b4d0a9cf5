// The Windows program's entry: the Win32 window backend and the Windows services.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
// The platform layer's MessageBox, not the <windows.h> macro.
#undef MessageBox

#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli_main.h"
#include "app/command_line.h"
#include "app/finder_app.h"
#include "nettools/neighbour_table_iphelper.h"
#include "nettools/ping_worker.h"
#include "platform/terminal.h"
#include "platform/win32/command_loop_win32.h"
#include "platform/win32/socket_events.h"
#include "platform/win32/socket_layer.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_command_interpreter.h"
#include "platform/win32/win32_host_info.h"
#include "platform/win32/win32_icmp_socket.h"
#include "platform/win32/win32_udp_socket.h"
#include "platform/win32/win32_ui_backend.h"
#include "platform/win32/working_folder.h"

namespace {

std::vector<std::string> Arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!list) return args;
  for (int i = 1; i < count; ++i) args.push_back(ardvix::platform::win32::Narrow(list[i]));
  LocalFree(list);
  return args;
}

// Text for one of the program's standard handles: a console gets it as UTF-16 (Hangul shows
// whatever the console's code page), a pipe or a file the UTF-8 bytes.
void WriteStandard(DWORD which, const std::string& text, bool attached) {
  if (text.empty()) return;
  HANDLE handle = GetStdHandle(which);
  bool own = false;
  if ((handle == nullptr || handle == INVALID_HANDLE_VALUE) && attached) {
    handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    own = true;
  }
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle, &mode)) {
    std::string crlf;
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::wstring wide = ardvix::platform::win32::Widen(crlf);
    WriteConsoleW(handle, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  if (own) CloseHandle(handle);
}

std::optional<std::string> ReadStandardLine() {
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string line;
  char c;
  DWORD read = 0;
  bool any = false;
  while (ReadFile(handle, &c, 1, &read, nullptr) && read == 1) {
    any = true;
    if (c == '\n') break;
    line.push_back(c);
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// find, set and plan from a console (or with redirected handles): no window, the thread's
// message queue as the loop. The output is written when the command ends.
int RunCommand(const std::vector<std::string>& args) {
  using namespace ardvix;
  namespace win32 = platform::win32;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const bool inherited_input = input != nullptr && input != INVALID_HANDLE_VALUE;
  const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  win32::SocketLayerStartup();
  win32::SocketEvents socket_events;
  win32::Win32HostInfo host;
  win32::Win32UdpSocketFactory udp(socket_events, host);
  win32::Win32Clock clock;
  win32::Win32IcmpSocketFactory icmp(host);
  nettools::IpHelperNeighbourTable neighbours;
  std::function<void(const platform::Notification&)> on_notification;
  win32::CommandLoop loop(clock, [&](const platform::Notification& n) {
    if (on_notification) on_notification(n);
  });
  nettools::PingEnvironment environment;
  environment.sockets = &icmp;
  environment.host = &host;
  environment.clock = &clock;
  environment.neighbours = &neighbours;
  nettools::CPingWorker pinger(environment);

  std::ostringstream out, err;
  app::CliContext context;
  context.udp = &udp;
  context.timers = &loop.timers();
  context.host = &host;
  context.pinger = &pinger;
  context.target = loop.target();
  context.on_notification = &on_notification;
  context.run_until = [&](const std::function<bool()>& done, uint32_t max_ms) {
    return loop.RunUntil(done, max_ms);
  };
  context.out = &out;
  context.err = &err;
  context.read_input_line = ReadStandardLine;
  // Started from a console without redirection, the input is the console itself.
  context.input_is_terminal = platform::StandardInputIsTerminal() || (attached && !inherited_input);
  context.read_hidden = platform::ReadHiddenLine;
  const int status = app::RunCliCommand(context, args);
  WriteStandard(STD_OUTPUT_HANDLE, out.str(), attached);
  WriteStandard(STD_ERROR_HANDLE, err.str(), attached);
  return status;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace ardvix;
  namespace win32 = platform::win32;
  const std::vector<std::string> args = Arguments();
  if (app::IsCliCommand(args)) return RunCommand(args);
  const app::CommandLineAction action = app::ParseCommandLine(args);
  if (!action.run_window) {
    // A GUI program has no console of its own: the parent's, when it was started from one.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
      std::FILE* ignored = nullptr;
      freopen_s(&ignored, "CONOUT$", "w", stdout);
      freopen_s(&ignored, "CONOUT$", "w", stderr);
    }
    std::fputs(action.out.c_str(), stdout);
    std::fputs(action.err.c_str(), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    return action.exit_status;
  }
  // ipset.txt and cam.lst are written in the working folder: one the user may write in.
  win32::UseWritableWorkingFolder();
  win32::Win32UiBackend ui;
  win32::SocketEvents socket_events;
  win32::Win32HostInfo host;
  win32::Win32UdpSocketFactory udp(socket_events, host);
  win32::Win32Clock clock;
  win32::Win32CommandInterpreter shell;
  platform::Services services{&ui, &udp, &clock, &shell, &host};
  win32::Win32IcmpSocketFactory icmp(host);
  nettools::IpHelperNeighbourTable neighbours;
  const auto make_ping_worker = [&]() -> std::unique_ptr<nettools::PingJobRunner> {
    nettools::PingEnvironment environment;
    environment.sockets = &icmp;
    environment.host = &host;
    environment.clock = &clock;
    // No probes of our own (a link-layer socket needs a driver on Windows): the table's
    // history is the evidence, as for an unprivileged Linux user.
    environment.neighbours = &neighbours;
    return std::make_unique<nettools::CPingWorker>(environment);
  };
  app::CFinderApp app(services, win32::SocketLayerStartup, make_ping_worker);
  return app.InitInstance();
}
