// What the command line's commands run on: the sockets, timers and loop of the program
// (the real ones, or a test's), the ping worker for the probes, and the operator's streams.
// Threads: the loop's thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "nettools/ping_worker.h"
#include "platform/host_info.h"
#include "platform/neighbour_table.h"
#include "platform/timer_service.h"
#include "platform/udp_socket.h"
#include "platform/window.h"

namespace ardvix::app {

struct CliContext {
  platform::UdpSocketFactory* udp = nullptr;
  platform::TimerService* timers = nullptr;
  platform::HostInfo* host = nullptr;
  // The MACs of ONVIF devices (find); null: no WS-Discovery probe.
  platform::NeighbourTable* neighbours = nullptr;
  nettools::PingJobRunner* pinger = nullptr;
  // The loop's notification target: the ping worker's results (posted calls) run on the
  // loop's thread while run_until runs.
  std::shared_ptr<platform::NotificationTarget> target;
  // Runs the loop until done() holds or max_ms have passed; true when done() held.
  std::function<bool(const std::function<bool()>& done, uint32_t max_ms)> run_until;

  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  // One line of standard input (without its line end); nullopt at its end.
  std::function<std::optional<std::string>()> read_input_line;
  bool input_is_terminal = false;
  // Asks on the terminal without showing what is typed; nullopt without a terminal.
  std::function<std::optional<std::string>(const std::string& prompt)> read_hidden;
  // From the call of note_interrupts on, the first Ctrl-C is noted rather than ending the
  // program, and interrupted() says whether it came (null: never noted, never true).
  std::function<void()> note_interrupts;
  std::function<bool()> interrupted;
};

// Exit statuses of the commands.
enum ExitStatus : int {
  kExitOk = 0,
  kExitNotFound = 1,  // no device answered, the device is not on the segment, no network
  kExitUsage = 2,     // bad options or bad input; nothing was sent
  kExitPasswordRefused = 3,
  kExitAddressInUse = 4,  // also an address the probe could not clear
  kExitNoAnswer = 5,      // the device answered none of the copies: nothing changed
  kExitUnconfirmed = 6,   // the change went out and no answer came: it may have moved
  kExitDeviceError = 7,
  kExitNotVerified = 8,    // the device said it changed but is not listed as planned
  kExitClone = 9,          // more than one device answers with the MAC: nothing was sent
  kExitInterrupted = 130,  // Ctrl-C: what was under way ended, nothing more was started
};

}  // namespace ardvix::app
