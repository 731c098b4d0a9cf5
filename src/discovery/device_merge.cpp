/*
 * Merges found devices into one entry per MAC: by_mac_ maps each MacKey to an index in devices_,
 * and heard_ records every address each MAC answered from. Add returns that index and the kind of
 * change, which DeviceList turns into row updates; Result copies the devices with their other
 * addresses attached.
 */
#include "discovery/device_merge.h"

#include <utility>

namespace ardvix::discovery {

DeviceMerge::Merged DeviceMerge::Add(FoundDevice found) {
  // The address count before noting this answer is compared at the end to tell whether its address
  // was new for the MAC.
  const size_t before = heard_.Of(found.record.macAddress).size();
  heard_.Note(found.record.macAddress, found.record.ipAddress);
  const std::string key = MacKey(found.record.macAddress);
  const auto known = by_mac_.find(key);
  if (known == by_mac_.end()) {
    // also_at is always computed by Result, so a new entry drops whatever list the caller passed.
    found.also_at.clear();
    devices_.push_back(std::move(found));
    by_mac_.emplace(key, devices_.size() - 1);
    return {devices_.size() - 1, Change::kNew};
  }
  FoundDevice& d = devices_[known->second];
  // The same device by the other protocol: an announced record wins over an ONVIF one.
  if ((d.found_by & found.found_by) == 0) {
    if (found.found_by == kFoundByAnnouncement) {
      d.record = std::move(found.record);
      d.interface_index = found.interface_index;
    }
    d.found_by |= found.found_by;
    return {known->second, Change::kTaken};
  }
  // Noting an address already heard leaves the count unchanged, so the same device answering again
  // is kRepeated.
  const bool heard_elsewhere = heard_.Of(d.record.macAddress).size() != before;
  return {known->second, heard_elsewhere ? Change::kHeardAt : Change::kRepeated};
}

size_t DeviceMerge::Find(std::string_view mac) const {
  const auto it = by_mac_.find(MacKey(mac));
  return it == by_mac_.end() ? npos : it->second;
}

std::vector<std::string> DeviceMerge::AlsoAt(size_t index) const {
  if (index >= devices_.size()) return {};
  const protocol::DeviceRecord& record = devices_[index].record;
  return heard_.Others(record.macAddress, record.ipAddress);
}

std::vector<FoundDevice> DeviceMerge::Result() const {
  std::vector<FoundDevice> result = devices_;
  for (size_t i = 0; i < result.size(); ++i) result[i].also_at = AlsoAt(i);
  return result;
}

void DeviceMerge::Clear() {
  devices_.clear();
  by_mac_.clear();
  heard_.Clear();
}

}  // namespace ardvix::discovery
