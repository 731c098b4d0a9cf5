// The registries as Debian's ieee-data installs them (ARDVIX_IEEE_DATA_DIR, normally
// /usr/share/ieee-data): the package depends on it. A missing file adds nothing.
#include <fstream>
#include <sstream>

#include "discovery/mac_vendor.h"

namespace ardvix::discovery {

const VendorRegistry& InstalledVendors() {
  static const VendorRegistry registry = [] {
    VendorRegistry r;
    for (const char* file : {"oui.csv", "mam.csv", "oui36.csv", "iab.csv"}) {
      std::ifstream in(std::string(ARDVIX_IEEE_DATA_DIR) + "/" + file, std::ios::binary);
      if (!in) continue;
      std::ostringstream text;
      text << in.rdbuf();
      r.AddCsv(text.str());
    }
    return r;
  }();
  return registry;
}

}  // namespace ardvix::discovery
