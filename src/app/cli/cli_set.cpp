/*
 * Runs 'ardvix set' for one device. The options become a DHCP or a static request, and static
 * settings are judged before anything touches the network. Then the segment is searched for the
 * device whose normalized MAC matches. A MAC answered from several addresses is refused, as is an
 * empty password for a device not in its initial state. One operation runs, and when it changed or
 * may have changed the device, a second search shows where it answers now; the exit status comes
 * from ExitStatusFor, lowered to kExitNotVerified only when a confirmed change is not listed as
 * asked.
 */
#include "app/cli/cli_set.h"

#include <iostream>

#include "app/cli/cli_common.h"
#include "app/cli/cli_exchange.h"
#include "discovery/heard_addresses.h"
#include "platform/host_info.h"
#include "protocol/device_text.h"
#include "site/address_rule.h"
#include "site/site_plan.h"
#include "site/terminal_text.h"

namespace ardvix::app {

namespace {

std::optional<uint32_t> AddressOption(const ParsedOptions& o, const std::string& name,
                                      std::ostream& err) {
  const auto text = o.Get(name);
  if (!text) {
    err << "ardvix set: " << name << " is missing\n";
    return std::nullopt;
  }
  const auto address = platform::ParseDottedQuad(*text);
  if (!address || *address == 0) {
    err << "ardvix set: bad " << name.substr(2) << " '" << *text << "'\n";
    return std::nullopt;
  }
  return address;
}

// The pointer points into result.devices and is valid only while that result lives; a device whose
// MAC does not normalize never matches.
const discovery::FoundDevice* FindMac(const discovery::FinderResult& result,
                                      const std::string& mac) {
  for (const auto& d : result.devices) {
    if (site::NormalizeMac(d.record.macAddress) == mac) return &d;
  }
  return nullptr;
}

}  // namespace

int RunSet(CliContext& c, const std::vector<std::string>& args) {
  const auto o =
      ParseOptions(args, 1, {"--address", "--mask", "--gateway", "--password-file", "--interface"},
                   {"--dhcp", "--help"}, *c.err);
  if (!o) {
    *c.err << "Try 'ardvix set --help'.\n";
    return kExitUsage;
  }
  if (o->Has("--help")) {
    *c.out << kSetHelp;
    return kExitOk;
  }
  // Exactly one positional word, the MAC; the settings come only from the options.
  if (o->words.size() != 1) {
    *c.err << "ardvix set: one MAC address is needed\nTry 'ardvix set --help'.\n";
    return kExitUsage;
  }
  // Normalized once here, so FindMac compares it with each device's MAC normalized the same way.
  const auto mac = site::NormalizeMac(o->words[0]);
  if (!mac) {
    *c.err << "ardvix set: bad MAC address '" << o->words[0] << "'\n";
    return kExitUsage;
  }
  const bool dhcp = o->Has("--dhcp");
  exchange::Request request = exchange::DhcpSettings{};
  if (dhcp) {
    // --dhcp beside any static option is refused, so neither one is silently dropped.
    if (o->Get("--address") || o->Get("--mask") || o->Get("--gateway")) {
      *c.err << "ardvix set: --dhcp takes no address, mask or gateway\n";
      return kExitUsage;
    }
  } else {
    const auto address = AddressOption(*o, "--address", *c.err);
    // Chained so that only the first missing or bad option is reported; a set gateway implies all
    // three are set, which makes the dereferences below valid.
    const auto mask = address ? AddressOption(*o, "--mask", *c.err) : std::nullopt;
    const auto gateway = mask ? AddressOption(*o, "--gateway", *c.err) : std::nullopt;
    if (!gateway) return kExitUsage;
    // Judged before the password is read and before discovery, so a refused setting sends nothing.
    if (const auto refusal = site::StaticSettingsRefusal(*address, *mask, *gateway)) {
      *c.err << "ardvix set: " << *refusal << "; nothing was sent\n";
      return kExitUsage;
    }
    // The field order is address, gateway, mask, not the order of the options.
    request = exchange::StaticSettings{*address, *gateway, *mask};
  }
  const std::string interface_name = o->Get("--interface").value_or("");
  const std::optional<int> only = OnlyInterface(c, interface_name);
  if (!only) return kExitUsage;
  // An empty password passes here; whether it is allowed depends on the device's state, checked
  // after discovery.
  const auto password = ReadPassword(c, o->Get("--password-file"));
  if (!password) return kExitUsage;
  const auto local_text = LocalText(c, interface_name);
  if (!local_text) {
    *c.err << kNoNetwork << "\n";
    return kExitNotFound;
  }

  const discovery::FinderResult before = Discover(c, *local_text, *only);
  const discovery::FoundDevice* device = FindMac(before, *mac);
  if (device == nullptr) {
    *c.err << "ardvix set: " << *mac << " did not answer on the segment (" << before.devices.size()
           << " devices did)\n";
    return kExitNotFound;
  }
  // also_at holds the other addresses the same MAC answered from; the message lists the record's
  // own address first.
  if (!device->also_at.empty()) {
    std::vector<std::string> all{device->record.ipAddress};
    all.insert(all.end(), device->also_at.begin(), device->also_at.end());
    *c.err << "ardvix set: " << *mac << ": " << discovery::CloneProblem(all)
           << "; a change would reach every one of them, so nothing was sent\n";
    return kExitClone;
  }
  // Only a device in its initial state may be sent an empty password.
  if (password->empty() && !device->record.IsInitialState()) {
    *c.err << "ardvix set: no password was given (an empty line or empty input); nothing was "
              "sent\n";
    return kExitUsage;
  }
  const std::string old_address = device->record.ipAddress;
  // The device's own address answers: a change of only its mask or gateway is not probed.
  const bool keeps_address = !dhcp && platform::ParseDottedQuad(old_address) ==
                                          std::get<exchange::StaticSettings>(request).address;
  auto outcomes =
      RunOperations(c, {OperationFor(*device, *password, request, *local_text, !keeps_address)}, 1);
  const exchange::Outcome outcome = outcomes.at(0);
  // For a static change, this text is both printed and compared with the address the device
  // announces afterwards.
  const std::string target =
      dhcp ? "DHCP" : platform::DottedQuad(std::get<exchange::StaticSettings>(request).address);
  int status = ExitStatusFor(outcome);
  std::string verified;
  // kSentUnconfirmed is searched again too, but only to print where the device answers; only
  // kChanged can be lowered to kExitNotVerified.
  if (outcome.result == exchange::Result::kChanged ||
      outcome.result == exchange::Result::kSentUnconfirmed) {
    // Where does it answer now?
    const discovery::FinderResult after = Discover(c, *local_text, *only);
    const discovery::FoundDevice* now = FindMac(after, *mac);
    // Static: the announced address must equal the target's dotted quad; DHCP: the device must
    // announce DHCP. A device not found afterwards is never listed as planned.
    const bool listed_as_planned =
        now != nullptr && (dhcp ? now->record.AnnouncesDhcp() : now->record.ipAddress == target);
    verified = now == nullptr
                   ? "; not listed afterwards"
                   : "; listed at " + now->record.ipAddress + " (" +
                         protocol::DeviceText::FromCp949(now->record.bootProto).display() + ")";
    if (outcome.result == exchange::Result::kChanged && !listed_as_planned)
      status = kExitNotVerified;
  }
  // The device's texts in the line (boot mode, the password check's answer) stay on it.
  *c.out << site::TerminalText(*mac + " " + old_address + " -> " + target + ": " +
                               OutcomeText(outcome) + verified)
         << "\n";
  return status;
}

}  // namespace ardvix::app
