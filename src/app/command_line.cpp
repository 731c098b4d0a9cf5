/*
 * Turns the arguments that are not a terminal command into a CommandLineAction: none opens the
 * window, a lone --help, -h or --version gives text for standard output with status 0, and
 * anything else is a usage error with status 2.
 */
#include "app/command_line.h"

namespace ardvix::app {
namespace {

constexpr const char* kHelp =
    "Usage: ardvix [--help | --version]\n"
    "       ardvix find [--format table|csv|json] [--interface NAME]\n"
    "       ardvix set MAC (--address A --mask M --gateway G | --dhcp) [--password-file F]\n"
    "       ardvix plan check|apply PLAN.csv [--password-file F] [--report FILE]...\n"
    "\n"
    "Finds the network cameras and video servers on this PC's LAN segment by UDP\n"
    "broadcast, lists them, and changes a camera's address, gateway and mask (or\n"
    "switches it to DHCP) after probing that the new address is free.\n"
    "Started without options, it opens its window; the commands find, set and plan do\n"
    "the same from a terminal, without a display ('ardvix find --help' and so on).\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Files: ipset.txt (the PC's interface report) is written to the current folder at\n"
    "start-up; Save appends the device list to cam.lst there.\n";

}  // namespace

CommandLineAction ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineAction action;
  if (args.empty()) {
    action.run_window = true;
    return action;
  }
  const std::string& option = args.front();
  if (args.size() == 1 && (option == "--help" || option == "-h")) {
    action.out = kHelp;
  } else if (args.size() == 1 && option == "--version") {
    action.out = std::string("ardvix ") + ARDVIX_VERSION + "\n";
  } else {
    // This branch is reached with a help or version option only when more arguments follow, so
    // args[1] exists; "--help x" reports 'x', and "--version --help" reports '--help'.
    const std::string& unknown =
        (option == "--help" || option == "-h" || option == "--version") ? args[1] : option;
    action.exit_status = 2;
    action.err = "ardvix: unknown option '" + unknown + "'\nTry 'ardvix --help'.\n";
  }
  return action;
}

}  // namespace ardvix::app
