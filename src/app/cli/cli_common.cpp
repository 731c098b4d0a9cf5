/*
 * Helpers the command-line commands share. ParseOptions splits arguments into values, flags and
 * words. LocalText and OnlyInterface read the host's interfaces to give the local text and an
 * interface index. Discover runs a DeviceFinder on the context's loop until it reports.
 * ReadWholeFile and ReadPassword read the operator's input and write their messages to c.err.
 */
#include "app/cli/cli_common.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>

#include "nettools/local_address.h"
#include "platform/file_open.h"
#include "platform/host_info.h"
#include "platform/text_codec.h"
#include "protocol/command_datagram.h"

namespace ardvix::app {

// The last occurrence wins: "--format csv --format json" gives json.
std::optional<std::string> ParsedOptions::Get(const std::string& name) const {
  std::optional<std::string> last;
  for (const auto& [key, value] : values)
    if (key == name) last = value;
  return last;
}

std::vector<std::string> ParsedOptions::GetAll(const std::string& name) const {
  std::vector<std::string> all;
  for (const auto& [key, value] : values)
    if (key == name) all.push_back(value);
  return all;
}

bool ParsedOptions::Has(const std::string& flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// Only arguments longer than two characters that start with "--" are options, so "--" and "-x"
// land in words. "--name=value" carries its value inline, while "--name value" consumes the next
// argument. A flag written with "=" is reported as unknown.
std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>& args, size_t from,
                                          const std::vector<std::string>& with_value,
                                          const std::vector<std::string>& flags,
                                          std::ostream& err) {
  ParsedOptions parsed;
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      std::string name = arg, value;
      const size_t equals = arg.find('=');
      const bool inline_value = equals != std::string::npos;
      if (inline_value) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
      }
      if (std::find(with_value.begin(), with_value.end(), name) != with_value.end()) {
        if (!inline_value) {
          if (i + 1 >= args.size()) {
            err << "ardvix: " << name << " needs a value\n";
            return std::nullopt;
          }
          value = args[++i];
        }
        parsed.values.emplace_back(name, value);
      } else if (!inline_value && std::find(flags.begin(), flags.end(), name) != flags.end()) {
        parsed.flags.push_back(name);
      } else {
        err << "ardvix: unknown option '" << arg << "'\n";
        return std::nullopt;
      }
    } else {
      parsed.words.push_back(arg);
    }
  }
  return parsed;
}

std::optional<std::string> LocalText(CliContext& c, const std::string& interface_name) {
  const auto interfaces = c.host->Ipv4Interfaces();
  uint32_t address = 0;
  if (!interface_name.empty()) {
    for (const auto& i : interfaces)
      if (i.name == interface_name) address = i.address;
  } else {
    std::vector<uint32_t> resolved;
    if (const auto name = c.host->HostName()) {
      if (const auto found = c.host->ResolveIpv4(*name)) resolved = *found;
    }
    address = nettools::ChooseLocalAddress(resolved, interfaces);
  }
  if (address == 0) return std::nullopt;
  return "LI=" + platform::DottedQuad(address) + "\n";
}

std::string InterfaceName(CliContext& c, int index) {
  for (const auto& i : c.host->Ipv4Interfaces())
    if (i.index == index) return i.name;
  return "";
}

std::optional<int> OnlyInterface(CliContext& c, const std::string& name) {
  // An interface with index 0 never matches, since 0 stands for every interface.
  if (name.empty()) return 0;
  for (const auto& i : c.host->Ipv4Interfaces())
    if (i.name == name && i.index != 0) return i.index;
  *c.err << "ardvix: no interface '" << name << "' with an IPv4 address\n";
  return std::nullopt;
}

discovery::FinderResult Discover(CliContext& c, const std::string& local_text, int only_interface,
                                 bool with_onvif) {
  std::unique_ptr<discovery::OnvifProbe> onvif;
  // The ONVIF probe needs both the neighbour table and the host; without either, only
  // announcements are gathered.
  if (with_onvif && c.neighbours != nullptr && c.host != nullptr) {
    onvif = std::make_unique<discovery::OnvifProbe>(*c.udp, *c.host, *c.neighbours);
  }
  discovery::DeviceFinder finder(*c.udp, *c.timers, onvif.get());
  std::optional<discovery::FinderResult> result;
  finder.Start(
      local_text, [&](const discovery::FinderResult& r) { result = r; }, only_interface);
  // The finder ends by itself within the discovery timer; the margin covers a slow loop.
  c.run_until([&] { return result.has_value(); }, 30000);
  // If the finder has not reported within 30000 ms, an empty result is returned.
  if (!result) return {};
  return *result;
}

std::vector<ReportedDevice> Reported(CliContext& c, const discovery::FinderResult& result) {
  std::vector<ReportedDevice> reported;
  for (const auto& d : result.devices) reported.push_back({d, InterfaceName(c, d.interface_index)});
  return reported;
}

std::optional<std::string> ReadWholeFile(CliContext& c, const std::string& path, size_t max_bytes) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) {
    *c.err << "ardvix: cannot read " << path << ": " << std::strerror(errno) << "\n";
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  size_t n;
  // Stops at end of file or once the text is longer than max_bytes, so an oversize file shows as
  // text longer than max_bytes.
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= max_bytes)
    text.append(buffer, n);
  std::fclose(file);
  return text;
}

std::optional<std::string> ReadPassword(CliContext& c, const std::optional<std::string>& file) {
  std::string typed;
  if (file) {
    const auto text = ReadWholeFile(c, *file, 4096);
    if (!text) return std::nullopt;
    // Only the first line counts; a file without a line end gives its whole text.
    typed = text->substr(0, text->find('\n'));
  } else if (!c.input_is_terminal) {
    // End of input, or no reader set, gives an empty password rather than a failure.
    typed = c.read_input_line ? c.read_input_line().value_or("") : "";
  } else {
    const auto line = c.read_hidden ? c.read_hidden("Password: ") : std::nullopt;
    if (!line) {
      *c.err << "ardvix: no password was given\n";
      return std::nullopt;
    }
    typed = *line;
  }
  // Drops the carriage return of a CRLF line end, whichever source the line came from.
  if (!typed.empty() && typed.back() == '\r') typed.pop_back();
  // Converting before the length check makes the limit count the bytes sent, not the characters
  // typed.
  const auto bytes = platform::Utf8ToCp949(typed);
  if (!bytes) {
    *c.err << "ardvix: the password holds characters that cannot be sent to the device\n";
    return std::nullopt;
  }
  // As the window's password box: no more, so that "pwconfirm" fits with any MAC and ID.
  if (bytes->size() > static_cast<size_t>(protocol::kPasswordMaxBytes)) {
    *c.err << "ardvix: the password is " << bytes->size() << " bytes long; a device takes at most "
           << protocol::kPasswordMaxBytes << " (nothing was sent)\n";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace ardvix::app
