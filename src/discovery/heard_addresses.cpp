/*
 * Gives each MAC one key however it is spelt, notes under that key the addresses it answered from,
 * and turns address lists into operator text. Note fills the map and Of and Others read it, all
 * through MacKey, so a MAC noted in one spelling is found in any other.
 */
#include "discovery/heard_addresses.h"

#include <algorithm>
#include <cstdio>

#include "discovery/mac_vendor.h"

namespace ardvix::discovery {

// A text shorter than kComparedChars is kept whole; "AB-cd" gives "ab-cd".
std::string FoldedKey(std::string_view text) {
  std::string key(text.substr(0, kComparedChars));
  for (char& c : key) {
    // Only ASCII letters fold: bytes of CP949 characters are compared as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// Only a 17-character text can parse as a MAC. "00-1A-2B-3C-4D-5E" gives "00:1a:2b:3c:4d:5e", the
// same key as "00:1A:2B:3C:4D:5E".
std::string MacKey(std::string_view mac) {
  if (mac.size() <= kComparedChars) {
    if (const auto bits = ParseMac(mac)) {
      // Seventeen characters and the terminating zero.
      char canonical[18];
      std::snprintf(
          canonical, sizeof canonical, "%02x:%02x:%02x:%02x:%02x:%02x",
          static_cast<unsigned>((*bits >> 40) & 0xFF), static_cast<unsigned>((*bits >> 32) & 0xFF),
          static_cast<unsigned>((*bits >> 24) & 0xFF), static_cast<unsigned>((*bits >> 16) & 0xFF),
          static_cast<unsigned>((*bits >> 8) & 0xFF), static_cast<unsigned>(*bits & 0xFF));
      return canonical;
    }
  }
  // Two non-MAC texts that agree in their first 17 bytes, apart from ASCII case, share one key.
  return FoldedKey(mac);
}

void HeardAddresses::Note(std::string_view mac, const std::string& address) {
  // operator[] creates the empty list for a MAC heard for the first time.
  std::vector<std::string>& heard = by_mac_[MacKey(mac)];
  // Once 16 addresses are kept, new ones are dropped; a repeated address adds nothing either way.
  if (heard.size() >= kMaxPerMac) return;
  if (std::find(heard.begin(), heard.end(), address) == heard.end()) heard.push_back(address);
}

std::vector<std::string> HeardAddresses::Of(std::string_view mac) const {
  const auto it = by_mac_.find(MacKey(mac));
  return it == by_mac_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> HeardAddresses::Others(std::string_view mac, std::string_view own) const {
  std::vector<std::string> others = Of(mac);
  // Removes every copy of own; an own address that was never noted leaves the list as it is.
  others.erase(std::remove(others.begin(), others.end(), own), others.end());
  return others;
}

std::string AddressList(const std::vector<std::string>& addresses) {
  std::string text;
  for (size_t i = 0; i < addresses.size(); ++i) {
    // Only the last separator is " and ": ["a","b","c"] gives "a, b and c", one address gives "a",
    // and none gives "".
    if (i > 0) text += i + 1 == addresses.size() ? " and " : ", ";
    text += addresses[i];
  }
  return text;
}

std::string CloneProblem(const std::vector<std::string>& addresses) {
  return "more than one device answers with this MAC address, at " + AddressList(addresses);
}

std::string CloneRefusal(const std::vector<std::string>& addresses) {
  return "More than one device answers with this camera's MAC address, at " +
         AddressList(addresses) + ". A change would reach every one of them, so nothing was sent.";
}

}  // namespace ardvix::discovery
