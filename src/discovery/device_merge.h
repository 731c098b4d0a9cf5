// The devices of one discovery, merged by MAC: the one place where an answer becomes a new
// device, completes a known one or only notes where its MAC was heard. The window's list and
// the command line's finder both keep their devices here.
//
// A device is found by the announcement protocol, by WS-Discovery (ONVIF), or by both; its
// MAC makes it one device either way, the first answer's. When a device WS-Discovery found
// also announces itself, it takes the announced record (and interface). A MAC heard from a
// second address stays one device; AlsoAt says where else it answers (heard_addresses.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "discovery/found_by.h"
#include "discovery/heard_addresses.h"
#include "protocol/device_record.h"

namespace ardvix::discovery {

struct FoundDevice {
  protocol::DeviceRecord record;            // the announced texts, as the device sent them
  int interface_index = 0;                  // the PC's interface it answered on
  uint8_t found_by = kFoundByAnnouncement;  // FoundBy bits
  // The other addresses the same MAC answered from: more than one device answers with it.
  std::vector<std::string> also_at;
  // An ONVIF-only device: the record holds its address, MAC, name and hardware (in id) and
  // its XAddr's port (in webPort).
};

class DeviceMerge {
 public:
  enum class Change {
    kNew,       // a device not known before, appended
    kTaken,     // a known device took the answer's record or found-by bit
    kHeardAt,   // a known device's MAC answered from another address
    kRepeated,  // nothing new
  };
  struct Merged {
    size_t index;  // the device's place, in the order first heard
    Change change;
  };

  // One answer (found.found_by tells which protocol's; found.also_at is not read).
  Merged Add(FoundDevice found);
  const std::vector<FoundDevice>& devices() const { return devices_; }
  size_t size() const { return devices_.size(); }
  // The index of the device with this MAC (any spelling), or npos.
  size_t Find(std::string_view mac) const;
  // The other addresses the device's MAC answered from: empty for a device of its own.
  std::vector<std::string> AlsoAt(size_t index) const;
  // Every address a MAC answered from, the first answer's first.
  std::vector<std::string> AddressesOf(std::string_view mac) const { return heard_.Of(mac); }
  // The devices with also_at filled in.
  std::vector<FoundDevice> Result() const;
  void Clear();

  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  std::vector<FoundDevice> devices_;
  std::unordered_map<std::string, size_t> by_mac_;
  HeardAddresses heard_;
};

}  // namespace ardvix::discovery
