// How a device was found: by the announcement protocol, by WS-Discovery (ONVIF), or both.
#pragma once

#include <cstdint>

namespace ardvix::discovery {

enum FoundBy : uint8_t { kFoundByAnnouncement = 1, kFoundByOnvif = 2 };

// "announcement", "ONVIF" or "both"; empty for none.
inline const char* FoundByText(uint8_t found_by) {
  switch (found_by) {
    case kFoundByAnnouncement:
      return "announcement";
    case kFoundByOnvif:
      return "ONVIF";
    case kFoundByAnnouncement | kFoundByOnvif:
      return "both";
    default:
      return "";
  }
}

}  // namespace ardvix::discovery
