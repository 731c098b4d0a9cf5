// The registries embedded in the Windows program: the snapshot that the build made from
// ieee-data's files (tools/ieee_snapshot/make_vendor_snapshot.py).
#include <cstddef>
#include <string_view>

#include "discovery/mac_vendor.h"

namespace ardvix::discovery {

extern const char kVendorSnapshot[];
extern const size_t kVendorSnapshotSize;

const VendorRegistry& InstalledVendors() {
  static const VendorRegistry registry = [] {
    VendorRegistry r;
    r.AddCsv(std::string_view(kVendorSnapshot, kVendorSnapshotSize));
    return r;
  }();
  return registry;
}

}  // namespace ardvix::discovery
