// Finds the PC's own IPv4 address once at start-up and keeps it as the local address text
// "LI=<dotted address>\n" that requests carry and answers must echo.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/host_info.h"
#include "protocol/local_address_text.h"

namespace ardvix::nettools {

inline constexpr const char* kReportFile = "ipset.txt";
inline constexpr size_t kReportBytesExamined = 400;
inline constexpr const char* kNoAddressMessage = "No Search IP Find";

enum class LocalAddressFound {
  kFound,
  kNoMask,    // the report shows no mask: the operator is told kNoAddressMessage
  kNotFound,  // the host name gave no usable address: nothing is said
};

// Writes the interface report to ipset.txt in the current directory, checks its first 400
// bytes for a dotted mask ("255."), then takes the PC's address from its host name. Fills
// `text` when found; otherwise leaves it as it was (the caller has zeroed it).
LocalAddressFound DetectLocalAddress(platform::HostInfo& host, std::array<char, 20>& text);

// Whether the start of a report (its first 400 bytes are examined) shows a dotted subnet
// mask: it holds "255.".
bool ReportShowsMask(std::string_view report);

// The address to use from a host-name resolution: its first non-loopback address; when it
// only has loopback addresses (Debian maps the host name to 127.0.1.1), the address of the
// first up, non-loopback, broadcast-capable interface. 0 when there is none.
uint32_t ChooseLocalAddress(const std::vector<uint32_t>& resolved,
                            const std::vector<platform::InterfaceInfo>& interfaces);

}  // namespace ardvix::nettools
