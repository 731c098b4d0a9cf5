// The Windows program's entry: the Win32 window backend and the Windows services.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
// The platform layer's MessageBox, not the <windows.h> macro.
#undef MessageBox

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/finder_app.h"
#include "nettools/neighbour_table_iphelper.h"
#include "nettools/ping_worker.h"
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

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace ardvix;
  namespace win32 = platform::win32;
  const app::CommandLineAction action = app::ParseCommandLine(Arguments());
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
