// The interface report: interfaces with any names, addresses and flags written to the report
// and read back as start-up reads it (local address detection on the fake host), and any
// text examined as a report. The local address text that comes out is always "LI=", a
// dotted address and a line feed, within its 20-byte field.
//
// Input: byte 0 the number of interfaces (bits 0-2, 0-7) and whether detection runs whole,
// through the report file (bit 7: the file costs most of the time, so only such inputs
// write it); then per interface 1 flag byte, 4 address bytes, 4 mask bytes, 1 name length
// (0-31) and the name; what is left is examined as a report text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "nettools/interface_report.h"
#include "nettools/local_address.h"
#include "platform/headless/fake_host_info.h"

namespace {

using namespace ardvix;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "interface report: %s\n", what);
  std::abort();
}

uint32_t Word(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t at = 1;
  std::vector<platform::InterfaceInfo> interfaces;
  std::vector<uint32_t> resolved;
  for (int n = data[0] % 8; n > 0 && at + 10 <= size; --n) {
    platform::InterfaceInfo i;
    const uint8_t flags = data[at];
    i.up = flags & 1;
    i.broadcast = flags & 2;
    i.loopback = flags & 4;
    i.address = Word(data + at + 1);
    i.netmask = Word(data + at + 5);
    const size_t name_length = std::min<size_t>(data[at + 9] % 32, size - at - 10);
    i.name.assign(reinterpret_cast<const char*>(data + at + 10), name_length);
    at += 10 + name_length;
    if (flags & 8) resolved.push_back(i.address);
    interfaces.push_back(std::move(i));
  }
  const std::string_view rest(reinterpret_cast<const char*>(data + at), size - at);
  (void)nettools::ReportShowsMask(rest);

  // The report as start-up writes it, examined as start-up examines it.
  (void)nettools::ReportShowsMask(nettools::FormatInterfaceReport(interfaces));
  const uint32_t chosen = nettools::ChooseLocalAddress(resolved, interfaces);
  Require(chosen == 0 || (chosen >> 24) != 127, "a loopback address chosen");
  if ((data[0] & 0x80) == 0) return 0;

  platform::headless::FakeHostInfo host;
  host.SetInterfaces(interfaces);
  host.SetHostName("fuzzhost");
  host.SetResolution("fuzzhost", resolved);
  std::array<char, 20> text{};
  if (nettools::DetectLocalAddress(host, text) == nettools::LocalAddressFound::kFound) {
    const std::string_view t(text.data());
    Require(t.size() <= 19 && t.size() >= 11, "local address text of an odd length");
    Require(t.substr(0, 3) == "LI=" && t.back() == '\n', "local address text malformed");
  }
  return 0;
}
