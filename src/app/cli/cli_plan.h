// `ardvix plan check|apply PLAN.csv`: a site's address plan checked against the segment
// before anything is sent, applied through the window's engine, verified by finding the
// devices again, and written down as a handover report.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_context.h"

namespace ardvix::app {

// Printed whole by RunPlan when --help is among the options, before the plan words are checked, so
// 'ardvix plan --help' works with no plan file given; an option that fails to parse is still
// refused first with the usage status.
inline constexpr const char* kPlanHelp =
    "Usage: ardvix plan check PLAN.csv [--interface NAME]\n"
    "       ardvix plan apply PLAN.csv [--password-file FILE] [--report FILE.csv|FILE.json]...\n"
    "                                  [--interface NAME]\n"
    "\n"
    "PLAN.csv has a header row with the columns MAC, address, mask, gateway and optionally\n"
    "name; an address of \"dhcp\" switches that device to DHCP.\n"
    "check finds the devices and prints, before anything is sent, what would change and every\n"
    "problem: planned devices not on the segment, devices on the segment not in the plan, two\n"
    "rows with one address, an address that is not a host address of its subnet (its network\n"
    "or broadcast address, 0/8, loopback, multicast, 240/4) or a gateway that is not a host of\n"
    "the same subnet, an address a host holds (probed), a MAC that more than one device\n"
    "answers with (a change would reach them all), a device that is already right.\n"
    "apply changes every device that check finds nothing against (one password for all; an\n"
    "empty one is refused unless every such device is in its initial state),\n"
    "then finds the devices again and verifies each one (announced with its planned settings\n"
    "and, for a static address, answering the probe's echo there); --report writes the\n"
    "handover record (MAC, name, old and new settings, result, verified, and the time of each\n"
    "device's result) as CSV or JSON, devices on the segment not in the plan included. Ctrl-C\n"
    "starts no more changes, lets those under way end and still writes the report (a second\n"
    "Ctrl-C ends at once).\n"
    "\n"
    "Exit status: 0 nothing wrong (check) or every change verified (apply), 1 problems found,\n"
    "changes not verified or a report not written, 2 usage error or a bad plan (nothing sent),\n"
    "130 interrupted.\n";

// Runs 'plan check' or 'plan apply' and returns its exit status. check sends nothing and only
// prints the lines and the count of problems. apply reads the password only in that case, changes
// just the rows with no problem that are not already right, and writes every --report file even
// after an interrupt. A report whose path names the plan file itself is refused before the plan is
// read.
int RunPlan(CliContext& c, const std::vector<std::string>& args);

}  // namespace ardvix::app
