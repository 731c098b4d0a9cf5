/*
 * Decides which simulated devices answer one port-7005 request, and what they send. Respond maps
 * the command word to a handler and picks the devices the request reaches: announcing, not silent,
 * holding the destination when directed, and hearing it. It asks the handler for each such device
 * in device order. Each handler checks its own fields at fixed offsets after the MAC and returns
 * an answer and, for address commands, a SettingsChange. Respond then adds device index, delay and
 * the duplicate, oversize and withheld-answer faults. ApplyChange is called later by the caller,
 * once the answer has left.
 */
#include "responder.h"

#include <functional>

#include "ipv4_text.h"
#include "wire_format.h"

namespace camsim {
namespace {

// Fields that follow the MAC text start at kMacOffset + device.mac.size().
constexpr size_t kMacOffset = 12;
constexpr size_t kVideoSettingsLength = 10;

// "address 10.77.1.5\n" at offset; advances offset past the line feed.
std::optional<uint32_t> ReadAddressLine(const std::vector<uint8_t>& datagram, size_t& offset,
                                        std::string_view keyword) {
  const std::string line = TextAt(datagram, offset, 40);
  const size_t feed = line.find('\n');
  if (feed == std::string::npos || line.compare(0, keyword.size(), keyword) != 0 ||
      line.size() <= keyword.size() || line[keyword.size()] != ' ') {
    return std::nullopt;
  }
  const auto address =
      ParseIpv4(std::string_view(line).substr(keyword.size() + 1, feed - keyword.size() - 1));
  if (address) offset += feed + 1;
  return address;
}

// A per-command code wins over the device-wide code, which wins over the handler's normal code.
uint8_t CodeFor(const Device& device, const std::string& command, uint8_t normal) {
  const auto& faults = device.faults;
  if (auto it = faults.code_for.find(command); it != faults.code_for.end()) return it->second;
  return faults.code.value_or(normal);
}

std::vector<uint8_t> Answer(const Device& device, const std::string& command, uint8_t code,
                            const std::string& requester_text) {
  // The foreign_echo fault replaces whatever requester text the request carried.
  const std::string& echo =
      device.faults.foreign_echo ? *device.faults.foreign_echo : requester_text;
  return BuildAnswer(device, CodeFor(device, command, code), echo);
}

std::optional<Reply> Announce(const Device& device, const Request& request) {
  // Announce checks no MAC, so every reached announcing device answers.
  const std::string requester = TextAt(request.datagram, 9, kEchoWidth);
  // Reply fields in order: device, datagram, copies, delay_ms, change, note. Respond overwrites
  // device and delay_ms.
  return Reply{
      0, Answer(device, "cryptomac", kCodeAnnouncement, requester), 1, 0, std::nullopt, "announce"};
}

std::optional<Reply> ConfirmPassword(const Device& device, const Request& request) {
  if (!NamesMac(request.datagram, device.mac)) return std::nullopt;
  const std::string auth = TextAt(request.datagram, kMacOffset + device.mac.size(), 60);
  // The auth text must equal id and password, each followed by '=', exactly. For example, id
  // "admin" with password "1234" needs "admin=1234=".
  const bool ok = auth == device.id + "=" + device.password + "=";
  // This is a bare text answer, not BuildAnswer. pw_answer replaces it whether or not the password
  // matched.
  const std::string text = device.faults.pw_answer.value_or(ok ? "OK" : "NO");
  return Reply{0,
               std::vector<uint8_t>(text.begin(), text.end()),
               1,
               0,
               std::nullopt,
               ok ? "password OK" : "password wrong"};
}

std::optional<Reply> SetStaticAddress(const Device& device, const Request& request) {
  if (!NamesMac(request.datagram, device.mac)) return std::nullopt;
  size_t offset = kMacOffset + device.mac.size();
  // Address, gateway and netmask lines must come in that order. Each is read only if the one
  // before parsed, and offset ends after the last line read.
  const auto address = ReadAddressLine(request.datagram, offset, "address");
  const auto gateway =
      address ? ReadAddressLine(request.datagram, offset, "gateway") : std::nullopt;
  const auto mask = gateway ? ReadAddressLine(request.datagram, offset, "netmask") : std::nullopt;
  // A request cut short anywhere yields an empty datagram and no change, so nothing is sent and
  // the device keeps its settings. Only the note is logged.
  if (!mask) return Reply{0, {}, 0, 0, std::nullopt, "malformed ipaddrset ignored"};
  const std::string requester = TextAt(request.datagram, offset, kEchoWidth);
  // Gateway and mask are kept as text. The address stays numeric because it is taken only if the
  // address really moves.
  SettingsChange change{address, FormatIpv4(*gateway), FormatIpv4(*mask), "static"};
  return Reply{0,      Answer(device, "ipaddrset", kCodeStaticApplied, requester),
               1,      0,
               change, "static address " + FormatIpv4(*address)};
}

std::optional<Reply> SetDhcp(const Device& device, const Request& request) {
  if (!NamesMac(request.datagram, device.mac)) return std::nullopt;
  const std::string requester =
      TextAt(request.datagram, kMacOffset + device.mac.size(), kEchoWidth);
  SettingsChange change{std::nullopt, std::nullopt, std::nullopt, "dhcp"};
  return Reply{0, Answer(device, "dynamcset", kCodeDhcpApplied, requester), 1, 0, change, "dhcp"};
}

std::optional<Reply> SetVideo(const Device& device, const Request& request) {
  if (!NamesMac(request.datagram, device.mac)) return std::nullopt;
  // MAC, 10 setting bytes, the requester text, three zero bytes, then "id=password=".
  const size_t requester_offset = kMacOffset + device.mac.size() + kVideoSettingsLength;
  const std::string requester = TextAt(request.datagram, requester_offset, kEchoWidth);
  // The "+ 3" skips the three zero bytes. The position therefore depends on the length of the
  // requester text that TextAt returned.
  const std::string auth = TextAt(request.datagram, requester_offset + requester.size() + 3, 60);
  const bool ok = auth == device.id + "=" + device.password + "=";
  return Reply{
      0,
      Answer(device, "videosetc", ok ? kCodeVideoApplied : kCodeVideoBadPassword, requester),
      1,
      0,
      std::nullopt,
      ok ? "video settings applied" : "video settings: password wrong"};
}

using Handler = std::optional<Reply> (*)(const Device&, const Request&);

Handler HandlerFor(const std::string& command) {
  if (command == "cryptomac") return Announce;
  if (command == "pwconfirm") return ConfirmPassword;
  if (command == "ipaddrset") return SetStaticAddress;
  if (command == "dynamcset") return SetDhcp;
  if (command == "videosetc") return SetVideo;
  // A null handler makes Respond return no replies at all.
  return nullptr;  // "destroyee", "ipadrfind" and unknown words are only logged
}

bool HoldsAddress(const std::vector<Device>& devices, uint32_t address) {
  for (const Device& device : devices) {
    if (device.ip == address) return true;
  }
  return false;
}

}  // namespace

std::vector<Reply> Respond(const std::vector<Device>& devices, const Request& request,
                           const Hears& hears) {
  const std::string command = CommandWord(request.datagram);
  const Handler handler = HandlerFor(command);
  std::vector<Reply> replies;
  if (handler == nullptr) return replies;
  // Every device counts here, announcing or not, so a request directed at a non-announcing device
  // gets no answer from anyone.
  const bool directed = HoldsAddress(devices, request.destination_ip);
  for (size_t i = 0; i < devices.size(); ++i) {
    const Device& device = devices[i];
    if (!device.announces || device.faults.silent) continue;
    if (directed && device.ip != request.destination_ip) continue;
    // hears comes last among the filters, so loss is drawn only for devices the request really
    // reaches.
    if (hears && !hears(i)) continue;
    std::optional<Reply> reply = handler(device, request);
    if (!reply) continue;
    reply->device = i;
    reply->delay_ms = device.faults.delay_ms;
    // Empty answers, such as an ignored malformed ipaddrset, skip the duplicate, oversize and
    // withhold faults.
    if (!reply->datagram.empty()) {
      reply->copies = device.faults.duplicate;
      // resize pads with zero bytes up to kOversizeLength, or cuts a longer answer down to it.
      if (device.faults.oversize) reply->datagram.resize(kOversizeLength, 0);
      if (device.faults.no_answer.contains(command)) {
        // The change stays on the reply, so a device whose answer is withheld still takes its new
        // settings.
        reply->datagram.clear();
        reply->note += " (answer withheld)";
      }
    }
    replies.push_back(std::move(*reply));
  }
  return replies;
}

void ApplyChange(Device& device, const SettingsChange& change, bool address_moved) {
  if (change.address && address_moved) device.ip = *change.address;
  if (change.gateway) device.gateway = *change.gateway;
  if (change.mask) device.mask = *change.mask;
  // boot_proto is always overwritten, even when the address is not taken.
  device.boot_proto = change.boot_proto;
}

}  // namespace camsim
