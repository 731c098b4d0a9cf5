// The maker of a device from its MAC address, offline: the IEEE registries of assigned
// blocks, MA-L (24-bit prefixes), MA-M (28-bit), MA-S and the older IAB (36-bit), read from
// their CSV form (Registry,Assignment,Organization Name,Organization Address). The longest
// assigned prefix wins, so a small block inside one registered to the IEEE itself names its
// own holder. A locally administered address (the second bit of its first byte) is
// assigned by its owner, not the IEEE, and says so instead of a vendor.
//
// On Linux the registries are the files of Debian's ieee-data, read where it installs them;
// on Windows a compact snapshot made from the same files at build time, in the same CSV
// form, is embedded in the program.
//
// Threads: a registry is filled once and then only read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ardvix::discovery {

inline constexpr const char* kLocallyAdministered = "Locally administered";

class VendorRegistry {
 public:
  // Adds the assignments of one registry file's text; lines that are not an assignment
  // (the heading, a malformed line) are skipped. Returns the number of assignments added.
  size_t AddCsv(std::string_view csv);
  // The vendor of a MAC text (six hex pairs split by ':' or '-', either letter case);
  // kLocallyAdministered for a locally administered one; empty when the text is not a MAC
  // or no registry holds its prefix.
  std::string Lookup(std::string_view mac) const;
  size_t size() const { return large_.size() + medium_.size() + small_.size(); }

 private:
  std::unordered_map<uint32_t, std::string> large_;   // MA-L: the first 24 bits
  std::unordered_map<uint32_t, std::string> medium_;  // MA-M: the first 28 bits
  std::unordered_map<uint64_t, std::string> small_;   // MA-S, IAB: the first 36 bits
};

// The 48 bits of a MAC text, or nullopt.
std::optional<uint64_t> ParseMac(std::string_view mac);

// The registry of this system, loaded on first use: the ieee-data files on Linux (none
// when the package is missing: every lookup then gives an empty vendor), the embedded
// snapshot on Windows.
const VendorRegistry& InstalledVendors();

}  // namespace ardvix::discovery
