#include "window/web_page_url.h"

#include <cstdint>

namespace ardvix::window {

namespace {

constexpr uint32_t kDefaultWebPort = 80;

// The value of a text of 1 to `max_digits` ASCII digits, or nothing.
std::optional<uint32_t> Digits(std::string_view text, size_t max_digits) {
  if (text.empty() || text.size() > max_digits) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

// The address written without leading zeros (a browser would read "010" as octal), or
// nothing when the text is not four numbers 0-255 joined by dots.
std::optional<std::string> CanonicalIpv4(std::string_view text) {
  std::string canonical;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = part < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    const auto value = Digits(text.substr(0, dot), 3);
    if (!value || *value > 255) return std::nullopt;
    if (part > 0) canonical += '.';
    canonical += std::to_string(*value);
    text.remove_prefix(part < 3 ? dot + 1 : dot);
  }
  return canonical;
}

uint32_t WebPort(std::string_view text) {
  // Five digits reach 99999; leading zeros beyond that make no port either.
  const auto port = Digits(text, 5);
  return port && *port >= 1 && *port <= 65535 ? *port : kDefaultWebPort;
}

}  // namespace

std::optional<std::string> WebPageUrl(std::string_view address, std::string_view web_port) {
  const auto host = CanonicalIpv4(address);
  if (!host) return std::nullopt;
  std::string url = "http://" + *host;
  const uint32_t port = WebPort(web_port);
  if (port != kDefaultWebPort) url += ":" + std::to_string(port);
  url += "/";
  return url;
}

}  // namespace ardvix::window
