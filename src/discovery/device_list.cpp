/*
 * Keeps the window's device list and a DeviceMerge in step. Every device goes through Add, which
 * merges it by MAC and then updates the window according to the change: a new device appends a row
 * with its decoded cells, vendor and found-by text; a row the announcement protocol takes over has
 * its texts rewritten; a MAC heard at another address only has its address cell redrawn. Row
 * indices are merge indices, so the getters bound-check the row and read merge_ directly.
 */
#include "discovery/device_list.h"

#include "discovery/mac_vendor.h"
#include "platform/text_codec.h"
#include "protocol/device_text.h"
#include "protocol/visible_text.h"

namespace ardvix::discovery {

namespace {
// The order must match the list's first seven columns; column is not checked here, so callers keep
// it within 0..6, as FindRowByText does.
const std::string& Cell(const protocol::DeviceRecord& r, int column) {
  const std::string* cells[] = {&r.ipAddress, &r.macAddress, &r.gateway, &r.subnetMask,
                                &r.bootProto, &r.id,         &r.webPort};
  return *cells[column];
}

// A UTF-8 text as the list's CP949 bytes; a character CP949 cannot carry becomes '?'.
std::string AsCp949(std::string_view utf8) {
  if (auto bytes = platform::Utf8ToCp949(utf8)) return *bytes;
  std::string out;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    // In the fallback, "Cam é" becomes "Cam ?": é's lead byte 0xC3 gives '?', and its trail byte
    // 0xA9 matches 10xxxxxx and is skipped.
    if (byte < 0x80) {
      out += c;
    } else if ((byte & 0xC0) != 0x80) {
      out += '?';  // the lead byte of a character; its trail bytes are skipped
    }
  }
  return out;
}

// A device's CP949 text as a cell shows it: decoded, on one line, every control visible.
std::string Shown(const std::string& bytes) {
  return protocol::VisibleText(protocol::DeviceText::FromCp949(bytes).display());
}
}  // namespace

void DeviceList::Add(FoundDevice found) {
  const DeviceMerge::Merged merged = merge_.Add(std::move(found));
  const int row = static_cast<int>(merged.index);
  const FoundDevice& device = merge_.devices()[merged.index];
  switch (merged.change) {
    case DeviceMerge::Change::kNew: {
      std::vector<std::string> shown;
      // kColumns counts the seven texts plus vendor and found-by, so the reserve covers the whole
      // row.
      shown.reserve(kColumns);
      for (const std::string& cell : device.record.Cells()) shown.push_back(Shown(cell));
      std::string vendor = InstalledVendors().Lookup(device.record.macAddress);
      shown.push_back(vendor);
      shown.push_back(FoundByText(device.found_by));
      window_.AppendRow(list_id_, shown);
      // Appended only for a new row, so its index follows the row index; kTaken does not look the
      // vendor up again.
      vendor_by_row_.push_back(std::move(vendor));
      return;
    }
    case DeviceMerge::Change::kTaken: {
      const auto cells = device.record.Cells();
      // The vendor cell is left as it was. The address cell is redrawn last so it keeps its
      // also-at suffix over the bare address written in column 0.
      for (int column = 0; column < 7; ++column)
        window_.SetCellText(list_id_, row, column, Shown(cells[static_cast<size_t>(column)]));
      window_.SetCellText(list_id_, row, kFoundByColumn, FoundByText(device.found_by));
      ShowAddress(row);
      return;
    }
    case DeviceMerge::Change::kHeardAt:
      ShowAddress(row);
      return;
    // A known device answering again from a known address changes nothing on screen.
    case DeviceMerge::Change::kRepeated:
      return;
  }
}

void DeviceList::ShowAddress(int row) {
  const protocol::DeviceRecord& record = merge_.devices()[static_cast<size_t>(row)].record;
  std::string shown = Shown(record.ipAddress);
  const std::vector<std::string> others = RowAlsoAt(row);
  // Only the window cell gets the suffix; Record and RowTexts still return the bare address bytes.
  if (!others.empty()) shown += " (MAC also at " + AddressList(others) + ")";
  window_.SetCellText(list_id_, row, 0, shown);
}

void DeviceList::AddDeviceRow(const protocol::DeviceRecord& record, int interface_index) {
  Add({record, interface_index, kFoundByAnnouncement, {}});
}

void DeviceList::AddOnvifRow(const OnvifDevice& device) {
  FoundDevice found;
  found.record.ipAddress = device.address;
  found.record.macAddress = device.mac;
  // Converted to CP949 so the ID holds the same kind of bytes as an announced record; Shown
  // decodes it back for display.
  found.record.id = AsCp949(OnvifLabel(device).display());
  found.record.webPort = std::to_string(device.web_port);
  found.interface_index = device.interface_index;
  found.found_by = kFoundByOnvif;
  Add(std::move(found));
}

int DeviceList::FindRowByText(int column, std::string_view text) const {
  // A text longer than 17 bytes never equals a cell cut to 17.
  if (text.size() > kComparedChars || column < 0 || column >= 7) return -1;
  if (column == kMacColumn) {
    // The MAC column uses the merge's index, so its lookup does not scan the rows; MacKey does the
    // normalising.
    const size_t index = merge_.Find(text);
    return index == DeviceMerge::npos ? -1 : static_cast<int>(index);
  }
  // Other columns are scanned in row order on folded keys, so among equal cells the lowest row
  // wins.
  const std::string wanted = FoldedKey(text);
  const auto& devices = merge_.devices();
  for (size_t row = 0; row < devices.size(); ++row) {
    if (FoldedKey(Cell(devices[row].record, column)) == wanted) {
      return static_cast<int>(row);
    }
  }
  return -1;
}

void DeviceList::DeleteAllRows() {
  window_.DeleteAllRows(list_id_);
  // Clearing the merge also forgets the heard addresses, so RowAlsoAt and AddressesOf start empty
  // again.
  merge_.Clear();
  vendor_by_row_.clear();
}

int DeviceList::RowInterface(int row) const {
  if (row < 0 || row >= RowCount()) return 0;
  return merge_.devices()[static_cast<size_t>(row)].interface_index;
}

uint8_t DeviceList::RowFoundBy(int row) const {
  if (row < 0 || row >= RowCount()) return 0;
  return merge_.devices()[static_cast<size_t>(row)].found_by;
}

std::string DeviceList::RowVendor(int row) const {
  // Bounded by vendor_by_row_ rather than RowCount; both grow only on new rows and are cleared
  // together, so their sizes match.
  if (row < 0 || static_cast<size_t>(row) >= vendor_by_row_.size()) return {};
  return vendor_by_row_[static_cast<size_t>(row)];
}

std::vector<std::string> DeviceList::RowAlsoAt(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  return merge_.AlsoAt(static_cast<size_t>(row));
}

std::vector<std::string> DeviceList::AddressesOf(std::string_view mac) const {
  return merge_.AddressesOf(mac);
}

protocol::DeviceRecord DeviceList::Record(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  return merge_.devices()[static_cast<size_t>(row)].record;
}

}  // namespace ardvix::discovery
