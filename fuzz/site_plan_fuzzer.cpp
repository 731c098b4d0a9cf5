// A site plan file of any bytes: the CSV parser and the plan's rules must give a plan or an
// error with a line number, never crash; a plan they give holds only rows that make sense.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "config/site_plan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = ardvix::config::ParseSitePlan(text);
  if (const auto* plan = std::get_if<ardvix::config::SitePlan>(&parsed)) {
    for (const auto& row : plan->rows) {
      if (row.mac.size() != 17 || row.line < 2) std::abort();
      if (!row.dhcp && (row.address == 0 || row.mask == 0 || row.gateway == 0)) std::abort();
    }
  } else if (std::get<ardvix::config::PlanError>(parsed).message.empty()) {
    std::abort();
  }
  return 0;
}
