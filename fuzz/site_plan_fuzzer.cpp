// A site plan file of any bytes: the CSV parser and the plan's rules must give a plan or an
// error with a line number, never crash; a plan they give holds only rows that make sense,
// and the texts it carries (each row's name) keep every renderer's promise: a terminal line,
// a CSV cell and a JSON string of the report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "site/csv_text.h"
#include "site/json_text.h"
#include "site/site_plan.h"
#include "site/terminal_text.h"
#include "text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ardvix;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = site::ParseSitePlan(text);
  if (const auto* plan = std::get_if<site::SitePlan>(&parsed)) {
    for (const auto& row : plan->rows) {
      if (row.mac.size() != 17 || row.line < 2) std::abort();
      if (!row.dhcp && (row.address == 0 || row.mask == 0 || row.gateway == 0)) std::abort();
      fuzz::CheckTerminalLines(
          site::TerminalText("line 2 " + row.mac + " (" + row.name + ")") + "\n", 1);
      fuzz::CheckCsvTextCell(site::CsvTextField(row.name));
      fuzz::CheckJson(site::JsonString(row.name));
    }
  } else if (std::get<site::PlanError>(parsed).message.empty()) {
    std::abort();
  } else {
    fuzz::CheckTerminalText(site::TerminalText(std::get<site::PlanError>(parsed).message));
  }
  return 0;
}
