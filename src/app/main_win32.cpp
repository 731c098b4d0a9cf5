// The Windows program's entry: the Win32 window backend and the Windows services.
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli_main.h"
#include "app/command_line.h"
#include "app/finder_app.h"
#include "nettools/ping_worker.h"
#include "platform/terminal.h"
#include "platform/win32/command_loop_win32.h"
#include "platform/win32/neighbour_table_iphelper.h"
#include "platform/win32/process_streams.h"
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

// find, set and plan from a console (or with redirected handles): no window, the thread's
// message queue as the loop. The output is written when the command ends.
int RunCommand(const std::vector<std::string>& args) {
  using namespace ardvix;
  namespace win32 = platform::win32;
  const bool inherited_input = win32::StandardInputInherited();
  const bool attached = win32::AttachParentConsole();
  win32::SocketLayerStartup();
  win32::SocketEvents socket_events;
  win32::Win32HostInfo host;
  win32::Win32UdpSocketFactory udp(socket_events, host);
  win32::Win32Clock clock;
  win32::Win32IcmpSocketFactory icmp(host);
  win32::IpHelperNeighbourTable neighbours;
  win32::CommandLoop loop(clock, [](const platform::Notification&) {
    // The commands wait for typed results (posted calls) only.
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
  context.neighbours = &neighbours;
  context.pinger = &pinger;
  context.target = loop.target();
  context.run_until = [&](const std::function<bool()>& done, uint32_t max_ms) {
    return loop.RunUntil(done, max_ms);
  };
  context.out = &out;
  context.err = &err;
  context.read_input_line = win32::ReadStandardLine;
  // Started from a console without redirection, the input is the console itself.
  context.input_is_terminal = platform::StandardInputIsTerminal() || (attached && !inherited_input);
  context.read_hidden = platform::ReadHiddenLine;
  context.note_interrupts = platform::NoteInterrupts;
  context.interrupted = platform::InterruptNoted;
  const int status = app::RunCliCommand(context, args);
  win32::WriteStandardOutput(out.str(), attached);
  win32::WriteStandardError(err.str(), attached);
  return status;
}

}  // namespace

// A GUI program (no console of its own); MinGW's start-up calls main for it as well.
int main() {
  using namespace ardvix;
  namespace win32 = platform::win32;
  const std::vector<std::string> args = win32::ProgramArguments();
  if (app::IsCliCommand(args)) return RunCommand(args);
  const app::CommandLineAction action = app::ParseCommandLine(args);
  if (!action.run_window) {
    // A GUI program has no console of its own: the parent's, when it was started from one.
    if (win32::AttachParentConsole()) win32::UseConsoleForCStreams();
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
  win32::IpHelperNeighbourTable neighbours;
  platform::Services services{&ui, &udp, &clock, &shell, &host, &neighbours};
  win32::Win32IcmpSocketFactory icmp(host);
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
