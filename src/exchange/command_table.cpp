/*
 * Holds one row per command with its command word, frame length and accepted answer codes, and
 * builds each command's frame and reads its answer from that row. The builders join their pieces
 * through Frame, which sizes a zeroed buffer from the row and hands it to protocol::BuildFrame.
 * ReadAnswer checks an answer's code against the row before MatchAnswer checks the echo of the
 * local address text.
 */
#include "exchange/command_table.h"

#include "platform/host_info.h"
#include "protocol/answer_datagram.h"
#include "protocol/command_datagram.h"

namespace ardvix::exchange {

namespace {

using protocol::kCodeAddressSet;
using protocol::kCodeDeviceError;
using protocol::kCodeDynamicOrVideoDone;
using protocol::kCodeWrongPassword;

// A device reports what it did by the code, not by the command it was sent: a static
// change may be answered "switched to DHCP" and the other way round.
constexpr AnswerCode kNetworkAnswers[] = {
    {kCodeAddressSet, AnswerMeaning::kAddressSet},
    {kCodeDynamicOrVideoDone, AnswerMeaning::kDhcpSet},
    {kCodeWrongPassword, AnswerMeaning::kPasswordRefused},
    {kCodeDeviceError, AnswerMeaning::kDeviceError},
};
// Here the same code that means "DHCP set" for a network command means the video settings were
// applied.
constexpr AnswerCode kVideoAnswers[] = {
    {kCodeDynamicOrVideoDone, AnswerMeaning::kVideoSet},
    {kCodeWrongPassword, AnswerMeaning::kPasswordRefused},
    {kCodeDeviceError, AnswerMeaning::kDeviceError},
};

// The password confirmation has no answer codes, so MeaningOf and ReadAnswer give nullopt for it
// whatever the device sends.
const CommandEntry kTable[] = {
    {Command::kPasswordConfirm, protocol::kCmdPasswordConfirm, protocol::kPwconfirmFrameLength, {}},
    {Command::kAddressSet, protocol::kCmdAddressSet, protocol::kFrameLength, kNetworkAnswers},
    {Command::kDynamicSet, protocol::kCmdDynamicSet, protocol::kFrameLength, kNetworkAnswers},
    {Command::kVideoSet, protocol::kCmdVideoSet, protocol::kFrameLength, kVideoAnswers},
};

constexpr std::string_view kVideoGap("\0\0\0", 3);  // between the local address and the login

std::vector<uint8_t> Frame(Command command, std::initializer_list<std::string_view> payload) {
  const CommandEntry& entry = EntryFor(command);
  std::vector<uint8_t> frame(entry.frame_length, 0);
  protocol::BuildFrame(frame, entry.word, payload);
  return frame;
}

}  // namespace

const CommandEntry& EntryFor(Command command) {
  for (const CommandEntry& entry : kTable) {
    if (entry.command == command) return entry;
  }
  return kTable[0];  // not reached: every command has its row
}

std::optional<AnswerMeaning> MeaningOf(Command command, uint8_t code) {
  for (const AnswerCode& answer : EntryFor(command).answers) {
    if (answer.code == code) return answer.meaning;
  }
  return std::nullopt;
}

std::optional<AnswerMeaning> ReadAnswer(Command command, std::span<const uint8_t> answer,
                                        std::string_view local_text) {
  // An answer too short to hold the code byte is not read further.
  if (answer.size() <= protocol::kAnswerCodeOffset) return std::nullopt;
  const auto meaning = MeaningOf(command, answer[protocol::kAnswerCodeOffset]);
  if (!meaning) return std::nullopt;
  // The echo is checked with only the code already found. A code the command accepts, with a
  // foreign echo, still gives nullopt.
  if (!protocol::MatchAnswer(answer, local_text, {answer[protocol::kAnswerCodeOffset]}))
    return std::nullopt;
  return meaning;
}

std::string AddressLine(std::string_view label, uint32_t address) {
  return std::string(label) + " " + platform::DottedQuad(address) + "\n";
}

std::optional<std::vector<uint8_t>> BuildPasswordConfirm(std::string_view mac, std::string_view id,
                                                         std::string_view password) {
  const std::string authentication = std::string(id) + "=" + std::string(password) + "=";
  // Example: a 17-character MAC, id "admin" and password "1234" give "admin=1234=" and a payload
  // of 3 + 17 + 11 = 31 bytes. This payload, with the command word, must fit the confirmation
  // frame; longer texts give nullopt instead of a cut frame.
  const size_t payload = 3 + mac.size() + authentication.size();
  if (protocol::kCommandWordLength + payload > protocol::kPwconfirmFrameLength) return std::nullopt;
  return Frame(Command::kPasswordConfirm, {"MAC", mac, authentication});
}

std::vector<uint8_t> BuildAddressSet(std::string_view mac, const StaticSettings& settings,
                                     std::string_view local_text) {
  const std::string lines = AddressLine("address", settings.address) +
                            AddressLine("gateway", settings.gateway) +
                            AddressLine("netmask", settings.mask);
  return Frame(Command::kAddressSet, {"MAC", mac, lines, local_text});
}

std::vector<uint8_t> BuildDynamicSet(std::string_view mac, std::string_view local_text) {
  return Frame(Command::kDynamicSet, {"MAC", mac, local_text});
}

std::vector<uint8_t> BuildVideoSet(std::string_view mac, std::string_view settings_text,
                                   std::string_view local_text, std::string_view id,
                                   std::string_view password) {
  const std::string authentication = std::string(id) + "=" + std::string(password) + "=";
  return Frame(Command::kVideoSet,
               {"MAC", mac, settings_text, local_text, kVideoGap, authentication});
}

}  // namespace ardvix::exchange
