// The answer to the password check ("pwconfirm") of any bytes, as the exchange takes it
// (up to its first zero byte, decoded by the real CP949 codec) to the lines and cells that
// show it: `set`'s and `plan`'s terminal line, the plan report's CSV cell and JSON string.
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/cli/cli_exchange.h"
#include "protocol/answer_datagram.h"
#include "protocol/device_text.h"
#include "site/csv_text.h"
#include "site/json_text.h"
#include "site/terminal_text.h"
#include "text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ardvix;
  const std::span<const uint8_t> answer(data, size);
  exchange::Outcome outcome =
      exchange::Ended(exchange::Result::kPasswordCheckFailed, exchange::Stage::kConfirming);
  outcome.credential_answer =
      protocol::DeviceText::FromCp949(protocol::TextUpToZero(answer, 0, answer.size()));
  fuzz::Require(testing::IsStrictUtf8(outcome.credential_answer.display()));
  const std::string result = app::OutcomeText(outcome);
  fuzz::CheckTerminalText(site::TerminalText("00:11:22:33:44:55: " + result));
  // The report's result cell starts with the program's text; as a device's cell it is inert.
  fuzz::CheckCsvTextCell(site::CsvTextField(result));
  fuzz::CheckCsvTextCell(site::CsvTextField(outcome.credential_answer.display()));
  fuzz::Require(!fuzz::StartsFormula(site::CsvField(result)));
  fuzz::CheckJson(site::JsonString(result));
  fuzz::CheckJson(site::JsonTextMember("answer", outcome.credential_answer));
  return 0;
}
