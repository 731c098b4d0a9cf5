/*
 * Finds the PC's own address at start-up. DetectLocalAddress writes the interface report, reads
 * back its first bytes to look for a mask, then resolves the host name and picks an address with
 * ChooseLocalAddress. Each failing step returns early, so `text` is written only on success.
 */
#include "nettools/local_address.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "nettools/interface_report.h"

namespace ardvix::nettools {
namespace {

bool IsLoopback(uint32_t address) { return (address >> 24) == 127; }

// The first bytes of the report; an unreadable report reads as empty.
std::string ReadReportStart(const char* path) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return {};
  char block[kReportBytesExamined];
  const size_t n = std::fread(block, 1, sizeof block, f);
  std::fclose(f);
  return std::string(block, n);
}

}  // namespace

bool ReportShowsMask(std::string_view report) {
  return report.substr(0, kReportBytesExamined).find("255.") != std::string_view::npos;
}

uint32_t ChooseLocalAddress(const std::vector<uint32_t>& resolved,
                            const std::vector<platform::InterfaceInfo>& interfaces) {
  for (uint32_t a : resolved) {
    if (!IsLoopback(a)) return a;
  }
  for (const auto& i : interfaces) {
    if (i.up && i.broadcast && !i.loopback && !IsLoopback(i.address) && i.address != 0) {
      return i.address;
    }
  }
  return 0;
}

LocalAddressFound DetectLocalAddress(platform::HostInfo& host, std::array<char, 20>& text) {
  const std::vector<platform::InterfaceInfo> interfaces = host.Ipv4Interfaces();
  WriteInterfaceReport(kReportFile, interfaces);
  // The check reads the file back rather than using the formatted text, so a report that could not
  // be written reads as empty and gives kNoMask.
  if (!ReportShowsMask(ReadReportStart(kReportFile))) return LocalAddressFound::kNoMask;
  const auto name = host.HostName();
  if (!name) return LocalAddressFound::kNotFound;
  const auto resolved = host.ResolveIpv4(*name);
  if (!resolved || resolved->empty()) return LocalAddressFound::kNotFound;
  const uint32_t address = ChooseLocalAddress(*resolved, interfaces);
  if (address == 0) return LocalAddressFound::kNotFound;
  std::snprintf(text.data(), text.size(), "LI=%s\n", platform::DottedQuad(address).c_str());
  return LocalAddressFound::kFound;
}

}  // namespace ardvix::nettools
