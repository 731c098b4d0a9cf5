#include "discovery/device_list.h"

#include "discovery/mac_vendor.h"
#include "platform/text_codec.h"
#include "protocol/device_text.h"
#include "protocol/visible_text.h"

namespace ardvix::discovery {

namespace {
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

int DeviceList::Append(const protocol::DeviceRecord& record, std::vector<std::string> shown,
                       int interface_index, uint8_t found_by) {
  std::string vendor = InstalledVendors().Lookup(record.macAddress);
  shown.push_back(vendor);
  shown.push_back(FoundByText(found_by));
  const int row = window_.AppendRow(list_id_, shown);
  heard_.Note(record.macAddress, record.ipAddress);
  rows_.push_back(record);
  first_row_by_mac_.emplace(MacKey(record.macAddress), static_cast<int>(rows_.size()) - 1);
  interface_by_row_.push_back(interface_index);
  found_by_row_.push_back(found_by);
  vendor_by_row_.push_back(std::move(vendor));
  return row;
}

void DeviceList::NoteAddress(int row, const std::string& address) {
  const size_t before = heard_.Of(rows_[static_cast<size_t>(row)].macAddress).size();
  heard_.Note(rows_[static_cast<size_t>(row)].macAddress, address);
  if (heard_.Of(rows_[static_cast<size_t>(row)].macAddress).size() != before) ShowAddress(row);
}

void DeviceList::ShowAddress(int row) {
  const protocol::DeviceRecord& record = rows_[static_cast<size_t>(row)];
  std::string shown = Shown(record.ipAddress);
  const std::vector<std::string> others = RowAlsoAt(row);
  if (!others.empty()) shown += " (MAC also at " + AddressList(others) + ")";
  window_.SetCellText(list_id_, row, 0, shown);
}

void DeviceList::AddDeviceRow(const protocol::DeviceRecord& record, int interface_index) {
  const int known = FindRowByText(kMacColumn, record.macAddress);
  if (known >= 0) {
    const auto at = static_cast<size_t>(known);
    if (found_by_row_[at] != kFoundByOnvif) return NoteAddress(known, record.ipAddress);
    // The device WS-Discovery found announces itself too: its row takes what it announced.
    rows_[at] = record;
    interface_by_row_[at] = interface_index;
    found_by_row_[at] |= kFoundByAnnouncement;
    const auto cells = record.Cells();
    for (int column = 0; column < 7; ++column) {
      window_.SetCellText(list_id_, known, column, Shown(cells[static_cast<size_t>(column)]));
    }
    window_.SetCellText(list_id_, known, kFoundByColumn, FoundByText(found_by_row_[at]));
    heard_.Note(record.macAddress, record.ipAddress);
    ShowAddress(known);
    return;
  }
  std::vector<std::string> shown;
  shown.reserve(kColumns);
  for (const std::string& cell : record.Cells()) shown.push_back(Shown(cell));
  Append(record, std::move(shown), interface_index, kFoundByAnnouncement);
}

void DeviceList::AddOnvifRow(const OnvifDevice& device) {
  const int known = FindRowByText(kMacColumn, device.mac);
  if (known >= 0) {
    const auto at = static_cast<size_t>(known);
    NoteAddress(known, device.address);
    if ((found_by_row_[at] & kFoundByOnvif) != 0) return;
    found_by_row_[at] |= kFoundByOnvif;
    window_.SetCellText(list_id_, known, kFoundByColumn, FoundByText(found_by_row_[at]));
    return;
  }
  protocol::DeviceRecord record;
  record.ipAddress = device.address;
  record.macAddress = device.mac;
  const std::string label = OnvifLabel(device).display();
  record.id = AsCp949(label);
  record.webPort = std::to_string(device.web_port);
  Append(record,
         {record.ipAddress, record.macAddress, "", "", "", Shown(record.id), record.webPort},
         device.interface_index, kFoundByOnvif);
}

int DeviceList::FindRowByText(int column, std::string_view text) const {
  // A text longer than 17 bytes never equals a cell cut to 17.
  if (text.size() > kComparedChars || column < 0 || column >= 7) return -1;
  if (column == kMacColumn) {
    const auto it = first_row_by_mac_.find(MacKey(text));
    return it == first_row_by_mac_.end() ? -1 : it->second;
  }
  const std::string wanted = FoldedKey(text);
  for (size_t row = 0; row < rows_.size(); ++row) {
    if (FoldedKey(Cell(rows_[row], column)) == wanted) {
      return static_cast<int>(row);
    }
  }
  return -1;
}

void DeviceList::DeleteAllRows() {
  window_.DeleteAllRows(list_id_);
  rows_.clear();
  first_row_by_mac_.clear();
  interface_by_row_.clear();
  found_by_row_.clear();
  vendor_by_row_.clear();
  heard_.Clear();
}

int DeviceList::RowInterface(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= interface_by_row_.size()) return 0;
  return interface_by_row_[static_cast<size_t>(row)];
}

uint8_t DeviceList::RowFoundBy(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= found_by_row_.size()) return 0;
  return found_by_row_[static_cast<size_t>(row)];
}

std::string DeviceList::RowVendor(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= vendor_by_row_.size()) return {};
  return vendor_by_row_[static_cast<size_t>(row)];
}

std::vector<std::string> DeviceList::RowAlsoAt(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  const protocol::DeviceRecord& record = rows_[static_cast<size_t>(row)];
  return heard_.Others(record.macAddress, record.ipAddress);
}

std::vector<std::string> DeviceList::AddressesOf(std::string_view mac) const {
  return heard_.Of(mac);
}

protocol::DeviceRecord DeviceList::Record(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  return rows_[static_cast<size_t>(row)];
}

}  // namespace ardvix::discovery
