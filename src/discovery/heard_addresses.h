// Where one discovery heard each MAC address from. The requests that change a device name it
// by its MAC and go out as broadcasts, so every device that answers with that MAC takes them:
// a MAC heard from two addresses or more (a cloned device, two devices flashed with one MAC)
// is listed once, marked, and no change is sent to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ardvix::discovery {

// The list compares a cell by its first 17 bytes.
inline constexpr size_t kComparedChars = 17;

// A cell's text as the list compares it: its first 17 bytes, ASCII letters folded.
std::string FoldedKey(std::string_view text);

// One key per MAC however it is written: "00-1a-..." and "00:1A:..." give the same key. A
// text that is no MAC keys as its first 17 bytes with the ASCII letters folded.
std::string MacKey(std::string_view mac);

class HeardAddresses {
 public:
  // More addresses than this are not kept for one MAC: a flood of spoofed sources costs a
  // bounded amount of memory, and two already make the MAC unchangeable.
  static constexpr size_t kMaxPerMac = 16;

  // Notes that mac answered from address (dotted text); an address heard before adds nothing.
  void Note(std::string_view mac, const std::string& address);
  // Every address mac answered from, in the order first heard; empty when never heard.
  std::vector<std::string> Of(std::string_view mac) const;
  // The addresses mac answered from besides `own`: empty unless another device shares it.
  std::vector<std::string> Others(std::string_view mac, std::string_view own) const;
  void Clear() { by_mac_.clear(); }

 private:
  std::unordered_map<std::string, std::vector<std::string>> by_mac_;
};

// "a and b", "a, b and c".
std::string AddressList(const std::vector<std::string>& addresses);

// What stands against a change of a MAC heard from `addresses` (two or more): "more than one
// device answers with this MAC address, at a and b".
std::string CloneProblem(const std::vector<std::string>& addresses);

// The same as a message for the operator, ending with what was done: nothing was sent.
std::string CloneRefusal(const std::vector<std::string>& addresses);

}  // namespace ardvix::discovery
