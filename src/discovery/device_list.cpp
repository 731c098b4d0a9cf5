#include "discovery/device_list.h"

#include "platform/text_codec.h"

namespace ardvix::discovery {

namespace {
const std::string& Cell(const protocol::DeviceRecord& r, int column) {
  const std::string* cells[] = {&r.ipAddress, &r.macAddress, &r.gateway, &r.subnetMask,
                                &r.bootProto, &r.id,         &r.webPort};
  return *cells[column];
}
}  // namespace

std::string DeviceList::Key(std::string_view text) {
  std::string key(text.substr(0, kComparedChars));
  for (char& c : key) {
    // Only ASCII letters fold: bytes of CP949 characters are compared as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

void DeviceList::AddDeviceRow(const protocol::DeviceRecord& record, int interface_index) {
  if (FindRowByText(kMacColumn, record.macAddress) >= 0) return;
  std::vector<std::string> shown;
  shown.reserve(7);
  for (const std::string& cell : record.Cells()) shown.push_back(platform::Cp949ToUtf8(cell));
  const int row = window_.AppendRow(list_id_, shown);
  rows_.push_back(record);
  first_row_by_mac_.emplace(Key(record.macAddress), row);
  if (row >= 0) {
    interface_by_row_.resize(static_cast<size_t>(row) + 1, 0);
    interface_by_row_[static_cast<size_t>(row)] = interface_index;
  }
}

int DeviceList::FindRowByText(int column, std::string_view text) const {
  // A text longer than 17 bytes never equals a cell cut to 17.
  if (text.size() > kComparedChars || column < 0 || column >= 7) return -1;
  if (column == kMacColumn) {
    const auto it = first_row_by_mac_.find(Key(text));
    return it == first_row_by_mac_.end() ? -1 : it->second;
  }
  const std::string wanted = Key(text);
  for (size_t row = 0; row < rows_.size(); ++row) {
    if (Key(Cell(rows_[row], column)) == wanted) {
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
}

int DeviceList::RowInterface(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= interface_by_row_.size()) return 0;
  return interface_by_row_[static_cast<size_t>(row)];
}

protocol::DeviceRecord DeviceList::Record(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  return rows_[static_cast<size_t>(row)];
}

}  // namespace ardvix::discovery
