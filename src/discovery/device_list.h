// The device list (control 1005): one row per device, appended in arrival order, found by
// MAC address. An index keeps the duplicate check independent of the number of rows; every
// row change goes through this class so the index always matches the list.
//
// Device texts are CP949 bytes. Each row keeps its DeviceRecord exactly as it came; the
// window shows the texts decoded, and everything read from the list (RowTexts, Record, the find)
// works on the kept bytes, so that what goes back to the device is what it sent.
//
// A device is found by the announcement protocol, by WS-Discovery (ONVIF), or by both; its
// MAC address makes it one row either way. After the seven announced texts each row shows the
// vendor of its MAC and how it was found. An ONVIF-only row holds what WS-Discovery gives:
// its address, MAC, name and hardware (in the ID cell) and the web port of its XAddr; the
// other cells stay empty. When the same device also announces itself, its row takes the
// announced texts and becomes an ordinary row that the operator can select.
//
// A MAC heard from a second address stays one row, the first answer's, and its address cell
// says where else the MAC answers (heard_addresses.h): a change sent to that MAC would reach
// every one of those devices, so the flows that change a device ask RowAlsoAt first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "discovery/device_merge.h"
#include "discovery/found_by.h"
#include "discovery/heard_addresses.h"
#include "discovery/onvif_probe.h"
#include "platform/window.h"
#include "protocol/device_record.h"

namespace ardvix::discovery {

class DeviceList {
 public:
  static constexpr int kMacColumn = 1;
  static constexpr int kIdColumn = 5;
  static constexpr int kVendorColumn = 7;
  static constexpr int kFoundByColumn = 8;
  static constexpr int kColumns = 9;
  static constexpr size_t kComparedChars = discovery::kComparedChars;

  DeviceList(platform::Window& window, int list_id) : window_(window), list_id_(list_id) {}

  // Appends the record unless its MAC address is listed already (ignoring letter case).
  // interface_index: the PC's interface the announcement arrived on (0: not known); the
  // device is on that interface's segment, where a new address for it has to be probed.
  // A row that only WS-Discovery had found takes the record's texts.
  void AddDeviceRow(const protocol::DeviceRecord& record, int interface_index = 0);
  // Appends a row for a device found by WS-Discovery unless its MAC address is listed; a row
  // of the same MAC found by announcement only shows that it was found by both.
  void AddOnvifRow(const OnvifDevice& device);
  // Index of the first row whose bytes in `column` (at most their first 17) equal `text`,
  // ignoring the case of ASCII letters; -1 when there is none. A MAC address is also found
  // when written with '-' instead of ':'.
  int FindRowByText(int column, std::string_view text) const;
  void DeleteAllRows();
  int RowCount() const { return static_cast<int>(merge_.size()); }
  // Every row's device, in row order, with the addresses its MAC also answered from.
  std::vector<FoundDevice> Devices() const { return merge_.Result(); }
  // The seven texts of a row as the device sent them; all empty when row names no row.
  std::array<std::string, 7> RowTexts(int row) const { return Record(row).Cells(); }
  // The same texts as a record.
  protocol::DeviceRecord Record(int row) const;
  // The interface the row's device answered on; 0 when not known or row names no row.
  int RowInterface(int row) const;
  // How the row's device was found (FoundBy bits); 0 when row names no row.
  uint8_t RowFoundBy(int row) const;
  // True for a row of a device found by WS-Discovery only: the announcement protocol's
  // commands (select, change, re-address) do not reach it.
  bool IsOnvifOnly(int row) const { return RowFoundBy(row) == kFoundByOnvif; }
  // The vendor shown for the row.
  std::string RowVendor(int row) const;
  // The other addresses the row's MAC answered from since the list was last emptied: empty
  // for a device of its own, not empty for a MAC that more than one device answers with.
  std::vector<std::string> RowAlsoAt(int row) const;
  // Every address a MAC answered from since the list was last emptied, the row's first.
  std::vector<std::string> AddressesOf(std::string_view mac) const;

 private:
  // The answer merged, and the list's rows made to show what changed.
  void Add(FoundDevice found);
  // Shows the row's address, with the other addresses its MAC answered from.
  void ShowAddress(int row);

  platform::Window& window_;
  int list_id_;
  DeviceMerge merge_;  // one device per row, in row order: rows are only appended or all deleted
  std::vector<std::string> vendor_by_row_;
};

}  // namespace ardvix::discovery
