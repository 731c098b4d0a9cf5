// The columns of the main window's device list, left to right, with their first widths.
// The seven announced texts come first; the vendor of the MAC and how the device was found
// (announcement, ONVIF or both) follow.
#pragma once

namespace ardvix::window {

struct DeviceListColumn {
  const char* header;
  int width;
};

inline constexpr DeviceListColumn kDeviceListColumns[] = {
    {"IP Address", 90},   {"MAC Address", 90}, {" Gateway", 90},
    {" Subnet Mask", 90}, {"Bootproto", 70},   {"ID", 90},
    {"WebPort", 90},      {"Vendor", 140},     {"Found by", 90}};

// The address columns start wide enough to show their widest texts whole.
struct DeviceListColumnSample {
  int column;
  const char* sample;
};

inline constexpr const char* kWidestAddress = "255.255.255.255";
inline constexpr const char* kWidestMac = "DD:DD:DD:DD:DD:DD";
inline constexpr DeviceListColumnSample kDeviceListColumnSamples[] = {
    {0, kWidestAddress}, {1, kWidestMac}, {2, kWidestAddress}, {3, kWidestAddress}};

}  // namespace ardvix::window
