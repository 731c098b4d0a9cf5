// The device commands that ask for an answer, in one table: each command word, the frame
// its builder makes, and the answer codes it accepts with what each means. The window's
// single change, the batch and the video settings all read it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ardvix::exchange {

// What a device's answer says.
enum class AnswerMeaning {
  kAddressSet,       // the device applied the static address, gateway and mask
  kDhcpSet,          // the device switched to DHCP
  kVideoSet,         // the device applied the video settings
  kPasswordRefused,  // the device refused the password given with the command
  kDeviceError,      // the device reports an error of its own
};

enum class Command { kPasswordConfirm, kAddressSet, kDynamicSet, kVideoSet };

struct AnswerCode {
  uint8_t code;
  AnswerMeaning meaning;
};

struct CommandEntry {
  Command command;
  std::string_view word;
  size_t frame_length;
  // The answer codes (byte 99 of a 300-byte answer) the command accepts; empty for the
  // password confirmation, which is answered with the plain text "OK" or "NO".
  std::span<const AnswerCode> answers;
};

const CommandEntry& EntryFor(Command command);
// What an answer code means to the command; nullopt when the command does not accept it.
std::optional<AnswerMeaning> MeaningOf(Command command, uint8_t code);

// The 300-byte answer of a command: its meaning when the code is one the command accepts
// and the echo from byte 100 equals local_text over its length; nullopt when the answer is
// not for this PC or not one of the command's answers.
std::optional<AnswerMeaning> ReadAnswer(Command command, std::span<const uint8_t> answer,
                                        std::string_view local_text);

// The static settings a device is given: "address", "gateway" and "netmask" lines.
struct StaticSettings {
  uint32_t address = 0;  // host byte order
  uint32_t gateway = 0;
  uint32_t mask = 0;
};

// "pwconfirm" "MAC" <mac> <id>=<password>= in 60 bytes; nullopt when the texts do not fit.
std::optional<std::vector<uint8_t>> BuildPasswordConfirm(std::string_view mac, std::string_view id,
                                                         std::string_view password);
// "ipaddrset" "MAC" <mac> and the three lines, then the local address text, in 300 bytes.
std::vector<uint8_t> BuildAddressSet(std::string_view mac, const StaticSettings& settings,
                                     std::string_view local_text);
// "dynamcset" "MAC" <mac> <local address text>, in 300 bytes.
std::vector<uint8_t> BuildDynamicSet(std::string_view mac, std::string_view local_text);
// "videosetc" "MAC" <mac> <settings text> <local address text> three zero bytes
// <id>=<password>=, in 300 bytes.
std::vector<uint8_t> BuildVideoSet(std::string_view mac, std::string_view settings_text,
                                   std::string_view local_text, std::string_view id,
                                   std::string_view password);

// "<label> a.b.c.d\n", a line of "ipaddrset".
std::string AddressLine(std::string_view label, uint32_t address);

}  // namespace ardvix::exchange
