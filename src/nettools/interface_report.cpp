/*
 * Builds the PC's interface report as text and writes it to a file. FormatInterfaceReport keeps
 * only the interfaces IsReported accepts and gives each one a name line, an address line and a
 * mask line. WriteInterfaceReport writes that text in one go.
 */
#include "nettools/interface_report.h"

#include <cstdio>

namespace ardvix::nettools {

bool IsReported(const platform::InterfaceInfo& i) { return i.up && !i.loopback && i.address != 0; }

std::string FormatInterfaceReport(const std::vector<platform::InterfaceInfo>& interfaces) {
  std::string report = "IPv4 interface configuration\n\n";
  for (const auto& i : interfaces) {
    if (!IsReported(i)) continue;
    report += "Interface " + i.name + ":\n";
    report += "   IPv4 Address. . . . . . . . . . . : " + platform::DottedQuad(i.address) + "\n";
    report += "   Subnet Mask . . . . . . . . . . . : " + platform::DottedQuad(i.netmask) + "\n\n";
  }
  return report;
}

bool WriteInterfaceReport(const std::string& path,
                          const std::vector<platform::InterfaceInfo>& interfaces) {
  const std::string report = FormatInterfaceReport(interfaces);
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  const bool written = std::fwrite(report.data(), 1, report.size(), f) == report.size();
  // The file is closed even when the write came up short; success needs both a whole write and a
  // clean close.
  return std::fclose(f) == 0 && written;
}

}  // namespace ardvix::nettools
