// The program's entry: the Qt backend for windows and the Linux services for the rest.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/cli_main.h"
#include "app/command_line.h"
#include "app/finder_app.h"
#include "app/program_name.h"
#include "nettools/ping_worker.h"
#include "platform/posix/arp_probe_posix.h"
#include "platform/posix/command_loop.h"
#include "platform/posix/icmp_socket_posix.h"
#include "platform/posix/neighbour_table_netlink.h"
#include "platform/posix/poll_readiness_watcher.h"
#include "platform/posix/posix_command_interpreter.h"
#include "platform/posix/posix_host_info.h"
#include "platform/posix/posix_udp_socket.h"
#include "platform/posix/socket_layer.h"
#include "platform/posix/system_clock.h"
#include "platform/qt/qt_runtime.h"
#include "platform/terminal.h"

namespace {

// find, set and plan: no window and no display, the Linux services on a poll loop.
int RunCommand(const std::vector<std::string>& args) {
  using namespace ardvix;
  // The loop, the factories and the pinger are locals whose addresses go into the environment and
  // the context; they stay alive because RunCliCommand returns before this function does.
  platform::SystemClock clock;
  // Every notification is ignored.
  platform::CommandLoop loop(clock, [](const platform::Notification&) {
    // The commands wait for typed results (posted calls) only.
  });
  platform::PosixUdpSocketFactory udp(loop.watcher());
  platform::PosixHostInfo host;
  platform::PosixIcmpSocketFactory icmp;
  platform::NetlinkNeighbourTable neighbours;
  platform::PosixArpProbeFactory arp_probes;
  nettools::PingEnvironment environment;
  environment.sockets = &icmp;
  environment.host = &host;
  environment.clock = &clock;
  environment.neighbours = &neighbours;
  environment.arp_probes = &arp_probes;
  nettools::CPingWorker pinger(environment);

  app::CliContext context;
  context.udp = &udp;
  context.timers = &loop.timers();
  context.host = &host;
  context.neighbours = &neighbours;
  context.pinger = &pinger;
  context.target = loop.target();
  // Captures the loop by reference, so it is valid only during RunCommand.
  context.run_until = [&](const std::function<bool()>& done, uint32_t max_ms) {
    return loop.RunUntil(done, max_ms);
  };
  context.out = &std::cout;
  context.err = &std::cerr;
  // End of input or a read error gives nullopt, which is kept apart from an empty line ("").
  context.read_input_line = []() -> std::optional<std::string> {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    return line;
  };
  context.input_is_terminal = platform::StandardInputIsTerminal();
  context.read_hidden = platform::ReadHiddenLine;
  context.note_interrupts = platform::NoteInterrupts;
  context.interrupted = platform::InterruptNoted;
  const int status = app::RunCliCommand(context, args);
  // Standard output is flushed before the status is handed back to main.
  std::cout.flush();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ardvix;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Commands are checked first, so find, set and plan never reach ParseCommandLine to be reported
  // as unknown options.
  if (app::IsCliCommand(args)) return RunCommand(args);
  const app::CommandLineAction action =
      app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // Empty out or err strings print nothing.
  if (!action.run_window) {
    std::fputs(action.out.c_str(), stdout);
    std::fputs(action.err.c_str(), stderr);
    return action.exit_status;
  }
  // Every service is built inside the callback, and the app is built after them, so they outlive
  // it until InitInstance returns.
  return platform::RunWithQt(
      argc, argv, app::kProgramName,
      [](platform::UiBackend& ui, platform::ReadinessWatcher& watcher) {
        platform::PosixUdpSocketFactory udp(watcher);
        platform::SystemClock clock;
        platform::PosixCommandInterpreter shell;
        platform::PosixHostInfo host;
        platform::NetlinkNeighbourTable neighbours;
        platform::Services services{&ui, &udp, &clock, &shell, &host, &neighbours};
        platform::PosixIcmpSocketFactory icmp;
        platform::PosixArpProbeFactory arp_probes;
        // Captures the services by reference; each call builds a fresh environment and a new
        // worker, valid only while this callback's locals live.
        const auto make_ping_worker = [&]() -> std::unique_ptr<nettools::PingJobRunner> {
          nettools::PingEnvironment environment;
          environment.sockets = &icmp;
          environment.host = &host;
          environment.clock = &clock;
          environment.neighbours = &neighbours;
          environment.arp_probes = &arp_probes;
          return std::make_unique<nettools::CPingWorker>(environment);
        };
        app::CFinderApp app(services, platform::SocketLayerStartup, make_ping_worker);
        return app.InitInstance();
      });
}
