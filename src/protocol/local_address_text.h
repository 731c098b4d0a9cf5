// The local address text: "LI=<dotted address>\n", the PC's own address as requests carry
// it and answers must echo it, with its length.
#pragma once

#include <array>
#include <string_view>

namespace ardvix::protocol {

struct LocalAddress {
  std::array<char, 20> text{};  // at most 19 characters and a terminating zero
  int length = 0;               // 0 when detection failed
  std::string_view view() const { return {text.data(), static_cast<size_t>(length)}; }
};

}  // namespace ardvix::protocol
