// What the command line's commands share: the options' small parsers, the PC's local
// address text, discovery run to its end, the operator's password, and the messages.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_context.h"
#include "app/cli/device_report.h"
#include "discovery/device_finder.h"

namespace ardvix::app {

inline constexpr const char* kNoNetwork =
    "네트워크 설정을 확인 하십시요. 설치된 PC에 IP가 할당되지 않았습니다.";

// Reads "--name value" options from args[from...]; flags are options without a value.
// Puts the words that are not options into `words`. nullopt (after a message) on an
// unknown option or a missing value.
struct ParsedOptions {
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<std::string> flags;
  std::vector<std::string> words;
  std::optional<std::string> Get(const std::string& name) const;
  std::vector<std::string> GetAll(const std::string& name) const;
  bool Has(const std::string& flag) const;
};
std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>& args, size_t from,
                                          const std::vector<std::string>& with_value,
                                          const std::vector<std::string>& flags, std::ostream& err);

// The PC's text that requests carry ("LI=a.b.c.d\n"): the address of the interface when one
// is named, else the host name's address as the window takes it. nullopt when there is none.
std::optional<std::string> LocalText(CliContext& c, const std::string& interface_name);

// Interface index -> name, for the report.
std::string InterfaceName(CliContext& c, int index);
// The interface a command is limited to by --interface NAME: its index, 0 (every interface)
// when no name is given; nullopt (after a message) when no interface has that name.
std::optional<int> OnlyInterface(CliContext& c, const std::string& name);

// The whole of a file named by a UTF-8 path, at most max_bytes + 1 of it; nullopt (after a
// message) when it cannot be read.
std::optional<std::string> ReadWholeFile(CliContext& c, const std::string& path, size_t max_bytes);

// Discovery to its end, on the interface `only_interface` alone when it is not 0 (the request
// leaves there and only the answers that arrive there count). with_onvif: WS-Discovery too (ONVIF
// devices merged by MAC), for listing only: the commands that change a device work on announced
// devices.
discovery::FinderResult Discover(CliContext& c, const std::string& local_text, int only_interface,
                                 bool with_onvif = false);
std::vector<ReportedDevice> Reported(CliContext& c, const discovery::FinderResult& result);

// The operator's password in CP949: from --password-file, else a line of standard input
// when it is not a terminal, else asked on the terminal without echo. nullopt (after a
// message) when none could be read, it cannot be sent or it is longer than the 10 bytes a
// device takes. An empty password is given back: only the device tells whether it needs one.
std::optional<std::string> ReadPassword(CliContext& c, const std::optional<std::string>& file);

}  // namespace ardvix::app
