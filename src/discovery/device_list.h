// The device list (control 1005): one row per device, appended in arrival order, found by
// MAC address. An index keeps the duplicate check independent of the number of rows; every
// row change goes through this class so the index always matches the list.
//
// Device texts are CP949 bytes. Each row keeps its DeviceRecord exactly as it came; the
// window shows the texts decoded, and everything read from the list (RowTexts, Record, the find)
// works on the kept bytes, so that what goes back to the device is what it sent.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/window.h"
#include "protocol/device_record.h"

namespace ardvix::discovery {

class DeviceList {
 public:
  static constexpr int kMacColumn = 1;
  static constexpr size_t kComparedChars = 17;

  DeviceList(platform::Window& window, int list_id) : window_(window), list_id_(list_id) {}

  // Appends the record unless its MAC address is listed already (ignoring letter case).
  // interface_index: the PC's interface the announcement arrived on (0: not known); the
  // device is on that interface's segment, where a new address for it has to be probed.
  void AddDeviceRow(const protocol::DeviceRecord& record, int interface_index = 0);
  // Index of the first row whose bytes in `column` (at most their first 17) equal `text`,
  // ignoring the case of ASCII letters; -1 when there is none.
  int FindRowByText(int column, std::string_view text) const;
  void DeleteAllRows();
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The seven texts of a row as the device sent them; all empty when row names no row.
  std::array<std::string, 7> RowTexts(int row) const { return Record(row).Cells(); }
  // The same texts as a record.
  protocol::DeviceRecord Record(int row) const;
  // The interface the row's device answered on; 0 when not known or row names no row.
  int RowInterface(int row) const;

 private:
  static std::string Key(std::string_view text);

  platform::Window& window_;
  int list_id_;
  std::vector<protocol::DeviceRecord> rows_;
  std::unordered_map<std::string, int> first_row_by_mac_;
  std::vector<int> interface_by_row_;  // rows are only appended or all deleted
};

}  // namespace ardvix::discovery
