/*
 * Builds count well-behaved devices at consecutive addresses inside a block, differing only in
 * address, MAC and, for ONVIF kinds, the name scope. The two-argument form is the announced kind
 * numbered from 0. The result is either the devices or an error message for a bad count or a block
 * too small.
 */
#include "device_generator.h"

#include <cstdio>

namespace camsim {

std::variant<std::vector<Device>, std::string> GenerateDevices(int count, const Ipv4Block& block) {
  return GenerateDevices(count, block, 0, GeneratedKind::kAnnounced);
}

std::variant<std::vector<Device>, std::string> GenerateDevices(int count, const Ipv4Block& block,
                                                               int first, GeneratedKind kind) {
  if (count < 1 || count > 65000) return std::string("--generate wants 1 to 65000 devices");
  // A /16 gives 65536 addresses; a /24 gives 256, fewer than the 258 reserved, so it always fails.
  const uint64_t block_size = uint64_t{1} << (32 - block.prefix);
  // 257 reserved at the start plus one broadcast address at the end.
  if (uint64_t{257} + static_cast<uint64_t>(first) + static_cast<uint64_t>(count) + 1 >
      block_size) {
    return "block " + FormatIpv4(block.network) + "/" + std::to_string(block.prefix) +
           " is too small for " + std::to_string(count) + " devices";
  }
  // Prefix 0 is special-cased because shifting a 32-bit value by 32 is undefined; /16 gives
  // 255.255.0.0.
  const uint32_t mask = block.prefix == 0 ? 0 : ~uint32_t{0} << (32 - block.prefix);
  std::vector<Device> devices;
  devices.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The MAC number ignores first and starts at 1 for each kind, so different kinds stay distinct
    // only by their prefix.
    const unsigned number = static_cast<unsigned>(i) + 1;
    char mac[18];
    const char* prefix = kind == GeneratedKind::kAnnounced   ? "02:CA"
                         : kind == GeneratedKind::kOnvifOnly ? "02:CB"
                                                             : "02:CC";
    std::snprintf(mac, sizeof mac, "%s:00:00:%02X:%02X", prefix, (number >> 8) & 0xFF,
                  number & 0xFF);
    Device device;
    device.ip = block.network + 257 + static_cast<uint32_t>(first) + static_cast<uint32_t>(i);
    if (kind != GeneratedKind::kAnnounced) {
      device.onvif.emplace();
      device.onvif->name =
          (kind == GeneratedKind::kBoth ? "both-" : "onvif-") + std::to_string(number);
      device.onvif->hardware = "SIM-ONVIF";
      device.announces = kind == GeneratedKind::kBoth;
    }
    device.mac = mac;
    device.id = "admin";
    device.password = "1234";
    device.gateway = FormatIpv4(block.network + 254);
    device.mask = FormatIpv4(mask);
    device.boot_proto = "static";
    device.web_port = "80";
    devices.push_back(std::move(device));
  }
  return devices;
}

}  // namespace camsim
